// Feeds arbitrary bytes to the tagged binary property file reader. Every input
// must end in a tree or in one of the system's own errors (an `Exception`):
// anything else that escapes (a crash, std::bad_alloc, a sanitizer report, a
// leak) is a finding. A tree that was read must survive the way back: written,
// read again and written again, it gives the same bytes, and every value it
// enumerates is found again by its path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/texts/Flux.h"
#include "platform/core/Exception.h"
#include "serialisation/documents/SauvegardeurTLV.h"

namespace {

TBytes Ecrire(TProprietes& p) {
  TBytesStream flux;
  TSauvegardeurTLV::EcrireTLV(&p, &flux);
  return flux.Bytes();
}

// Equality, NaN included: the value equality of trees calls NaN unequal to itself.
bool MemeValeur(const TProprietes::TypeValeurProp& a, const TProprietes::TypeValeurProp& b) {
  if (a.TypeProp == b.TypeProp && a.TypeProp == TProprietes::tvDouble)
    return std::memcmp(&a.VDouble, &b.VDouble, sizeof(double)) == 0;
  if (a.TypeProp == b.TypeProp && a.TypeProp == TProprietes::tvTDateTime)
    return std::memcmp(&a.VTDateTime.Value, &b.VTDateTime.Value, sizeof(double)) == 0;
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  TProprietes arbre;
  try {
    TBytesStream flux(TBytes(donnees, donnees + taille));
    TSauvegardeurTLV::LireTLV(&arbre, &flux);
  } catch (const Exception&) {
    // The reader's own errors are the expected end of bad input.
    return 0;
  }

  for (const auto& couple : arbre)
    if (!MemeValeur(arbre.GetAvecException(couple.PathProp), couple.ValeurProp)) std::abort();

  TBytes premier = Ecrire(arbre);
  TProprietes relu;
  TBytesStream flux(premier);
  if (TSauvegardeurTLV::LireTLV(&relu, &flux) != 0) std::abort();  // nothing unknown was written
  if (flux.Position() != flux.Size()) std::abort();
  if (Ecrire(relu) != premier) std::abort();
  return 0;
}
