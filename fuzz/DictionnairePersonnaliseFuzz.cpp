// The custom dictionaries' word lists: any bytes give lines and an encoding;
// the lines written again in that encoding read back the same, in the same
// encoding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "controls/spelling/FichierDictionnaire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TypeEncodageDic encodage = edUtf8;
  const std::vector<String> lignes =
      LireLignesDictionnaire(std::string_view(reinterpret_cast<const char*>(data), size), encodage);
  const std::string octets = EcrireLignesDictionnaire(lignes, encodage);
  TypeEncodageDic encore = edUtf8;
  if (LireLignesDictionnaire(octets, encore) != lignes || encore != encodage) std::abort();
  return 0;
}
