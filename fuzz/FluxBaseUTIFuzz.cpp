// Feeds arbitrary bytes to the user-base manager's reader of a base handed
// over as a stream (see FluxBaseUTICommun.h): reading alone, so that an
// input touches the reading code only; `fuzz_FluxBaseUTIAllerRetour` writes
// what was read again and reads it back.
#include "fuzz/FluxBaseUTICommun.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return InitialiserFuzzFluxBaseUTI(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (!EntreeFluxValable(donnees, taille)) return 0;
  const std::vector<uint8_t> octets = FluxDeLEntree(donnees, taille);
  // One manager and its base for every input, put back after each.
  TraiterAvecRemiseSeul<TLecteurFlux>([&](TLecteurFlux& ALecteur) { return LireFluxSeul(ALecteur, octets); });
  return 0;
}
