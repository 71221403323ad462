/*
 * Maps external identifiers to users and back through two unique indexes. One starts with the
 * source and identifier, the other with the user, so user 7 may have one LDAP and one SAML
 * identifier, but not two SAML ones.
 */
#include "userbase/tables/TableUTI_IdSourceIdentifiant.h"

#include "userbase/tables/ComparateurLoginIndex.h"

void TXiIdSourceIdentifiant_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  // Set before the indexes are created, so that the one on `Identifiant` is built with the login
  // comparison already in place.
  AffecterComparateurLogin(*this, u"Identifiant");
  FIndexIdentifiant = CreerIndex(true, {u"SourceIdentifiant", u"Identifiant"});
  FIndexUtilisateur = CreerIndex(true, {u"NumeroUtilisateur", u"SourceIdentifiant"});
}

void TXiIdSourceIdentifiant_Base::DeclarerReferencesTable() {
  DeclarerReferences(u"NumeroUtilisateur", FUtilisateurs, false);
}

uint32_t TXiIdSourceIdentifiant_Base::ChercherParIdentifiant(TypeSrcIdentifiant ASource,
                                                             const TypeLoginChiffre& AIdentifiant) {
  TypeIdSourceIdentifiant cle;
  cle.SourceIdentifiant = ASource;
  cle.Identifiant = AIdentifiant;
  return FIndexIdentifiant->Chercher(cle);
}

uint32_t TXiIdSourceIdentifiant_Base::ChercherParUtilisateur(uint32_t ANumeroUtilisateur, TypeSrcIdentifiant ASource) {
  TypeIdSourceIdentifiant cle;
  cle.NumeroUtilisateur = ANumeroUtilisateur;
  cle.SourceIdentifiant = ASource;
  return FIndexUtilisateur->Chercher(cle);
}

uint32_t TXiIdSourceIdentifiant_Base::UtilisateurDeIdentifiant(TypeSrcIdentifiant ASource,
                                                               const TypeLoginChiffre& AIdentifiant) {
  const TypeIdSourceIdentifiant* article;
  // A failed search gives 0, which matches no article, so the lookup fails too and 0 is returned.
  return TryGetArticlePtr(ChercherParIdentifiant(ASource, AIdentifiant), article) ? article->NumeroUtilisateur : 0;
}
