// The acting user of a session opened for a user of the user base: every
// answer is read in the current base of the user-base manager, taken at the
// first question and kept, with the user's number, until `ViderCaches` (the
// session manager orders it when the base is replaced). Without a base the
// user has number 0 and every question answers no, or an empty text.
#pragma once

#include <cstdint>

#include "platform/core/Interface.h"
#include "userbase/sessions/Qui.h"

class TBaseXiUTI;
struct IGestionBaseUtilisateurs;

struct IQuiUtilisateurUTI : IInterface {
  NV_IID("{2EF223A0-3B17-4EE8-B2AF-BA9B3CC75579}", IInterface);
  virtual uint32_t GetNumeroUtilisateur() = 0;
  virtual uint32_t GetIdentUtilisateur() = 0;
  // The clear text of the user's CAS identifier; empty when none.
  virtual String GetIdentifiantCas() = 0;
};

class TQuiUTI : public TAvecInterfaces<TQui, IQuiUtilisateurUTI> {
  NV_CLASSE(TQuiUTI, TQui);

 public:
  TQuiUTI(RefPtr<IGestionBaseUtilisateurs> AGestionBase, uint32_t AIdentUtilisateur);

  uint32_t GetIdentUtilisateur() override { return FIdentUtilisateur; }
  uint32_t GetNumeroUtilisateur() override;
  uint8_t GetGenreIndividu() override { return 0; }
  void ViderCaches() override;
  String GetLibelle(uint8_t AFormat) override;
  TypeLoginChiffre GetLogin() override;
  TypeMotDePasseChiffre GetEmpreinteMotDePasse() override;
  String GetEmail() override;
  bool EstSuperAdministrateur() override;
  String GetIdentifiantCas() override;

  bool EstAdminBasePotentiel();
  bool EstAdministrateurServeurDonnees(uint32_t ANumeroServeurDonnees);
  // The base of the answers (cached), or nil.
  TBaseXiUTI* Base();
  const RefPtr<IGestionBaseUtilisateurs>& GestionBase() const { return FGestionBase; }

 private:
  TBaseXiUTI* FBase = nullptr;
  uint32_t FNumeroUtilisateur = 0;
  RefPtr<IGestionBaseUtilisateurs> FGestionBase;
  uint32_t FIdentUtilisateur;
};

// The acting user of an administrative session built by TInstanciateurQuiAdministratifASUTI.
class TQuiAdminServeurUTI : public TQuiUTI {
  NV_CLASSE(TQuiAdminServeurUTI, TQuiUTI);

 public:
  using TQuiUTI::TQuiUTI;
};
