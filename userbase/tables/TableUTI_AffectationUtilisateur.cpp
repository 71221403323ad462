/*
 * Answers which group a user has on a data server, and who is assigned at all, from one table with
 * three indexes. The unique index on server and user finds a single assignment, the group index
 * lists or tests a group's assignments, and the user index works across servers. Supervisor status
 * comes from the users table and is tested before assignments are searched, since the supervisor
 * needs none. ApresConstruction has to run before any search, because the index pointers are null
 * until then.
 */
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"

void TXiAffectationUtilisateur_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  FIndexServeurUtilisateur = CreerIndex(true, {u"NumeroServeurDonnees", u"NumeroUtilisateur"});
  FIndexGroupe = CreerIndex(false, {u"NumeroGroupeUtilisateurs"});
  FIndexUtilisateur = CreerIndex(false, {u"NumeroUtilisateur"});
}

void TXiAffectationUtilisateur_Base::DeclarerReferencesTable() {
  DeclarerReferences(u"NumeroGroupeUtilisateurs", FGroupes, false);
  DeclarerReferences(u"NumeroServeurDonnees", FServeursDonnees, false);
  DeclarerReferences(u"NumeroUtilisateur", FUtilisateurs, false);
}

TypeAffectationUtilisateur TXiAffectationUtilisateur_Base::ArticleVide() const {
  TypeAffectationUtilisateur a = TXiCSType::ArticleVide();
  a.Synchronise = true;
  return a;
}

uint32_t TXiAffectationUtilisateur::NumeroAffectation(uint32_t ANumeroServeurDonnees, uint32_t ANumeroUtilisateur) {
  TypeAffectationUtilisateur cle;
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  cle.NumeroUtilisateur = ANumeroUtilisateur;
  return FIndexServeurUtilisateur->Chercher(cle);
}

// Both numbers are uint32_t, so the compiler does not notice when they are passed in the order
// NumeroAffectation takes.
uint32_t TXiAffectationUtilisateur::LireAffectation(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonnees,
                                                    TypeAffectationUtilisateur& AAffectation) {
  TypeAffectationUtilisateur cle;
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  cle.NumeroUtilisateur = ANumeroUtilisateur;
  return FIndexServeurUtilisateur->ChercherEtLire(cle, 0, AAffectation);
}

std::vector<uint32_t> TXiAffectationUtilisateur::NumerosAffectationsDuGroupe(uint32_t ANumeroGroupe) {
  TypeAffectationUtilisateur cle;
  cle.NumeroGroupeUtilisateurs = ANumeroGroupe;
  return FIndexGroupe->GetNumeros(cle);
}

std::vector<uint32_t> TXiAffectationUtilisateur::UtilisateursDuGroupeSurServeur(uint32_t ANumeroGroupe,
                                                                               uint32_t ANumeroServeurDonnees) {
  std::vector<uint32_t> utilisateurs;
  for (uint32_t n : NumerosAffectationsDuGroupe(ANumeroGroupe)) {
    const TypeAffectationUtilisateur& a = GetArticle(n);
    // The group index has no server column, so the server is filtered here. If group 5 has user 8
    // on server 1 and user 9 on server 2, asking for server 1 gives only 8.
    if (a.NumeroServeurDonnees == ANumeroServeurDonnees) utilisateurs.push_back(a.NumeroUtilisateur);
  }
  return utilisateurs;
}

uint32_t TXiAffectationUtilisateur::GroupeDeUtilisateur(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonnees) {
  if (FUtilisateurs->EstUtilisateurSPR(ANumeroUtilisateur)) return FGroupes->GetGroupeAdministration();
  TypeAffectationUtilisateur a;
  // The assignment's number doubles as the found flag, so `a` is read only after a successful
  // search.
  return LireAffectation(ANumeroUtilisateur, ANumeroServeurDonnees, a) ? a.NumeroGroupeUtilisateurs : 0;
}

bool TXiAffectationUtilisateur::GroupeInutilise(uint32_t ANumeroGroupe) {
  TypeAffectationUtilisateur cle;
  cle.NumeroGroupeUtilisateurs = ANumeroGroupe;
  // One assignment on any data server is enough to make the group used.
  return FIndexGroupe->Chercher(cle) == 0;
}

bool TXiAffectationUtilisateur::EstAdministrateurServeur(uint32_t ANumeroUtilisateur,
                                                         uint32_t ANumeroServeurDonnees) {
  if (FUtilisateurs->EstUtilisateurSPR(ANumeroUtilisateur)) return true;
  TypeAffectationUtilisateur a;
  if (!LireAffectation(ANumeroUtilisateur, ANumeroServeurDonnees, a)) return false;
  const TypeGroupeUtilisateurs* groupe;
  // `groupe` has no value until TryGetArticlePtr succeeds, so the order of the two tests matters;
  // a group that is not found gives false.
  return FGroupes->TryGetArticlePtr(a.NumeroGroupeUtilisateurs, groupe) && groupe->Autorisations == GA_Admin;
}

bool TXiAffectationUtilisateur::UtilisateurAffecte(uint32_t ANumeroUtilisateur) {
  if (!FUtilisateurs->Existe(ANumeroUtilisateur)) return false;
  if (FUtilisateurs->EstUtilisateurSPR(ANumeroUtilisateur)) return true;
  TypeAffectationUtilisateur cle;
  cle.NumeroUtilisateur = ANumeroUtilisateur;
  // The unique index starts with the server, which is not known here, hence the separate index on
  // the user.
  return FIndexUtilisateur->Chercher(cle) != 0;
}
