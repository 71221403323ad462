// The events that affect the sessions of a server: the user base was loaded.
#pragma once

#include "platform/core/TypeInfo.h"

NV_ENUM(TypeEventImpactantSession, EIS_ChargementBase);
