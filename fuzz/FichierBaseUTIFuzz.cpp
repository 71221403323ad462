// Feeds arbitrary bytes to the reader of user-base files, in every layout
// version (see FichierBaseUTICommun.h): reading alone, so that an input
// touches the reading code only; `fuzz_FichierBaseUTIAllerRetour` writes
// what was read again and reads it back.
#include "fuzz/FichierBaseUTICommun.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return InitialiserFuzzFichierBaseUTI(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const std::vector<uint8_t> fichier = FichierDeLEntree(donnees, taille);
  // One base for every input, put back after each.
  TraiterAvecRemiseSeul<TBaseFuzz>([&](TBaseFuzz& ALecteur) { return LireFichier(ALecteur, fichier); });
  return 0;
}
