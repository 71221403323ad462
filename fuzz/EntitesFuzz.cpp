// Feeds arbitrary text to the readers of character references ("&name;",
// "&#...;") of XML and HTML texts. The first byte chooses the text's form
// (bit 0: UTF-16), the table (bit 1: HTML) and whether references of ASCII
// characters stay (bit 2). A text is either decoded or refused with the
// system's own error (an `Exception`); anything else that escapes is a
// finding. Decoded text, escaped for XML, unescapes to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/texts/EntitesSgml.h"
#include "fuzz/TexteFuzz.h"
#include "platform/core/Exception.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  static const TEntitesXml xml;
  const uint8_t choix = donnees[0];
  const String texte = TexteDesOctets(donnees + 1, taille - 1, choix & 1);
  const TEntitesSgml& table = choix & 2 ? static_cast<const TEntitesSgml&>(EntitesHtmlParDefaut()) : xml;
  for (bool guillemets : {false, true}) (void)DesechapperXml(texte, guillemets);
  String decode;
  try {
    decode = DecoderEntites(texte, table, choix & 4);
  } catch (const Exception&) {
    // Unknown or unterminated references: the reader's own errors.
    return 0;
  }
  for (bool guillemets : {false, true}) Verifier(DesechapperXml(EchapperXml(decode, guillemets), guillemets) == decode);
  return 0;
}
