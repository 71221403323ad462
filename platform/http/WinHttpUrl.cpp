// URL cracking and building, the machine's default proxy configuration and the
// French texts of the WinHTTP codes.
#include <cstdint>

#include "platform/http/WinHttp.h"
#include "platform/system/Registry.h"

namespace {

// Writes numero just when it returns true, so a caller's value survives a refusal. WinHttpCrackUrl
// and WinHttpCreateUrl both ask it, which keeps the schemes they accept the same.
bool EstSchemaConnu(StringView schema, int& numero) {
  if (SameText(schema, u"http")) {
    numero = INTERNET_SCHEME_HTTP;
    return true;
  }
  if (SameText(schema, u"https")) {
    numero = INTERNET_SCHEME_HTTPS;
    return true;
  }
  return false;
}

// Gives the callers a one-expression failure: the code goes to the thread's last error and the
// false is passed on.
bool EchecUrl(DWORD code) {
  SetLastError(code);
  return false;
}

constexpr char16_t kCleProxyParDefaut[] = u"Software\\WinHttp";

}  // namespace

bool WinHttpCrackUrl(StringView url, DWORD, URL_COMPONENTS* c) {
  if (!c) return EchecUrl(ERROR_INVALID_PARAMETER);
  // Checked before any splitting, so no piece can carry a control character such as CR or LF.
  for (char16_t ch : url)
    if (ch < 0x20 || ch == 0x7F) return EchecUrl(ERROR_WINHTTP_INVALID_URL);
  const size_t deuxPoints = url.find(u':');
  if (deuxPoints == StringView::npos) return EchecUrl(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
  const StringView schema = url.substr(0, deuxPoints);
  int numero = 0;
  if (!EstSchemaConnu(schema, numero)) return EchecUrl(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
  StringView reste = url.substr(deuxPoints + 1);
  if (reste.substr(0, 2) != u"//") return EchecUrl(ERROR_WINHTTP_INVALID_URL);
  reste.remove_prefix(2);

  const size_t finAutorite = reste.find_first_of(u"/?#");
  StringView autorite = reste.substr(0, finAutorite);
  const StringView apres = finAutorite == StringView::npos ? StringView() : reste.substr(finAutorite);

  URL_COMPONENTS r;
  r.lpszScheme = String(schema);
  r.nScheme = numero;
  // The last "@" splits off the credentials, and the first ":" inside them splits user from
  // password. "a:b@c@h" is therefore user a, password b@c, host h.
  const size_t arobase = autorite.rfind(u'@');
  if (arobase != StringView::npos) {
    const StringView infos = autorite.substr(0, arobase);
    const size_t sep = infos.find(u':');
    r.lpszUserName = String(infos.substr(0, sep));
    if (sep != StringView::npos) r.lpszPassword = String(infos.substr(sep + 1));
    autorite.remove_prefix(arobase + 1);
  }
  StringView port;
  // In brackets the colons belong to the address. For "[::1]:80", fin is 4, the host is the three
  // characters from index 1, and what follows must be empty or start with ":".
  if (!autorite.empty() && autorite.front() == u'[') {
    const size_t fin = autorite.find(u']');
    if (fin == StringView::npos) return EchecUrl(ERROR_WINHTTP_INVALID_URL);
    r.lpszHostName = String(autorite.substr(1, fin - 1));
    const StringView suite = autorite.substr(fin + 1);
    if (!suite.empty()) {
      if (suite.front() != u':') return EchecUrl(ERROR_WINHTTP_INVALID_URL);
      port = suite.substr(1);
    }
  } else {
    // Cutting at the last colon leaves "a:b" as the host of "a:b:80", which the test below then
    // refuses.
    const size_t sep = autorite.rfind(u':');
    r.lpszHostName = String(autorite.substr(0, sep));
    if (sep != StringView::npos) port = autorite.substr(sep + 1);
  }
  // A host name holds no ":", "[" nor "]" but in an IPv6 address between brackets.
  const bool entreCrochets = !autorite.empty() && autorite.front() == u'[';
  if (r.lpszHostName.empty() || r.lpszHostName.find_first_of(u"[]") != String::npos ||
      (!entreCrochets && r.lpszHostName.find(u':') != String::npos))
    return EchecUrl(ERROR_WINHTTP_INVALID_URL);
  if (port.empty()) {
    r.nPort = numero == INTERNET_SCHEME_HTTPS ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
  } else {
    // Five digits keep valeur at 99999 or less, so the 32-bit sum cannot overflow before the range
    // test. "00080" is read as 80, while "000080" is refused for its length.
    if (port.size() > 5) return EchecUrl(ERROR_WINHTTP_INVALID_URL);
    uint32_t valeur = 0;
    for (char16_t ch : port) {
      if (ch < u'0' || ch > u'9') return EchecUrl(ERROR_WINHTTP_INVALID_URL);
      valeur = valeur * 10 + (ch - u'0');
    }
    if (valeur == 0 || valeur > 65535) return EchecUrl(ERROR_WINHTTP_INVALID_URL);
    r.nPort = static_cast<INTERNET_PORT>(valeur);
  }
  // The "?" or "#" stays at the head of the extra part, so WinHttpCreateUrl can append it
  // unchanged.
  const size_t debutExtra = apres.find_first_of(u"?#");
  r.lpszUrlPath = String(apres.substr(0, debutExtra));
  if (debutExtra != StringView::npos) r.lpszExtraInfo = String(apres.substr(debutExtra));
  *c = std::move(r);
  return true;
}

// Puts back together what WinHttpCrackUrl took apart. The scheme's text wins over nScheme, which
// counts just when the text is empty; *url is written on success alone.
bool WinHttpCreateUrl(const URL_COMPONENTS* c, DWORD, String* url) {
  if (!c || !url) return EchecUrl(ERROR_INVALID_PARAMETER);
  int numero = c->nScheme;
  String schema = c->lpszScheme;
  if (schema.empty()) {
    if (numero == INTERNET_SCHEME_HTTP) schema = u"http";
    else if (numero == INTERNET_SCHEME_HTTPS) schema = u"https";
    else return EchecUrl(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
  } else if (!EstSchemaConnu(schema, numero)) {
    return EchecUrl(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
  }
  if (c->lpszHostName.empty()) return EchecUrl(ERROR_WINHTTP_INVALID_URL);
  String r = schema + u"://";
  // A password without a user still needs the separator: it comes out as ":p@".
  if (!c->lpszUserName.empty() || !c->lpszPassword.empty()) {
    r += c->lpszUserName;
    if (!c->lpszPassword.empty()) r += u":" + c->lpszPassword;
    r += u"@";
  }
  // The host is kept without its brackets, so a colon in it marks an IPv6 address that needs them
  // again, or its end would read as a port.
  if (c->lpszHostName.find(u':') != String::npos) r += u"[" + c->lpszHostName + u"]";
  else r += c->lpszHostName;
  const INTERNET_PORT parDefaut =
      numero == INTERNET_SCHEME_HTTPS ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
  // Port 0 means "not given". With https, 443 is left out but 80 is written as ":80".
  if (c->nPort != 0 && c->nPort != parDefaut) r += u":" + UIntToStr(c->nPort);
  r += c->lpszUrlPath;
  r += c->lpszExtraInfo;
  *url = std::move(r);
  return true;
}

// A key or value that was not found is no failure: the caller then gets a default-constructed
// WINHTTP_PROXY_INFO and true. The two strings are read after the access type has been found.
bool WinHttpGetDefaultProxyConfiguration(WINHTTP_PROXY_INFO* info) {
  if (!info) return EchecUrl(ERROR_INVALID_PARAMETER);
  WINHTTP_PROXY_INFO r;
  DWORD genre = WINHTTP_ACCESS_TYPE_NO_PROXY;
  const DWORD code = RegReadDword(HKEY_LOCAL_MACHINE, kCleProxyParDefaut, u"GenreAcces", genre);
  if (code == ERROR_SUCCESS) {
    r.dwAccessType = genre;
    RegReadString(HKEY_LOCAL_MACHINE, kCleProxyParDefaut, u"Proxy", r.lpszProxy);
    RegReadString(HKEY_LOCAL_MACHINE, kCleProxyParDefaut, u"PasDeProxyPour", r.lpszProxyBypass);
  } else if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
    // Other registry errors are reported, and *info keeps its old content.
    return EchecUrl(code);
  }
  *info = std::move(r);
  return true;
}

// Accepts the two access types tested here and no others. Each write runs after the one before has
// succeeded, so the code reported is that of the first failure.
bool WinHttpSetDefaultProxyConfiguration(const WINHTTP_PROXY_INFO* info) {
  if (!info) return EchecUrl(ERROR_INVALID_PARAMETER);
  if (info->dwAccessType != WINHTTP_ACCESS_TYPE_NO_PROXY && info->dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY)
    return EchecUrl(ERROR_INVALID_PARAMETER);
  DWORD code = RegWriteDword(HKEY_LOCAL_MACHINE, kCleProxyParDefaut, u"GenreAcces", info->dwAccessType);
  if (code == ERROR_SUCCESS) code = RegWriteString(HKEY_LOCAL_MACHINE, kCleProxyParDefaut, u"Proxy", info->lpszProxy);
  if (code == ERROR_SUCCESS)
    code = RegWriteString(HKEY_LOCAL_MACHINE, kCleProxyParDefaut, u"PasDeProxyPour", info->lpszProxyBypass);
  if (code != ERROR_SUCCESS) return EchecUrl(code);
  return true;
}

// Gives an empty string for a code without an entry, which callers must be ready for.
String WinHttpMessageErreur(DWORD code) {
  struct Texte {
    DWORD Code;
    const char16_t* Message;
  };
  // The codes 12153, 12178, 12185 and 12186 have no text here: callers have
  // their own for them.
  static const Texte textes[] = {
      {12001, u"Aucun autre handle n'a pu être généré à ce moment."},
      {12002, u"Le délai d'attente de la demande a expiré."},
      {12004, u"Une erreur interne s'est produite."},
      {12005, u"L'URL n'est pas valide."},
      {12006, u"Le modèle d'URL n'a pas pu être reconnu ou n'est pas pris en charge."},
      {12007, u"Le nom ou l'adresse du serveur n'a pas pu être résolu."},
      {12009, u"Une demande a spécifié une option non valide."},
      {12011, u"L'option de la demande ne peut pas être définie, seulement interrogée."},
      {12012, u"La prise en charge de la fonction Internet a été interrompue."},
      {12015, u"Échec de la connexion au serveur."},
      {12017, u"L'opération a été annulée."},
      {12018, u"Le type de handle fourni est incorrect pour cette opération."},
      {12019, u"L'opération demandée ne peut pas être effectuée car le handle fourni n'est pas dans l'état correct."},
      {12029, u"Impossible d'établir une connexion avec le serveur."},
      {12030, u"La connexion avec le serveur a été interrompue anormalement."},
      {12032, u"La demande doit être renvoyée."},
      {12037, u"La date du certificat de sécurité n'est pas valide."},
      {12038, u"Le nom du certificat de sécurité n'est pas valide."},
      {12044, u"Le serveur demande une authentification du client."},
      {12045, u"L'autorité de certification n'est pas approuvée."},
      {12150, u"L'en-tête demandé est introuvable."},
      {12152, u"La réponse du serveur n'est pas valide."},
      {12155, u"L'en-tête n'a pas pu être ajouté car il existe déjà."},
      {12156, u"La redirection a échoué."},
      {12157, u"Une erreur s'est produite dans le canal sécurisé."},
      {12166, u"Le script de configuration automatique du proxy contient une erreur."},
      {12167, u"Le script de configuration automatique du proxy n'a pas pu être téléchargé."},
      {12169, u"Le certificat de sécurité n'est pas valide."},
      {12175, u"Une erreur de sécurité s'est produite."},
      {12180, u"La détection automatique du proxy a échoué."},
  };
  for (const Texte& t : textes)
    if (t.Code == code) return t.Message;
  return String();
}
