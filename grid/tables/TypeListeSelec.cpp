/*
 * Resets the display options of a grouping row, then fills them from its level and whether it is
 * unfolded.
 */
#include "grid/tables/TypeListeSelec.h"

void TypeOptionsAffichageCumul::Initialiser() {
  *this = TypeOptionsAffichageCumul{};
  FAvecCouleurs = true;
  FCustomColIndex = -1;
}

void TypeOptionsAffichageCumul::InitCumulLigne(bool AEstDeploye, bool APersonnaliser, int32_t ANiveau,
                                               int32_t ANiveauMax) {
  // Clears whatever an earlier row left, its buttons included.
  Initialiser();
  FEstUnCumul = true;
  FGenreCumul = APersonnaliser ? dcLigneCustom : dcLigne;
  FNiveau = ANiveau;
  FNiveauMax = ANiveauMax;
  FEstDeploye = AEstDeploye;
  FPropagerCoche = true;
  FEstCheckCumul = true;
}
