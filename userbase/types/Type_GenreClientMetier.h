// The kinds of business client a group's members connect with, and what a
// group holds per kind: whether the connection is allowed, and its rights.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/TypeInfo.h"

NV_ENUM(TypeGenreClientMetier, GCM_Ostra, GCM_VODURIZOZEV);
NV_SET(TypeGenresClientMetier, TypeGenreClientMetier);

using TypeConnexionAutoriseeGenreClientMetier = TEnumArray<TypeGenreClientMetier, bool>;
// The functional rights of a group, one byte array per kind of client.
using TypeDroitsGenreClientMetier = TEnumArray<TypeGenreClientMetier, std::vector<uint8_t>>;
