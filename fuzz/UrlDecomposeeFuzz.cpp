// Feeds arbitrary text (UTF-8) to the URL decomposition. A URL is refused or
// decomposed; one that decomposes is rebuilt, and the rebuilt URL decomposes
// into the same parts. Anything else (a crash, a sanitizer report, a part that
// changes on the way back) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "internet/http/Type_UrlDecomposee.h"
#include "internet/http/Type_ProxiesHttp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String texte = FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  // The proxy lists of the same text read back as written, but for the items
  // whose text is ambiguous: no protocol and an address empty or holding "=".
  const TypeProxiesHttp proxies = ProxiesHttpDepuisTexte(texte);
  bool ambigu = false;
  for (const TypeProxyHttp& p : proxies)
    ambigu = ambigu || (p.Protocole.empty() && (p.Adresse.empty() || p.Adresse.find(u'=') != String::npos));
  if (!ambigu && ProxiesHttpDepuisTexte(ProxiesHttpVersTexte(proxies)) != proxies) std::abort();

  TypeUrlDecomposee u;
  if (!u.TrySetUrlComplete(texte)) return 0;
  (void)u.AuthentificationBasique();
  String rebatie;
  if (!u.TryGetUrlComplete(rebatie)) std::abort();
  TypeUrlDecomposee v;
  if (!v.TrySetUrlComplete(rebatie)) std::abort();
  if (v.Https != u.Https || v.NomServeur != u.NomServeur || v.PortTcp != u.PortTcp || v.ParamUrl != u.ParamUrl ||
      v.ExtraInfo != u.ExtraInfo || v.Identifiant != u.Identifiant || v.MotDePasse != u.MotDePasse ||
      v.Protocole != u.Protocole)
    std::abort();
  return 0;
}
