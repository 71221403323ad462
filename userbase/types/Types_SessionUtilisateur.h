// The kinds of user session and the login token that identifies a client's.
#pragma once

#include <cstdint>

#include "platform/core/Guid.h"
#include "platform/core/TypeInfo.h"

// One byte: the program's own session, a client program that logged in, a
// client coming through the HTTP server, a client of the programming
// interface. Sets of kinds are masks of bit n for kind n.
NV_ENUM(TypeGenreSession, gsApplicative, gsClientExecutable, gsClientHttp, gsApi);

constexpr uint32_t MasqueGenreSession(TypeGenreSession AGenre) { return 1u << static_cast<uint32_t>(AGenre); }

// A login token that the controller gives a client; the all-zero GUID is none.
using TypeJetonLogin = GUID;
