// Feeds arbitrary bytes as a stored report's options (a property tree in
// its tagged binary file) to the readers of the print options: the
// report's, a printable's and every target's, and the report itself with
// one printable (its "OptionsRapport" and "Imprimable1" entries). Every
// input ends in the options read or in the system's own error (an
// `Exception`: a missing entry, a value of another type); anything else (a
// crash, another exception, a sanitizer report, a leak) is a finding. What
// was read, written again and read into fresh objects, comes out the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/texts/Flux.h"
#include "platform/core/Exception.h"
#include "printing/engine/OptionsImpression.h"
#include "serialisation/documents/Proprietes.h"
#include "serialisation/documents/SauvegardeurTLV.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

TBytes Octets(TProprietes& p) {
  TBytesStream flux;
  TSauvegardeurTLV::EcrireTLV(&p, &flux);
  return flux.Bytes();
}

// Reads `arbre` into a fresh T; when accepted, what it writes reads again
// into another fresh T that writes the same bytes.
template <class T>
void Relire(TProprietes* arbre) {
  T lu;
  try {
    lu.LireProps(arbre);
  } catch (const Exception&) {
    return;
  }
  TProprietes ecrit;
  lu.EcrireProps(&ecrit);
  T relu;
  relu.LireProps(&ecrit);
  TProprietes reecrit;
  relu.EcrireProps(&reecrit);
  Verifier(Octets(ecrit) == Octets(reecrit));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  TProprietes arbre;
  try {
    TBytesStream flux(TBytes(donnees, donnees + taille));
    TSauvegardeurTLV::LireTLV(&arbre, &flux);
  } catch (const Exception&) {
    return 0;
  }
  TProprietes* options = &arbre;
  try {
    if (arbre.ProprieteExiste(u"OptionsRapport")) options = arbre.GetAvecException(u"OptionsRapport").AsProprietes();
  } catch (const Exception&) {
  }
  Relire<TOptionsRapport>(options);
  TProprietes* imprimable = &arbre;
  try {
    if (arbre.ProprieteExiste(u"Imprimable1.OptionsImprimable"))
      imprimable = arbre.GetAvecException(u"Imprimable1.OptionsImprimable").AsProprietes();
  } catch (const Exception&) {
  }
  Relire<TOptionsImprimable>(imprimable);
  Relire<TOptionsCibleImage>(&arbre);
  Relire<TOptionsCiblePDF>(&arbre);
  Relire<TOptionsCibleMaileva>(&arbre);
  return 0;
}
