// The rights block of a group as the rights screen reads it: 132 bytes, each
// item of the two administrative-change trees (staff, students) reading and
// writing one byte of it, 0 meaning not granted.
#pragma once

#include <array>
#include <cstdint>

using TypeBlocDroitsAdministratifs = std::array<uint8_t, 132>;

// No byte: a heading of a tree.
inline constexpr int32_t kSansOctetDroit = -1;
