// Feeds arbitrary bytes as the body of a token endpoint's "200" JSON reply to
// the reading of the OAuth refresh. It never raises; a reply it accepts
// leaves a non-empty access token (the undefined-behaviour sanitizer watches
// the deadline's arithmetic); a reply it refuses leaves the refresh token as
// it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "internet/oauth/ServiceNorvaneActualisationJetonsOAuthSmtp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TypeConfigOAuthSmtp config;
  config.JetonActualisation = TypeMotDePasseChiffre::Create(u"avant");
  config.InitialiserValeursChiffrees();
  const TBytes reponse(data, data + size);
  bool accepte = false;
  try {
    accepte = InterpreterReponseJetons(reponse, u"200", u"application/json; charset=utf-8", config);
  } catch (...) {
    std::abort();
  }
  if (accepte) {
    if (config.JetonAcces.GetValeur().empty() || !config.AvecJetons) std::abort();
  } else if (config.JetonActualisation.GetValeur() != u"avant") {
    std::abort();
  }
  return 0;
}
