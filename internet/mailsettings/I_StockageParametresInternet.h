// The one place through which the console reads and writes its mail settings
// (the sender accounts and the SMTP account), obtains what a sending needs,
// keeps the OAuth2 tokens of the SMTP account fresh and lets the settings
// editor run. The console publishes its storage in the process-wide extension
// dictionary under IStockageParametresInternet; screens, the support mail and
// the prompts fetch it there. Main thread only.
//
// Also here: the settings editor the configuration dialogs implement, the
// notification of changed sender accounts, and the token refresh service
// that the storage owns.
#pragma once

#include <cstdint>

#include "foundation/system/I_ServiceNorvane.h"
#include "internet/mail/ParametresInternet.h"
#include "internet/mailsettings/I_StrategiesParametresSMTP.h"
#include "internet/sending/I_GestionnaireMethodeEnvoiEMail.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "platform/core/ResString.h"

class TCustomTraceur;
struct IStockageParametresInternet;

NV_RESOURCESTRING(SJetonsOAuthAActualiser, u"Les jetons OAuth pour l'envoi des e-mails doivent d'abord être actualisés.");

// The state of the OAuth tokens of the SMTP account (one byte).
enum TypeEtatJetonsOAuth : uint8_t {
  ejoEnvoiParServeur = 0,         // the mails go through the product's server: nothing to refresh
  ejoParametresIncomplets = 1,    // the SMTP account is incomplete
  ejoSansOAuth = 2,               // the SMTP account does not use OAuth
  ejoJetonValide = 3,             // valid (a refresh may run in the background when it expires within 5 minutes)
  ejoActualisationEnCours = 4,    // expired, a refresh is running
  ejoActualisationImpossible = 5  // expired, no refresh possible now
};

// Kinds of store and option bits of the storage.
inline constexpr uint8_t kGenreStockageFichierParametres = 0;
inline constexpr uint8_t kGenreStockageRegistre = 1;
// The editor gets its flag value 1.
inline constexpr uint8_t kOptionStockageEditeurDrapeau1 = 2;
// Sending through the product's server is off whatever the accounts say.
inline constexpr uint8_t kOptionStockageSansEnvoiParServeur = 4;

// Flags of the editor.
inline constexpr uint8_t kDrapeauEditeurOption1 = 1;
// The editor hides the keep-a-copy choice.
inline constexpr uint8_t kDrapeauEditeurMasquerCopieSauvegarde = 2;

struct IEditeurParametresEMails : IInterface {
  NV_IID("{1D281A50-0A62-4E7B-B547-272A0356397A}", IInterface);
  // True when the user validated; the settings then hold the new values.
  virtual bool Editer(TypeParametresSmtp& AParametres, IGestionnaireMethodeEnvoiEMail* AGestionnaire, uint8_t AFlags,
                      TCustomTraceur* ATraceur, IInterface* AContexte) = 0;
};

// Told after each write of the sender accounts.
struct INotificationComptesExpediteur : IInterface {
  NV_IID("{E71D2D12-CCDF-4B51-A411-51BE37375690}", IInterface);
  virtual void ComptesExpediteurModifies() = 0;
};

// The refresh of the SMTP account's OAuth tokens: the request runs in a
// secondary thread, everything else in the main thread.
struct IServiceNorvaneActualisationJetonsOAuthSmtp : IServiceNorvane {
  NV_IID("{6F2F6C1E-85CF-4EB5-BC6E-1D04B867370C}", IServiceNorvane);
  // The state of the tokens; starts a refresh when one is needed and allowed.
  virtual TypeEtatJetonsOAuth ActualiserJetons(IStockageParametresInternet* AStockage,
                                               ISessionsClientsHttp* ASessionsHttp) = 0;
  // No refresh is started any more.
  virtual void DemanderArret() = 0;
};

struct IStockageParametresInternet : IInterface {
  NV_IID("{4A80024A-ABBA-407A-A938-2A403943EBA9}", IInterface);
  // Raises the silent abort "Les paramètres d'envoi des e-mails sont
  // incomplets." for incomplete settings, and "Les jetons OAuth pour l'envoi
  // des e-mails doivent d'abord être actualisés." for expired tokens.
  virtual TypeParametresEmail GetParametresEmail() = 0;
  virtual TypeParametresSmtp GetParametresSmtp() = 0;
  virtual void SetParametresSmtp(const TypeParametresSmtp& AParametres) = 0;
  virtual TypeInfoExpediteurSmtp GetInfoExpediteur() = 0;
  virtual TypeComptesExpediteur GetComptesExpediteur() = 0;
  virtual void SetComptesExpediteur(const TypeComptesExpediteur& AComptes) = 0;
  virtual TypeConfigSmtp GetConfigSmtp() = 0;
  virtual void SetConfigSmtp(const TypeConfigSmtp& AConfig) = 0;
  // Grows each time the SMTP account read or written differs from the last one.
  virtual int32_t GetRevisionConfigSmtp() = 0;
  virtual TypeEtatJetonsOAuth GetEtatJetonsOAuth() = 0;
  // Empty puts back the default strategy of the storage's kind.
  virtual void SetStrategieComptesExpediteur(IStrategieComptesExpediteur* AStrategie) = 0;
  virtual void SetStrategieConfigSmtp(IStrategieConfigSmtp* AStrategie) = 0;
  virtual uint8_t GetOptions() = 0;
  virtual void SetNotificationComptes(INotificationComptesExpediteur* ANotification) = 0;
  virtual RefPtr<IGestionnaireMethodeEnvoiEMail> GetGestionnaireMethodeEnvoi() = 0;
  virtual void SetGestionnaireMethodeEnvoi(IGestionnaireMethodeEnvoiEMail* AGestionnaire) = 0;
  virtual RefPtr<IEditeurParametresEMails> GetEditeurParametresEMails() = 0;
  virtual void SetEditeurParametresEMails(IEditeurParametresEMails* AEditeur) = 0;
  virtual RefPtr<IInterface> GetContexteEditeur() = 0;
  virtual void SetContexteEditeur(IInterface* AContexte) = 0;
  // The state of the tokens, a refresh started when needed; with `AAttendre`,
  // a running refresh is waited for and the state computed afterwards.
  virtual TypeEtatJetonsOAuth MettreAJourJetonsOAuth(bool AAttendre) = 0;
};
