// How a client logs in: typed credentials, or an automatic login of a service.
#pragma once

#include "platform/core/TypeInfo.h"

NV_ENUM(TypeMethodeDeLogin, ML_Standard, ML_ServiceAuto);
