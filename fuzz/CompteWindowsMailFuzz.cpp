// Feeds arbitrary bytes as the content of a Windows Mail account file
// ("*.oeaccount") to the reading of the registry strategies' last source.
// Content that is no XML document is refused with EConvertError; any other
// content reads without raising, into a port and a login that hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "internet/mailsettings/StrategiesParametresSMTPRegistre.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TypeInfoExpediteurSmtp identite = TypeInfoExpediteurSmtp::ParDefaut();
  TypeConfigSmtp config = TypeParametresSmtp::ParDefaut().ConfigSmtp;
  try {
    LireCompteWindowsMail(data, size, identite, config);
  } catch (const EConvertError&) {
    return 0;
  } catch (...) {
    std::abort();
  }
  config.Identifiant.GetValeur();
  if (config.AvecAuthentification && config.GenreAuthentification != gasIdentifiantMotDePasse) std::abort();
  return 0;
}
