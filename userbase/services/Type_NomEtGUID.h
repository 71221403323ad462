// A name with its GUID: how a family and its sub-families are re-created
// on the controller with the identifiers they had.
#pragma once

#include "platform/core/Guid.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

struct TypeNomEtGUID {
  NV_FIELDS(TypeNomEtGUID, (Nom, String), (GUID, ::GUID))
};
