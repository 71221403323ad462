/*
 * Answers display texts about a user from the user's stored article. Each query first resolves the
 * number to the article, then returns a field, deciphers one, or follows a place number into the
 * town, region or country table. A missing table or article at either step ends in empty text.
 */
#include "userbase/queries/RequetesVisu_Utilisateur.h"

namespace {
// Shared by the place tables, whose articles all have a Nom; the article type must be given
// explicitly, the table type is deduced.
template <class T, class TTable>
String NomArticle(TTable* ATable, uint32_t ANumero) {
  const T* article;
  return ATable && ATable->TryGetArticlePtr(ANumero, article) ? article->Nom : String();
}
}  // namespace

const TypeUtilisateur* TRequetesVisuUtilisateur::Utilisateur(uint32_t ANumero) const {
  // Null from the start, so that an absent table also answers null, which the callers test.
  const TypeUtilisateur* u = nullptr;
  if (FUtilisateurs) FUtilisateurs->TryGetArticlePtr(ANumero, u);
  return u;
}

// The member pointer selects which enciphered field to read, so the address lines and the postal
// code share one path.
String TRequetesVisuUtilisateur::Dechiffrer(uint32_t ANumero, TypeChaineChiffree TypeUtilisateur::*AChamp) {
  const TypeUtilisateur* u = Utilisateur(ANumero);
  return u ? DechiffrerChaine(u->*AChamp) : String();
}

String TRequetesVisuUtilisateur::GetAdresse1(uint32_t ANumero) { return Dechiffrer(ANumero, &TypeUtilisateur::Adresse1); }
String TRequetesVisuUtilisateur::GetAdresse2(uint32_t ANumero) { return Dechiffrer(ANumero, &TypeUtilisateur::Adresse2); }
String TRequetesVisuUtilisateur::GetAdresse3(uint32_t ANumero) { return Dechiffrer(ANumero, &TypeUtilisateur::Adresse3); }
String TRequetesVisuUtilisateur::GetAdresse4(uint32_t ANumero) { return Dechiffrer(ANumero, &TypeUtilisateur::Adresse4); }
String TRequetesVisuUtilisateur::GetCodePostal(uint32_t ANumero) {
  return Dechiffrer(ANumero, &TypeUtilisateur::CodePostal);
}

String TRequetesVisuUtilisateur::GetNomVille(uint32_t ANumero) {
  const TypeUtilisateur* u = Utilisateur(ANumero);
  return u ? NomArticle<TypeVilleBU>(FVilles, u->NumeroVille) : String();
}

String TRequetesVisuUtilisateur::GetNomRegion(uint32_t ANumero) {
  const TypeUtilisateur* u = Utilisateur(ANumero);
  return u ? NomArticle<TypeRegionBU>(FRegions, u->NumeroRegion) : String();
}

String TRequetesVisuUtilisateur::GetNomPays(uint32_t ANumero) {
  const TypeUtilisateur* u = Utilisateur(ANumero);
  return u ? NomArticle<TypePaysBU>(FPays, u->NumeroPays) : String();
}

String TRequetesVisuUtilisateur::GetCivilite(uint32_t ANumero) {
  const TypeUtilisateur* u = Utilisateur(ANumero);
  return u ? u->Civilite : String();
}

// Only the first name is passed as a list, and the third argument stays empty.
String TRequetesVisuUtilisateur::GetNomComplet(uint32_t ANumero, TypeFormatIdentite AFormat) {
  const TypeUtilisateur* u = Utilisateur(ANumero);
  return u ? ComposerIdentite(u->Nom, {u->Prenom}, u"", u->Civilite, AFormat) : String();
}
