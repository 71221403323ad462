// Feeds arbitrary lines to the reader of the colour dialog's custom colours
// ("ColorA=00FF00FF" lines kept in settings). The first byte chooses the
// text's form (bit 0: UTF-16); the text is cut into lines at line feeds. The
// reader never raises; it fills at most 16 slots, never twice the same
// colour, the empty ones white; what it reads, written again and read back,
// gives the same slots. A crash, an exception or a sanitizer report is a
// finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/pickers/NVColorDialog.h"
#include "fuzz/TexteFuzz.h"

namespace {

void VerifierCouleurs(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const String texte = TexteDesOctets(donnees + 1, taille - 1, donnees[0] & 1);
  TStringList lignes;
  size_t debut = 0;
  while (debut <= texte.size()) {
    const size_t fin = std::min(texte.find(u'\n', debut), texte.size());
    lignes.Add(StringView(texte).substr(debut, fin - debut));
    debut = fin + 1;
  }
  const TCouleursPerso lues = LireCouleursPersonnalisees(lignes);
  for (size_t i = 0; i < lues.size(); ++i)
    for (size_t j = i + 1; j < lues.size(); ++j)
      VerifierCouleurs(lues[i] != lues[j] || lues[i] == kCouleurPersoVide);
  TStringList ecrites;
  EcrireCouleursPersonnalisees(lues, ecrites);
  VerifierCouleurs(ecrites.Count() == kNbCouleursPerso);
  const TCouleursPerso relues = LireCouleursPersonnalisees(ecrites);
  // Written again, the filled slots come back in order, the empty ones white.
  TCouleursPerso tassees;
  tassees.fill(kCouleurPersoVide);
  size_t n = 0;
  for (forms::TColor c : lues)
    if (c != kCouleurPersoVide) tassees[n++] = c;
  VerifierCouleurs(relues == tassees);
  return 0;
}
