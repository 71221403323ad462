// The notifications table of the user base.
#pragma once

#include "userbase/tables/TableCP_NotificationApplicative.h"

class TXiNotificationApplicative : public TXiNotificationApplicativeCP {
  NV_CLASSE(TXiNotificationApplicative, TXiNotificationApplicativeCP);
};
