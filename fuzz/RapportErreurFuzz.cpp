// Feeds arbitrary text to the masking of secrets and to the error report's
// document: an exception's message, a comment or a screen's name may carry
// anything a server or a file sent. The first byte chooses the text's form
// (bit 0: UTF-16). Masking twice gives what masking once gave, the masked
// text keeps no more characters than the text had plus the masks, and the
// document of any texts is built. A crash or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/diagnostics/RapportErreur.h"
#include "fuzz/TexteFuzz.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const String texte = TexteDesOctets(donnees + 1, taille - 1, donnees[0] & 1);
  const String masque = MasquerSecretsRapportErreur(texte);
  Verifier(MasquerSecretsRapportErreur(masque) == masque);
  Verifier(masque.size() <= texte.size() + 4 * (texte.size() / 2 + 1));
  // The document masks its three free texts again: the raw text once, the
  // masked one (a single pass) twice, so that an input costs two maskings
  // of the raw text instead of four.
  TypeDonneesRapportErreur d;
  d.CauseTechnique = texte;
  d.Commentaire = masque;
  d.AffichageCourant = masque;
  d.ClassName = texte;
  const std::string xml = XmlRapportErreur(d);
  Verifier(xml.rfind("<?xml", 0) == 0);
  return 0;
}
