// Feeds arbitrary bytes as the maker's site's answer to a call-back or forum
// request. Reading never raises; only an answer whose root is "erreur" has a
// code or a message, only a "login" answer an address; the error text of any
// code and message is made without raising.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "assistance/requests/AccesSiteClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TypeReponseAccesSiteClient r;
  try {
    r = LireReponseAccesSiteClient(TBytes(data, data + size));
    TexteErreurAccesSiteClient(r.Code, r.Message);
  } catch (...) {
    std::abort();
  }
  if (r.Genre != grascLogin && !r.Url.empty()) std::abort();
  if (r.Genre != grascErreur && (!r.Code.empty() || !r.Message.empty())) std::abort();
  return 0;
}
