/*
 * Indexes towns by name and searches that index, which exists only once ApresConstruction has run.
 */
#include "userbase/tables/TableUTI_VilleBU.h"

void TXiVilleBU_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  FIndexNom = CreerIndex(true, {u"Nom"});
}

uint32_t TXiVilleBU_Base::ChercherParNom(const String& ANom) {
  TypeVilleBU cle;
  cle.Nom = ANom;
  return FIndexNom->Chercher(cle);
}
