/*
 * Renews the OAuth access token of the SMTP account with its refresh token, either in one blocking
 * call or through a service that sends the request on a secondary thread. The service's path is
 * ActualiserJetons, which decides and launches, then SurReponseHttp, which stores the tokens, then
 * ApresTraitement, which looks at the settings again. FUrl and FEmpreinteRequete identify the
 * settings last tried; FDateReessai tells when the same ones may be tried again.
 */
#include "internet/oauth/ServiceNorvaneActualisationJetonsOAuthSmtp.h"

#include "foundation/texts/Horloges.h"
#include "internet/http/ClientHttp.h"
#include "internet/http/Type_UrlDecomposee.h"
#include "internet/mail/OutilsAdresseMail.h"
#include "serialisation/documents/JSONUtilitaire.h"
#include "serialisation/documents/NombresTexte.h"

namespace {

// The service compares requests by this hash, so it need not keep the body, with its secrets, in a
// field for that purpose.
TypeEmpreinteSha256 EmpreinteRequeteJetons(const TBytes& ACorps) {
  TypeEmpreinteSha256 r;
  r.Valeur = HacherSHA256Octets(ACorps);
  return r;
}

}  // namespace

TBytes ConstruireRequeteActualisationJetons(const TypeConfigOAuthSmtp& AConfig) {
  // Each value is form-encoded; otherwise an & inside a secret would start a new field. The
  // fingerprint is taken over these bytes, so it changes with the client id, the client secret or
  // the refresh token, but not with the access token.
  const String corps = u"grant_type=refresh_token&client_id=" + EncoderValeurFormulaire(AConfig.IdClient.GetValeur()) +
                       u"&client_secret=" + EncoderValeurFormulaire(AConfig.SecretClient.GetValeur()) +
                       u"&refresh_token=" + EncoderValeurFormulaire(AConfig.JetonActualisation.GetValeur());
  const std::string octets = ToUtf8(corps);
  return TBytes(octets.begin(), octets.end());
}

bool InterpreterReponseJetons(const TBytes& AReponse, StringView AStatut, StringView ATypeContenu,
                              TypeConfigOAuthSmtp& AConfig) {
  if (AStatut != u"200" || !ATypeContenu.starts_with(u"application/json")) return false;
  try {
    const std::unique_ptr<TJSONValue> reponse =
        TJSONUtilitaire::Parse(FromUtf8(std::string_view(reinterpret_cast<const char*>(AReponse.data()), AReponse.size())));
    if (!reponse) return false;
    const TJSONValue* acces = reponse->Membre(u"access_token");
    // A reply without a usable token is no token reply.
    if (!acces || acces->Type() != TJSONValue::jsTexte || acces->Valeur().empty()) return false;
    AConfig.JetonAcces = TypeMotDePasseChiffre::Create(acces->Valeur());
    const TJSONValue* duree = reponse->Membre(u"expires_in");
    // The lifetime is accepted as a JSON number or as text holding one.
    if (!duree || (duree->Type() != TJSONValue::jsNombre && duree->Type() != TJSONValue::jsTexte)) return false;
    int64_t secondes = 0;
    if (!EssayerTexteEnInt64(duree->Valeur(), secondes)) return false;
    const int64_t maintenant = TickCountMs();
    // A duration the tick count cannot hold is no duration.
    if (secondes > (std::numeric_limits<int64_t>::max() - maintenant) / 1000 ||
        secondes < (std::numeric_limits<int64_t>::min() + maintenant) / 1000)
      return false;
    // The expiry is on the TickCountMs scale, not a calendar date: at tick 500000, a lifetime of
    // 3600 seconds gives 4100000.
    AConfig.ExpirationJetonAcces = maintenant + secondes * 1000;
    const TJSONValue* actualisation = reponse->Membre(u"refresh_token");
    // The refresh token is optional in a reply; when it is absent the current one stays in use.
    if (actualisation && actualisation->Type() == TJSONValue::jsTexte && !actualisation->Valeur().empty())
      AConfig.JetonActualisation = TypeMotDePasseChiffre::Create(actualisation->Valeur());
    AConfig.AvecJetons = true;
    return true;
  } catch (...) {
    return false;
  }
}

bool PointTermJetonSecurise(StringView AUrl) {
  TypeUrlDecomposee url;
  return url.TrySetUrlComplete(AUrl) && url.Https && !url.NomServeur.empty();
}

bool ActualiserJetonsOAuthSynchrone(ISessionsClientsHttp* ASessionsHttp, IAttente* AAttente,
                                    TypeConfigOAuthSmtp& AConfig) {
  try {
    // Checked before the body is built and sent, because it contains the client secret and the
    // refresh token.
    if (!ASessionsHttp || !PointTermJetonSecurise(AConfig.PointTermJeton)) return false;
    const TypeUrlDecomposee url = TypeUrlDecomposee::Create(AConfig.PointTermJeton);
    TClientHttp client(ASessionsHttp->GetSessionClientsHttp(), url.NomServeur, url.PortTcp);
    TRequeteHttp requete(&client, AAttente, u"POST", url.ParamUrl + url.ExtraInfo, url.Https, false, u"HTTP/1.1");
    requete.Executer(ConstruireRequeteActualisationJetons(AConfig), kEnteteFormulaireJetons);
    return InterpreterReponseJetons(requete.Reponse(), requete.StatutReponse(), requete.TypeMimeReponse(), AConfig);
  } catch (...) {
    return false;
  }
}

// ---------------------------------------------------------------------------
// TServiceNorvaneActualisationJetonsOAuthSmtp

TypeEtatJetonsOAuth TServiceNorvaneActualisationJetonsOAuthSmtp::ActualiserJetons(
    IStockageParametresInternet* AStockage, ISessionsClientsHttp* ASessionsHttp) {
  if (AStockage->GetComptesExpediteur().EnvoyerSurLeServeur) return ejoEnvoiParServeur;
  const TypeConfigSmtp config = AStockage->GetConfigSmtp();
  if (config.ParametresIncomplets()) return ejoParametresIncomplets;
  if (!config.AvecAuthentification || config.GenreAuthentification != gasOAuth) return ejoSansOAuth;
  const int64_t maintenant = TickCountMs();
  const int64_t expiration = config.ConfigOAuth.ExpirationJetonAcces;
  // A token expiring exactly kMargeActualisationJetonsMs from now is already refreshed; one
  // millisecond more and it is left alone. Testing expiration > maintenant first keeps the
  // subtraction from overflowing on a very negative expiry.
  if (expiration > maintenant && expiration - maintenant > kMargeActualisationJetonsMs) return ejoJetonValide;

  // This state remains when a stop was requested or no HTTP sessions were given.
  TypeEtatJetonsOAuth etat = ejoActualisationImpossible;
  if (GetActif()) {
    etat = ejoActualisationEnCours;
  } else if (!FArretDemande && ASessionsHttp) {
    const TBytes corps = ConstruireRequeteActualisationJetons(config.ConfigOAuth);
    const TypeEmpreinteSha256 empreinte = EmpreinteRequeteJetons(corps);
    const String& url = config.ConfigOAuth.PointTermJeton;
    // The delay holds only for the settings that failed. A corrected address, secret or refresh
    // token is tried at once.
    if (maintenant < FDateReessai && url == FUrl && empreinte == FEmpreinteRequete) {
      etat = ejoActualisationImpossible;
    } else {
      FUrl = url;
      // Recorded before the launch: SurReponseHttp needs both values to recognise its reply, and a
      // failure is held against these settings.
      FEmpreinteRequete = empreinte;
      if (!PointTermJetonSecurise(url)) {
        // Secrets never travel in the clear: these settings are never sent.
        FDateReessai = kJamaisReessaiJetons;
      } else {
        try {
          LancerThread(std::make_unique<TThreadRequeteHttp>(ASessionsHttp, FUrl, u"POST", kEnteteFormulaireJetons,
                                                            corps, 0, 60000, 30000, 30000));
          // Stored only once the thread is launched, so a failed launch leaves no reference to the
          // storage behind.
          FStockage = AStockage;
          FSessionsHttp = ASessionsHttp;
          InscrireServiceIdle();
          etat = ejoActualisationEnCours;
        } catch (const Exception&) {
          // As when no answer came.
          FDateReessai = maintenant + kDelaiReessaiJetonsMs;
        }
      }
    }
  }
  // A token that has not expired yet is still valid, whatever was started.
  if (maintenant < expiration) etat = ejoJetonValide;
  return etat;
}

void TServiceNorvaneActualisationJetonsOAuthSmtp::SurReponseHttp(const TBytes& AReponse, const String& AStatut,
                                                                 const String&, const String& ATypeMime,
                                                                 std::unique_ptr<Exception>& AException) {
  if (!FStockage) return;
  try {
    // The account is read afresh, so that writing it back does not undo other changes made during
    // the request.
    TypeConfigSmtp config = FStockage->GetConfigSmtp();
    // A reply to settings that changed meanwhile is dropped.
    if (config.ConfigOAuth.PointTermJeton != FUrl ||
        !(EmpreinteRequeteJetons(ConstruireRequeteActualisationJetons(config.ConfigOAuth)) == FEmpreinteRequete))
      return;
    if (AException) {
      // No answer may be a passing trouble, so the same request is allowed again after a delay. An
      // answer without usable tokens, below, blocks it until the settings change.
      FDateReessai = TickCountMs() + kDelaiReessaiJetonsMs;
      return;
    }
    if (!InterpreterReponseJetons(AReponse, AStatut, ATypeMime, config.ConfigOAuth)) {
      FDateReessai = kJamaisReessaiJetons;
      return;
    }
    FStockage->SetConfigSmtp(config);
    // Cleared after the write; if the write throws, the handler sets the retry delay instead.
    FDateReessai = 0;
  } catch (const Exception&) {
    // The new tokens could not be kept: as when no answer came.
    FDateReessai = TickCountMs() + kDelaiReessaiJetonsMs;
  }
}

void TServiceNorvaneActualisationJetonsOAuthSmtp::SetActif(bool AActif) {
  TServiceRequeteHttpThreadSecondaire::SetActif(AActif);
  if (AActif) return;
  // The storage holds this service: the reference of a refresh that will
  // never be collected must not keep both alive.
  FStockage = nullptr;
  FSessionsHttp = nullptr;
}

void TServiceNorvaneActualisationJetonsOAuthSmtp::ApresTraitement() {
  RefPtr<IStockageParametresInternet> stockage = FStockage;
  RefPtr<ISessionsClientsHttp> sessions = FSessionsHttp;
  // Cleared before ActualiserJetons, which may store new references for another refresh. The local
  // ones keep both objects alive during the call.
  FStockage = nullptr;
  FSessionsHttp = nullptr;
  if (FArretDemande || !stockage) return;
  try {
    // Covers settings that changed during the request: their reply was dropped, and a refresh for
    // the new ones can start here.
    ActualiserJetons(stockage.get(), sessions.get());
  } catch (const Exception&) {
    // The state is only reported; the next question asks again.
  }
}

RefPtr<IServiceNorvaneActualisationJetonsOAuthSmtp> CreerServiceActualisationJetons() {
  RefPtr<TServiceNorvaneActualisationJetonsOAuthSmtp> service = New<TServiceNorvaneActualisationJetonsOAuthSmtp>();
  return RefPtr<IServiceNorvaneActualisationJetonsOAuthSmtp>(
      static_cast<IServiceNorvaneActualisationJetonsOAuthSmtp*>(service.get()));
}
