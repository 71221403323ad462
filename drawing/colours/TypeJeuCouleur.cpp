/*
 * Holds the six further colour sets in a constant table and hands out copies, loading each name
 * from its resource string at the time of the request.
 */
#include "drawing/colours/TypeJeuCouleur.h"

#include "platform/core/ResString.h"

namespace {

NV_RESOURCESTRING(SJeuCouleurBordeaux, u"Bordeaux");
NV_RESOURCESTRING(SJeuCouleurVert, u"Vert");
NV_RESOURCESTRING(SJeuCouleurBleuSupplementaire, u"Bleu");
NV_RESOURCESTRING(SJeuCouleurTurquoise, u"Turquoise");
NV_RESOURCESTRING(SJeuCouleurJaune, u"Jaune");
NV_RESOURCESTRING(SJeuCouleurViolet, u"Violet");

// The name is kept as the address of its resource string and is required in each row, since it is
// dereferenced without a test.
struct JeuSupplementaire {
  int32_t claire, moyen, foncee, sombre;
  const ResString* nom;
};

// Rows are found by their TypeJeuSupplementaire value, so a new set must take the same place here
// and in the enumeration.
const JeuSupplementaire kJeux[] = {
    {0xDBD5ED, 0x5F33B9, 0x412272, 0x271646, &SJeuCouleurBordeaux}, {0xE1EFCA, 0x558600, 0x345700, 0x253E00, &SJeuCouleurVert},
    {0xFCE7C7, 0xD5780E, 0x7B4B00, 0x543300, &SJeuCouleurBleuSupplementaire}, {0xECEBB4, 0x888408, 0x504E0B, 0x322F06, &SJeuCouleurTurquoise},
    {0x9CD8FF, 0x0099FF, 0x002E4D, 0x001929, &SJeuCouleurJaune},      {0xFFDBEB, 0xC75E93, 0x7F1B4A, 0x5D1337, &SJeuCouleurViolet},
};

}  // namespace

TJeuxCouleurs JeuCouleursSupplementaire(TypeJeuSupplementaire jeu) {
  // No range check: the value must be a declared enumerator.
  const JeuSupplementaire& j = kJeux[static_cast<int>(jeu)];
  TJeuxCouleurs r;
  r.CouleurClaire = j.claire;
  r.CouleurMoyen = j.moyen;
  r.CouleurFoncee = j.foncee;
  r.CouleurSombre = j.sombre;
  r.Nom = LoadResString(*j.nom);
  return r;
}

TNVJeuxCouleursArr JeuxCouleursSupplementaires() {
  TNVJeuxCouleursArr r;
  // jsViolet marks the end of the table; a set added after it needs this bound moved.
  for (int i = 0; i <= static_cast<int>(jsViolet); ++i)
    r.push_back(JeuCouleursSupplementaire(static_cast<TypeJeuSupplementaire>(i)));
  return r;
}
