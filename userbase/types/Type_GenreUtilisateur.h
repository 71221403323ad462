// Who sends a mail or acts as a user: a user of the user base, or a data
// server under one of its own identities.
#pragma once

#include "platform/core/TypeInfo.h"

NV_ENUM(TypeGenreUtilisateur, GU_BaseUti, GU_ServeurDonnees);
