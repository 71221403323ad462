// The users a notification targets, each once, and whether they read it.
#pragma once

#include <cstdint>

#include "platform/core/TypeInfo.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userbase/tables/TableUti_NotificationApplicative.h"
#include "userbase/tables/XiCSType.h"

// One row per notification and user, so `Lu` is kept separately for each recipient: one user
// reading a notification leaves the others' rows unchanged.
struct TypeCibleNotificationApplicative {
  NV_FIELDS(TypeCibleNotificationApplicative,
    (Ident, uint32_t),
    (NumeroNotificationApplicative, uint32_t),
    (NumeroUtilisateur, uint32_t),
    (Lu, bool))
};

class TXiCibleNotificationApplicative_Base : public TXiCSType<TypeCibleNotificationApplicative> {
  NV_CLASSE(TXiCibleNotificationApplicative_Base, TXiCSType<TypeCibleNotificationApplicative>);

 public:
  // The two tables are only kept as pointers here; DeclarerReferencesTable uses them later, so
  // they must still exist by then.
  TXiCibleNotificationApplicative_Base(TXiNotificationApplicative* ANotifications, TXiUtilisateur* AUtilisateurs)
      : FNotifications(ANotifications), FUtilisateurs(AUtilisateurs) {}
  void ApresConstruction() override;
  void DeclarerReferencesTable() override;

 protected:
  TXiNotificationApplicative* FNotifications;
  TXiUtilisateur* FUtilisateurs;
  // Unique on notification, then user. Null until ApresConstruction has run.
  TIndex* FIndexNotificationUtilisateur = nullptr;
  // Not unique: a user may be the target of several notifications.
  TIndex* FIndexUtilisateur = nullptr;
};

class TXiCibleNotificationApplicative : public TXiCibleNotificationApplicative_Base {
  NV_CLASSE(TXiCibleNotificationApplicative, TXiCibleNotificationApplicative_Base);

 public:
  using TXiCibleNotificationApplicative_Base::TXiCibleNotificationApplicative_Base;
};
