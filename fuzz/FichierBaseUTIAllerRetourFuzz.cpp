// Feeds arbitrary bytes to the reader of user-base files, in every layout
// version (see FichierBaseUTICommun.h), and checks the way back: a file of
// the current version read without any error must come out the same (the
// article count of every table) when written again and read back.
#include "fuzz/FichierBaseUTICommun.h"

namespace {

// Reads the file, then, a file of the current version read without any
// error, writes it again and reads it back: the same article counts.
TIssue LireEcrireRelire(TBaseFuzz& ALecteur, TBaseFuzz& ARelue, const std::vector<uint8_t>& AFichier) {
  TIssue issue = LireFichier(ALecteur, AFichier);
  if (issue.Etape < 2) return issue;

  // The way back.
  TFluxMemoire flux;
  TBinaryFormatter cible(TEncoding::UTF8(), &flux, false);
  try {
    ALecteur.Base->GetFichierNetBase()->Ecrire(cible.CommeIFormatter(), SCC_CertificatActuel, 0.0, false, false,
                                               false, nullptr, false);
  } catch (const EExceptionEcritureFichier&) {
    return issue;
  }
  issue.Etape = 3;
  RefPtr<IResultat> resultatRelu;
  const std::vector<uint8_t> ecrit = flux.Octets();
  if (!Lire(ARelue.Base, ecrit.data(), ecrit.size(), resultatRelu)) std::abort();
  if (Comptes(ARelue.Base.Base) != issue.Comptes) std::abort();
  return issue;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const int r = InitialiserFuzzFichierBaseUTI();
  for (size_t jeu = 0; jeu <= VersionsUTI().size(); ++jeu) JeuDeLecteurs<TBaseFuzz, 2>(jeu);
  return r;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const std::vector<uint8_t> fichier = FichierDeLEntree(donnees, taille);
  // Two bases per version of a sealed header, two for whole files, put back
  // after each input; the reader of a sealed header keeps the blocks of its
  // version, the one that reads back those of the current version.
  const size_t jeu = JeuDeLEntree(donnees, taille);
  TraiterAvecRemise<TBaseFuzz>(
      [&](TBaseFuzz& ALecteur, TBaseFuzz& ARelue) {
        ALecteur.GarderVersion = jeu != 0;
        ARelue.GarderVersion = true;
        return LireEcrireRelire(ALecteur, ARelue, fichier);
      },
      jeu);
  return 0;
}
