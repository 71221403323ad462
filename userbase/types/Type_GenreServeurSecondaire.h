// The kinds of secondary server attached to a data server.
#pragma once

#include "platform/core/TypeInfo.h"

NV_ENUM(TypeGenreServeurSecondaire, GSS_ServeurHttp, GSS_ServeurServiceWeb, GSS_Relais, GSS_ClientEchangeData);
