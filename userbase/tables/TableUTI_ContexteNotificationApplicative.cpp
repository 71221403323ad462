/*
 * Indexes notification contexts by notification and by the object they concern, neither uniquely,
 * so a notification may have several contexts.
 */
#include "userbase/tables/TableUTI_ContexteNotificationApplicative.h"

void TXiContexteNotificationApplicative_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  FIndexNotification = CreerIndex(false, {u"NumeroNotificationApplicative"});
  FIndexGenreContexte = CreerIndex(false, {u"GenreContexte", u"NumeroContexte"});
}

void TXiContexteNotificationApplicative_Base::DeclarerReferencesTable() {
  DeclarerReferences(u"NumeroNotificationApplicative", FNotifications, false);
  // `NumeroContexte` means nothing alone: `GenreContexte` selects the table it points into.
  DeclarerReferencesParGenre(TypeInfo<TypeGenreContexteNotifApp>(), false, u"NumeroContexte", u"GenreContexte",
                             false);
}
