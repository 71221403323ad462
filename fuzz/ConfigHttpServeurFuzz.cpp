// Feeds arbitrary bytes to the reader of the HTTP server's configuration
// store (its file's content). What reads must write back to a text that reads
// again to the same content; nothing may crash or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/http/HttpServerApi.h"

namespace {

bool Memes(const TContenuConfigHttp& a, const TContenuConfigHttp& b) {
  if (a.Reservations.size() != b.Reservations.size() || a.Liaisons.size() != b.Liaisons.size()) return false;
  for (size_t i = 0; i < a.Reservations.size(); ++i)
    if (a.Reservations[i].UrlPrefix != b.Reservations[i].UrlPrefix ||
        a.Reservations[i].StringSecurityDescriptor != b.Reservations[i].StringSecurityDescriptor)
      return false;
  for (size_t i = 0; i < a.Liaisons.size(); ++i) {
    const auto& x = a.Liaisons[i];
    const auto& y = b.Liaisons[i];
    if (x.Sni != y.Sni || x.Liaison.Adresse != y.Liaison.Adresse || x.Liaison.HostName != y.Liaison.HostName ||
        x.Liaison.HashLength != y.Liaison.HashLength || x.Liaison.Hash != y.Liaison.Hash ||
        std::memcmp(&x.Liaison.AppId, &y.Liaison.AppId, sizeof(GUID)) != 0 || x.Liaison.StoreName != y.Liaison.StoreName)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TContenuConfigHttp contenu;
  const DWORD r = LireContenuConfigHttp(std::string_view(reinterpret_cast<const char*>(data), size), contenu);
  if (r != ERROR_SUCCESS) {
    if (r != ERROR_INVALID_DATA || !contenu.Reservations.empty() || !contenu.Liaisons.empty()) std::abort();
    return 0;
  }
  for (const auto& l : contenu.Liaisons)
    if (l.Liaison.HashLength > 20) std::abort();
  const std::string texte = EcrireContenuConfigHttp(contenu);
  TContenuConfigHttp relu;
  if (LireContenuConfigHttp(texte, relu) != ERROR_SUCCESS || !Memes(contenu, relu)) std::abort();
  return 0;
}
