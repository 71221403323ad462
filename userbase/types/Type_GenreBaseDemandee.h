// The kind of base a client asks the controller for when it logs in. The
// ordinals cross the wire: never reorder them.
#pragma once

#include "platform/core/TypeInfo.h"

NV_ENUM(TypeGenreBaseDemandee, GBD_Nul, GBD_BasePubliee, GBD_BaseAnneePrecedente, GBD_BaseArchive,
        GBD_BaseSauvegarde, GBD_BaseLocaleClient, GBD_BaseSnapshot);
