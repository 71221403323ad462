/*
 * Runs HTTP requests on an asynchronous WinHTTP session while the calling thread waits for their
 * outcome. The session carries the proxy and TLS options, the client a connection opened on it,
 * and the request a single handle with its own proxy, credentials and buffers. WinHTTP's callback
 * only queues notifications under a lock and wakes the waiting thread; Executer takes them in
 * order and starts the next step from each: send, write, receive, read, or send again. Request
 * options have to be set before Executer, and a request can only be destroyed once its handle's
 * closing notification has come.
 */
#include "internet/http/ClientHttp.h"

#include <algorithm>
#include <utility>
#include <thread>

#include "communication/security/Certificat.h"
#include "internet/http/ExceptionWinhttp.h"

namespace {

// The end of a request's wait: a notification is pending, or (when the
// interruption is watched) the request was interrupted or the application ends.
class TConditionFinDAttenteRequeteHttp : public TAvecInterfaces<TObjetInterfacable, IConditionFinDAttente> {
 public:
  TConditionFinDAttenteRequeteHttp(std::atomic<int32_t>* AEnAttente, std::atomic<int32_t>* AInterrompue)
      : TAvecInterfaces(true), FEnAttente(AEnAttente), FInterrompue(AInterrompue) {}
  bool EstRemplie(bool ATerminaison, bool) override {
    // Tested first, so what has already arrived is handled before an interruption is noticed.
    if (FEnAttente->load() != 0) return true;
    // A null FInterrompue makes the wait deaf to both interruption and shutdown, as the request's
    // destructor needs.
    if (FInterrompue) return ATerminaison || FInterrompue->load() != 0;
    return false;
  }

 private:
  // Borrowed from the request: the condition must not be tested once the request is gone.
  std::atomic<int32_t>* FEnAttente;
  std::atomic<int32_t>* FInterrompue;
};

// In bytes; it is both the size of the read buffer and the length asked of each read, which keeps
// a read inside the buffer.
constexpr uint32_t kTailleTamponLecture = 8192;

// Names the call that failed, from the dwResult of a WINHTTP_ASYNC_RESULT; an unknown step gives
// an empty name.
String NomEtapeHttp(uintptr_t AEtape) {
  switch (AEtape) {
    case API_RECEIVE_RESPONSE: return u"API_RECEIVE_RESPONSE";
    case API_QUERY_DATA_AVAILABLE: return u"API_QUERY_DATA_AVAILABLE";
    case API_READ_DATA: return u"API_READ_DATA";
    case API_WRITE_DATA: return u"API_WRITE_DATA";
    case API_SEND_REQUEST: return u"API_SEND_REQUEST";
    default: return String();
  }
}

}  // namespace

String NomsSchemasAuthHttp(uint32_t ASchemas) {
  // The names come out in this table's order, and bits without an entry are skipped: Digest and
  // Basic together give "Basic ou Digest".
  static constexpr std::pair<uint32_t, const char16_t*> kNoms[] = {
      {WINHTTP_AUTH_SCHEME_BASIC, u"Basic"},       {WINHTTP_AUTH_SCHEME_NTLM, u"NTLM"},
      {WINHTTP_AUTH_SCHEME_PASSPORT, u"Passport"}, {WINHTTP_AUTH_SCHEME_DIGEST, u"Digest"},
      {WINHTTP_AUTH_SCHEME_NEGOTIATE, u"Negotiate"}};
  String r;
  for (const auto& [bit, nom] : kNoms)
    if (ASchemas & bit) r += (r.empty() ? u"" : u" ou ") + String(nom);
  return r;
}

bool TypeInfoAuthHttp::MemesInfos(const TypeInfoAuthHttp& AAutre) const {
  // The scheme counts too: the same name and password under Basic and under Digest are different
  // credentials.
  return Schema == AAutre.Schema && Identifiant.GetValeur() == AAutre.Identifiant.GetValeur() &&
         MotDePasse.GetValeur() == AAutre.MotDePasse.GetValeur();
}

// ---------------------------------------------------------------------------
// TSessionClientsHttp

TSessionClientsHttp::TSessionClientsHttp(const TypeInfoCreationSessionClientsHttp& AInfoCreation)
    : FInfoCreation(AInfoCreation) {
  const TypeInfoProxyHttp& p = FInfoCreation.InfoProxy;
  // Without the asynchronous flag the calls would block and Executer would wait for completion
  // notifications that do not come.
  FHandle = VerifWinHttpOpen(FInfoCreation.UserAgent, p.GenreConfig, p.ServeurProxy, p.PasDeProxyPour,
                             WINHTTP_FLAG_ASYNC);
  try {
    AffecterVersionsTls(FInfoCreation.AnciennesVersionsTLS);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the handle has to be closed here.
    WinHttpCloseHandle(FHandle);
    throw;
  }
}

TSessionClientsHttp::~TSessionClientsHttp() {
  if (FHandle) WinHttpCloseHandle(FHandle);
}

// The old-versions choice is a parameter, not read from AInfo, so that Reconfigurer can apply a
// new value before recording it. Zero means that the system decides. With both other options off
// the result is TLS 1.2 and 1.3; AAnciennesVersionsTLS adds 1.0 and 1.1 to them.
uint32_t TSessionClientsHttp::ProtocolesTls(const TypeInfoCreationSessionClientsHttp& AInfo,
                                            bool AAnciennesVersionsTLS) {
  if (AInfo.UtiliserVersionsTLSDuSysteme) return 0;
  uint32_t protocoles = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
  if (!AInfo.SansSupportTls1_3) protocoles |= WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
  if (AAnciennesVersionsTLS) protocoles |= WINHTTP_FLAG_SECURE_PROTOCOL_TLS1 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_1;
  return protocoles;
}

void TSessionClientsHttp::AffecterVersionsTls(bool AAnciennesVersionsTLS) {
  const uint32_t protocoles = ProtocolesTls(FInfoCreation, AAnciennesVersionsTLS);
  // Setting a mask of 0 would not mean the system's choice, so the option is left alone.
  if (protocoles == 0) return;
  VerifWinHttpSetOption(FHandle, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocoles, sizeof(protocoles));
}

void TSessionClientsHttp::Reconfigurer(const TypeInfoProxyHttp& AInfoProxy, bool AAnciennesVersionsTLS) {
  // Each setting is recorded only after WinHTTP has taken it: if the call throws, FInfoCreation
  // still holds the old value and the next Reconfigurer tries again.
  if (!(AInfoProxy == FInfoCreation.InfoProxy)) {
    const WINHTTP_PROXY_INFO info = static_cast<WINHTTP_PROXY_INFO>(AInfoProxy);
    VerifWinHttpSetOption(FHandle, WINHTTP_OPTION_PROXY, &info, sizeof(info));
    FInfoCreation.InfoProxy = AInfoProxy;
  }
  if (AAnciennesVersionsTLS != FInfoCreation.AnciennesVersionsTLS) {
    AffecterVersionsTls(AAnciennesVersionsTLS);
    FInfoCreation.AnciennesVersionsTLS = AAnciennesVersionsTLS;
  }
}

// With this answer a request sets no proxy of its own and goes by the session's description.
bool TSessionClientsHttp::TryGetProxy(StringView, uint16_t, bool, IReveilThread*, String&) { return false; }

// With this answer a proxy's 407 is not followed by another send; it stays as the response.
bool TSessionClientsHttp::TryGetInfoAuthProxy(StringView, uint32_t, uint32_t, TypeInfoAuthHttp&) { return false; }

// ---------------------------------------------------------------------------
// TClientHttp

TClientHttp::TClientHttp(TSessionClientsHttp* ASession, StringView ANomServeur, uint16_t APortTcp)
    : FSession(ASession), FNomServeur(ANomServeur), FPortTcp(APortTcp) {
  FConnexion = VerifWinHttpConnect(FSession->Handle(), FNomServeur, FPortTcp);
}

TClientHttp::~TClientHttp() {
  if (FConnexion) WinHttpCloseHandle(FConnexion);
}

// ---------------------------------------------------------------------------
// TRequeteHttp

TRequeteHttp::TRequeteHttp(TClientHttp* AClient, IAttente* AAttente, StringView AMethode, StringView AParamUrl,
                           bool AHttps, bool APragmaNoCache, StringView AVersionHttp)
    : FClient(AClient), FAttente(AAttente), FVersionHttpAttendue(AVersionHttp) {
  // Sized once and for all: an asynchronous read fills it after the call has returned, so it must
  // not move while a read is pending.
  FTamponReadData.resize(kTailleTamponLecture);
  TSessionClientsHttp* session = FClient->Session();
  // Paired with FinRequete, which the catch below calls if construction fails and the destructor
  // otherwise.
  session->DebutRequete();
  try {
    uint32_t drapeaux = 0;
    if (AHttps) drapeaux |= WINHTTP_FLAG_SECURE;
    if (APragmaNoCache) drapeaux |= WINHTTP_FLAG_REFRESH;
    FRequete = VerifWinHttpOpenRequest(FClient->Connexion(), AMethode, AParamUrl, AVersionHttp, drapeaux);
    String proxy;
    if (session->TryGetProxy(FClient->NomServeur(), FClient->PortTcp(), AHttps, FAttente.get(), proxy)) {
      // Set on the request handle, so it applies to this request alone and leaves the session's
      // proxy as it is.
      const WINHTTP_PROXY_INFO info{WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy, String()};
      VerifWinHttpSetOption(FRequete, WINHTTP_OPTION_PROXY, &info, sizeof(info));
    }
    // Also when the session's own description applies: the proxy it names is
    // the one whose credentials the request looks up. They are not set ahead:
    // they go only in a scheme the proxy offers in its 407 (stored Basic
    // credentials would otherwise go in clear to a proxy that asks for another
    // scheme, or for none).
    FProxy = proxy;
    // The static Callback finds its object through this value, so it is set before the callback is
    // installed; a notification without it would be dropped.
    const uintptr_t contexte = reinterpret_cast<uintptr_t>(this);
    VerifWinHttpSetOption(FRequete, WINHTTP_OPTION_CONTEXT_VALUE, &contexte, sizeof(contexte));
    VerifWinHttpSetStatusCallback(FRequete, &TRequeteHttp::Callback,
                                  WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES);
    // Raised only once the callback is installed: the destructor waits for the closing
    // notification on the strength of this flag, and would wait forever if none could come.
    FCallbackActive = true;
  } catch (...) {
    // No wait is needed here: installing the callback is the last step that can throw, so no
    // notification can reach this object.
    if (FRequete) WinHttpCloseHandle(FRequete);
    session->FinRequete();
    throw;
  }
}

TRequeteHttp::~TRequeteHttp() {
  try {
    if (FRequete) {
      // FRequete keeps its value after the close, because Callback compares it with the notifying
      // handle and would otherwise drop the closing notification.
      WinHttpCloseHandle(FRequete);
      // The callback may still run until the handle-closing notification:
      // the object stays alive until then, whatever interrupts other waits.
      bool ferme = !FCallbackActive;
      while (!ferme) {
        Attendre(false);
        for (const auto& n : ExtraireNotifications())
          if (n.Genre == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) ferme = true;
      }
      // The worker's call that brought that notification still wakes our
      // wait after storing it: it must be out before the object goes.
      while (FCallbackActive && !FDernierRappelSorti.load(std::memory_order_acquire)) std::this_thread::yield();
    }
  } catch (...) {
  }
  // Outside the try, so that the constructor's DebutRequete is matched even when closing or
  // waiting throws.
  FClient->Session()->FinRequete();
}

// Runs on a WinHTTP thread, possibly while the owner is working: it touches the queue only under
// the lock and leaves every decision to Executer.
void TRequeteHttp::Callback(HINTERNET AHandle, uintptr_t AContexte, DWORD AStatut, void* AInformation,
                            DWORD ALongueur) {
  auto* requete = reinterpret_cast<TRequeteHttp*>(AContexte);
  if (!requete || AHandle != requete->FRequete) return;
  {
    std::lock_guard verrou(requete->FSectionCritique);
    TypeNotificationCallbackWinHttp n;
    n.Genre = AStatut;
    const auto* p = static_cast<const uint8_t*>(AInformation);
    // Copied because the information is only valid during the callback. For a completed read it is
    // the read buffer itself, so the bytes are kept before the next read overwrites them; a length
    // of 0 leaves Parametre empty, which Executer takes as the end of the body.
    if (p && ALongueur > 0) n.Parametre.assign(p, p + ALongueur);
    requete->FNotifications.push_back(std::move(n));
    // Raised with the notification, under the lock: a wait that sees it always
    // finds a notification to take. Raised after the lock, it could announce
    // one already taken with the previous, and the next wait would find none,
    // which Executer reads as an interruption.
    requete->FNotificationEnAttente = 1;
  }
  requete->FAttente->Reveiller();
  // The handle's last notification: past this mark the request may be gone.
  if (AStatut == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING)
    requete->FDernierRappelSorti.store(true, std::memory_order_release);
}

std::vector<TypeNotificationCallbackWinHttp> TRequeteHttp::ExtraireNotifications() {
  // Lowered with the taking, under the lock that stores them.
  std::vector<TypeNotificationCallbackWinHttp> r;
  std::lock_guard verrou(FSectionCritique);
  FNotificationEnAttente = 0;
  // Takes the whole queue in order of arrival; one wake-up may stand for several notifications.
  r.swap(FNotifications);
  return r;
}

// Does not tell why the wait ended: the caller finds out from what ExtraireNotifications returns.
void TRequeteHttp::Attendre(bool AVoirInterruption) {
  RefPtr<IConditionFinDAttente> condition =
      New<TConditionFinDAttenteRequeteHttp>(&FNotificationEnAttente, AVoirInterruption ? &FInterrompue : nullptr);
  FAttente->Attendre(condition.get(), 0);
}

void TRequeteHttp::SetInfoAuthProxy(const TypeInfoAuthHttp& AInfoAuthProxy) {
  // Kept for the next 407, where Executer hands it to the session as the starting value of its
  // search.
  FInfoAuthProxyEnvoyee = AInfoAuthProxy.Dupliquer();
  VerifWinHttpSetCredentials(FRequete, WINHTTP_AUTH_TARGET_PROXY, AInfoAuthProxy.Schema,
                             AInfoAuthProxy.Identifiant.GetValeur(), AInfoAuthProxy.MotDePasse.GetValeur());
}

void TRequeteHttp::AffecterTimeOuts(int AnResolveTimeout, int AnConnectTimeout, int AnSendTimeout,
                                    int AnReceiveTimeout) {
  // In milliseconds, and for this request only.
  VerifWinHttpSetTimeouts(FRequete, AnResolveTimeout, AnConnectTimeout, AnSendTimeout, AnReceiveTimeout);
}

void TRequeteHttp::AjouterCertificatClient(ICertificat* ACertificat) {
  PContexteCertificat contexte = ACertificat ? ACertificat->GetContexteCertificat(false) : nullptr;
  // The certificate and its private key are drawn from the same context, so they match.
  const WINHTTP_CLIENT_CERT certificat{CertificatOpenSslContexte(contexte), CleePriveeOpenSslContexte(contexte)};
  VerifWinHttpSetOption(FRequete, WINHTTP_OPTION_CLIENT_CERT_CONTEXT, &certificat, sizeof(certificat));
}

void TRequeteHttp::DesactiverFonctionsHttp(const TypeFonctionsHttpDesactivable& AFonctions) {
  // Built from zero at each call, so the caller passes the full set at once: cookies and redirects
  // together give WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS.
  uint32_t valeur = 0;
  if (AFonctions.Contains(fhdCookies)) valeur |= WINHTTP_DISABLE_COOKIES;
  if (AFonctions.Contains(fhdRedirects)) valeur |= WINHTTP_DISABLE_REDIRECTS;
  if (AFonctions.Contains(fhdAuthentication)) valeur |= WINHTTP_DISABLE_AUTHENTICATION;
  if (AFonctions.Contains(fhdKeepAlive)) valeur |= WINHTTP_DISABLE_KEEP_ALIVE;
  VerifWinHttpSetOption(FRequete, WINHTTP_OPTION_DISABLE_FEATURE, &valeur, sizeof(valeur));
}

void TRequeteHttp::Envoyer(StringView AEntetes, const TBytes& ADonnees, uint32_t ATotal) {
  // ATotal announces the length of the whole body and may exceed ADonnees when the rest follows in
  // writes. The send is asynchronous, so ADonnees has to stay in place until it completes.
  VerifWinHttpSendRequest(FRequete, AEntetes, ADonnees.empty() ? nullptr : ADonnees.data(),
                          static_cast<uint32_t>(ADonnees.size()), ATotal);
}

void TRequeteHttp::Executer(const TBytes& ADonnees, StringView AEntetesSupplementaires, bool AVerifierVersionHttp,
                            uint32_t ATailleTotale, const TGetDonneesAEnvoyer& ADonneesAEnvoyerCallback) {
  // A body of 300 bytes in ADonnees needs no ATailleTotale, and total is 300. A body supplied by
  // the callback needs its size there, or total may be 0 and the callback is not asked for
  // anything.
  const uint32_t total = ATailleTotale != 0 ? ATailleTotale : static_cast<uint32_t>(ADonnees.size());
  uint32_t envoye = 0;
  int renvois = 0;
  FReponse.clear();
  FSchemasProxyNonGeres = 0;
  Envoyer(AEntetesSupplementaires, ADonnees, total);
  // Every "send again" (a resend code, a client certificate, a proxy's 407)
  // counts: a peer that keeps asking ends with its error, not a loop.
  auto renvoyer = [&](uint32_t ACode, StringView AEtape) {
    // The first send is not counted: a limit of 3 would allow two more sends and throw at the
    // third request for one.
    if (++renvois >= kNombreMaxRenvoisHttp) throw EExceptionWinhttp(ACode, AEtape);
    // Everything starts over: the callback must be able to supply the body again from offset 0,
    // and the body of the refused answer must not end up in front of the next one.
    envoye = 0;
    FReponse.clear();
    Envoyer(AEntetesSupplementaires, ADonnees, total);
  };
  auto ecrireSuite = [&] {
    // Held in a member, not a local, because the asynchronous write still reads it after this
    // lambda returns.
    FTamponWriteData = ADonneesAEnvoyerCallback(envoye);
    // An empty block before the announced total would leave the offset where it is, and the same
    // block would be asked for without end.
    if (FTamponWriteData.empty()) throw EExceptionWinhttp(ERROR_INVALID_PARAMETER, u"WinHttpWriteData");
    VerifWinHttpWriteData(FRequete, FTamponWriteData.data(), static_cast<uint32_t>(FTamponWriteData.size()));
  };

  bool termine = false;
  while (!termine) {
    Attendre(true);
    const std::vector<TypeNotificationCallbackWinHttp> notifications = ExtraireNotifications();
    // The wait ended without a notification, so it was an interruption or the application's
    // shutdown; the flag tells which.
    if (notifications.empty()) {
      if (FInterrompue.load() != 0) throw EAbort(SRequeteHttpInterrompue);
      throw EAbort(SArretApplicationEnCours);
    }
    for (const TypeNotificationCallbackWinHttp& n : notifications) {
      switch (n.Genre) {
        case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
          VerifWinHttpQueryDataAvailable(FRequete);
          break;
        case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
          // The announced count is not used: each read asks for a full buffer, and from here on
          // one read leads to the next without a new query.
          VerifWinHttpReadData(FRequete, FTamponReadData.data(), kTailleTamponLecture);
          break;
        case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
          // With full reads, a body of 10000 bytes arrives as 8192, then 1808, then an empty read
          // that ends it.
          if (!n.Parametre.empty()) {
            FReponse.insert(FReponse.end(), n.Parametre.begin(), n.Parametre.end());
            VerifWinHttpReadData(FRequete, FTamponReadData.data(), kTailleTamponLecture);
          } else if (StatutReponse() == u"407") {
            DWORD supportes = 0, premier = 0, cible = 0;
            // If the schemes cannot be read, both masks go to 0 and the 407 is left as the final
            // response.
            if (!WinHttpQueryAuthSchemes(FRequete, &supportes, &premier, &cible)) supportes = premier = 0;
            // The credentials just refused, so that the same are not offered again.
            TypeInfoAuthHttp infoAuth = FInfoAuthProxyEnvoyee.Dupliquer();
            if (supportes != 0 && (supportes & kSchemasAuthProxyGeres) == 0) {
              // Nothing we could send would do: ends now, with the reason.
              FSchemasProxyNonGeres = supportes;
              termine = true;
            } else if (supportes != 0 && FClient->Session()->TryGetInfoAuthProxy(FProxy, supportes, premier, infoAuth)) {
              // Set before the resend, which is the send that carries them.
              SetInfoAuthProxy(infoAuth);
              renvoyer(ERROR_WINHTTP_RESEND_REQUEST, u"WinHttpSendRequest");
            } else {
              // No usable credentials: the loop ends without an error of its own, and the caller
              // sees the 407 through the response's status.
              termine = true;
            }
          } else {
            termine = true;
          }
          break;
        case WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE: {
          uint32_t ecrits = 0;
          // The payload is the number of bytes just written; the bound prevents a read past a
          // shorter one.
          std::memcpy(&ecrits, n.Parametre.data(), std::min<size_t>(4, n.Parametre.size()));
          envoye += ecrits;
          // With a total of 10000 and blocks of 4096, the callback is asked at offsets 0, 4096 and
          // 8192; the last 1808 bytes bring envoye to 10000 and the response is requested.
          if (envoye < total && ADonneesAEnvoyerCallback) ecrireSuite();
          else VerifWinHttpReceiveResponse(FRequete);
          break;
        }
        case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
          // ADonnees went with the send itself; only a body supplied by the callback remains to be
          // written before the response can be requested.
          if (ADonneesAEnvoyerCallback && total != 0) ecrireSuite();
          else VerifWinHttpReceiveResponse(FRequete);
          break;
        case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
          WINHTTP_ASYNC_RESULT resultat{};
          std::memcpy(&resultat, n.Parametre.data(), std::min(sizeof(resultat), n.Parametre.size()));
          const String etape = NomEtapeHttp(resultat.dwResult);
          if (resultat.dwError == ERROR_WINHTTP_RESEND_REQUEST) {
            renvoyer(resultat.dwError, etape);
          } else if (resultat.dwError == ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED) {
            // Tells WinHTTP to go on without a client certificate. A server that insists brings
            // the same error back until the resend limit ends the exchange.
            VerifWinHttpSetOption(FRequete, WINHTTP_OPTION_CLIENT_CERT_CONTEXT, nullptr, 0);
            renvoyer(resultat.dwError, etape);
          } else {
            throw EExceptionWinhttp(resultat.dwError, etape);
          }
          break;
        }
        default:
          break;
      }
      // The inner break only leaves the switch; this one drops the rest of the batch once the
      // outcome is known.
      if (termine) break;
    }
  }
  // The diagnosis of a proxy without HTTP/1.1 first: it names the cause.
  if (AVerifierVersionHttp) VerifierVersionHttp();
  if (FSchemasProxyNonGeres != 0)
    throw Exception(SAuthProxyNonGeree, FProxy.empty() ? String() : u" " + FProxy,
                    NomsSchemasAuthHttp(FSchemasProxyNonGeres));
}

void TRequeteHttp::VerifierVersionHttp() {
  const String statut = StatutReponse();
  const String version = VersionReponse();
  // Goes on only for a 407 answered in HTTP/1.0 to a request that expected HTTP/1.1. The versions
  // compare as text, which works because they differ only in the last digit.
  if (statut == u"200" || !(version < FVersionHttpAttendue) || FVersionHttpAttendue != u"HTTP/1.1" ||
      version != u"HTTP/1.0" || statut != u"407")
    return;
  const String entetes = TousLesEntetesReponse();
  // NTLM authenticates a connection, not a single request, so it depends on the connection staying
  // open between the exchanges.
  if (entetes.find(u"Proxy-Authenticate: NTLM") == String::npos) return;
  // Matched as a prefix: "(squid/2.7.STABLE9)" is found by "2.7", and that short version goes into
  // the message.
  for (const char16_t* v : {u"2.4", u"2.5", u"2.6", u"2.7", u"3.0", u"3.1"})
    if (entetes.find(u"(squid/" + String(v)) != String::npos) throw Exception(SSquidSansHttp11, String(v), entetes);
  throw Exception(SProxySansHttp11, entetes);
}

String TRequeteHttp::LireEntete(uint32_t ANiveau) const {
  // Asked for its size first: a long header (a cookie, the whole header
  // block) is read whole, never cut nor lost.
  DWORD taille = 0;
  // Called without a buffer, it is expected to fail and give the size needed; a success means
  // there is no text to fetch.
  if (WinHttpQueryHeaders(FRequete, ANiveau, StringView(), nullptr, &taille, nullptr)) return String();
  // Any other error, such as a missing header, also gives an empty text, so callers cannot tell a
  // missing header from an empty one.
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || taille == 0) return String();
  String texte(taille / sizeof(char16_t), u'\0');
  if (!WinHttpQueryHeaders(FRequete, ANiveau, StringView(), texte.data(), &taille, nullptr)) return String();
  // Sizes are in bytes, and the first includes the terminating zero while the second does not: for
  // "200", 8 bytes make room for 4 characters, then 6 bytes cut the text to 3.
  texte.resize(taille / sizeof(char16_t));
  return texte;
}
