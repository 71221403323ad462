/*
 * Indexes sender accounts by address, refusing two with the same one.
 */
#include "userbase/tables/TableUTI_CompteExpediteur.h"

void TXiCompteExpediteur_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  FIndexAdresse = CreerIndex(true, {u"Adresse"});
}
