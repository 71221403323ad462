// The few Windows scalar types that the platform stand-ins of this folder
// share (CryptoAPI, security descriptors).
#pragma once

#include <cstdint>

#include "platform/core/WinError.h"

using BOOL = int32_t;
using BYTE = uint8_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
