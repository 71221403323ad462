// What the web-publication service tells the console of its publication
// (I_ServiceASPublicationServiceWeb.nvidl): its state and its own parameters.
// The publication parameters themselves are the HTTP server's record
// (internet/httpserver/Type_ParametresPublication.h).
#pragma once

#include <cstdint>

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

struct TypeInfosEtatServiceWeb {
  NV_FIELDS(TypeInfosEtatServiceWeb,
    (Publie, bool),
    (BaseChargee, bool),
    (NomBaseAssociee, String))
};

// `TailleLimite`: the largest message the service accepts, in bytes, applied
// only when `AppliquerTailleLimite`.
struct TypeParametresServiceWeb {
  NV_FIELDS(TypeParametresServiceWeb,
    (Port, uint16_t),
    (TailleLimite, int32_t),
    (AppliquerTailleLimite, bool),
    (DiffererErreur401, bool))
};
