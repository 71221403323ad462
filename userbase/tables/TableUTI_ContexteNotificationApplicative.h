// The objects a notification is about: an article of the table its genre
// selects (users only, for now), and bytes the user base does not read.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userbase/tables/TableUti_NotificationApplicative.h"
#include "userbase/tables/XiCSType.h"

NV_ENUM(TypeGenreContexteNotifApp, GContexteNotif_Utilisateur);

struct TypeContexteNotificationApplicative {
  NV_FIELDS(TypeContexteNotificationApplicative,
    (Ident, uint32_t),
    (NumeroNotificationApplicative, uint32_t),
    (GenreContexte, TypeGenreContexteNotifApp),
    (NumeroContexte, uint32_t),
    (Info, std::vector<uint8_t>))
};

class TXiContexteNotificationApplicative_Base : public TXiCSType<TypeContexteNotificationApplicative> {
  NV_CLASSE(TXiContexteNotificationApplicative_Base, TXiCSType<TypeContexteNotificationApplicative>);

 public:
  TXiContexteNotificationApplicative_Base(TXiNotificationApplicative* ANotifications, TXiUtilisateur* AUtilisateurs)
      : FNotifications(ANotifications), FUtilisateurs(AUtilisateurs) {}
  void ApresConstruction() override;
  // The notification, and the context in the table of its genre; never 0.
  void DeclarerReferencesTable() override;

 protected:
  TXiNotificationApplicative* FNotifications;
  TXiUtilisateur* FUtilisateurs;
  TIndex* FIndexNotification = nullptr;
  TIndex* FIndexGenreContexte = nullptr;
};

class TXiContexteNotificationApplicative : public TXiContexteNotificationApplicative_Base {
  NV_CLASSE(TXiContexteNotificationApplicative, TXiContexteNotificationApplicative_Base);

 public:
  using TXiContexteNotificationApplicative_Base::TXiContexteNotificationApplicative_Base;
};
