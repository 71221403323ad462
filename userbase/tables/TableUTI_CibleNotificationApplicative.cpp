/*
 * Sets up the targets table: the unique pair index refuses a second row for the same notification
 * and user, and both references must be non-zero.
 */
#include "userbase/tables/TableUTI_CibleNotificationApplicative.h"

void TXiCibleNotificationApplicative_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  FIndexNotificationUtilisateur = CreerIndex(true, {u"NumeroNotificationApplicative", u"NumeroUtilisateur"});
  FIndexUtilisateur = CreerIndex(false, {u"NumeroUtilisateur"});
}

void TXiCibleNotificationApplicative_Base::DeclarerReferencesTable() {
  DeclarerReferences(u"NumeroNotificationApplicative", FNotifications, false);
  DeclarerReferences(u"NumeroUtilisateur", FUtilisateurs, false);
}
