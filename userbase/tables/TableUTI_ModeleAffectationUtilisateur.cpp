/*
 * Holds the group each user gets in a data server model, one per user and model, and lists a
 * model's groups and users. Both listings start from ListerAffectationsModele and filter or gather
 * its rows in memory.
 */
#include "userbase/tables/TableUTI_ModeleAffectationUtilisateur.h"

#include "foundation/containers/GenericsEnsemble.h"

void TXiModeleAffectationUtilisateur_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  FIndexModeleUtilisateur = CreerIndex(true, {u"NumeroModeleServeurDonnees", u"NumeroUtilisateur"});
  FIndexGroupe = CreerIndex(false, {u"NumeroGroupeUtilisateurs"});
  FIndexUtilisateur = CreerIndex(false, {u"NumeroUtilisateur"});
}

void TXiModeleAffectationUtilisateur_Base::DeclarerReferencesTable() {
  DeclarerReferences(u"NumeroGroupeUtilisateurs", FGroupes, false);
  DeclarerReferences(u"NumeroModeleServeurDonnees", FModeles, false);
  DeclarerReferences(u"NumeroUtilisateur", FUtilisateurs, false);
}

std::vector<uint32_t> TXiModeleAffectationUtilisateur_Base::ListerAffectationsModele(uint32_t ANumeroModele) {
  TypeModeleAffectationUtilisateur cle;
  cle.NumeroModeleServeurDonnees = ANumeroModele;
  // Only the first column, the model, is matched; the user left unset in the key plays no part.
  return FIndexModeleUtilisateur->GetNumeros(cle, 1);
}

std::vector<uint32_t> TXiModeleAffectationUtilisateur_Base::GroupesDuModele(uint32_t ANumeroModele) {
  // A set, because several users of a model may share a group: rows with groups 4, 4 and 6 give 4
  // and 6.
  TypeEnsemble<uint32_t> groupes;
  for (uint32_t n : ListerAffectationsModele(ANumeroModele)) groupes.Add(GetArticle(n).NumeroGroupeUtilisateurs);
  return groupes.Items();
}

std::vector<uint32_t> TXiModeleAffectationUtilisateur_Base::UtilisateursDuGroupeDansModele(uint32_t ANumeroModele,
                                                                                          uint32_t ANumeroGroupe) {
  TypeEnsemble<uint32_t> utilisateurs;
  for (uint32_t n : ListerAffectationsModele(ANumeroModele)) {
    const TypeModeleAffectationUtilisateur& a = GetArticle(n);
    // The model index does not contain the group, so it is compared row by row.
    if (a.NumeroGroupeUtilisateurs == ANumeroGroupe) utilisateurs.Add(a.NumeroUtilisateur);
  }
  return utilisateurs.Items();
}
