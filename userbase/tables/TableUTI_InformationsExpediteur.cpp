/*
 * Defines the keys, references and defaults of sender settings. The unique index covers account,
 * sender and server, while the other three serve searches on fewer columns.
 */
#include "userbase/tables/TableUTI_InformationsExpediteur.h"

void TXiInformationsExpediteur_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  // The genre belongs to the key because the sender's number depends on it: user 3 and server
  // identity 3 are different senders.
  FIndexCompteExpediteurServeur = CreerIndex(
      true, {u"NumeroCompteExpediteur", u"NumeroUtilisateur", u"GenreUtilisateur", u"NumeroServeurDonnees"});
  FIndexCompteExpediteur = CreerIndex(false, {u"NumeroCompteExpediteur", u"NumeroUtilisateur", u"GenreUtilisateur"});
  FIndexExpediteur = CreerIndex(false, {u"NumeroUtilisateur", u"GenreUtilisateur"});
  FIndexServeur = CreerIndex(false, {u"NumeroServeurDonnees"});
}

void TXiInformationsExpediteur_Base::DeclarerReferencesTable() {
  DeclarerReferences(u"NumeroCompteExpediteur", FComptes, false);
  DeclarerReferences(u"NumeroServeurDonnees", FServeursDonnees, false);
  // The last argument, true, lets the sender number be 0, unlike the two references above.
  DeclarerReferencesParGenre(TypeInfo<TypeGenreUtilisateur>(), false, u"NumeroUtilisateur", u"GenreUtilisateur",
                             true);
}

TypeInformationsExpediteur TXiInformationsExpediteur_Base::ArticleVide() const {
  TypeInformationsExpediteur a = TXiCSType::ArticleVide();
  a.TousEnCopieCachee = true;
  a.EnvoyerSurLeServeur = true;
  return a;
}
