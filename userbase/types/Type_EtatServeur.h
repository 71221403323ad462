// The state of a data server or of a secondary server, as the controller notifies it.
#pragma once

#include "platform/core/TypeInfo.h"

NV_ENUM(TypeEtatServeur, ES_Arrete, ES_Lance, ES_EnService);
