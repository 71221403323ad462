// Feeds arbitrary bytes to the user-base manager's reader of a base handed
// over as a stream (see FluxBaseUTICommun.h): reading alone, so that an
// input touches the reading code only; `fuzz_FluxBaseUTIAllerRetour` writes
// what was read again and reads it back.
#include "fuzz/FluxBaseUTICommun.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const int r = InitialiserFuzzFluxBaseUTI();
  for (size_t jeu = 0; jeu < 2; ++jeu) JeuDeLecteurs<TLecteurFlux, 1>(jeu);
  return r;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (!EntreeFluxValable(donnees, taille)) return 0;
  const std::vector<uint8_t> octets = FluxDeLEntree(donnees, taille);
  // One manager and its base for sealed streams (keeping its blocks), one
  // for whole ones, put back after each input.
  const size_t jeu = JeuDeLEntreeFlux(donnees);
  TraiterAvecRemiseSeul<TLecteurFlux>(
      [&](TLecteurFlux& ALecteur) {
        ALecteur.GarderVersion = jeu != 0;
        return LireFluxSeul(ALecteur, octets);
      },
      jeu);
  return 0;
}
