// The refresh of the SMTP account's OAuth2 access token with the
// refresh-token grant, and the service that runs it in the background.
//
// The grant: an HTTPS POST to the account's token endpoint, body
// "grant_type=refresh_token&client_id=...&client_secret=...&refresh_token=..."
// (each value form-encoded, the secret sent even when empty). A reply counts
// only with the status "200", a content type beginning with
// "application/json" and a JSON object holding a non-empty "access_token" and
// "expires_in" (seconds); "refresh_token", when present, replaces the stored
// one. The deadline is the tick count when the reply was read plus the
// duration. Any other reply, or no reply, is a plain failure.
//
// The endpoint must be HTTPS: the client secret and the refresh token never
// travel in the clear, and a plain-HTTP endpoint is never called.
//
// The service decides in the main thread: a token with more than 5 minutes
// left is valid; otherwise one refresh runs at a time in a secondary thread,
// collected at the first idle pass after its end. After no answer at all the
// same request waits 10 minutes; after an answer that is not a token reply
// (say, a "400" for a revoked refresh token) the same request (same endpoint
// and body) is never sent again, until the account's OAuth settings change.
// The new tokens are written back through the storage. The body, holding
// secrets, is never traced; only its SHA-256 digest is kept.
#pragma once

#include <cstdint>
#include <limits>

#include "communication/security/Hachage.h"
#include "internet/mailsettings/I_StockageParametresInternet.h"
#include "internet/sessions/ServiceNorvaneRequeteHttpThreadSecondaire.h"

inline constexpr char16_t kEnteteFormulaireJetons[] = u"Content-Type: application/x-www-form-urlencoded";
// A token is refreshed this long before its deadline.
inline constexpr int64_t kMargeActualisationJetonsMs = 300000;
// After no answer, the same refresh waits this long.
inline constexpr int64_t kDelaiReessaiJetonsMs = 600000;
// The refresh that failed with an answer is never tried again.
inline constexpr int64_t kJamaisReessaiJetons = std::numeric_limits<int64_t>::max();

// The request body, UTF-8. Raises when a secret does not decipher.
TBytes ConstruireRequeteActualisationJetons(const TypeConfigOAuthSmtp& AConfig);
// Applies a reply to the account's OAuth settings; never raises.
bool InterpreterReponseJetons(const TBytes& AReponse, StringView AStatut, StringView ATypeContenu,
                              TypeConfigOAuthSmtp& AConfig);
// The endpoint is an HTTPS URL.
bool PointTermJetonSecurise(StringView AUrl);
// The whole grant in the calling thread, through the shared session; false
// on any failure. Used by the OAuth configuration dialog.
bool ActualiserJetonsOAuthSynchrone(ISessionsClientsHttp* ASessionsHttp, IAttente* AAttente,
                                    TypeConfigOAuthSmtp& AConfig);

class TServiceNorvaneActualisationJetonsOAuthSmtp
    : public TAvecInterfaces<TServiceRequeteHttpThreadSecondaire, IServiceNorvaneActualisationJetonsOAuthSmtp> {
  NV_CLASSE(TServiceNorvaneActualisationJetonsOAuthSmtp, TServiceRequeteHttpThreadSecondaire);

 public:
  TServiceNorvaneActualisationJetonsOAuthSmtp() : TAvecInterfaces(true) {}

  // ---- IServiceNorvane, through both interfaces
  bool GetActif() override { return TServiceRequeteHttpThreadSecondaire::GetActif(); }
  // Switched off (the end of the application's run), a running request is
  // waited for and dropped, and the storage is let go.
  void SetActif(bool AActif) override;
  bool Executer() override { return TServiceRequeteHttpThreadSecondaire::Executer(); }
  bool Entrer() override { return TServiceRequeteHttpThreadSecondaire::Entrer(); }
  void Sortir() override { TServiceRequeteHttpThreadSecondaire::Sortir(); }

  TypeEtatJetonsOAuth ActualiserJetons(IStockageParametresInternet* AStockage,
                                       ISessionsClientsHttp* ASessionsHttp) override;
  void DemanderArret() override { FArretDemande = true; }

  bool ArretDemande() const { return FArretDemande; }
  // The tick count before which the last refresh is not started again.
  int64_t DateReessai() const { return FDateReessai; }

 protected:
  // The reply, in the main thread once the thread has ended.
  void SurReponseHttp(const TBytes& AReponse, const String& AStatut, const String& AStrStatut,
                      const String& ATypeMime, std::unique_ptr<Exception>& AException) override;
  // The state again with the same storage, unless a stop was asked.
  void ApresTraitement() override;

 private:
  RefPtr<IStockageParametresInternet> FStockage;
  RefPtr<ISessionsClientsHttp> FSessionsHttp;
  bool FArretDemande = false;
  String FUrl;
  TypeEmpreinteSha256 FEmpreinteRequete{};
  int64_t FDateReessai = 0;
};

RefPtr<IServiceNorvaneActualisationJetonsOAuthSmtp> CreerServiceActualisationJetons();
