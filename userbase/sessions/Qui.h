// The acting user of a session: who acts, under which ident and login, and
// how to show that person. What the person may do is not the Qui's: rights
// objects published in the session decide it (Droit.h). A Qui is owned and
// freed by its session, never by reference counting.
#pragma once

#include <cstdint>

#include "communication/security/Type_LoginChiffre.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"

inline constexpr uint32_t C_IdentUtilisateurAucun = 0xFFFFFFFFu;
inline constexpr uint32_t C_IdentAdminServeurAnonyme = 0xFFFFFFFEu;

class TQui : public TObjetInterfacable {
  NV_CLASSE(TQui, TObjetInterfacable);

 public:
  TQui() : TObjetInterfacable(false) {}

  virtual uint32_t GetIdentUtilisateur() = 0;
  // The user's number in the users table.
  virtual uint32_t GetNumeroUtilisateur() = 0;
  virtual uint8_t GetGenreIndividu() = 0;
  // Drops what the Qui has cached; nothing here.
  virtual void ViderCaches() {}
  // The display text; the format number is not read by this system's Quis.
  virtual String GetLibelle(uint8_t AFormat) = 0;
  virtual TypeLoginChiffre GetLogin() = 0;
  virtual TypeMotDePasseChiffre GetEmpreinteMotDePasse() = 0;
  virtual String GetEmail() { return String(); }
  virtual bool EstSuperAdministrateur() { return false; }
};

// The anonymous server administrator: a Qui that needs no user base.
class TQuiAdminServeur : public TQui {
  NV_CLASSE(TQuiAdminServeur, TQui);

 public:
  explicit TQuiAdminServeur(uint32_t AIdentUtilisateur) : FIdentUtilisateur(AIdentUtilisateur) {}

  uint32_t GetIdentUtilisateur() override { return FIdentUtilisateur; }
  uint32_t GetNumeroUtilisateur() override { return 0; }
  uint8_t GetGenreIndividu() override { return 255; }
  String GetLibelle(uint8_t) override { return u"Admin"; }
  TypeLoginChiffre GetLogin() override { return TypeLoginChiffre::Create(u""); }
  TypeMotDePasseChiffre GetEmpreinteMotDePasse() override { return TypeMotDePasseChiffre::Create(u""); }

 private:
  uint32_t FIdentUtilisateur;
};
