// How a client logged in. The ordinals cross the wire.
#pragma once

#include "platform/core/TypeInfo.h"

NV_ENUM(TypeProtocoleLogin, PL_Norvane, PL_CAS, PL_WsFed, PL_NorvaneJetonZIR, PL_ViaServeurHttp, PL_ViaServiceWeb,
        PL_ApiRest, PL_SAML);
