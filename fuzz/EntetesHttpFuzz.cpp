// Feeds arbitrary bytes, cut at line feeds, to the reader of HTTP reply
// headers, as a server or a proxy would send them, then asks it everything a
// request asks. Nothing may crash or leak; a header found by name is one the
// raw block shows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/http/EntetesHttp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view reste(reinterpret_cast<const char*>(data), size);
  TEntetesHttpRecus entetes;
  entetes.Tunnel = size > 0 && (data[0] & 1);
  while (!reste.empty()) {
    const size_t fin = reste.find('\n');
    const std::string_view ligne = reste.substr(0, fin == std::string_view::npos ? reste.size() : fin + 1);
    entetes.AjouterLigne(ligne);
    reste.remove_prefix(ligne.size());
  }
  const String brut = entetes.Brut();
  if (entetes.Statut < 0 || entetes.Statut > 999) std::abort();
  for (const auto& [nom, valeur] : entetes.Entetes) {
    String v;
    if (!entetes.Valeur(nom, 0, v)) std::abort();
    if (brut.find(FromLatin1(nom) + u": ") == String::npos) std::abort();
  }
  DWORD supportes = 0, premier = 0;
  bool proxy = false;
  if (entetes.SchemasAuthentification(supportes, premier, proxy) && (premier == 0 || !(supportes & premier)))
    std::abort();
  return 0;
}
