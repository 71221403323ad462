// What a server says of itself (I_ServiceASInfoServeur.nvidl): its labels,
// its GUID as text and its version.
#pragma once

#include "application/information/Version.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

struct TypeInfosServeur {
  NV_FIELDS(TypeInfosServeur,
    (Nom, String),
    (Descriptif, String),
    (GUID, String),
    (Version, TypeVersion))
};
