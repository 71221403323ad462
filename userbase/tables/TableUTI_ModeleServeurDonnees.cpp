/*
 * Gives the templates their unique index by name.
 */
#include "userbase/tables/TableUTI_ModeleServeurDonnees.h"

void TXiModeleServeurDonnees_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  FIndexNom = CreerIndex(true, {u"NomModeleServeurDonnees"});
}
