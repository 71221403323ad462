/*
 * Orders the sub-families by family, then name: a name may recur in another family, and one
 * family's list is read on the first field alone.
 */
#include "userbase/tables/TableUTI_SousFamilleBU.h"

void TXiSousFamilleBU_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  FIndexFamilleNom = CreerIndex(true, {u"NumeroFamille", u"Nom"});
  FIndexGUID = CreerIndex(true, {u"GUID"});
}

void TXiSousFamilleBU_Base::DeclarerReferencesTable() { DeclarerReferences(u"NumeroFamille", FFamilles, false); }

std::vector<uint32_t> TXiSousFamilleBU_Base::ListerSousFamilles(uint32_t ANumeroFamille) {
  TypeSousFamilleBU cle;
  cle.NumeroFamille = ANumeroFamille;
  return FIndexFamilleNom->GetNumeros(cle, 1);
}
