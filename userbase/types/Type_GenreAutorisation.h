// The authorisation level of a user group.
#pragma once

#include "platform/core/TypeInfo.h"

NV_ENUM(TypeGenreAutorisation, GA_Admin, GA_Modif, GA_ModifRestreinte, GA_Consult);
