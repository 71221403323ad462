// The 16-byte GUID with the system's in-memory byte order: the first group is a
// little-endian 32-bit value, the next two little-endian 16-bit values, the last
// eight bytes in order. Its text form is braced upper-case, 38 characters.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/core/Strings.h"

struct GUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  uint8_t D4[8] = {};

  constexpr bool operator==(const GUID& o) const {
    if (D1 != o.D1 || D2 != o.D2 || D3 != o.D3) return false;
    for (int i = 0; i < 8; ++i)
      if (D4[i] != o.D4[i]) return false;
    return true;
  }
  constexpr std::strong_ordering operator<=>(const GUID& o) const {
    if (auto c = D1 <=> o.D1; c != 0) return c;
    if (auto c = D2 <=> o.D2; c != 0) return c;
    if (auto c = D3 <=> o.D3; c != 0) return c;
    for (int i = 0; i < 8; ++i)
      if (auto c = D4[i] <=> o.D4[i]; c != 0) return c;
    return std::strong_ordering::equal;
  }

  constexpr bool IsNull() const { return *this == GUID{}; }

  // Compile-time parse of the braced 8-4-4-4-12 hexadecimal form (braces optional);
  // a malformed literal fails to compile when used in a constant expression.
  static constexpr GUID Parse(const char* text) {
    GUID g;
    int i = 0;
    if (text[0] == '{') i = 1;
    auto hex = [&](int digits) {
      uint32_t v = 0;
      for (int k = 0; k < digits; ++k, ++i) {
        char c = text[i];
        int d = c >= '0' && c <= '9' ? c - '0'
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
              : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) throw "malformed GUID literal";
        v = v * 16 + static_cast<uint32_t>(d);
      }
      return v;
    };
    auto dash = [&] { if (text[i++] != '-') throw "malformed GUID literal"; };
    g.D1 = hex(8); dash();
    g.D2 = static_cast<uint16_t>(hex(4)); dash();
    g.D3 = static_cast<uint16_t>(hex(4)); dash();
    g.D4[0] = static_cast<uint8_t>(hex(2));
    g.D4[1] = static_cast<uint8_t>(hex(2)); dash();
    for (int k = 2; k < 8; ++k) g.D4[k] = static_cast<uint8_t>(hex(2));
    if (text[0] == '{' && text[i++] != '}') throw "malformed GUID literal";
    if (text[i] != '\0') throw "malformed GUID literal";
    return g;
  }

  // The 16 bytes as the system lays them out in memory and on the wire.
  std::array<uint8_t, 16> ToBytes() const;
  static GUID FromBytes(const uint8_t* bytes);
};

constexpr GUID operator""_guid(const char* text, size_t) { return GUID::Parse(text); }

inline constexpr GUID GUID_NULL{};

String GUIDToString(const GUID& g);
// Accepts exactly the 38-character braced form, hexadecimal in either case.
bool TryStringToGUID(StringView text, GUID& out);
// Raises EConvertError on a malformed text.
GUID StringToGUID(StringView text);
// A new random (version 4) GUID.
GUID NewGUID();

template <>
struct std::hash<GUID> {
  size_t operator()(const GUID& g) const noexcept {
    uint64_t a = (static_cast<uint64_t>(g.D1) << 32) | (static_cast<uint64_t>(g.D2) << 16) | g.D3;
    uint64_t b = 0;
    for (int i = 0; i < 8; ++i) b = (b << 8) | g.D4[i];
    return static_cast<size_t>(a * 0x9E3779B97F4A7C15ull ^ b);
  }
};
