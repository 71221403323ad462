// Proxy auto-configuration: WPAD detection by DNS, the download and
// evaluation of a PAC script, and the current user's proxy settings read from
// the environment.
#include "platform/http/Curl.h"
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/http/ScriptPac.h"
#include "platform/http/WinHttp.h"

namespace {

bool EchecAutoProxy(DWORD code) {
  SetLastError(code);
  return false;
}

bool NomResolu(const std::string& ANom) {
  addrinfo indications{};
  indications.ai_socktype = SOCK_STREAM;
  addrinfo* resultat = nullptr;
  const bool ok = getaddrinfo(ANom.c_str(), nullptr, &indications, &resultat) == 0 && resultat;
  if (resultat) freeaddrinfo(resultat);
  return ok;
}

// The machine's DNS domain: what follows the first dot of its canonical name.
std::string DomaineMachine() {
  char nom[256] = {};
  if (gethostname(nom, sizeof(nom) - 1) != 0) return std::string();
  addrinfo indications{};
  indications.ai_flags = AI_CANONNAME;
  addrinfo* resultat = nullptr;
  std::string canonique = nom;
  if (getaddrinfo(nom, nullptr, &indications, &resultat) == 0 && resultat && resultat->ai_canonname)
    canonique = resultat->ai_canonname;
  if (resultat) freeaddrinfo(resultat);
  const size_t point = canonique.find('.');
  return point == std::string::npos ? std::string() : canonique.substr(point + 1);
}

size_t Ecrire(char* ADonnees, size_t ATaille, size_t ANombre, void* AScript) {
  auto* script = static_cast<std::string*>(AScript);
  const size_t n = ATaille * ANombre;
  if (script->size() + n > kTailleMaxScriptPac) return 0;  // too big: the transfer fails
  script->append(ADonnees, n);
  return n;
}

// The script at the URL, fetched directly (a script never goes through the
// proxy it is meant to choose).
bool TelechargerScript(const std::string& AUrl, std::string& AScript) {
  if (!nv::curl::Fonctions()) return false;
  CURL* e = nv::curl::curl_easy_init();
  if (!e) return false;
  nv::curl::curl_easy_setopt(e, CURLOPT_URL, AUrl.c_str());
  nv::curl::curl_easy_setopt(e, CURLOPT_PROXY, "");
  nv::curl::curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
  nv::curl::curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  nv::curl::curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  nv::curl::curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  nv::curl::curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  nv::curl::curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, 15000L);
  nv::curl::curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, 30000L);
  nv::curl::curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  nv::curl::curl_easy_setopt(e, CURLOPT_USERAGENT, "WinHttp-Autoproxy-Service/5.1");
  nv::curl::curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Ecrire);
  nv::curl::curl_easy_setopt(e, CURLOPT_WRITEDATA, &AScript);
  long statut = 0;
  const bool ok = nv::curl::curl_easy_perform(e) == CURLE_OK &&
                  nv::curl::curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &statut) == CURLE_OK && statut == 200;
  nv::curl::curl_easy_cleanup(e);
  return ok;
}

// "http://user:pass@host:port/" -> "host:port"
String ServeurDeUrlProxy(const char* AValeur) {
  std::string v = AValeur ? AValeur : "";
  const size_t schema = v.find("://");
  if (schema != std::string::npos) v = v.substr(schema + 3);
  const size_t fin = v.find_first_of("/?#");
  if (fin != std::string::npos) v = v.substr(0, fin);
  const size_t arobase = v.rfind('@');
  if (arobase != std::string::npos) v = v.substr(arobase + 1);
  String r;
  for (char c : v)
    if (static_cast<unsigned char>(c) > ' ' && c != ';') r += static_cast<char16_t>(static_cast<unsigned char>(c));
  return r;
}

const char* Variable(const char* ANom, const char* ANomMajuscules) {
  const char* v = std::getenv(ANom);
  if (!v || !*v) v = std::getenv(ANomMajuscules);
  return v && *v ? v : nullptr;
}

}  // namespace

bool WinHttpDetectAutoProxyConfigUrl(DWORD autoDetectFlags, String* url) {
  if (!url || (autoDetectFlags & (WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A)) == 0)
    return EchecAutoProxy(ERROR_INVALID_PARAMETER);
  url->clear();
  if (autoDetectFlags & WINHTTP_AUTO_DETECT_TYPE_DNS_A) {
    std::vector<std::string> noms;
    // Never above a two-label domain: "wpad.com" belongs to someone else.
    std::string domaine = DomaineMachine();
    while (std::count(domaine.begin(), domaine.end(), '.') >= 1) {
      noms.push_back("wpad." + domaine);
      domaine = domaine.substr(domaine.find('.') + 1);
    }
    noms.push_back("wpad");
    for (const std::string& nom : noms)
      if (NomResolu(nom)) {
        *url = FromUtf8("http://" + nom + "/wpad.dat");
        return true;
      }
  }
  return EchecAutoProxy(ERROR_WINHTTP_AUTODETECTION_FAILED);
}

bool WinHttpGetProxyForUrl(HINTERNET session, StringView url, const WINHTTP_AUTOPROXY_OPTIONS* options,
                           WINHTTP_PROXY_INFO* proxyInfo) {
  if (!session) return EchecAutoProxy(ERROR_INVALID_HANDLE);
  if (!options || !proxyInfo) return EchecAutoProxy(ERROR_INVALID_PARAMETER);
  URL_COMPONENTS composants;
  if (!WinHttpCrackUrl(url, 0, &composants)) return false;
  String urlScript;
  if (options->dwFlags & WINHTTP_AUTOPROXY_CONFIG_URL) {
    urlScript = options->lpszAutoConfigUrl;
  } else if (options->dwFlags & WINHTTP_AUTOPROXY_AUTO_DETECT) {
    if (!WinHttpDetectAutoProxyConfigUrl(options->dwAutoDetectFlags, &urlScript)) return false;
  } else {
    return EchecAutoProxy(ERROR_INVALID_PARAMETER);
  }
  URL_COMPONENTS composantsScript;
  if (urlScript.empty() || !WinHttpCrackUrl(urlScript, 0, &composantsScript))
    return EchecAutoProxy(ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT);
  std::string script;
  if (!TelechargerScript(ToUtf8(urlScript), script)) return EchecAutoProxy(ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT);
  std::string resultat;
  String erreur;
  if (!EvaluerScriptPac(script, ToUtf8(url), ToUtf8(composants.lpszHostName), resultat, erreur))
    return EchecAutoProxy(ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT);
  const String proxies = ProxiesDepuisResultatPac(resultat);
  if (proxies.empty()) {
    std::string debut = resultat.substr(0, resultat.find(';'));
    for (char& c : debut) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Only an explicit DIRECT is a direct connection; an answer naming nothing usable is the script's error.
    if (debut.find("DIRECT") == std::string::npos) return EchecAutoProxy(ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT);
    *proxyInfo = {WINHTTP_ACCESS_TYPE_NO_PROXY, String(), String()};
  } else {
    *proxyInfo = {WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxies, String()};
  }
  return true;
}

bool WinHttpGetIEProxyConfigForCurrentUser(WINHTTP_CURRENT_USER_IE_PROXY_CONFIG* config) {
  if (!config) return EchecAutoProxy(ERROR_INVALID_PARAMETER);
  *config = {};
  if (const char* v = Variable("auto_proxy", "AUTO_PROXY")) config->lpszAutoConfigUrl = FromUtf8(v);
  const String http = ServeurDeUrlProxy(Variable("http_proxy", "HTTP_PROXY"));
  const String https = ServeurDeUrlProxy(Variable("https_proxy", "HTTPS_PROXY"));
  if (!http.empty()) config->lpszProxy = u"http=" + http;
  if (!https.empty()) config->lpszProxy += (config->lpszProxy.empty() ? u"" : u";") + String(u"https=") + https;
  if (const char* v = Variable("no_proxy", "NO_PROXY")) {
    for (char16_t c : FromUtf8(v)) config->lpszProxyBypass += (c == u',' || c == u' ') ? u';' : c;
  }
  return true;
}
