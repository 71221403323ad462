/*
 * Looks for proxy settings in three ways and puts what it finds into the live configuration. WPAD
 * detection and auto-proxy resolution each own a thread: Execute writes its results into the
 * thread object, and Traiter leaves until that thread has finished, then copies the results out
 * and calls Achever. The browser search has no thread and does its whole reading in one call of
 * Traiter. Server names and exceptions pass the "/" test before they enter the known lists, while
 * configuration addresses do not.
 */
#include "internet/treatments/TraitementsDecouverte.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "internet/http/ExceptionWinhttp.h"
#include "internet/http/Type_ProxiesHttp.h"
#include "internet/http/Type_UrlDecomposee.h"
#include "platform/core/Format.h"

namespace {

NV_RESOURCESTRING(SAutoProxyUrlConfig,
                  u"Appel au service AutoProxy en utilisant l'adresse de configuration automatique %s");
NV_RESOURCESTRING(SAutoProxyAutomatique, u"Appel au service AutoProxy en mode automatique");
NV_RESOURCESTRING(SAutoProxyAdresseEvaluee, u"Adresse évaluée : %s");
NV_RESOURCESTRING(SAutoProxyServeursObtenus, u"Serveurs proxy obtenus : %s");

bool NomServeurAcceptable(StringView ANom) { return ANom.find(u'/') == StringView::npos; }

// The text between the start text (at or after the cursor) and the end text
// after it; the cursor moves past the end text. Nothing when either is missing.
bool Scanner(StringView ATexte, size_t& ACurseur, StringView ADebut, StringView AFin, String& AValeur) {
  // The cursor and AValeur change only when both texts are found, so a failed search lets the next
  // one start from the same place.
  const size_t debut = ATexte.find(ADebut, ACurseur);
  if (debut == StringView::npos) return false;
  const size_t valeur = debut + ADebut.size();
  const size_t fin = ATexte.find(AFin, valeur);
  if (fin == StringView::npos) return false;
  AValeur = String(ATexte.substr(valeur, fin - valeur));
  ACurseur = fin + AFin.size();
  return true;
}

// The closing quote of the name is part of the start text, so a search for "network.proxy.http"
// does not stop at "network.proxy.http_port".
bool PrefTexte(StringView ATexte, size_t& ACurseur, StringView ANom, String& AValeur) {
  return Scanner(ATexte, ACurseur, u"user_pref(\"" + String(ANom) + u"\", \"", u"\"", AValeur);
}

// Numbers stand without quotes, so the value runs to the closing bracket:
// user_pref("network.proxy.http_port", 8080) gives "8080".
bool PrefNombre(StringView ATexte, size_t& ACurseur, StringView ANom, String& AValeur) {
  return Scanner(ATexte, ACurseur, u"user_pref(\"" + String(ANom) + u"\", ", u")", AValeur);
}

// The host is searched before the port, which has to follow it in the text. When either is missing
// nothing is added, and a host found alone still leaves the cursor past it.
void AjouterProxyPrefs(StringView ATexte, size_t& ACurseur, StringView AHote, StringView APort,
                       TypeConfigClientsHttp& AConfig) {
  String hote, port;
  if (!PrefTexte(ATexte, ACurseur, AHote, hote)) return;
  if (!PrefNombre(ATexte, ACurseur, APort, port)) return;
  const String proxy = Trim(hote) + u":" + Trim(port);
  if (NomServeurAcceptable(proxy)) AConfig.AjouterProxyConnu(proxy);
}

// A file that cannot be opened gives no bytes, hence an empty text and no error.
String LireFichierTexte(const std::filesystem::path& AChemin) {
  std::ifstream f(AChemin, std::ios::binary);
  std::ostringstream contenu;
  contenu << f.rdbuf();
  std::string octets = contenu.str();
  // The UTF-8 byte order mark is dropped, otherwise it would become the first character of the
  // text.
  if (octets.size() >= 3 && octets.compare(0, 3, "\xEF\xBB\xBF") == 0) octets.erase(0, 3);
  if (octets.size() >= 2 && static_cast<unsigned char>(octets[0]) == 0xFF &&
      static_cast<unsigned char>(octets[1]) == 0xFE) {
    String r;
    // UTF-16 with the low byte first: after the two-byte mark, bytes 41 00 give U+0041. An odd
    // last byte is ignored.
    for (size_t i = 2; i + 1 < octets.size(); i += 2)
      r += static_cast<char16_t>(static_cast<unsigned char>(octets[i]) |
                                 (static_cast<unsigned char>(octets[i + 1]) << 8));
    return r;
  }
  return FromUtf8(octets);
}

}  // namespace

// ---------------------------------------------------------------------------
// WPAD

void TThreadWpad::Execute() {
  // The address goes through a local, so FUrl stays empty when detection fails, and Traiter reads
  // that as nothing found.
  String url;
  if (WinHttpDetectAutoProxyConfigUrl(FCible, &url)) FUrl = url;
}

TTraitementWpad::TTraitementWpad(IReveilThread* AReveilThread, TThreadConfigClientsHttp* AThreadConfig,
                                 uint32_t ACible)
    : TTraitementConfigClientsHttp(AReveilThread), FThread(std::make_unique<TThreadWpad>(AThreadConfig, ACible)) {
  FThread->DemarrerSiPlace();
}

void TTraitementWpad::Traiter(TypeConfigClientsHttp& AConfig) {
  if (EstAcheve() || !FThread->Termine()) return;
  const String& url = FThread->Url();
  if (!url.empty()) {
    // A configuration address already in use is kept, and the detected one only joins the known
    // addresses. When none is set, the detected one becomes the address in use.
    if (AConfig.UrlConfigProxies().empty()) AConfig.SetUrlConfigProxies(url);
    else AConfig.AjouterUrlConfigProxiesConnue(url);
  }
  Achever();
}

// ---------------------------------------------------------------------------
// Auto-proxy

void TThreadAutoProxy::Tracer(StringView ALigne) { FTraces += String(ALigne) + u"\r\n"; }

void TThreadAutoProxy::Execute() {
  try {
    WINHTTP_AUTOPROXY_OPTIONS options;
    // An explicit configuration address excludes detection; without one, WinHTTP is asked to look
    // through both DHCP and DNS.
    if (!FUrlConfig.empty()) {
      Tracer(Format(SAutoProxyUrlConfig, FUrlConfig));
      options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
      options.lpszAutoConfigUrl = FUrlConfig;
    } else {
      Tracer(LoadResString(SAutoProxyAutomatique));
      options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
      options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    // Lets WinHTTP answer an authentication challenge with the user's own credentials while it
    // fetches the configuration script.
    options.fAutoLogonIfChallenged = true;
    Tracer(Format(SAutoProxyAdresseEvaluee, FUrl));
    WINHTTP_PROXY_INFO info;
    if (WinHttpGetProxyForUrl(FHandleSession, FUrl, &options, &info)) {
      // A direct connection is a success with FProxies empty, so callers need FSucces to tell it
      // from a failure.
      if (info.dwAccessType != WINHTTP_ACCESS_TYPE_NO_PROXY) FProxies = info.lpszProxy;
      Tracer(Format(SAutoProxyServeursObtenus, FProxies));
      FSucces = true;
    } else {
      Tracer(EExceptionWinhttp(GetLastError(), u"WinHttpGetProxyForUrl").Message());
    }
  } catch (const Exception& e) {
    // An exception ends as a trace line and does not leave the thread. FSucces is set last in the
    // block above, so it is still false here unless the call had fully succeeded.
    Tracer(e.Message());
  } catch (const std::exception& e) {
    Tracer(FromUtf8(e.what()));
  }
}

TTraitementAutoProxy::TTraitementAutoProxy(IReveilThread* AReveilThread, TThreadConfigClientsHttp* AThreadConfig,
                                           HINTERNET AHandleSession, StringView AUrlConfig, StringView AUrl)
    : TTraitementConfigBase(AReveilThread),
      FThread(std::make_unique<TThreadAutoProxy>(AThreadConfig, AHandleSession, AUrlConfig, AUrl)),
      FUrl(AUrl) {
  FThread->DemarrerSiPlace();
}

RefPtr<TTraitementAutoProxy> TTraitementAutoProxy::CreateCompUrl(IReveilThread* AReveilThread,
                                                                 TThreadConfigClientsHttp* AThreadConfig,
                                                                 HINTERNET AHandleSession, StringView AUrlConfig,
                                                                 StringView ANomServeur, uint16_t APortTcp,
                                                                 bool AHttps) {
  TypeUrlDecomposee url;
  url.Https = AHttps;
  url.Protocole = AHttps ? u"https" : u"http";
  url.NomServeur = String(ANomServeur);
  url.PortTcp = APortTcp;
  // The full address is composed before the constructor runs, so a composition error is raised
  // before any thread is started.
  return RefPtr<TTraitementAutoProxy>(
      new TTraitementAutoProxy(AReveilThread, AThreadConfig, AHandleSession, AUrlConfig, url.GetUrlComplete()));
}

void TTraitementAutoProxy::Traiter(TypeConfigClientsHttp& AConfig) {
  // The start is tried again at each call, because the constructor's attempt may have found no
  // free place. Results are read only once the thread has finished.
  if (EstAcheve() || !FThread->DemarrerSiPlace() || !FThread->Termine()) return;
  FSucces = FThread->Succes();
  const String& proxies = FThread->Proxies();
  if (!proxies.empty()) {
    bool premier = true;
    String item;
    // The added ";" closes the last item: "a:80;b:80" gives "a:80" then "b:80", and FProxy becomes
    // "a:80". The test for an empty list above keeps that separator from producing an item by
    // itself.
    for (char16_t c : proxies + u";") {
      if (c != u';') {
        item += c;
        continue;
      }
      if (NomServeurAcceptable(item)) AConfig.AjouterProxyConnu(item);
      if (premier) FProxy = item;
      premier = false;
      item.clear();
    }
  }
  // The traces are copied after a failure too, since they hold its explanation. Achever comes once
  // all the results are in place.
  FTraces = FThread->Traces();
  Achever();
}

// ---------------------------------------------------------------------------
// Browsers

void LirePrefsFirefox(StringView ATexte, TypeConfigClientsHttp& AConfig) {
  // One cursor serves all the searches, so their order must follow the file's: autoconfig_url,
  // http, http_port, no_proxies_on, ssl, ssl_port. Moving a call up or down would make later ones
  // start past their preference. A missing preference leaves the cursor alone.
  size_t curseur = 0;
  String valeur;
  if (PrefTexte(ATexte, curseur, u"network.proxy.autoconfig_url", valeur)) AConfig.AjouterUrlConfigProxiesConnue(valeur);
  AjouterProxyPrefs(ATexte, curseur, u"network.proxy.http", u"network.proxy.http_port", AConfig);
  if (PrefTexte(ATexte, curseur, u"network.proxy.no_proxies_on", valeur)) {
    String item;
    for (char16_t c : valeur + u",") {
      if (c != u',') {
        item += c;
        continue;
      }
      if (NomServeurAcceptable(item)) AConfig.AjouterExceptionProxiesConnue(item);
      item.clear();
    }
  }
  AjouterProxyPrefs(ATexte, curseur, u"network.proxy.ssl", u"network.proxy.ssl_port", AConfig);
}

void TTraitementRechercheParamProxyNavigateurs::Traiter(TypeConfigClientsHttp& AConfig) {
  try {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG ie;
    if (WinHttpGetIEProxyConfigForCurrentUser(&ie)) {
      if (!ie.lpszAutoConfigUrl.empty()) AConfig.AjouterUrlConfigProxiesConnue(ie.lpszAutoConfigUrl);
      if (!ie.lpszProxy.empty())
        for (const TypeProxyHttp& p : ProxiesHttpDepuisTexte(ie.lpszProxy))
          if (NomServeurAcceptable(p.Adresse)) AConfig.AjouterProxyConnu(p.Adresse);
      if (!ie.lpszProxyBypass.empty()) {
        String item;
        for (char16_t c : ie.lpszProxyBypass + u";") {
          // The bypass list may be separated by semicolons or by spaces, so both end an item.
          if (c != u';' && c != u' ') {
            item += c;
            continue;
          }
          if (NomServeurAcceptable(item)) AConfig.AjouterExceptionProxiesConnue(item);
          item.clear();
        }
      }
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
      std::error_code erreur;
      const std::filesystem::path dossier = std::filesystem::path(home) / ".mozilla" / "firefox";
      // With the error code given, a missing Firefox folder yields an empty iteration and no
      // exception.
      for (const auto& entree : std::filesystem::directory_iterator(dossier, erreur)) {
        try {
          const std::filesystem::path prefs = entree.path() / "prefs.js";
          // Only folders with a dot in their name, as in "abcd.default", are taken for profiles,
          // and only when they hold a regular "prefs.js".
          if (entree.path().filename().string().find('.') == std::string::npos ||
              !std::filesystem::is_regular_file(prefs, erreur))
            continue;
          LirePrefsFirefox(LireFichierTexte(prefs), AConfig);
        } catch (...) {
          // An unreadable profile: the next one.
        }
      }
    }
  } catch (...) {
    // What could be read stays.
  }
  Achever();
}
