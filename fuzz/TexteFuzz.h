// The text a fuzz target's bytes stand for: UTF-8 when the choice bit is
// clear (the form files and peers use), else UTF-16 code units, two bytes
// each, little-endian (so that unpaired surrogates and every code unit are
// reached too).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Strings.h"

inline String TexteDesOctets(const uint8_t* octets, size_t taille, bool utf16) {
  if (!utf16) return FromUtf8(std::string_view(reinterpret_cast<const char*>(octets), taille));
  String texte;
  for (size_t i = 0; i + 1 < taille; i += 2) texte += static_cast<char16_t>(octets[i] | octets[i + 1] << 8);
  return texte;
}
