// Helpers of the session suites: a Qui of the user base that notes its end
// and its cache drops, its instantiator, a filler whose readiness a test sets
// and that publishes a rights object, a subscriber that notes the session
// notifications, and the application information of a managed server.
// Header-only, shared by the suites of tests/userbase.
#pragma once

#include <string>
#include <vector>

#include "application/information/ImplInformationApplication.h"
#include "userbase/sessions/DroitAdministrationUtilisateurs.h"
#include "userbase/sessions/GestionSessionsUtilisateurs.h"
#include "userbase/sessions/I_NotifSession.h"
#include "userbase/sessions/Qui.h"

namespace nvtest {

struct TSuiviQui {
  int Detruits = 0;
  int CachesVides = 0;
};

// A user of the user base (kind 0, any ident but the two reserved ones).
class TQuiEssai : public TQui {
  NV_CLASSE(TQuiEssai, TQui);

 public:
  TQuiEssai(uint32_t AIdent, TSuiviQui* ASuivi) : FIdent(AIdent), FSuivi(ASuivi) {}
  ~TQuiEssai() override {
    if (FSuivi) ++FSuivi->Detruits;
  }
  uint32_t GetIdentUtilisateur() override { return FIdent; }
  uint32_t GetNumeroUtilisateur() override { return FIdent + 1000; }
  uint8_t GetGenreIndividu() override { return 0; }
  void ViderCaches() override {
    if (FSuivi) ++FSuivi->CachesVides;
  }
  String GetLibelle(uint8_t) override { return u"Utilisateur " + IntToStr(FIdent); }
  TypeLoginChiffre GetLogin() override { return TypeLoginChiffre::Create(u"u" + IntToStr(FIdent)); }
  TypeMotDePasseChiffre GetEmpreinteMotDePasse() override { return TypeMotDePasseChiffre::Create(u""); }

 private:
  uint32_t FIdent;
  TSuiviQui* FSuivi;
};

class TInstanciateurQuiEssai : public TAvecInterfaces<TObjetInterfacable, IInstanciateurQui> {
 public:
  explicit TInstanciateurQuiEssai(TSuiviQui* ASuivi = nullptr) : TAvecInterfaces(true), FSuivi(ASuivi) {}
  bool Concerne(TypeGenreSession, const GUID&, IContexteCreationSession*, uint8_t AGenreUtilisateur,
                uint32_t AIdent) override {
    return AGenreUtilisateur == 0 && AIdent != C_IdentAdminServeurAnonyme && AIdent != C_IdentUtilisateurAucun;
  }
  TQui* CreerQui(TypeGenreSession, const GUID&, IContexteCreationSession*, uint8_t, uint32_t AIdent) override {
    return NewObject<TQuiEssai>(AIdent, FSuivi);
  }

 private:
  TSuiviQui* FSuivi;
};

// Publishes the right to administer users in the sessions of the user kinds it concerns.
class TRemplisseurEssai : public TAvecInterfaces<TObjetInterfacable, IRemplisseurSessionUtilisateur> {
 public:
  explicit TRemplisseurEssai(bool APret = true, std::string ANom = "R") : TAvecInterfaces(true), Pret(APret), Nom(std::move(ANom)) {}
  bool Pret;
  std::string Nom;
  bool SeulementApplicative = false;
  int Remplissages = 0;
  std::vector<std::string>* Journal = nullptr;

  bool Concerne(ISessionUtilisateur* ASession) override {
    return !SeulementApplicative || ASession->GetGenre() == gsApplicative;
  }
  bool EstPret() override { return Pret; }
  void Remplir(ISessionUtilisateur* ASession) override {
    ++Remplissages;
    if (Journal) Journal->push_back(Nom);
    if (!ASession->ConnaitExtension(IDroitAdministrationUtilisateurs::IID))
      ASession->AjouterExtension(IDroitAdministrationUtilisateurs::IID,
                                 New<TDroitAdministrationUtilisateurs>()->InterfaceDeBase());
  }
};

// Notes the notifications: "+<ident>", "=<ident>/<level>" (or "=0/<level>" for
// none), "-<ident>", with the Qui's user ident (4294967294 for the anonymous one).
class TAbonneSessionsEssai : public TAvecInterfaces<TObjetInterfacable, INotifSession> {
 public:
  TAbonneSessionsEssai() : TAvecInterfaces(true) {}
  std::vector<std::string> Journal;
  static std::string Ident(const RefPtr<ISessionUtilisateur>& s) {
    return s ? std::to_string(s->GetQui()->GetIdentUtilisateur()) : std::string("0");
  }
  void NouvelleSession(const RefPtr<ISessionUtilisateur>& ASession) override { Journal.push_back("+" + Ident(ASession)); }
  void ChangementSessionCourante(const RefPtr<ISessionUtilisateur>& ASession, int32_t ANiveau) override {
    Journal.push_back("=" + Ident(ASession) + "/" + std::to_string(ANiveau));
  }
  void FermetureSession(const RefPtr<ISessionUtilisateur>& ASession) override { Journal.push_back("-" + Ident(ASession)); }
};

inline RefPtr<IInformationApplication> InformationServeurEssai() {
  return New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServiceWeb, TypeVersion::Create({2026, 0, 1, 4}),
                                      win64, FRANCE, sedAucune);
}

}  // namespace nvtest
