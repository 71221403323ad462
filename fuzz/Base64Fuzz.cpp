// Feeds arbitrary text to the Base64 decoder (bytes carried in XML documents,
// web bodies and settings files). The first byte chooses the text's form
// (bit 0: UTF-16). A text is either refused (false, and "Données Base64
// incorrectes" from the raising reader) or decoded; decoded bytes, encoded
// again, decode to the same bytes, and any bytes survive the way back. A
// crash, another exception or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/TexteFuzz.h"
#include "platform/core/Exception.h"
#include "serialisation/documents/CodageBase64.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const String texte = TexteDesOctets(donnees + 1, taille - 1, donnees[0] & 1);
  std::vector<uint8_t> octets;
  const bool lu = EssayerDecoderBase64(texte, octets);
  try {
    Verifier(DecoderBase64(texte) == octets && lu);
  } catch (const Exception&) {
    Verifier(!lu);
  }
  if (lu) {
    std::vector<uint8_t> relus;
    Verifier(EssayerDecoderBase64(EncoderBase64(octets), relus) && relus == octets);
  }
  const std::vector<uint8_t> bruts(donnees + 1, donnees + taille);
  Verifier(DecoderBase64(EncoderBase64(bruts)) == bruts);
  return 0;
}
