// The external identity sources under which a user may be known.
#pragma once

#include "platform/core/TypeInfo.h"

NV_ENUM(TypeSrcIdentifiant, SI_WsFed, SI_Cas, SI_LDap, SI_BaseHeberge, SI_Saml);
