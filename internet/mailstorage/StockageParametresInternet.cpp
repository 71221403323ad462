/*
 * Reads and writes the mail settings through two replaceable strategies, one for the sender
 * accounts and one for the SMTP account. Each read or write of the SMTP account passes through
 * RegleRevision, which counts its changes. Token refreshes are delegated to a service that reads
 * its settings from this storage and writes the new tokens back to it; MettreAJourJetonsOAuth can
 * wait for the result. GetParametresEmail does not refresh anything, so callers bring the tokens
 * up to date first.
 */
#include "internet/mailstorage/StockageParametresInternet.h"

#include "foundation/objects/DictionnaireExtensions.h"
#include "internet/mailsettings/StrategiesParametresSMTPRegistre.h"
#include "internet/mailsettings/StrategiesParametresSMTPXCFG.h"
#include "internet/oauth/ServiceNorvaneActualisationJetonsOAuthSmtp.h"
#include "platform/core/Exception.h"

// ---------------------------------------------------------------------------
// TConditionFinDAttenteMajJetonsOAuthSmtp

bool TConditionFinDAttenteMajJetonsOAuthSmtp::EstRemplie(bool AArret, bool) {
  // The activity is read before the stop request, so the call that asks for the stop still answers
  // from the earlier state. With a refresh running and AArret true, the first call asks and
  // returns false; later calls only watch until the service is inactive.
  const bool enCours = FService->GetActif();
  if (AArret && FArreterSiFin) {
    FService->DemanderArret();
    FArreterSiFin = false;
  }
  return !enCours;
}

// ---------------------------------------------------------------------------
// TStockageParametresInternet

TStockageParametresInternet::TStockageParametresInternet(uint8_t AGenre, uint8_t AOptions,
                                                         IDossierSpecial* ADossierSpecial,
                                                         ISessionsClientsHttp* ASessionsHttp, IAttente* AAttente,
                                                         IListePersistanceParametresApplicatif* AListePersistances,
                                                         TBasculeParametresSmtp ABascule)
    : TAvecInterfaces(true),
      FGenre(AGenre),
      FOptions(AOptions),
      FDossierSpecial(ADossierSpecial),
      FListePersistances(AListePersistances),
      FBascule(std::move(ABascule)),
      FSessionsHttp(ASessionsHttp),
      FAttente(AAttente) {
  StrategiesParDefaut(true, true);
  FServiceActualisationJetons = CreerServiceActualisationJetons();
}

TStockageParametresInternet::~TStockageParametresInternet() {
  if (FServiceActualisationJetons && FServiceActualisationJetons->GetActif()) {
    FServiceActualisationJetons->DemanderArret();
    try {
      if (FAttente) {
        // The stop was already requested above, hence false: the condition only watches. An
        // exception leaving a destructor would end the program, so the wait is enclosed in a
        // catch.
        RefPtr<IConditionFinDAttente> condition =
            New<TConditionFinDAttenteMajJetonsOAuthSmtp>(FServiceActualisationJetons.get(), false);
        FAttente->Attendre(condition.get(), 0);
      }
    } catch (...) {
      // Leaving: the service frees its thread with itself.
    }
  }
  FServiceActualisationJetons = nullptr;
}

// The two flags let a setter that receives null restore its own default without replacing the
// other strategy. This can happen long after construction, which is why the folder, the
// persistence list and the switch are kept as fields.
void TStockageParametresInternet::StrategiesParDefaut(bool AComptes, bool AConfig) {
  switch (FGenre) {
    case kGenreStockageFichierParametres:
      if (AComptes)
        FStrategieComptesExpediteur =
            New<TStrategieComptesExpediteurXCFG>(FBascule, FDossierSpecial.get(), FListePersistances.get());
      if (AConfig)
        FStrategieConfigSmtp = New<TStrategieConfigSMTPXCFG>(FBascule, FDossierSpecial.get(), FListePersistances.get());
      break;
    case kGenreStockageRegistre:
      if (AComptes) FStrategieComptesExpediteur = New<TStrategieComptesExpediteurRegistre>();
      if (AConfig) FStrategieConfigSmtp = New<TStrategieConfigSmtpRegistre>();
      break;
    default:
      if (AComptes) FStrategieComptesExpediteur = nullptr;
      if (AConfig) FStrategieConfigSmtp = nullptr;
      break;
  }
}

void TStockageParametresInternet::SetStrategieComptesExpediteur(IStrategieComptesExpediteur* AStrategie) {
  if (AStrategie)
    FStrategieComptesExpediteur = AStrategie;
  else
    StrategiesParDefaut(true, false);
}

void TStockageParametresInternet::SetStrategieConfigSmtp(IStrategieConfigSmtp* AStrategie) {
  if (AStrategie)
    FStrategieConfigSmtp = AStrategie;
  else
    StrategiesParDefaut(false, true);
}

void TStockageParametresInternet::RegleRevision(const TypeConfigSmtp& AConfig) {
  // Revision 0 means that no account has been seen yet, so the first one counts even if it equals
  // the empty FDerniereConfigSmtp. Reading A, A, then writing B gives revisions 1, 1, 2. A change
  // made outside this object is counted at the next GetConfigSmtp, not by GetRevisionConfigSmtp.
  if (FRevisionConfigSmtp != 0 && AConfig.Equals(FDerniereConfigSmtp)) return;
  ++FRevisionConfigSmtp;
  FDerniereConfigSmtp = AConfig.Dupliquer();
}

TypeParametresEmail TStockageParametresInternet::GetParametresEmail() {
  const TypeParametresSmtp parametres = GetParametresSmtp();
  if (parametres.ParametresIncomplets()) throw EAbort(LoadResString(SParametresEnvoiEMailIncomplets));
  if (parametres.JetonsOAuthAMettreAJour()) throw Exception(LoadResString(SJetonsOAuthAActualiser));
  TypeParametresEmail r;
  // Without a manager the caller receives an empty result, not an exception.
  if (!FGestionnaireMethodeEnvoi) return r;
  r.MethodeEnvoiEMail = FGestionnaireMethodeEnvoi->CreerMethodeEnvoi(parametres);
  r.ConvertisseurEMail = FGestionnaireMethodeEnvoi->CreerConvertisseur(parametres);
  r.ProtectionEnvoi = FGestionnaireMethodeEnvoi->CreerProtectionEnvoi(parametres);
  return r;
}

TypeParametresSmtp TStockageParametresInternet::GetParametresSmtp() {
  TypeParametresSmtp r;
  r.ComptesExpediteur = GetComptesExpediteur();
  r.ConfigSmtp = GetConfigSmtp();
  return r;
}

void TStockageParametresInternet::SetParametresSmtp(const TypeParametresSmtp& AParametres) {
  if (FStrategieComptesExpediteur) FStrategieComptesExpediteur->Ecrire(AParametres.ComptesExpediteur);
  // Going through SetConfigSmtp keeps the revision in step with the write.
  SetConfigSmtp(AParametres.ConfigSmtp);
}

TypeInfoExpediteurSmtp TStockageParametresInternet::GetInfoExpediteur() {
  return GetComptesExpediteur().GetInfoExpediteur();
}

TypeComptesExpediteur TStockageParametresInternet::GetComptesExpediteur() {
  TypeComptesExpediteur r =
      FStrategieComptesExpediteur ? FStrategieComptesExpediteur->Lire() : TypeComptesExpediteur::ParDefaut();
  // Applied after the read, so the option wins over both stored and default accounts. Settings
  // read here and then written back carry this false with them.
  if (FOptions & kOptionStockageSansEnvoiParServeur) r.EnvoyerSurLeServeur = false;
  return r;
}

void TStockageParametresInternet::SetComptesExpediteur(const TypeComptesExpediteur& AComptes) {
  if (FStrategieComptesExpediteur) FStrategieComptesExpediteur->Ecrire(AComptes);
  // Notified after the write, so that a listener reading the accounts back finds the new ones.
  if (RefPtr<INotificationComptesExpediteur> notification = FNotificationComptes)
    notification->ComptesExpediteurModifies();
}

TypeConfigSmtp TStockageParametresInternet::GetConfigSmtp() {
  TypeConfigSmtp r;
  if (FStrategieConfigSmtp) {
    r = FStrategieConfigSmtp->Lire();
  } else {
    r = TypeParametresSmtp::ParDefaut().ConfigSmtp;
  }
  RegleRevision(r);
  return r;
}

void TStockageParametresInternet::SetConfigSmtp(const TypeConfigSmtp& AConfig) {
  if (FStrategieConfigSmtp) FStrategieConfigSmtp->Ecrire(AConfig);
  // Reached only if the write did not throw, so a failed write leaves the revision alone.
  RegleRevision(AConfig);
}

TypeEtatJetonsOAuth TStockageParametresInternet::MettreAJourJetonsOAuth(bool AAttendre) {
  const TypeEtatJetonsOAuth etat = FServiceActualisationJetons->ActualiserJetons(this, FSessionsHttp.get());
  FEtatJetonsOAuth = etat;
  // A token that is still valid is reported as such even while its refresh runs, so the wait
  // concerns only an expired one.
  if (!AAttendre || etat != ejoActualisationEnCours || !FAttente) return etat;
  RefPtr<IConditionFinDAttente> condition =
      New<TConditionFinDAttenteMajJetonsOAuthSmtp>(FServiceActualisationJetons.get(), true);
  FAttente->Attendre(condition.get(), 0);
  // The wait tells that the refresh ended, not how. Asking again gives the outcome, and waits once
  // more if another refresh has started meanwhile.
  return MettreAJourJetonsOAuth(true);
}

RefPtr<IStockageParametresInternet> GetStockageParametresInternet() {
  return TSingletonDictionnaireExtensions::Get<IStockageParametresInternet>();
}
