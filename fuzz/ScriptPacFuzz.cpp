// Feeds arbitrary bytes as a PAC script (up to the first NUL; what follows is
// the URL), evaluated with a short delay and a resolver that stays off the
// network. Nothing may crash, hang or leak; a success reads to a proxy list
// whose items hold no blank, "/" or "@".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/http/ScriptPac.h"

// Each input is evaluated in a heap of its own, as the product does: a script
// may change the built-ins and the helpers, so that one heap for every input
// would let an input change the next. What the process keeps (the helpers'
// compiled form) is made here, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  DefinirResolveurPac([](const std::string& nom) { return nom.size() % 2 ? std::string("10.1.2.3") : std::string(); });
  std::string resultat;
  String erreur;
  EvaluerScriptPac("function FindProxyForURL(url, host) { return 'DIRECT'; }", "http://www.exemple.test/",
                   "www.exemple.test", resultat, erreur, 1000);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string entree(reinterpret_cast<const char*>(data), size);
  const size_t nul = entree.find('\0');
  const std::string script = entree.substr(0, nul);
  const std::string url = nul == std::string::npos ? "http://www.exemple.test/" : entree.substr(nul + 1);
  std::string resultat;
  String erreur;
  if (!EvaluerScriptPac(script, url, "www.exemple.test", resultat, erreur, 50)) {
    if (erreur.empty()) std::abort();
    return 0;
  }
  const String proxies = ProxiesDepuisResultatPac(resultat);
  for (char16_t c : proxies)
    if (c == u' ' || c == u'/' || c == u'@' || c < 0x20) std::abort();
  return 0;
}
