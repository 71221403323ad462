/*
 * Turns family and sub-family numbers into display names, answering empty text when the table is
 * absent or the number unknown.
 */
#include "userbase/queries/RequetesVisu_FamilleBU.h"

String TRequetesVisuFamilleBU::GetNomFamille(uint32_t ANumero) const {
  const TypeFamilleBU* famille;
  // The pointer starts uninitialised and is read only after a successful look-up.
  return FFamilles && FFamilles->TryGetArticlePtr(ANumero, famille) ? famille->Nom : String();
}

String TRequetesVisuFamilleBU::GetNomSousFamille(uint32_t ANumero) const {
  const TypeSousFamilleBU* sousFamille;
  return FSousFamilles && FSousFamilles->TryGetArticlePtr(ANumero, sousFamille) ? sousFamille->Nom : String();
}

String TRequetesVisuFamilleBU::GetNomsSousFamilles(std::span<const uint32_t> ANumeros) const {
  if (!FSousFamilles) return {};
  String texte;
  bool premier = true;
  // The index does the ordering; names A and B give "A, B", with no separator before the first.
  for (uint32_t numero : FSousFamilles->IndexFamilleNom()->TrierNumeros(ANumeros, false)) {
    if (!premier) texte += u", ";
    texte += GetNomSousFamille(numero);
    premier = false;
  }
  return texte;
}
