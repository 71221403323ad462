/*
 * Adds two indexes to the table after the base class has finished its own construction.
 */
#include "userbase/tables/TableCP_NotificationApplicative.h"

void TXiNotificationApplicativeCP_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  FIndexGenreTitre = CreerIndex(false, {u"GenreNotifApp", u"Titre"});
  FIndexDateCreation = CreerIndex(false, {u"DateCreation"});
}
