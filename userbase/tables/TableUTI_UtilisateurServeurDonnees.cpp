/*
 * Gives the table its indexes by identifier and by data server, and declares the field that refers
 * to the server table.
 */
#include "userbase/tables/TableUTI_UtilisateurServeurDonnees.h"

void TXiUtilisateurServeurDonnees_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  FIndexIdentifiant = CreerIndex(true, {u"Identifiant"});
  FIndexServeurDonnees = CreerIndex(false, {u"NumeroServeurDonnees"});
}

void TXiUtilisateurServeurDonnees_Base::DeclarerReferencesTable() {
  DeclarerReferences(u"NumeroServeurDonnees", FServeursDonnees, false);
}
