// What the import of another user-base file into the controller's base may
// do: create the missing articles, update the existing ones, keep users
// that belong to no group.
#pragma once

#include "platform/core/TypeInfo.h"

NV_ENUM(TypeOptionRecuperation, OR_Creer, OR_MettreAJour, OR_UtilisateurOrphelin);
NV_SET(TypeOptionsRecuperation, TypeOptionRecuperation);
