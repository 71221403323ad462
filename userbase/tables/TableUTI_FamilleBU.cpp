/*
 * Keeps families unique by GUID and by name, and lists those of one kind by walking the whole name
 * index, which gives the name order.
 */
#include "userbase/tables/TableUTI_FamilleBU.h"

void TXiFamilleBU_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  FIndexGUID = CreerIndex(true, {u"GUID"});
  FIndexNom = CreerIndex(true, {u"Nom"});
}

std::vector<uint32_t> TXiFamilleBU_Base::ListerFamillesDuGenre(TypeGenreFamilleBU AGenre) {
  std::vector<uint32_t> familles;
  for (uint32_t numero : FIndexNom->GetNumeros())
    if (GetArticle(numero).GenresFamilles.Contains(AGenre)) familles.push_back(numero);
  return familles;
}
