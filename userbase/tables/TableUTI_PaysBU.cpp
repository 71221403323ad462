/*
 * Indexes the countries by unique name and by unique nationality, and answers each lookup by
 * filling the one searched field of a blank key article.
 */
#include "userbase/tables/TableUTI_PaysBU.h"

void TXiPaysBU_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  FIndexNom = CreerIndex(true, {u"Nom"});
  FIndexNationalite = CreerIndex(true, {u"Nationalite"});
}

uint32_t TXiPaysBU_Base::ChercherParNom(const String& ANom) {
  TypePaysBU cle;
  cle.Nom = ANom;
  return FIndexNom->Chercher(cle);
}

uint32_t TXiPaysBU_Base::ChercherParNationalite(const String& ANationalite) {
  TypePaysBU cle;
  cle.Nationalite = ANationalite;
  return FIndexNationalite->Chercher(cle);
}
