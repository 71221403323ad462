// The storage of the console's mail settings over the two strategies of its
// kind (the settings files, or the registry of older versions), the sending
// objects built by the sending-method manager, the SMTP account's revision
// and the refresh of its OAuth tokens.
//
// The console creates one at start-up (settings files, option 4: sending
// through the product's server always off), publishes it in the extension
// dictionary, gives it the settings editor and, during its main loop, the
// sending-method manager. Main thread only.
#pragma once

#include <cstdint>

#include "application/information/I_DossierSpecial.h"
#include "application/settings/I_ListePersistanceParametresApplicatif.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "foundation/system/I_Attente.h"
#include "internet/mailsettings/I_StockageParametresInternet.h"

class TStockageParametresInternet : public TAvecInterfaces<TObjetInterfacable, IStockageParametresInternet> {
  NV_CLASSE(TStockageParametresInternet, TObjetInterfacable);

 public:
  // The default strategies of the kind (0 settings files, 1 registry; none for
  // another kind) and the refresh service are created here. The switch, when
  // given, goes to the settings-file strategies.
  TStockageParametresInternet(uint8_t AGenre, uint8_t AOptions, IDossierSpecial* ADossierSpecial,
                              ISessionsClientsHttp* ASessionsHttp, IAttente* AAttente,
                              IListePersistanceParametresApplicatif* AListePersistances,
                              TBasculeParametresSmtp ABascule = nullptr);
  // A running refresh is asked to stop and waited for.
  ~TStockageParametresInternet() override;

  TypeParametresEmail GetParametresEmail() override;
  TypeParametresSmtp GetParametresSmtp() override;
  void SetParametresSmtp(const TypeParametresSmtp& AParametres) override;
  TypeInfoExpediteurSmtp GetInfoExpediteur() override;
  TypeComptesExpediteur GetComptesExpediteur() override;
  void SetComptesExpediteur(const TypeComptesExpediteur& AComptes) override;
  TypeConfigSmtp GetConfigSmtp() override;
  void SetConfigSmtp(const TypeConfigSmtp& AConfig) override;
  int32_t GetRevisionConfigSmtp() override { return FRevisionConfigSmtp; }
  TypeEtatJetonsOAuth GetEtatJetonsOAuth() override { return FEtatJetonsOAuth; }
  void SetStrategieComptesExpediteur(IStrategieComptesExpediteur* AStrategie) override;
  void SetStrategieConfigSmtp(IStrategieConfigSmtp* AStrategie) override;
  uint8_t GetOptions() override { return FOptions; }
  void SetNotificationComptes(INotificationComptesExpediteur* ANotification) override {
    FNotificationComptes = ANotification;
  }
  RefPtr<IGestionnaireMethodeEnvoiEMail> GetGestionnaireMethodeEnvoi() override { return FGestionnaireMethodeEnvoi; }
  void SetGestionnaireMethodeEnvoi(IGestionnaireMethodeEnvoiEMail* AGestionnaire) override {
    FGestionnaireMethodeEnvoi = AGestionnaire;
  }
  RefPtr<IEditeurParametresEMails> GetEditeurParametresEMails() override { return FEditeurParametresEMails; }
  void SetEditeurParametresEMails(IEditeurParametresEMails* AEditeur) override { FEditeurParametresEMails = AEditeur; }
  RefPtr<IInterface> GetContexteEditeur() override { return FContexteEditeur; }
  void SetContexteEditeur(IInterface* AContexte) override { FContexteEditeur = AContexte; }
  TypeEtatJetonsOAuth MettreAJourJetonsOAuth(bool AAttendre) override;

  IServiceNorvaneActualisationJetonsOAuthSmtp* ServiceActualisationJetons() const {
    return FServiceActualisationJetons.get();
  }

 private:
  // After each read or write of the SMTP account.
  void RegleRevision(const TypeConfigSmtp& AConfig);
  void StrategiesParDefaut(bool AComptes, bool AConfig);

  uint8_t FGenre;
  uint8_t FOptions;
  RefPtr<IStrategieComptesExpediteur> FStrategieComptesExpediteur;
  RefPtr<IStrategieConfigSmtp> FStrategieConfigSmtp;
  int32_t FRevisionConfigSmtp = 0;
  TypeConfigSmtp FDerniereConfigSmtp;
  TypeEtatJetonsOAuth FEtatJetonsOAuth = ejoEnvoiParServeur;
  RefPtr<IDossierSpecial> FDossierSpecial;
  RefPtr<IListePersistanceParametresApplicatif> FListePersistances;
  TBasculeParametresSmtp FBascule;
  RefPtr<ISessionsClientsHttp> FSessionsHttp;
  RefPtr<IAttente> FAttente;
  RefPtr<IServiceNorvaneActualisationJetonsOAuthSmtp> FServiceActualisationJetons;
  RefPtr<IGestionnaireMethodeEnvoiEMail> FGestionnaireMethodeEnvoi;
  RefPtr<IEditeurParametresEMails> FEditeurParametresEMails;
  RefPtr<IInterface> FContexteEditeur;
  RefPtr<INotificationComptesExpediteur> FNotificationComptes;
};

// The end of the wait for a running token refresh: met when no refresh runs
// any more. When the application ends during the wait, the service is asked
// once to stop (with the stop flag), and the wait ends when the refresh has
// been collected.
class TConditionFinDAttenteMajJetonsOAuthSmtp : public TAvecInterfaces<TObjetInterfacable, IConditionFinDAttente> {
  NV_CLASSE(TConditionFinDAttenteMajJetonsOAuthSmtp, TObjetInterfacable);

 public:
  TConditionFinDAttenteMajJetonsOAuthSmtp(IServiceNorvaneActualisationJetonsOAuthSmtp* AService, bool AArreterSiFin)
      : TAvecInterfaces(true), FService(AService), FArreterSiFin(AArreterSiFin) {}
  bool EstRemplie(bool AArret, bool AAvantSommeil) override;

 private:
  RefPtr<IServiceNorvaneActualisationJetonsOAuthSmtp> FService;
  bool FArreterSiFin;
};

// The storage published in the process-wide extension dictionary; raises
// "Extension non recensée ..." when there is none.
RefPtr<IStockageParametresInternet> GetStockageParametresInternet();
