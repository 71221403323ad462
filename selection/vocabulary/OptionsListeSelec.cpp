/*
 * Tells from a list's options whether check boxes alone choose its rows, adjusts the options to
 * match, and compares cell coordinates.
 */
#include "selection/vocabulary/OptionsListeSelec.h"

bool EstListeCochesPure(TypeOptionsListeSelec AOptions) {
  return AOptions.Contains(cSelecAvecCheck) && (AOptions * cOptionsSelecAvecCurseur).Empty();
}

bool AvecCurseurSelection(TypeOptionsListeSelec AOptions) { return !EstListeCochesPure(AOptions); }

TypeOptionsListeSelec NormaliserOptionsListeSelec(TypeOptionsListeSelec AOptions) {
  // Normalising twice changes nothing more, since neither option altered here takes part in the
  // test.
  if (EstListeCochesPure(AOptions)) {
    AOptions.Include(cSelecSansColorierSelection);
    AOptions.Exclude(cSelecAvecMultiSelection);
  }
  return AOptions;
}

int32_t ComparerCoordListeSelec(const TypeCoordListeSelec& A, const TypeCoordListeSelec& B) {
  return TComparerObjetsParRefs<TypeCoordListeSelec>::Default()->Compare(A, B);
}
