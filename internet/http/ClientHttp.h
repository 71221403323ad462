// The program's only HTTP client: a session (user agent, proxy, TLS versions),
// a connection to one server within a session, and one request on a
// connection, over the platform's WinHTTP stand-in in asynchronous mode.
//
// A request is driven by status notifications that the callback stores (under
// the request's own lock) and hands to the thread that waits for it through
// its `IAttente`: a nested message loop in the main thread, a blocking wait in
// a secondary one. It handles a proxy's 407 (sent again with stored
// credentials), the demands to resend (bounded), a server's demand for a
// client certificate, interruption by the user and the end of the application.
//
// Ownership: the caller creates the session, one `TClientHttp` per server and
// one `TRequeteHttp` per request, and frees them in reverse order.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "communication/security/Type_LoginChiffre.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "foundation/system/Attente.h"  // SArretApplicationEnCours, the same text
#include "foundation/system/I_Attente.h"
#include "internet/http/Type_InfoProxyHttp.h"
#include "platform/core/TypeInfo.h"

struct ICertificat;

NV_RESOURCESTRING(SRequeteHttpInterrompue, u"La requête HTTP a été interrompue.");
NV_RESOURCESTRING(SSquidSansHttp11,
                  u"L'authentification Windows a échoué car vous utilisez la version %0:s de Squid qui ne gère pas HTTP version 1.1\r\nEntêtes HTTP :\r\n%1:s");
NV_RESOURCESTRING(SProxySansHttp11,
                  u"L'authentification Windows a échoué car vous utilisez un proxy qui ne gère pas HTTP version 1.1\r\nEntêtes HTTP :\r\n%s");

NV_RESOURCESTRING(SAuthProxyNonGeree,
                  u"Le proxy%0:s exige une authentification %1:s, que ce programme ne sait pas fournir : seules les authentifications Basic et Digest sont gérées.");

using TBytes = std::vector<uint8_t>;

// The proxy authentication schemes this program speaks (Digest, then Basic).
inline constexpr uint32_t kSchemasAuthProxyGeres = WINHTTP_AUTH_SCHEME_DIGEST | WINHTTP_AUTH_SCHEME_BASIC;
// "NTLM", "Basic ou Digest"...: the names of a set of scheme bits.
String NomsSchemasAuthHttp(uint32_t ASchemas);

struct TypeInfoCreationSessionClientsHttp {
  String UserAgent;
  TypeInfoProxyHttp InfoProxy;
  bool UtiliserVersionsTLSDuSysteme = false;
  bool SansSupportTls1_3 = false;
  bool AnciennesVersionsTLS = false;
};

// Credentials for one authentication, kept enciphered; clear only for the call
// that hands them to the HTTP layer.
struct TypeInfoAuthHttp {
  uint32_t Schema = 0;  // Basic 1, NTLM 2, Passport 4, Digest 8, Negotiate 16
  TypeLoginChiffre Identifiant;
  TypeMotDePasseChiffre MotDePasse;
  TypeInfoAuthHttp Dupliquer() const { return {Schema, Identifiant.Dupliquer(), MotDePasse.Dupliquer()}; }
  // Same scheme and the same clear texts.
  bool MemesInfos(const TypeInfoAuthHttp& AAutre) const;
};
using TypeTabInfoAuthHttp = std::vector<TypeInfoAuthHttp>;

struct TypeNotificationCallbackWinHttp {
  uint32_t Genre = 0;
  TBytes Parametre;
};

NV_ENUM(TypeFonctionHttpDesactivable, fhdCookies, fhdRedirects, fhdAuthentication, fhdKeepAlive);
using TypeFonctionsHttpDesactivable = TSet<TypeFonctionHttpDesactivable>;

// Receives the number of body bytes sent so far, answers the next ones.
using TGetDonneesAEnvoyer = std::function<TBytes(uint32_t)>;

class TSessionClientsHttp {
 public:
  explicit TSessionClientsHttp(const TypeInfoCreationSessionClientsHttp& AInfoCreation);
  virtual ~TSessionClientsHttp();
  TSessionClientsHttp(const TSessionClientsHttp&) = delete;
  TSessionClientsHttp& operator=(const TSessionClientsHttp&) = delete;

  // A new proxy description or old-TLS flag for the requests opened afterwards.
  void Reconfigurer(const TypeInfoProxyHttp& AInfoProxy, bool AAnciennesVersionsTLS);
  HINTERNET Handle() const { return FHandle; }
  const TypeInfoCreationSessionClientsHttp& InfoCreation() const { return FInfoCreation; }

  // Hooks of the application's configuration; the base has no proxy and no credentials.
  virtual void DebutRequete() {}
  virtual void FinRequete() {}
  // The wait object lets an override that resolves on another thread wake the request.
  virtual bool TryGetProxy(StringView ANomServeur, uint16_t APortTcp, bool AHttps, IReveilThread* AAttente,
                           String& AProxy);
  virtual bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemasSupportes, uint32_t APremierSchema,
                                   TypeInfoAuthHttp& AInfoAuth);

  // The secure-protocols value for these flags (0 when the system chooses).
  static uint32_t ProtocolesTls(const TypeInfoCreationSessionClientsHttp& AInfo, bool AAnciennesVersionsTLS);

 private:
  void AffecterVersionsTls(bool AAnciennesVersionsTLS);

  TypeInfoCreationSessionClientsHttp FInfoCreation;
  HINTERNET FHandle = nullptr;
};

class TClientHttp {
 public:
  TClientHttp(TSessionClientsHttp* ASession, StringView ANomServeur, uint16_t APortTcp);
  ~TClientHttp();
  TClientHttp(const TClientHttp&) = delete;
  TClientHttp& operator=(const TClientHttp&) = delete;

  TSessionClientsHttp* Session() const { return FSession; }
  const String& NomServeur() const { return FNomServeur; }
  uint16_t PortTcp() const { return FPortTcp; }
  HINTERNET Connexion() const { return FConnexion; }

 private:
  TSessionClientsHttp* FSession;
  String FNomServeur;
  uint16_t FPortTcp;
  HINTERNET FConnexion = nullptr;
};

class TRequeteHttp {
 public:
  TRequeteHttp(TClientHttp* AClient, IAttente* AAttente, StringView AMethode, StringView AParamUrl, bool AHttps,
               bool APragmaNoCache, StringView AVersionHttp);
  // Closes the handle and waits for its last notification.
  ~TRequeteHttp();
  TRequeteHttp(const TRequeteHttp&) = delete;
  TRequeteHttp& operator=(const TRequeteHttp&) = delete;

  void SetInfoAuthProxy(const TypeInfoAuthHttp& AInfoAuthProxy);
  void AffecterTimeOuts(int AnResolveTimeout, int AnConnectTimeout, int AnSendTimeout, int AnReceiveTimeout);
  void AjouterCertificatClient(ICertificat* ACertificat);
  void DesactiverFonctionsHttp(const TypeFonctionsHttpDesactivable& AFonctions);
  void DesactiverCookies() { DesactiverFonctionsHttp({fhdCookies}); }
  // Any thread; the running `Executer` ends with an abort at its next check.
  void Interrompre() { FInterrompue = 1; }

  // Runs the request to its end. Any status ends it normally, 407 included,
  // except a proxy's 407 offering only schemes we cannot speak: that raises
  // SAuthProxyNonGeree at once. Proxy credentials go only in a scheme the
  // proxy offered, never ahead of its 407.
  void Executer(const TBytes& ADonnees, StringView AEntetesSupplementaires, bool AVerifierVersionHttp = true,
                uint32_t ATailleTotale = 0, const TGetDonneesAEnvoyer& ADonneesAEnvoyerCallback = nullptr);

  // A reply header by query level, read whole; empty when absent.
  String LireEntete(uint32_t ANiveau) const;
  String VersionReponse() const { return LireEntete(WINHTTP_QUERY_VERSION); }
  String StatutReponse() const { return LireEntete(WINHTTP_QUERY_STATUS_CODE); }
  String StrStatutReponse() const { return LireEntete(WINHTTP_QUERY_STATUS_TEXT); }
  String TypeMimeReponse() const { return LireEntete(WINHTTP_QUERY_CONTENT_TYPE); }
  String TousLesEntetesReponse() const { return LireEntete(WINHTTP_QUERY_RAW_HEADERS_CRLF); }
  String EncodageContenu() const { return LireEntete(WINHTTP_QUERY_CONTENT_ENCODING); }
  String SetCookie() const { return LireEntete(WINHTTP_QUERY_SET_COOKIE); }
  String ContentRange() const { return LireEntete(WINHTTP_QUERY_CONTENT_RANGE); }
  String Range() const { return LireEntete(WINHTTP_QUERY_RANGE); }
  String Location() const { return LireEntete(WINHTTP_QUERY_LOCATION); }
  const TBytes& Reponse() const { return FReponse; }
  const String& Proxy() const { return FProxy; }

 private:
  static void Callback(HINTERNET AHandle, uintptr_t AContexte, DWORD AStatut, void* AInformation, DWORD ALongueur);
  std::vector<TypeNotificationCallbackWinHttp> ExtraireNotifications();
  void Attendre(bool AVoirInterruption);
  void Envoyer(StringView AEntetes, const TBytes& ADonnees, uint32_t ATotal);
  void VerifierVersionHttp();

  TClientHttp* FClient;
  HINTERNET FRequete = nullptr;
  RefPtr<IAttente> FAttente;
  std::vector<TypeNotificationCallbackWinHttp> FNotifications;
  std::mutex FSectionCritique;
  std::atomic<int32_t> FNotificationEnAttente{0};
  std::atomic<int32_t> FInterrompue{0};
  // Set by the worker as the last thing it does with the request.
  std::atomic<bool> FDernierRappelSorti{false};
  String FProxy;
  TypeInfoAuthHttp FInfoAuthProxyEnvoyee;
  // The schemes of a proxy's 407 when none of them is ours, else 0.
  uint32_t FSchemasProxyNonGeres = 0;
  TBytes FTamponReadData;
  TBytes FTamponWriteData;
  TBytes FReponse;
  bool FCallbackActive = false;
  String FVersionHttpAttendue;
};
