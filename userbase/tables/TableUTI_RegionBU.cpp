/*
 * Indexes the regions by unique name and finds one through a key article holding just that name.
 */
#include "userbase/tables/TableUTI_RegionBU.h"

void TXiRegionBU_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  FIndexNom = CreerIndex(true, {u"Nom"});
}

uint32_t TXiRegionBU_Base::ChercherParNom(const String& ANom) {
  TypeRegionBU cle;
  cle.Nom = ANom;
  return FIndexNom->Chercher(cle);
}
