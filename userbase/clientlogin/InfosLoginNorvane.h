// The login information of the controller's own login method: what is asked
// for, the login, the typed password and the password fingerprint, and the
// user the login gave. While it follows the user base of a manager (method
// ML_Standard and a manager given), a change of the logged-in user's login or
// password on the controller updates its login and fingerprint, so that the
// next login uses them; the typed password is left as it was.
#pragma once

#include <cstdint>
#include <memory>

#include "communication/security/Type_LoginChiffre.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "userbase/login/InfosLogin.h"
#include "userbase/management/GestionAbonnementsBaseUtilisateurs.h"

struct TypeOperationXi;

struct IInfosLoginNorvane : IInfosLogin {
  NV_IID("{9DED9D98-1D80-443B-9E26-BE2CADC8F27F}", IInfosLogin);
  virtual TypeLoginChiffre GetLogin() = 0;
  virtual void SetLogin(const TypeLoginChiffre& AValeur) = 0;
  virtual TypeMotDePasseChiffre GetMotDePasse() = 0;
  virtual void SetMotDePasse(const TypeMotDePasseChiffre& AValeur) = 0;
  virtual TypeMotDePasseChiffre GetEmpreinteNumerique() = 0;
  // Also empties the typed password: the fingerprint replaces it.
  virtual void SetEmpreinteNumerique(const TypeMotDePasseChiffre& AValeur) = 0;
  virtual uint8_t GetIndicateur() = 0;
  virtual uint8_t GetGenreUtilisateur() = 0;
  virtual uint32_t GetIdentUtilisateur() = 0;
  virtual void AffecterUtilisateur(uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur) = 0;
};

// The common values are those of a TInfosLogin it holds.
class TInfosLoginNorvane : public TAvecInterfaces<TObjetInterfacable, IInfosLoginNorvane> {
  NV_CLASSE(TInfosLoginNorvane, TObjetInterfacable);

 public:
  TInfosLoginNorvane(String AGUIDService, TypeGenreBaseDemandee AGenreBaseDemandee, String AIdentifiantBase,
                     const TypeLoginChiffre& ALogin, const TypeMotDePasseChiffre& AMotDePasse,
                     TypeModeDeLogin AModeLogin, TypeMethodeDeLogin AMethodeLogin, TypeStatutConnexion AStatutDemande,
                     TypeDemandeJeton ADemanderJeton, RefPtr<IGestionNetBaseUtilisateurs> AGestion);
  // A copy of every value of the given information, token and user included.
  TInfosLoginNorvane(IInfosLoginNorvane* ASource, RefPtr<IGestionNetBaseUtilisateurs> AGestion);
  ~TInfosLoginNorvane() override;

  // ---- IInfosLogin
  String GetGUIDService() override { return FCommun->GetGUIDService(); }
  void SetGUIDService(const String& AValeur) override { FCommun->SetGUIDService(AValeur); }
  TypeGenreBaseDemandee GetGenreBaseDemandee() override { return FCommun->GetGenreBaseDemandee(); }
  void SetGenreBaseDemandee(TypeGenreBaseDemandee AValeur) override { FCommun->SetGenreBaseDemandee(AValeur); }
  String GetIdentifiantBase() override { return FCommun->GetIdentifiantBase(); }
  void SetIdentifiantBase(const String& AValeur) override { FCommun->SetIdentifiantBase(AValeur); }
  TypeModeDeLogin GetModeLogin() override { return FCommun->GetModeLogin(); }
  void SetModeLogin(TypeModeDeLogin AValeur) override { FCommun->SetModeLogin(AValeur); }
  TypeMethodeDeLogin GetMethodeLogin() override { return FCommun->GetMethodeLogin(); }
  void SetMethodeLogin(TypeMethodeDeLogin AValeur) override { FCommun->SetMethodeLogin(AValeur); }
  TypeStatutConnexion GetStatutDemande() override { return FCommun->GetStatutDemande(); }
  void SetStatutDemande(TypeStatutConnexion AValeur) override { FCommun->SetStatutDemande(AValeur); }
  TypeDemandeJeton GetDemanderJeton() override { return FCommun->GetDemanderJeton(); }
  void SetDemanderJeton(TypeDemandeJeton AValeur) override { FCommun->SetDemanderJeton(AValeur); }
  TypeJetonLogin GetJeton() override { return FCommun->GetJeton(); }
  void SetJeton(const TypeJetonLogin& AValeur) override { FCommun->SetJeton(AValeur); }

  // ---- IInfosLoginNorvane
  TypeLoginChiffre GetLogin() override { return FLogin; }
  void SetLogin(const TypeLoginChiffre& AValeur) override { FLogin = AValeur; }
  TypeMotDePasseChiffre GetMotDePasse() override { return FMotDePasse; }
  void SetMotDePasse(const TypeMotDePasseChiffre& AValeur) override { FMotDePasse = AValeur; }
  TypeMotDePasseChiffre GetEmpreinteNumerique() override { return FEmpreinteNumerique; }
  void SetEmpreinteNumerique(const TypeMotDePasseChiffre& AValeur) override;
  uint8_t GetIndicateur() override { return FIndicateur; }
  uint8_t GetGenreUtilisateur() override { return FGenreUtilisateur; }
  uint32_t GetIdentUtilisateur() override { return FIdentUtilisateur; }
  void AffecterUtilisateur(uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur) override;

  bool SuitBaseUtilisateurs() const { return FSuivi != nullptr; }

 private:
  void Suivre(const RefPtr<IGestionNetBaseUtilisateurs>& AGestion);

  RefPtr<TInfosLogin> FCommun;
  TypeLoginChiffre FLogin;
  TypeMotDePasseChiffre FMotDePasse;
  TypeMotDePasseChiffre FEmpreinteNumerique;
  uint8_t FIndicateur = 0;
  uint8_t FGenreUtilisateur = 0;
  uint32_t FIdentUtilisateur = 0;
  std::unique_ptr<TGestionEvenementsBaseUtilisateurs> FSuivi;
};

// The subscriber that keeps a login information up to date with the users
// table of one base (the newest one replaces any other on that base).
class TAbonneModificationDeLogin : public TCustomAbonneEvenementsBaseUtilisateurs {
  NV_CLASSE(TAbonneModificationDeLogin, TCustomAbonneEvenementsBaseUtilisateurs);

 public:
  TAbonneModificationDeLogin(TBaseXi* ABase, TNetBase* ANetBase, IInfosLoginNorvane* AInfos);

 protected:
  void Activer(bool AActif) override;

 private:
  void SurNotificationUtilisateurs(const TypeOperationXi& AOperation);
  IInfosLoginNorvane* FInfos;  // not counted: the information owns its follower
};

class TInstanciateurAbonneModificationDeLogin
    : public TInstanciateurAbonneEvenementsBaseUtilisateurs<TAbonneModificationDeLogin> {
 public:
  explicit TInstanciateurAbonneModificationDeLogin(IInfosLoginNorvane* AInfos) : FInfos(AInfos) {}

 protected:
  TCustomAbonneEvenementsBaseUtilisateurs* CreerAbonne(TBaseXi* ABase, TNetBase* ANetBase) override;

 private:
  IInfosLoginNorvane* FInfos;
};
