// Feeds arbitrary bytes to the reader of user-base files, in every layout
// version (see FichierBaseUTICommun.h): reading alone, so that an input
// touches the reading code only; `fuzz_FichierBaseUTIAllerRetour` writes
// what was read again and reads it back.
#include "fuzz/FichierBaseUTICommun.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const int r = InitialiserFuzzFichierBaseUTI();
  for (size_t jeu = 0; jeu <= VersionsUTI().size(); ++jeu) JeuDeLecteurs<TBaseFuzz, 1>(jeu);
  return r;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const std::vector<uint8_t> fichier = FichierDeLEntree(donnees, taille);
  // One base per version of a sealed header (keeping its blocks), one for
  // whole files, put back after each input.
  const size_t jeu = JeuDeLEntree(donnees, taille);
  TraiterAvecRemiseSeul<TBaseFuzz>(
      [&](TBaseFuzz& ALecteur) {
        ALecteur.GarderVersion = jeu != 0;
        return LireFichier(ALecteur, fichier);
      },
      jeu);
  return 0;
}
