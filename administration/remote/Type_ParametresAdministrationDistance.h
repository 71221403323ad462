// A server's remote administration as it stands (I_ServiceASAdministrationDistance.nvidl):
// whether it is allowed, and the TCP address and port it listens on for it.
#pragma once

#include <cstdint>

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

struct TypeParametresAdministrationDistance {
  NV_FIELDS(TypeParametresAdministrationDistance,
    (Activer, bool),
    (AdresseEcoute, String),
    (PortTCP, uint16_t))
};
