// Sessions, connections and requests over libcurl's multi interface, driven by
// one worker thread that owns every transfer and calls the status callbacks.
//
// How a request's steps map onto one curl transfer:
// - WinHttpSendRequest starts the transfer; the body is what the call gave
//   plus what WinHttpWriteData adds, read by curl as it comes (the transfer
//   pauses while the caller has not written yet).
// - The response's bytes are buffered (bounded: the transfer pauses when the
//   caller reads slowly) and handed out by WinHttpReadData.
// - Notifications are computed from the request's state after every turn of
//   the worker, in the order WinHTTP gives them, and delivered outside the
//   request's lock.
#include "platform/http/WinHttp.h"

#include "platform/http/Curl.h"
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/http/EntetesHttp.h"
#include "platform/system/SettingsRoot.h"

namespace {

// ---------------------------------------------------------------------------
// Handles

enum class GenreHandle { Session, Connexion, Requete };

// Settings a handle passes on: WinHttpConnect copies them from the session and WinHttpOpenRequest
// from the connection, each under the parent's lock. These are copies, so a later change on a
// session does not reach the connections and requests already opened from it.
struct TParametresTransfert {
  String Agent;
  WINHTTP_PROXY_INFO Proxy;
  DWORD Protocoles = 0;  // 0: the system's choice
  // Milliseconds. Demarrer applies only values above 0, so both 0 and the -1 that
  // WinHttpSetTimeouts accepts leave the matching curl option unset.
  int DelaiResolution = 0, DelaiConnexion = 60000, DelaiEnvoi = 30000, DelaiReception = 30000;
  DWORD Desactivees = 0;
  DWORD DrapeauxSecurite = 0;
  WINHTTP_STATUS_CALLBACK Callback = nullptr;
  DWORD DrapeauxCallback = 0;
};

// Common part of the three kinds of handle. Genre is what HandleDeGenre checks before its static
// cast, so it must match the real derived type. Verrou is not recursive: it has to be released
// before a status callback runs, because the callback may call back into functions that take it.
struct THandleHttp : std::enable_shared_from_this<THandleHttp> {
  explicit THandleHttp(GenreHandle g) : Genre(g) {}
  virtual ~THandleHttp() = default;
  GenreHandle Genre;
  std::mutex Verrou;
  TParametresTransfert Parametres;  // session and connection: inherited by what they open
  uintptr_t Contexte = 0;
};

struct TSession : THandleHttp {
  TSession() : THandleHttp(GenreHandle::Session) {}
};

struct TConnexion : THandleHttp {
  TConnexion() : THandleHttp(GenreHandle::Connexion) {}
  String Serveur;
  // 0 leaves the choice to WinHttpOpenRequest, which takes the default HTTPS or HTTP port from the
  // request's secure flag.
  INTERNET_PORT Port = 0;
};

// A callback waiting to be delivered. Avancer fills these under the request's lock and calls back
// after releasing it, which is why the information is held by value: the variables it came from
// are gone or may have changed by then.
struct TNotification {
  DWORD Statut;
  std::vector<uint8_t> Information;  // copied; READ_COMPLETE points at the caller's buffer instead
  void* Tampon = nullptr;
  DWORD Longueur = 0;
};

// One WinHttpWriteData call, used to tell when curl has taken all its bytes. With 100 bytes
// already in the body, a write of 50 gives Fin 150 and Longueur 50, and it is complete once
// Consomme reaches 150. Notifie prevents a second notification if curl rewinds the body and reads
// it again.
struct TTroncon {
  size_t Fin;       // offset in the body after this chunk
  DWORD Longueur;
  bool Notifie = false;
};

// State of one request, shared under Verrou by the calling threads, which record what is asked,
// and the worker, which records what curl did. Avancer compares the two to decide what to notify.
// The worker's maps and queued commands hold shared pointers, so the object outlives the raw
// pointers given to curl.
struct TRequete : THandleHttp {
  TRequete() : THandleHttp(GenreHandle::Requete) {}
  ~TRequete() override {
    Nettoyer();
    if (CertificatClient) X509_free(CertificatClient);
    if (CleeClient) EVP_PKEY_free(CleeClient);
    // OPENSSL_cleanse is used because a plain fill just before the memory is released could be
    // optimised away.
    OPENSSL_cleanse(MotDePasseProxy.data(), MotDePasseProxy.size());
    OPENSSL_cleanse(MotDePasseServeur.data(), MotDePasseServeur.size());
  }

  // What the request was opened with.
  String Serveur;
  INTERNET_PORT Port = 0;
  String Verbe, Chemin, Version;
  bool Securisee = false;
  bool SansCache = false;
  // Credentials (kept for the resends, wiped at the end).
  DWORD SchemaProxy = 0, SchemaServeur = 0;
  std::string UtilisateurProxy, MotDePasseProxy, UtilisateurServeur, MotDePasseServeur;
  X509* CertificatClient = nullptr;
  EVP_PKEY* CleeClient = nullptr;

  // The transfer in progress. Its header list is curl's while the transfer
  // runs: a send builds the next list aside and the worker swaps it in when it
  // starts that send's transfer, after the previous one is given back. Each
  // send has its number; the transfer knows which send it serves, so that
  // what a transfer left running by a new send still receives, or how it
  // ends, never lands in the new send's state.
  CURL* Easy = nullptr;
  curl_slist* Entetes = nullptr;
  curl_slist* EntetesAEnvoyer = nullptr;
  uint64_t NumeroEnvoi = 0, NumeroTransfert = 0;
  // To be called with Verrou held. If send 2 is asked while transfer 1 runs, NumeroEnvoi is 2 and
  // NumeroTransfert still 1: curl's callbacks then refuse to touch the state until Demarrer makes
  // the two equal again.
  bool TransfertPerime() const { return NumeroTransfert != NumeroEnvoi; }
  bool Fermee = false;
  bool Envoyee = false;
  // Set by a send that must fail asynchronously without reaching the network: Demarrer creates no
  // transfer and Avancer reports CodeSimule as the error of the send step.
  bool ErreurSimulee = false;
  DWORD CodeSimule = 0;
  bool Termine = false;
  CURLcode Resultat = CURLE_OK;
  bool Erreur = false;  // a request error was notified: nothing more follows
  std::string ErreurCurl;

  // Upload.
  std::vector<uint8_t> Corps;
  // Offsets in Corps, with Optionnel <= Total and Consomme <= Corps.size() <= Total. Optionnel is
  // the part given with the send, Total the announced length, Consomme what curl has read so far.
  // Consomme can go back when curl rewinds the body.
  size_t Optionnel = 0, Total = 0, Consomme = 0;
  bool LectureAppelee = false;
  bool EnvoiPause = false;
  std::vector<TTroncon> Troncons;
  // At most one write is outstanding: WinHttpWriteData refuses another until Avancer has notified
  // the current one.
  bool EcriturePendante = false;

  // Response.
  TEntetesHttpRecus Reponse;
  bool CorpsCommence = false;
  // Recomputed by each Avancer that gets that far. A complete block of headers is not enough,
  // since a redirect or an authentication round can bring another one after it.
  bool EntetesFinaux = false;
  // Body bytes received and not yet read by the caller. SurCorps appends at the end, Avancer takes
  // from the front.
  std::deque<uint8_t> Recu;
  bool ReceptionPause = false;

  // What the caller asked and what was notified.
  bool EnvoiNotifie = false;
  bool ReceptionDemandee = false, EntetesNotifies = false;
  bool DisponibleDemande = false;
  // The caller's own buffer, filled by the worker. It must stay valid from WinHttpReadData until
  // READ_COMPLETE is delivered.
  void* TamponLecture = nullptr;
  DWORD TailleLecture = 0;
  bool LectureDemandee = false;

  void Nettoyer();
};

// Guards gHandles only. It is released before a request's Verrou is taken or a command is posted,
// so the locks are not nested.
std::mutex gVerrouHandles;
std::unordered_map<void*, std::shared_ptr<THandleHttp>> gHandles;
std::atomic<int> gEchecsEnvoi{0}, gEchecsAsynchrones{0};
std::atomic<DWORD> gCodeSimule{0};

// Returns a shared pointer taken under the lock, so that a WinHttpCloseHandle on another thread
// cannot destroy the object while the caller still works on it.
std::shared_ptr<THandleHttp> TrouverHandle(HINTERNET h) {
  std::lock_guard v(gVerrouHandles);
  auto it = gHandles.find(h);
  return it == gHandles.end() ? nullptr : it->second;
}

// Looks a handle up and checks its kind before casting. A null result comes with the last error
// already set: unknown handle or wrong type. Callers therefore just return.
template <class T>
std::shared_ptr<T> HandleDeGenre(HINTERNET h, GenreHandle g) {
  auto handle = TrouverHandle(h);
  if (!handle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (handle->Genre != g) {
    SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
    return nullptr;
  }
  return std::static_pointer_cast<T>(handle);
}

// The handle given out is the object's address, which stays unique as long as the map keeps the
// object alive. The key is read before the pointer is moved into the map.
HINTERNET Enregistrer(std::shared_ptr<THandleHttp> h) {
  void* cle = h.get();
  std::lock_guard v(gVerrouHandles);
  gHandles.emplace(cle, std::move(h));
  return cle;
}

bool Echec(DWORD code) {
  SetLastError(code);
  return false;
}

// ---------------------------------------------------------------------------
// Texts and proxies

std::string EnUtf8PourUrl(StringView s) {
  // Works on the UTF-8 bytes, not the characters: "é" is C3 A9 and becomes "%C3%A9". "%" itself is
  // left alone, so sequences the caller already escaped are not escaped twice, and so are "[" and
  // "]", which an IPv6 host needs.
  static const char hexa[] = "0123456789ABCDEF";
  std::string r;
  for (unsigned char c : ToUtf8(s)) {
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
        c == '{' || c == '|' || c == '}') {
      r += '%';
      r += hexa[c >> 4];
      r += hexa[c & 15];
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

// Splits a proxy or exception list on semicolons, blanks, tabs and commas. Runs of separators
// produce no empty item: "a:80;; b" gives "a:80" and "b". The clear after the move puts the
// moved-from string back into a known state.
std::vector<String> ElementsListe(StringView texte) {
  std::vector<String> r;
  String courant;
  for (char16_t c : texte) {
    if (c == u';' || c == u' ' || c == u'\t' || c == u',') {
      if (!courant.empty()) r.push_back(std::move(courant));
      courant.clear();
    } else {
      courant += c;
    }
  }
  if (!courant.empty()) r.push_back(std::move(courant));
  return r;
}

// Matches without recursion by remembering the last star and where its run began. On a mismatch
// the star swallows one more character and the comparison restarts after it. With "*.ex.org" and
// "a.ex.org", "a" fails against ".", the run grows to "a", and the rest matches. Without a star to
// go back to, the first mismatch ends the search.
bool CorrespondMotif(StringView motif, StringView nom) {
  // "*" stands for any run of characters; case does not count.
  size_t m = 0, n = 0, etoile = StringView::npos, reprise = 0;
  auto egal = [](char16_t a, char16_t b) {
    // Case is folded for ASCII only: std::tolower is not defined for code units outside the range
    // of unsigned char.
    if (a < 128 && b < 128) return std::tolower(a) == std::tolower(b);
    return a == b;
  };
  while (n < nom.size()) {
    if (m < motif.size() && motif[m] == u'*') {
      etoile = m++;
      reprise = n;
    } else if (m < motif.size() && egal(motif[m], nom[n])) {
      ++m;
      ++n;
    } else if (etoile != StringView::npos) {
      m = etoile + 1;
      n = ++reprise;
    } else {
      return false;
    }
  }
  while (m < motif.size() && motif[m] == u'*') ++m;
  return m == motif.size();
}

// The proxy of a server under a description: empty for a direct connection.
String ProxyPour(const WINHTTP_PROXY_INFO& info, StringView serveur, bool https) {
  WINHTTP_PROXY_INFO effectif = info;
  if (info.dwAccessType == WINHTTP_ACCESS_TYPE_DEFAULT_PROXY) {
    if (!WinHttpGetDefaultProxyConfiguration(&effectif)) return String();
  }
  if (effectif.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY) return String();
  // Exceptions come before the proxy list, so a server matching one connects directly whatever the
  // list holds. "<local>" covers names with neither a dot nor a colon: "intranet" matches, while
  // "a.org" and the IPv6 address "::1" do not.
  for (const String& exception : ElementsListe(effectif.lpszProxyBypass)) {
    if (SameText(exception, u"<local>")) {
      if (serveur.find(u'.') == StringView::npos && serveur.find(u':') == StringView::npos) return String();
    } else if (CorrespondMotif(exception, serveur)) {
      return String();
    }
  }
  const StringView protocole = https ? u"https" : u"http";
  // The first usable item wins. An item without "=" serves both protocols; "http=a:80;https=b:81"
  // gives "b:81" for HTTPS and "a:80" for HTTP. If no item fits the protocol, the connection is
  // direct.
  for (const String& item : ElementsListe(effectif.lpszProxy)) {
    const size_t egal = item.find(u'=');
    if (egal == String::npos) return item;
    if (SameText(StringView(item).substr(0, egal), protocole)) return item.substr(egal + 1);
  }
  return String();
}

long AuthCurl(DWORD schema) {
  switch (schema) {
    case WINHTTP_AUTH_SCHEME_BASIC: return CURLAUTH_BASIC;
    case WINHTTP_AUTH_SCHEME_DIGEST: return CURLAUTH_DIGEST;
    case WINHTTP_AUTH_SCHEME_NTLM: return CURLAUTH_NTLM;
    case WINHTTP_AUTH_SCHEME_NEGOTIATE: return CURLAUTH_NEGOTIATE;
    default: return CURLAUTH_BASIC;
  }
}

// Turns curl's result into the error code put in the request's notification. The detail is the
// text curl wrote in the transfer's error buffer; it is needed because a server demanding a client
// certificate and other handshake failures share one curl code. Codes not listed become an
// internal error.
DWORD CodeDeCurl(CURLcode c, const std::string& detail) {
  switch (c) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ERROR_WINHTTP_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_WINHTTP_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return ERROR_WINHTTP_TIMEOUT;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return ERROR_WINHTTP_SECURE_FAILURE;
    case CURLE_SSL_CONNECT_ERROR:
      if (detail.find("certificate required") != std::string::npos) return ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED;
      return ERROR_WINHTTP_SECURE_FAILURE;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE: return ERROR_WINHTTP_CONNECTION_ERROR;
    case CURLE_WEIRD_SERVER_REPLY: return ERROR_WINHTTP_INVALID_SERVER_RESPONSE;
    case CURLE_TOO_MANY_REDIRECTS: return ERROR_WINHTTP_REDIRECT_FAILED;
    case CURLE_ABORTED_BY_CALLBACK: return ERROR_WINHTTP_OPERATION_CANCELLED;
    default: return ERROR_WINHTTP_INTERNAL_ERROR;
  }
}

// ---------------------------------------------------------------------------
// Trust anchors of the settings root's "ROOT" stores

void AjouterCertificatsDuDossier(X509_STORE* magasin, const std::filesystem::path& dossier) {
  std::error_code ec;
  // The error code overload makes a folder that does not exist an empty listing instead of an
  // exception, so a store that was never created simply adds nothing.
  for (const auto& entree : std::filesystem::directory_iterator(dossier, ec)) {
    const std::string ext = entree.path().extension().string();
    if (ext != ".pem" && ext != ".crt" && ext != ".cer") continue;
    std::ifstream f(entree.path(), std::ios::binary);
    const std::string octets((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    BIO* bio = BIO_new_mem_buf(octets.data(), static_cast<int>(octets.size()));
    bool lu = false;
    // A PEM file may hold several certificates, and all are added. The store takes its own
    // reference, hence the free after each one. Reading past the last certificate leaves an error
    // in OpenSSL's queue for this thread, which is cleared so that a later TLS call does not take
    // it for its own.
    while (X509* x = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
      X509_STORE_add_cert(magasin, x);
      X509_free(x);
      lu = true;
    }
    BIO_free(bio);
    ERR_clear_error();
    // Nothing readable as PEM: the same bytes are tried as a single DER certificate.
    if (!lu) {
      const unsigned char* p = reinterpret_cast<const unsigned char*>(octets.data());
      if (X509* x = d2i_X509(nullptr, &p, static_cast<long>(octets.size()))) {
        X509_STORE_add_cert(magasin, x);
        X509_free(x);
      }
      ERR_clear_error();
    }
  }
}

// Called by OpenSSL for each step of the chain's verification. Only expired and not-yet-valid
// dates are turned into a success; other failures keep their result. The stored error is reset
// too, because it would otherwise remain as the final verification result even though the
// handshake went on.
int VerificationSansDates(int ok, X509_STORE_CTX* ctx) {
  if (!ok) {
    const int e = X509_STORE_CTX_get_error(ctx);
    if (e == X509_V_ERR_CERT_HAS_EXPIRED || e == X509_V_ERR_CERT_NOT_YET_VALID) {
      X509_STORE_CTX_set_error(ctx, X509_V_OK);
      return 1;
    }
  }
  return ok;
}

// Called by curl on the worker when it has created the TLS context and before the handshake. It
// adds the settings root's anchors to those curl loaded, then the date exception and the client
// certificate if the request has them. A result other than CURLE_OK makes the connection fail.
CURLcode PreparerContexteTls(CURL*, void* sslctx, void* parametre) {
  auto* ctx = static_cast<SSL_CTX*>(sslctx);
  auto* r = static_cast<TRequete*>(parametre);
  if (X509_STORE* magasin = SSL_CTX_get_cert_store(ctx)) {
    const std::filesystem::path racine = SettingsAreaFolder(SettingsArea::CertificateStores);
    AjouterCertificatsDuDossier(magasin, racine / "LocalMachine" / "ROOT");
    AjouterCertificatsDuDossier(magasin, racine / "CurrentUser" / "ROOT");
  }
  // The verification mode is read back and kept, so that only the callback changes and a check
  // already lifted or required stays as curl set it.
  if (r->Parametres.DrapeauxSecurite & SECURITY_FLAG_IGNORE_CERT_DATE_INVALID)
    SSL_CTX_set_verify(ctx, SSL_CTX_get_verify_mode(ctx), VerificationSansDates);
  if (r->CertificatClient && r->CleeClient) {
    if (SSL_CTX_use_certificate(ctx, r->CertificatClient) != 1 || SSL_CTX_use_PrivateKey(ctx, r->CleeClient) != 1) {
      ERR_clear_error();
      return CURLE_SSL_CERTPROBLEM;
    }
  }
  return CURLE_OK;
}

// ---------------------------------------------------------------------------
// The worker

size_t SurEntete(char* donnees, size_t taille, size_t nombre, void* parametre);
size_t SurCorps(char* donnees, size_t taille, size_t nombre, void* parametre);
size_t SurLectureEnvoi(char* tampon, size_t taille, size_t nombre, void* parametre);
int SurDeplacementEnvoi(void* parametre, curl_off_t position, int origine);

// SurCorps pauses the transfer once this many bytes wait, and Avancer resumes it below half, 128
// KiB. The gap avoids pausing and resuming at every small read. The test is made before the
// insertion, so the buffer can exceed the limit by the last block received.
constexpr size_t kTamponReceptionMax = 256 * 1024;

// The single worker. Other threads only queue commands through Poster; Demarrer, Avancer and
// Fermer run on its thread, as do curl's callbacks. A curl multi handle must not be used by two
// threads at once, so any new curl call on a transfer belongs in a posted command.
class TMoteur {
 public:
  static TMoteur& Instance() {
    static TMoteur moteur;
    return moteur;
  }

  void Poster(std::function<void()> commande) {
    {
      std::lock_guard v(FVerrou);
      FCommandes.push_back(std::move(commande));
    }
    // curl_multi_wakeup is the one multi call that may be made from another thread. Without it the
    // command would wait for network activity or the end of the one-second poll.
    nv::curl::curl_multi_wakeup(FMulti);
  }

  // Run on the worker: after any change of a request's state.
  void Avancer(const std::shared_ptr<TRequete>& r);
  void Demarrer(const std::shared_ptr<TRequete>& r);
  void Fermer(const std::shared_ptr<TRequete>& r);

 private:
  TMoteur() {
    FMulti = nv::curl::curl_multi_init();
    // Started in the constructor's body, once every member is initialised, since the loop uses
    // them at once.
    FThread = std::thread([this] { Boucle(); });
  }
  ~TMoteur() {
    // The flag comes before the wake-up so that the loop sees it on leaving its poll. FActives and
    // the multi handle are touched only after the join, when no other thread uses them.
    FArret = true;
    nv::curl::curl_multi_wakeup(FMulti);
    if (FThread.joinable()) FThread.join();
    // Requests still under way when the program ends (never closed, or their
    // closing still queued) give their transfers back: the loop stopped
    // before it could.
    FCommandes.clear();
    for (auto& [easy, r] : FActives) {
      nv::curl::curl_multi_remove_handle(FMulti, easy);
      nv::curl::curl_easy_cleanup(easy);
      std::lock_guard v(r->Verrou);
      r->Easy = nullptr;
      r->Nettoyer();
    }
    FActives.clear();
    FEnAttente.clear();
    nv::curl::curl_multi_cleanup(FMulti);
  }

  // One turn: wait, run the queued commands, let curl transfer, collect the transfers that ended,
  // then compute notifications for the requests concerned. A command posted by a callback waits
  // for the next turn, so callbacks do not nest.
  void Boucle() {
    while (!FArret) {
      int actifs = 0;
      nv::curl::curl_multi_poll(FMulti, nullptr, 0, 1000, nullptr);
      std::deque<std::function<void()>> commandes;
      {
        std::lock_guard v(FVerrou);
        // The queue is emptied in one swap and run outside the lock: a command may call a status
        // callback, which may post again and needs that same lock.
        commandes.swap(FCommandes);
      }
      for (auto& c : commandes) c();
      nv::curl::curl_multi_perform(FMulti, &actifs);
      int restants = 0;
      while (CURLMsg* m = nv::curl::curl_multi_info_read(FMulti, &restants)) {
        if (m->msg != CURLMSG_DONE) continue;
        auto it = FActives.find(m->easy_handle);
        if (it == FActives.end()) continue;
        // A copy, not a reference to the map's entry: Retirer erases that entry while the request
        // is still in use.
        std::shared_ptr<TRequete> r = it->second;
        {
          std::lock_guard v(r->Verrou);
          // The end of a transfer a new send replaced is not that send's end.
          if (!r->TransfertPerime()) {
            r->Termine = true;
            // Read now because curl's message is no longer valid once Retirer has removed the
            // handle from the multi.
            r->Resultat = m->data.result;
            if (r->Resultat != CURLE_OK) {
              long codeConnect = 0;
              nv::curl::curl_easy_getinfo(r->Easy, CURLINFO_HTTP_CONNECTCODE, &codeConnect);
              // A proxy's refusal of the tunnel is the reply the caller sees.
              if (codeConnect == 407 && r->Reponse.Statut == 407) {
                // When a proxy refuses the tunnel, curl ends the transfer with an error. Turning
                // it into a success lets the 407 and its headers reach the caller, who can query
                // the schemes, set credentials and send again.
                r->Resultat = CURLE_OK;
                r->Reponse.BlocComplet = true;
              }
            }
          }
        }
        Retirer(r);
      }
      // Every active request may have received or sent something.
      std::vector<std::shared_ptr<TRequete>> actives;
      for (auto& [easy, r] : FActives) actives.push_back(r);
      for (auto& r : FEnAttente) actives.push_back(r);
      FEnAttente.clear();
      // Works on a copy of the lists. Requests that have just ended get this turn through
      // FEnAttente; later reads of their buffered bytes are driven by the turns Relancer posts.
      for (auto& r : actives) Avancer(r);
    }
  }

  void Retirer(const std::shared_ptr<TRequete>& r) {
    if (!r->Easy) return;
    nv::curl::curl_multi_remove_handle(FMulti, r->Easy);
    FActives.erase(r->Easy);
    FEnAttente.push_back(r);  // its end still has to be notified
    std::lock_guard v(r->Verrou);
    nv::curl::curl_easy_cleanup(r->Easy);
    r->Easy = nullptr;
  }

  std::mutex FVerrou;
  std::deque<std::function<void()>> FCommandes;
  CURLM* FMulti = nullptr;
  std::thread FThread;
  std::atomic<bool> FArret{false};
  // Transfers given to curl. The shared pointer keeps the request alive while curl holds its raw
  // address as callback data. Used by the worker, and by the destructor after the join.
  std::unordered_map<CURL*, std::shared_ptr<TRequete>> FActives;
  std::vector<std::shared_ptr<TRequete>> FEnAttente;

  friend struct TRequete;
};

// Frees both header lists. No transfer may still be using them: curl keeps the pointer it was
// given and does not copy the list.
void TRequete::Nettoyer() {
  if (Entetes) nv::curl::curl_slist_free_all(Entetes);
  Entetes = nullptr;
  if (EntetesAEnvoyer) nv::curl::curl_slist_free_all(EntetesAEnvoyer);
  EntetesAEnvoyer = nullptr;
}

// Starts the transfer of the latest send, on the worker. The previous transfer is removed first,
// because its header list may be freed only once curl has let go of it. If the request was closed
// in the meantime nothing starts.
void TMoteur::Demarrer(const std::shared_ptr<TRequete>& r) {
  if (r->Easy) {
    nv::curl::curl_multi_remove_handle(FMulti, r->Easy);
    FActives.erase(r->Easy);
    nv::curl::curl_easy_cleanup(r->Easy);
    r->Easy = nullptr;
  }
  if (r->Fermee) return;
  std::unique_lock v(r->Verrou);
  // The previous transfer is given back: its list can go.
  if (r->EntetesAEnvoyer) {
    if (r->Entetes) nv::curl::curl_slist_free_all(r->Entetes);
    r->Entetes = std::exchange(r->EntetesAEnvoyer, nullptr);
  }
  // From here the callbacks accept data for this send. The number is set only after the old
  // transfer is gone, otherwise its last bytes would pass for the new reply.
  r->NumeroTransfert = r->NumeroEnvoi;
  if (r->ErreurSimulee) {
    v.unlock();
    Avancer(r);
    return;
  }
  CURL* e = nv::curl::curl_easy_init();
  r->Easy = e;
  const TParametresTransfert& p = r->Parametres;
  String hote = r->Serveur;
  if (hote.find(u':') != String::npos && (hote.empty() || hote.front() != u'[')) hote = u"[" + hote + u"]";
  String chemin = r->Chemin.empty() ? String(u"/") : r->Chemin;
  if (chemin.front() != u'/' && chemin.front() != u'*') chemin = u"/" + chemin;
  const std::string url = std::string(r->Securisee ? "https://" : "http://") + EnUtf8PourUrl(hote) + ":" +
                          std::to_string(r->Port) + EnUtf8PourUrl(chemin);
  // curl copies the strings it is given, so the temporaries here and below may go. The header list
  // and the error buffer are not copied and have to outlive the transfer.
  nv::curl::curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  nv::curl::curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  nv::curl::curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  nv::curl::curl_easy_setopt(e, CURLOPT_PRIVATE, r.get());
  nv::curl::curl_easy_setopt(e, CURLOPT_HTTP_VERSION,
                   r->Version == u"HTTP/1.0" ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  if (!p.Agent.empty()) nv::curl::curl_easy_setopt(e, CURLOPT_USERAGENT, ToUtf8(p.Agent).c_str());

  // Proxy: the request's own, the session's, or none (never the environment's).
  const String proxy = ProxyPour(p.Proxy, r->Serveur, r->Securisee);
  if (proxy.empty()) {
    nv::curl::curl_easy_setopt(e, CURLOPT_PROXY, "");
  } else {
    nv::curl::curl_easy_setopt(e, CURLOPT_PROXY, ("http://" + ToUtf8(proxy)).c_str());
    if (!r->UtilisateurProxy.empty() && !(p.Desactivees & WINHTTP_DISABLE_AUTHENTICATION)) {
      nv::curl::curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, r->UtilisateurProxy.c_str());
      nv::curl::curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, r->MotDePasseProxy.c_str());
      nv::curl::curl_easy_setopt(e, CURLOPT_PROXYAUTH, AuthCurl(r->SchemaProxy));
    }
  }
  // Over such a tunnel the header callback also receives the proxy's reply to CONNECT, ahead of
  // the server's own.
  r->Reponse.Tunnel = r->Securisee && !proxy.empty();
  if (!r->UtilisateurServeur.empty() && !(p.Desactivees & WINHTTP_DISABLE_AUTHENTICATION)) {
    nv::curl::curl_easy_setopt(e, CURLOPT_USERNAME, r->UtilisateurServeur.c_str());
    nv::curl::curl_easy_setopt(e, CURLOPT_PASSWORD, r->MotDePasseServeur.c_str());
    nv::curl::curl_easy_setopt(e, CURLOPT_HTTPAUTH, AuthCurl(r->SchemaServeur));
  }

  // Redirects, never from HTTPS down to HTTP.
  if (!(p.Desactivees & WINHTTP_DISABLE_REDIRECTS)) {
    nv::curl::curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    nv::curl::curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    nv::curl::curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, r->Securisee ? "https" : "http,https");
  }
  if (!(p.Desactivees & WINHTTP_DISABLE_COOKIES)) nv::curl::curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
  if (p.Desactivees & WINHTTP_DISABLE_KEEP_ALIVE) nv::curl::curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);

  // TLS: peers verified unless a security flag lifts a check.
  nv::curl::curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, (p.DrapeauxSecurite & SECURITY_FLAG_IGNORE_UNKNOWN_CA) ? 0L : 1L);
  nv::curl::curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, (p.DrapeauxSecurite & SECURITY_FLAG_IGNORE_CERT_CN_INVALID) ? 0L : 2L);
  nv::curl::curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, PreparerContexteTls);
  nv::curl::curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, r.get());
  if (p.Protocoles != 0) {
    // The bounds start crossed, at the highest minimum and the lowest maximum, so that the first
    // bit found sets them. TLS 1.2 and 1.3 give 1.2 as minimum and 1.3 as maximum. curl takes a
    // range, not a set: asking for 1.0 and 1.2 also admits 1.1.
    long min = CURL_SSLVERSION_TLSv1_3, max = CURL_SSLVERSION_MAX_TLSv1_0;
    const std::pair<DWORD, std::pair<long, long>> versions[] = {
        {WINHTTP_FLAG_SECURE_PROTOCOL_TLS1, {CURL_SSLVERSION_TLSv1_0, CURL_SSLVERSION_MAX_TLSv1_0}},
        {WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_1, {CURL_SSLVERSION_TLSv1_1, CURL_SSLVERSION_MAX_TLSv1_1}},
        {WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2, {CURL_SSLVERSION_TLSv1_2, CURL_SSLVERSION_MAX_TLSv1_2}},
        {WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3, {CURL_SSLVERSION_TLSv1_3, CURL_SSLVERSION_MAX_TLSv1_3}}};
    for (const auto& [bit, v2] : versions)
      if (p.Protocoles & bit) {
        min = std::min(min, v2.first);
        max = std::max(max, v2.second);
      }
    nv::curl::curl_easy_setopt(e, CURLOPT_SSLVERSION, min | max);
  }

  // Time-outs in milliseconds; 0 or less waits without bound.
  long connexion = 0;
  if (p.DelaiConnexion > 0) connexion += p.DelaiConnexion;
  // curl's connection delay includes name resolution, so the two are added: 60000 and 5000 give
  // 65000 ms. A resolution delay alone sets nothing.
  if (p.DelaiResolution > 0 && connexion > 0) connexion += p.DelaiResolution;
  if (connexion > 0) nv::curl::curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connexion);
  const int reception = std::max(p.DelaiEnvoi, p.DelaiReception);
  if (reception > 0) {
    // Stops the transfer when it stays below one byte per second for the given time, which limits
    // silence rather than total duration. curl counts in seconds, so the delay is rounded up:
    // 30000 ms gives 30 and 1500 ms gives 2. One bound serves both directions, the longer of the
    // two.
    nv::curl::curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    nv::curl::curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>((reception + 999) / 1000));
  }

  // Method and body.
  const std::string verbe = ToUtf8(r->Verbe.empty() ? String(u"GET") : r->Verbe);
  // POST and PUT take this path even with an empty body, so that a length of 0 is announced.
  if (r->Total > 0 || verbe == "POST" || verbe == "PUT") {
    nv::curl::curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    nv::curl::curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(r->Total));
    nv::curl::curl_easy_setopt(e, CURLOPT_READFUNCTION, SurLectureEnvoi);
    nv::curl::curl_easy_setopt(e, CURLOPT_READDATA, r.get());
    nv::curl::curl_easy_setopt(e, CURLOPT_SEEKFUNCTION, SurDeplacementEnvoi);
    nv::curl::curl_easy_setopt(e, CURLOPT_SEEKDATA, r.get());
  }
  // HEAD must go through NOBODY, otherwise curl would wait for a body that does not come. Upload
  // mode alone would send PUT, so the custom request puts the real verb back, including for a GET
  // with a body.
  if (verbe == "HEAD") nv::curl::curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  else if (verbe != "GET" || r->Total > 0) nv::curl::curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, verbe.c_str());
  nv::curl::curl_easy_setopt(e, CURLOPT_HTTPHEADER, r->Entetes);
  nv::curl::curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, SurEntete);
  nv::curl::curl_easy_setopt(e, CURLOPT_HEADERDATA, r.get());
  nv::curl::curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, SurCorps);
  nv::curl::curl_easy_setopt(e, CURLOPT_WRITEDATA, r.get());
  // curl writes its message straight into this string's memory, so the string must not be resized
  // while the transfer exists. CodeDeCurl reads it afterwards.
  r->ErreurCurl.assign(CURL_ERROR_SIZE, '\0');
  nv::curl::curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r->ErreurCurl.data());
  v.unlock();
  FActives[e] = r;
  nv::curl::curl_multi_add_handle(FMulti, e);
}

// Last step of a request, run on the worker so that no other callback is under way at that moment.
// The transfer is given back first, then Fermee makes later turns return at once, so that
// HANDLE_CLOSING is the last notification the caller receives.
void TMoteur::Fermer(const std::shared_ptr<TRequete>& r) {
  if (r->Easy) {
    nv::curl::curl_multi_remove_handle(FMulti, r->Easy);
    FActives.erase(r->Easy);
    nv::curl::curl_easy_cleanup(r->Easy);
    r->Easy = nullptr;
  }
  WINHTTP_STATUS_CALLBACK cb;
  DWORD drapeaux;
  uintptr_t contexte;
  {
    std::lock_guard v(r->Verrou);
    r->Fermee = true;
    cb = r->Parametres.Callback;
    drapeaux = r->Parametres.DrapeauxCallback;
    contexte = r->Contexte;
  }
  HINTERNET h = r.get();
  if (cb && (drapeaux & WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING)) cb(h, contexte, WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING, &h, sizeof(h));
}

// Computes what the caller can now be told by comparing what it asked with what the transfer did.
// Each step has its own flag, so running this again without any change notifies nothing. It works
// in three phases: decide under the lock, resume curl, then call back without the lock.
void TMoteur::Avancer(const std::shared_ptr<TRequete>& r) {
  std::vector<TNotification> aNotifier;
  auto notifier = [&](DWORD statut, const void* info, DWORD longueur) {
    TNotification n{statut, {}, nullptr, longueur};
    const auto* p = static_cast<const uint8_t*>(info);
    n.Information.assign(p, p + longueur);
    aNotifier.push_back(std::move(n));
  };
  // Names the step that failed along with the code. Setting Erreur makes the tests that follow
  // skip their step, so that one send reports a single error.
  auto erreur = [&](uintptr_t etape, DWORD code) {
    WINHTTP_ASYNC_RESULT res{etape, code};
    notifier(WINHTTP_CALLBACK_STATUS_REQUEST_ERROR, &res, sizeof(res));
    r->Erreur = true;
  };
  bool reprendreEnvoi = false, reprendreReception = false;
  {
    std::lock_guard v(r->Verrou);
    // Nothing to say for a request that is closed, not yet sent, or already ended by a notified
    // error; only a new send clears that last state.
    if (r->Fermee || !r->Envoyee || r->Erreur) return;
    const bool echec = r->Termine && r->Resultat != CURLE_OK;
    const DWORD code = r->ErreurSimulee ? r->CodeSimule : (echec ? CodeDeCurl(r->Resultat, r->ErreurCurl) : 0);
    if (r->ErreurSimulee) {
      erreur(API_SEND_REQUEST, code);
    } else {
      // Send complete.
      if (!r->EnvoiNotifie) {
        // If the caller still has body to write, it must be told to go on as soon as curl has
        // taken the first part: with Optionnel 100 and Total 300, at 100 bytes read.
        // LectureAppelee covers an Optionnel of 0, which would otherwise be reached before the
        // connection exists. In the other cases a status line or a normal end is awaited.
        const bool corpsAttendu = r->Total > r->Optionnel;
        if ((corpsAttendu && r->LectureAppelee && r->Consomme >= r->Optionnel) || r->Reponse.Statut != 0 ||
            (r->Termine && !echec)) {
          r->EnvoiNotifie = true;
          notifier(WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE, nullptr, 0);
        } else if (echec) {
          erreur(API_SEND_REQUEST, code);
        }
      }
      // Written chunks.
      if (!r->Erreur)
        for (TTroncon& t : r->Troncons)
          if (!t.Notifie && r->Consomme >= t.Fin) {
            t.Notifie = true;
            r->EcriturePendante = false;
            notifier(WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE, &t.Longueur, sizeof(t.Longueur));
          }
      if (!r->Erreur && r->EcriturePendante && echec) erreur(API_WRITE_DATA, code);
      // Headers.
      r->EntetesFinaux = r->Reponse.BlocComplet && (r->CorpsCommence || (r->Termine && !echec));
      if (!r->Erreur && r->ReceptionDemandee && !r->EntetesNotifies && r->EnvoiNotifie) {
        if (r->EntetesFinaux) {
          r->EntetesNotifies = true;
          notifier(WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE, nullptr, 0);
        } else if (echec) {
          erreur(API_RECEIVE_RESPONSE, code);
        }
      }
      // Data.
      if (!r->Erreur && r->EntetesNotifies && r->DisponibleDemande) {
        if (!r->Recu.empty() || r->Termine) {
          // Bytes received before a failure are still handed out; the error is reported when the
          // buffer is empty. After a normal end the count is 0, which tells the caller that the
          // body is finished.
          if (r->Recu.empty() && echec) {
            erreur(API_QUERY_DATA_AVAILABLE, code);
          } else {
            r->DisponibleDemande = false;
            const DWORD n = static_cast<DWORD>(r->Recu.size());
            notifier(WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE, &n, sizeof(n));
          }
        }
      }
      if (!r->Erreur && r->EntetesNotifies && r->LectureDemandee) {
        if (!r->Recu.empty() || r->Termine) {
          if (r->Recu.empty() && echec) {
            erreur(API_READ_DATA, code);
          } else {
            r->LectureDemandee = false;
            // Gives what is there without waiting for the buffer to be full: with 1000 bytes
            // waiting and a size of 4096, READ_COMPLETE announces 1000. A length of 0 after a
            // normal end means the end of the body.
            const size_t n = std::min<size_t>(r->TailleLecture, r->Recu.size());
            std::copy_n(r->Recu.begin(), n, static_cast<uint8_t*>(r->TamponLecture));
            r->Recu.erase(r->Recu.begin(), r->Recu.begin() + static_cast<std::ptrdiff_t>(n));
            TNotification lecture{WINHTTP_CALLBACK_STATUS_READ_COMPLETE, {}, r->TamponLecture, static_cast<DWORD>(n)};
            aNotifier.push_back(std::move(lecture));
          }
        }
      }
    }
    reprendreEnvoi = r->EnvoiPause && r->Easy && r->Corps.size() > r->Consomme;
    reprendreReception = r->ReceptionPause && r->Easy && r->Recu.size() < kTamponReceptionMax / 2;
    // The flags are cleared before curl is resumed: curl_easy_pause may deliver kept data at once
    // through SurCorps, which can set the pause again. Clearing afterwards would lose that new
    // pause and leave the transfer stopped.
    if (reprendreEnvoi) r->EnvoiPause = false;
    if (reprendreReception) r->ReceptionPause = false;
  }
  if (reprendreEnvoi || reprendreReception) {
    // Called without the lock, since the callbacks it may run take it. The mask names the
    // directions that stay paused, so resuming one must repeat the other if it is still waiting.
    nv::curl::curl_easy_pause(r->Easy, (r->EnvoiPause ? CURLPAUSE_SEND : 0) | (r->ReceptionPause ? CURLPAUSE_RECV : 0));
  }
  WINHTTP_STATUS_CALLBACK cb;
  DWORD drapeaux;
  uintptr_t contexte;
  {
    std::lock_guard v(r->Verrou);
    cb = r->Parametres.Callback;
    drapeaux = r->Parametres.DrapeauxCallback;
    contexte = r->Contexte;
  }
  if (!cb) return;
  for (TNotification& n : aNotifier) {
    // A notification the caller's flags leave out is dropped, but the request's state has already
    // moved on as if it had been delivered.
    if (!(drapeaux & n.Statut)) continue;
    if (n.Statut == WINHTTP_CALLBACK_STATUS_READ_COMPLETE) cb(r.get(), contexte, n.Statut, n.Tampon, n.Longueur);
    else cb(r.get(), contexte, n.Statut, n.Information.empty() ? nullptr : n.Information.data(),
            static_cast<DWORD>(n.Information.size()));
  }
}

// Receives one header line per call. Returning fewer bytes than given makes curl abort, which is
// how a replaced transfer is stopped.
size_t SurEntete(char* donnees, size_t taille, size_t nombre, void* parametre) {
  auto* r = static_cast<TRequete*>(parametre);
  const size_t n = taille * nombre;
  std::lock_guard v(r->Verrou);
  if (r->TransfertPerime()) return 0;  // a replaced transfer stops here
  if (r->Reponse.AjouterLigne(std::string_view(donnees, n))) {
    // A new block: what came with the previous one is not the reply's body.
    r->Recu.clear();
    r->CorpsCommence = false;
  }
  return n;
}

size_t SurCorps(char* donnees, size_t taille, size_t nombre, void* parametre) {
  auto* r = static_cast<TRequete*>(parametre);
  const size_t n = taille * nombre;
  std::lock_guard v(r->Verrou);
  if (r->TransfertPerime()) return 0;
  if (r->Recu.size() >= kTamponReceptionMax) {
    // A paused block is not consumed: curl keeps it and gives it again after the pause, so nothing
    // may be stored here.
    r->ReceptionPause = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  r->CorpsCommence = true;
  r->Recu.insert(r->Recu.end(), donnees, donnees + n);
  return n;
}

// Gives curl the next part of the body. With Total 300 and only 100 bytes written and read, it
// pauses until WinHttpWriteData brings more; returning 0 there would mean the end of the body.
// Once 300 are read, 0 is the right answer.
size_t SurLectureEnvoi(char* tampon, size_t taille, size_t nombre, void* parametre) {
  auto* r = static_cast<TRequete*>(parametre);
  std::lock_guard v(r->Verrou);
  if (r->TransfertPerime()) return CURL_READFUNC_ABORT;
  r->LectureAppelee = true;
  const size_t disponible = r->Corps.size() - r->Consomme;
  if (disponible == 0) {
    if (r->Consomme >= r->Total) return 0;
    r->EnvoiPause = true;
    return CURL_READFUNC_PAUSE;
  }
  const size_t n = std::min(disponible, taille * nombre);
  std::memcpy(tampon, r->Corps.data() + r->Consomme, n);
  r->Consomme += n;
  return n;
}

// Lets curl go back in the body when it has to send it again, after an authentication round for
// instance. This works because Corps keeps the bytes already sent until the next send.
int SurDeplacementEnvoi(void* parametre, curl_off_t position, int origine) {
  auto* r = static_cast<TRequete*>(parametre);
  std::lock_guard v(r->Verrou);
  if (r->TransfertPerime()) return CURL_SEEKFUNC_FAIL;
  if (origine != SEEK_SET || position < 0 || static_cast<size_t>(position) > r->Corps.size()) return CURL_SEEKFUNC_FAIL;
  r->Consomme = static_cast<size_t>(position);
  return CURL_SEEKFUNC_OK;
}

std::shared_ptr<TRequete> RequeteDe(HINTERNET h) { return HandleDeGenre<TRequete>(h, GenreHandle::Requete); }

// Posts a turn of the worker for the request.
void Relancer(const std::shared_ptr<TRequete>& r) {
  TMoteur& m = TMoteur::Instance();
  m.Poster([r, &m] { m.Avancer(r); });
}

// An empty result stands for a level with no header name here; WinHttpQueryHeaders then answers
// that the header was not found.
std::string NomEntete(DWORD niveau) {
  switch (niveau) {
    case WINHTTP_QUERY_CONTENT_TYPE: return "Content-Type";
    case WINHTTP_QUERY_CONTENT_LENGTH: return "Content-Length";
    case WINHTTP_QUERY_CONTENT_ENCODING: return "Content-Encoding";
    case WINHTTP_QUERY_LOCATION: return "Location";
    case 40: return "WWW-Authenticate";
    case WINHTTP_QUERY_PROXY_AUTHENTICATE: return "Proxy-Authenticate";
    case WINHTTP_QUERY_SET_COOKIE: return "Set-Cookie";
    case WINHTTP_QUERY_CONTENT_RANGE: return "Content-Range";
    case WINHTTP_QUERY_RANGE: return "Range";
    case 26: return "Server";
    case 9: return "Date";
    default: return std::string();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Handles

HINTERNET WinHttpOpen(StringView agent, DWORD accessType, StringView proxy, StringView bypass, DWORD) {
  if (accessType != WINHTTP_ACCESS_TYPE_DEFAULT_PROXY && accessType != WINHTTP_ACCESS_TYPE_NO_PROXY &&
      accessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY && accessType != WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (accessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY && proxy.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Every transfer goes through a session: without libcurl there is none.
  if (!nv::curl::Fonctions()) {
    SetLastError(ERROR_WINHTTP_INTERNAL_ERROR);
    return nullptr;
  }
  auto s = std::make_shared<TSession>();
  s->Parametres.Agent = String(agent);
  s->Parametres.Proxy = {accessType, String(proxy), String(bypass)};
  return Enregistrer(s);
}

HINTERNET WinHttpConnect(HINTERNET session, StringView serverName, INTERNET_PORT port, DWORD) {
  auto s = HandleDeGenre<TSession>(session, GenreHandle::Session);
  if (!s) return nullptr;
  if (serverName.empty()) {
    SetLastError(ERROR_WINHTTP_INVALID_URL);
    return nullptr;
  }
  auto c = std::make_shared<TConnexion>();
  {
    std::lock_guard v(s->Verrou);
    c->Parametres = s->Parametres;
  }
  c->Serveur = String(serverName);
  c->Port = port;
  return Enregistrer(c);
}

HINTERNET WinHttpOpenRequest(HINTERNET connection, StringView verb, StringView objectName, StringView version,
                             StringView, const char16_t* const*, DWORD flags) {
  auto c = HandleDeGenre<TConnexion>(connection, GenreHandle::Connexion);
  if (!c) return nullptr;
  auto r = std::make_shared<TRequete>();
  {
    std::lock_guard v(c->Verrou);
    r->Parametres = c->Parametres;
  }
  r->Serveur = c->Serveur;
  r->Securisee = (flags & WINHTTP_FLAG_SECURE) != 0;
  r->Port = c->Port != 0 ? c->Port : (r->Securisee ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT);
  r->SansCache = (flags & WINHTTP_FLAG_REFRESH) != 0;
  r->Verbe = verb.empty() ? String(u"GET") : String(verb);
  r->Chemin = String(objectName);
  r->Version = version.empty() ? String(u"HTTP/1.1") : String(version);
  return Enregistrer(r);
}

// The handle stops being valid at once, while a request's transfer is stopped later by the worker,
// so notifications can still arrive until HANDLE_CLOSING. Closing a session or a connection does
// not affect what was opened from it, which has its own copy of the settings.
bool WinHttpCloseHandle(HINTERNET handle) {
  std::shared_ptr<THandleHttp> h;
  {
    std::lock_guard v(gVerrouHandles);
    auto it = gHandles.find(handle);
    if (it == gHandles.end()) return Echec(ERROR_INVALID_HANDLE);
    h = it->second;
    gHandles.erase(it);
  }
  if (h->Genre == GenreHandle::Requete) {
    auto r = std::static_pointer_cast<TRequete>(h);
    TMoteur& m = TMoteur::Instance();
    m.Poster([r, &m] { m.Fermer(r); });
  }
  return true;
}

WINHTTP_STATUS_CALLBACK WinHttpSetStatusCallback(HINTERNET handle, WINHTTP_STATUS_CALLBACK callback, DWORD flags,
                                                 uintptr_t) {
  auto h = TrouverHandle(handle);
  if (!h) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WINHTTP_INVALID_STATUS_CALLBACK;
  }
  // The callback and its flags change together under the lock, and Avancer reads them together. A
  // null callback silences the handle without stopping the request's progress.
  std::lock_guard v(h->Verrou);
  WINHTTP_STATUS_CALLBACK ancien = h->Parametres.Callback;
  h->Parametres.Callback = callback;
  h->Parametres.DrapeauxCallback = flags;
  return ancien;
}

// Changes a handle's settings under its lock. Those of a transfer are read by Demarrer, so on a
// request they should be set before the send. Some options are accepted for one kind of handle
// only and otherwise fail with the wrong type error.
bool WinHttpSetOption(HINTERNET handle, DWORD option, const void* buffer, DWORD length) {
  auto h = TrouverHandle(handle);
  if (!h) return Echec(ERROR_INVALID_HANDLE);
  std::lock_guard v(h->Verrou);
  auto dword = [&](DWORD& cible) {
    if (!buffer || length < sizeof(DWORD)) return Echec(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(&cible, buffer, sizeof(DWORD));
    return true;
  };
  switch (option) {
    case WINHTTP_OPTION_PROXY: {
      if (!buffer || length < sizeof(WINHTTP_PROXY_INFO)) return Echec(ERROR_INSUFFICIENT_BUFFER);
      // The buffer holds a real WINHTTP_PROXY_INFO object with its strings, so it is assigned as
      // an object and must not be copied byte by byte.
      const auto* info = static_cast<const WINHTTP_PROXY_INFO*>(buffer);
      if (info->dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY && info->lpszProxy.empty())
        return Echec(ERROR_INVALID_PARAMETER);
      h->Parametres.Proxy = *info;
      return true;
    }
    case WINHTTP_OPTION_CONTEXT_VALUE:
      if (!buffer || length < sizeof(uintptr_t)) return Echec(ERROR_INSUFFICIENT_BUFFER);
      std::memcpy(&h->Contexte, buffer, sizeof(uintptr_t));
      return true;
    case WINHTTP_OPTION_DISABLE_FEATURE: {
      DWORD valeur = 0;
      if (h->Genre != GenreHandle::Requete) return Echec(ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
      if (!dword(valeur)) return false;
      if (valeur & ~DWORD(0xF)) return Echec(ERROR_INVALID_PARAMETER);
      // Features add up over successive calls; passing 0 does not bring one back.
      h->Parametres.Desactivees |= valeur;
      return true;
    }
    case WINHTTP_OPTION_SECURE_PROTOCOLS: {
      DWORD valeur = 0;
      if (h->Genre != GenreHandle::Session) return Echec(ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
      if (!dword(valeur)) return false;
      const DWORD connus = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_1 |
                           WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
      // 0 is refused because in the settings it stands for the system's choice.
      if (valeur == 0 || (valeur & ~connus)) return Echec(ERROR_INVALID_PARAMETER);
      h->Parametres.Protocoles = valeur;
      return true;
    }
    case WINHTTP_OPTION_SECURITY_FLAGS: {
      DWORD valeur = 0;
      if (!dword(valeur)) return false;
      h->Parametres.DrapeauxSecurite = valeur;
      return true;
    }
    case WINHTTP_OPTION_CLIENT_CERT_CONTEXT: {
      if (h->Genre != GenreHandle::Requete) return Echec(ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
      auto* r = static_cast<TRequete*>(h.get());
      // The old certificate and key are released first, so a null or too short buffer simply
      // removes them. The new ones get a reference of their own, which the destructor gives back;
      // the caller keeps and frees its own.
      if (r->CertificatClient) X509_free(r->CertificatClient);
      if (r->CleeClient) EVP_PKEY_free(r->CleeClient);
      r->CertificatClient = nullptr;
      r->CleeClient = nullptr;
      if (buffer && length >= sizeof(WINHTTP_CLIENT_CERT)) {
        const auto* c = static_cast<const WINHTTP_CLIENT_CERT*>(buffer);
        if (c->Certificat) {
          r->CertificatClient = static_cast<X509*>(c->Certificat);
          X509_up_ref(r->CertificatClient);
        }
        if (c->CleePrivee) {
          r->CleeClient = static_cast<EVP_PKEY*>(c->CleePrivee);
          EVP_PKEY_up_ref(r->CleeClient);
        }
      }
      return true;
    }
    default: return Echec(ERROR_WINHTTP_INVALID_OPTION);
  }
}

bool WinHttpSetTimeouts(HINTERNET handle, int resolve, int connect, int send, int receive) {
  auto h = TrouverHandle(handle);
  if (!h) return Echec(ERROR_INVALID_HANDLE);
  if (resolve < -1 || connect < -1 || send < -1 || receive < -1) return Echec(ERROR_INVALID_PARAMETER);
  std::lock_guard v(h->Verrou);
  h->Parametres.DelaiResolution = resolve;
  h->Parametres.DelaiConnexion = connect;
  h->Parametres.DelaiEnvoi = send;
  h->Parametres.DelaiReception = receive;
  return true;
}

// Stores the credentials for the next send; a transfer already running is unaffected. Checking the
// scheme here means AuthCurl receives a known one whenever a user name is set. The old password is
// wiped before its memory is reused or released.
bool WinHttpSetCredentials(HINTERNET request, DWORD target, DWORD scheme, StringView user, StringView password,
                           void*) {
  auto r = RequeteDe(request);
  if (!r) return false;
  if (target != WINHTTP_AUTH_TARGET_SERVER && target != WINHTTP_AUTH_TARGET_PROXY) return Echec(ERROR_INVALID_PARAMETER);
  if (scheme != WINHTTP_AUTH_SCHEME_BASIC && scheme != WINHTTP_AUTH_SCHEME_NTLM &&
      scheme != WINHTTP_AUTH_SCHEME_DIGEST && scheme != WINHTTP_AUTH_SCHEME_NEGOTIATE)
    return Echec(ERROR_INVALID_PARAMETER);
  std::lock_guard v(r->Verrou);
  std::string& u = target == WINHTTP_AUTH_TARGET_PROXY ? r->UtilisateurProxy : r->UtilisateurServeur;
  std::string& p = target == WINHTTP_AUTH_TARGET_PROXY ? r->MotDePasseProxy : r->MotDePasseServeur;
  OPENSSL_cleanse(p.data(), p.size());
  u = ToUtf8(user);
  p = ToUtf8(password);
  (target == WINHTTP_AUTH_TARGET_PROXY ? r->SchemaProxy : r->SchemaServeur) = scheme;
  return true;
}

// ---------------------------------------------------------------------------
// The exchange

bool WinHttpSendRequest(HINTERNET request, StringView headers, DWORD headersLength, const void* optional,
                        DWORD optionalLength, DWORD totalLength, uintptr_t context) {
  auto r = RequeteDe(request);
  if (!r) return false;
  // The first test keeps the counter from dropping below zero call after call, and the value
  // before the subtraction decides: if two threads see 1 together, only the one that takes it
  // fails.
  if (gEchecsEnvoi.load() > 0 && gEchecsEnvoi.fetch_sub(1) > 0) return Echec(gCodeSimule.load());
  if (totalLength < optionalLength) return Echec(ERROR_INVALID_PARAMETER);
  {
    std::lock_guard v(r->Verrou);
    if (r->Fermee) return Echec(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
    // Built aside: the list of a transfer still under way stays curl's until
    // the worker gives that transfer back.
    curl_slist* entetes = nullptr;
    // A length of DWORD(-1), or one beyond the text, means the whole text.
    const StringView texte = headersLength == DWORD(-1) || headersLength > headers.size()
                                 ? headers
                                 : headers.substr(0, headersLength);
    size_t debut = 0;
    // Cuts the text at each CRLF, skipping blank lines since curl adds the final one. In "A:
    // 1\r\nB: 2" the first line ends at 4 and the next starts at 6; the second ends at 10, the
    // text's size, and the start then moves to 12, which ends the loop.
    while (debut <= texte.size()) {
      size_t fin = texte.find(u"\r\n", debut);
      if (fin == StringView::npos) fin = texte.size();
      const StringView ligne = texte.substr(debut, fin - debut);
      if (!Trim(ligne).empty()) entetes = nv::curl::curl_slist_append(entetes, ToUtf8(ligne).c_str());
      debut = fin + 2;
    }
    if (r->SansCache) {
      entetes = nv::curl::curl_slist_append(entetes, "Pragma: no-cache");
      entetes = nv::curl::curl_slist_append(entetes, "Cache-Control: no-cache");
    }
    // A name with nothing after the colon tells curl not to send its own header of that name.
    // Without "Expect" there is no wait for an interim reply before the body; an "Accept" line
    // given by the caller is still sent.
    entetes = nv::curl::curl_slist_append(entetes, "Expect:");
    entetes = nv::curl::curl_slist_append(entetes, "Accept:");
    if (r->EntetesAEnvoyer) nv::curl::curl_slist_free_all(r->EntetesAEnvoyer);
    r->EntetesAEnvoyer = entetes;
    // From this point a transfer still running is out of date, and its callbacks leave alone the
    // state reset below. Number and state have to change under the same lock.
    ++r->NumeroEnvoi;
    const auto* p = static_cast<const uint8_t*>(optional);
    r->Corps.assign(p, p + (optional ? optionalLength : 0));
    r->Optionnel = r->Corps.size();
    r->Total = totalLength;
    r->Consomme = 0;
    r->LectureAppelee = r->EnvoiPause = false;
    r->Troncons.clear();
    r->EcriturePendante = false;
    r->Reponse = TEntetesHttpRecus();
    r->CorpsCommence = r->EntetesFinaux = false;
    r->Recu.clear();
    r->ReceptionPause = false;
    r->EnvoiNotifie = r->ReceptionDemandee = r->EntetesNotifies = r->DisponibleDemande = r->LectureDemandee = false;
    r->Termine = false;
    r->Resultat = CURLE_OK;
    r->Erreur = false;
    r->Envoyee = true;
    r->ErreurSimulee = false;
    if (gEchecsAsynchrones.load() > 0 && gEchecsAsynchrones.fetch_sub(1) > 0) {
      r->ErreurSimulee = true;
      r->CodeSimule = gCodeSimule.load();
    }
    // 0 keeps the value set earlier by a send or by WINHTTP_OPTION_CONTEXT_VALUE.
    if (context != 0) r->Contexte = context;
  }
  TMoteur& m = TMoteur::Instance();
  m.Poster([r, &m] { m.Demarrer(r); });
  return true;
}

bool WinHttpWriteData(HINTERNET request, const void* buffer, DWORD length, DWORD* written) {
  auto r = RequeteDe(request);
  if (!r) return false;
  {
    std::lock_guard v(r->Verrou);
    if (!r->Envoyee || r->Erreur || r->EcriturePendante) return Echec(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
    // The body cannot exceed the length announced to the server at the send.
    if (r->Corps.size() + length > r->Total) return Echec(ERROR_INVALID_PARAMETER);
    const auto* p = static_cast<const uint8_t*>(buffer);
    r->Corps.insert(r->Corps.end(), p, p + length);
    r->Troncons.push_back({r->Corps.size(), length});
    r->EcriturePendante = true;
  }
  // The count is not known yet: the worker gives it with WRITE_COMPLETE. The bytes were copied
  // into the body, so the caller's buffer is free as soon as this returns.
  if (written) *written = 0;
  Relancer(r);
  return true;
}

// Only records the request for headers, so it may come before or after their arrival: Avancer
// notifies when both conditions are met.
bool WinHttpReceiveResponse(HINTERNET request, void*) {
  auto r = RequeteDe(request);
  if (!r) return false;
  {
    std::lock_guard v(r->Verrou);
    if (!r->Envoyee || r->Erreur) return Echec(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
    r->ReceptionDemandee = true;
  }
  Relancer(r);
  return true;
}

bool WinHttpQueryDataAvailable(HINTERNET request, DWORD* available) {
  auto r = RequeteDe(request);
  if (!r) return false;
  {
    std::lock_guard v(r->Verrou);
    // Data can be asked for only after HEADERS_AVAILABLE; the same rule holds for WinHttpReadData.
    if (!r->EntetesNotifies || r->Erreur) return Echec(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
    r->DisponibleDemande = true;
  }
  if (available) *available = 0;
  Relancer(r);
  return true;
}

bool WinHttpReadData(HINTERNET request, void* buffer, DWORD length, DWORD* read) {
  auto r = RequeteDe(request);
  if (!r) return false;
  if (!buffer && length > 0) return Echec(ERROR_INVALID_PARAMETER);
  {
    std::lock_guard v(r->Verrou);
    if (!r->EntetesNotifies || r->Erreur) return Echec(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
    r->TamponLecture = buffer;
    r->TailleLecture = length;
    r->LectureDemandee = true;
  }
  if (read) *read = 0;
  Relancer(r);
  return true;
}

bool WinHttpQueryHeaders(HINTERNET request, DWORD infoLevel, StringView name, void* buffer, DWORD* length,
                         DWORD* index) {
  auto r = RequeteDe(request);
  if (!r) return false;
  if (!length) return Echec(ERROR_INVALID_PARAMETER);
  String texte;
  {
    std::lock_guard v(r->Verrou);
    if (!r->EntetesNotifies) return Echec(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
    switch (infoLevel) {
      case WINHTTP_QUERY_VERSION: texte = r->Reponse.Version; break;
      case WINHTTP_QUERY_STATUS_CODE: texte = IntToStr(r->Reponse.Statut); break;
      case WINHTTP_QUERY_STATUS_TEXT: texte = r->Reponse.TexteStatut; break;
      case WINHTTP_QUERY_RAW_HEADERS_CRLF: texte = r->Reponse.Brut(); break;
      default: {
        const std::string cherche = infoLevel == WINHTTP_QUERY_CUSTOM ? ToUtf8(name) : NomEntete(infoLevel);
        if (cherche.empty() || !r->Reponse.Valeur(cherche, index ? *index : 0, texte))
          return Echec(ERROR_WINHTTP_HEADER_NOT_FOUND);
        break;
      }
    }
  }
  // Sizes are in bytes. For "200" the need is (3 + 1) * 2 = 8 with the terminator, returned when
  // the buffer is missing or too short; on success the length is 6, without it. The usual use is
  // thus a first call for the size and a second for the text.
  const DWORD requis = static_cast<DWORD>((texte.size() + 1) * sizeof(char16_t));
  if (!buffer || *length < requis) {
    *length = requis;
    return Echec(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, texte.c_str(), requis);
  *length = requis - sizeof(char16_t);
  // Moved on only after a success, so that a call made for the size does not skip a value.
  // Repeated calls can then go through a header that occurs several times.
  if (index) ++*index;
  return true;
}

// Meaningful once the headers have been notified, typically for a 401 or 407. The target tells
// which credentials to set before sending again.
bool WinHttpQueryAuthSchemes(HINTERNET request, DWORD* supported, DWORD* first, DWORD* target) {
  auto r = RequeteDe(request);
  if (!r) return false;
  if (!supported || !first || !target) return Echec(ERROR_INVALID_PARAMETER);
  std::lock_guard v(r->Verrou);
  if (!r->EntetesNotifies) return Echec(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  bool proxy = false;
  if (!r->Reponse.SchemasAuthentification(*supported, *first, proxy)) return Echec(ERROR_WINHTTP_HEADER_NOT_FOUND);
  *target = proxy ? WINHTTP_AUTH_TARGET_PROXY : WINHTTP_AUTH_TARGET_SERVER;
  return true;
}

// Makes coming sends fail on purpose. With 2 and 1, the first two sends return false with the
// code, and the third succeeds but then receives a request error. The code is stored before the
// counters, so that a send that sees a counter finds the matching code.
void WinHttpSimulerEchecs(DWORD code, int envois, int asynchrones) {
  gCodeSimule = code;
  gEchecsEnvoi = envois;
  gEchecsAsynchrones = asynchrones;
}
