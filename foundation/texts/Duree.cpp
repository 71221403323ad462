/*
 * Converts between days and units; 0.5 day at 1440 units per day gives 720.
 */
#include "foundation/texts/Duree.h"

#include "foundation/texts/Mathematique.h"

int64_t DureeEnUnites(TypeDuree ADuree, int32_t AUnitesParJour) {
  return ArrondiEntier(ADuree * AUnitesParJour, rmNearest);
}

void UnitesEnDuree(TypeDuree& ADuree, int32_t AUnitesParJour, double ANombre) { ADuree = ANombre / AUnitesParJour; }
