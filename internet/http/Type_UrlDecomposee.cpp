/*
 * Splits a URL into fields with WinHttpCrackUrl and rebuilds it with WinHttpCreateUrl, keeping
 * foreign schemes by presenting them to WinHTTP as "http". The Try methods report failure by their
 * result, and the other two turn it into an exception carrying the last error. Protocole holds the
 * scheme to write back, while Https holds what WinHTTP understood.
 */
#include "internet/http/Type_UrlDecomposee.h"

#include <unicode/uchar.h>

#include "foundation/texts/Encodages.h"
#include "internet/http/ExceptionWinhttp.h"
#include "serialisation/documents/CodageBase64.h"

TypeUrlDecomposee TypeUrlDecomposee::Create(StringView AUrlComplete) {
  TypeUrlDecomposee r;
  r.SetUrlComplete(AUrlComplete);
  return r;
}

bool TypeUrlDecomposee::TrySetUrlComplete(StringView AUrlComplete) {
  auto commencePar = [&](StringView prefixe) {
    return AUrlComplete.size() >= prefixe.size() && SameText(AUrlComplete.substr(0, prefixe.size()), prefixe);
  };
  String aDecomposer(AUrlComplete);
  if (commencePar(u"http:")) {
    Protocole = u"http";
  } else if (commencePar(u"https:")) {
    Protocole = u"https";
  } else {
    size_t n = 0;
    while (n < AUrlComplete.size() && u_isalpha(AUrlComplete[n])) ++n;
    // A scheme has at least one letter: "//host" or "://host" is no URL.
    if (n > 0 && n < AUrlComplete.size() && AUrlComplete[n] == u':') {
      Protocole = String(AUrlComplete.substr(0, n));
      aDecomposer = u"http" + String(AUrlComplete.substr(n));
    } else {
      Protocole.clear();
    }
  }
  URL_COMPONENTS c;
  // The other fields are assigned only after this succeeds, which keeps their old values on a
  // refused URL.
  if (!WinHttpCrackUrl(aDecomposer, 0, &c)) return false;
  if (c.nScheme == INTERNET_SCHEME_HTTP) Https = false;
  else if (c.nScheme == INTERNET_SCHEME_HTTPS) Https = true;
  NomServeur = std::move(c.lpszHostName);
  PortTcp = c.nPort;
  Identifiant = std::move(c.lpszUserName);
  MotDePasse = std::move(c.lpszPassword);
  ParamUrl = std::move(c.lpszUrlPath);
  ExtraInfo = std::move(c.lpszExtraInfo);
  return true;
}

void TypeUrlDecomposee::SetUrlComplete(StringView AUrlComplete) {
  if (!TrySetUrlComplete(AUrlComplete)) throw EExceptionWinhttp(GetLastError(), u"WinHttpCrackUrl");
}

bool TypeUrlDecomposee::TryGetUrlComplete(String& AUrl) const {
  URL_COMPONENTS c;
  c.nScheme = Https ? INTERNET_SCHEME_HTTPS : INTERNET_SCHEME_HTTP;
  c.lpszHostName = NomServeur;
  c.nPort = PortTcp;
  c.lpszUserName = Identifiant;
  c.lpszPassword = MotDePasse;
  c.lpszUrlPath = ParamUrl;
  c.lpszExtraInfo = ExtraInfo;
  if (!WinHttpCreateUrl(&c, 0, &AUrl)) {
    AUrl.clear();
    return false;
  }
  if (!Protocole.empty()) {
    const size_t dp = AUrl.find(u':');
    if (dp != String::npos) AUrl = Protocole + AUrl.substr(dp);
  }
  return true;
}

String TypeUrlDecomposee::GetUrlComplete() const {
  String r;
  if (!TryGetUrlComplete(r)) throw EExceptionWinhttp(GetLastError(), u"WinHttpCreateUrl");
  return r;
}

String TypeUrlDecomposee::AuthentificationBasique() const {
  if (Identifiant.empty()) return String();
  const TBytes octets = TEncoding::ANSI()->GetBytes(Identifiant + u":" + MotDePasse);
  String base64 = EncoderBase64(octets);
  std::erase_if(base64, [](char16_t c) { return c == u'\r' || c == u'\n'; });  // one header line
  return u"Authorization: Basic " + base64;
}

String TypeUrlDecomposee::UrlSansIdentifiants() const {
  // The credentials are cleared in a copy, so this object can still authenticate afterwards.
  TypeUrlDecomposee copie = *this;
  copie.Identifiant.clear();
  copie.MotDePasse.clear();
  String r;
  // The result can be ignored because a failure leaves the text empty.
  copie.TryGetUrlComplete(r);
  return r;
}
