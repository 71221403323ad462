/*
 * Converts GUIDs to and from bytes and text, and draws new ones. Text is checked in full by
 * TryStringToGUID before GUID::Parse reads it; StringToGUID turns a refusal into EConvertError.
 * NewGUID fills 16 random bytes, sets the version and variant bits, and passes them to FromBytes.
 */
#include "platform/core/Guid.h"

#include <sys/random.h>

#include <cerrno>
#include <random>

#include "platform/core/Exception.h"

std::array<uint8_t, 16> GUID::ToBytes() const {
  std::array<uint8_t, 16> b{};
  // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(D1 >> (8 * i));
  b[4] = static_cast<uint8_t>(D2);
  b[5] = static_cast<uint8_t>(D2 >> 8);
  b[6] = static_cast<uint8_t>(D3);
  b[7] = static_cast<uint8_t>(D3 >> 8);
  for (int i = 0; i < 8; ++i) b[8 + i] = D4[i];
  return b;
}

GUID GUID::FromBytes(const uint8_t* b) {
  GUID g;
  g.D1 = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
  g.D2 = static_cast<uint16_t>(b[4] | b[5] << 8);
  g.D3 = static_cast<uint16_t>(b[6] | b[7] << 8);
  for (int i = 0; i < 8; ++i) g.D4[i] = b[8 + i];
  return g;
}

String GUIDToString(const GUID& g) {
  String s = u"{" + IntToHex(g.D1, 8) + u"-" + IntToHex(g.D2, 4) + u"-" + IntToHex(g.D3, 4) + u"-";
  for (int i = 0; i < 8; ++i) {
    // D4 is written as two groups, its first two bytes and then the other six.
    if (i == 2) s += u'-';
    s += IntToHex(g.D4[i], 2);
  }
  return s + u"}";
}

bool TryStringToGUID(StringView t, GUID& out) {
  // 32 hexadecimal digits, 4 dashes and 2 braces make 38.
  if (t.size() != 38 || t[0] != u'{' || t[37] != u'}') return false;
  std::string ascii;
  for (char16_t c : t) {
    if (c > 0x7F) return false;
    ascii += static_cast<char>(c);
  }
  for (size_t i = 1; i < 37; ++i) {
    bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    char c = ascii[i];
    bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    // Each position is checked here because Parse throws a plain string literal on bad input,
    // which a handler for Exception would not catch.
    if (dash ? c != '-' : !hex) return false;
  }
  out = GUID::Parse(ascii.c_str());
  return true;
}

GUID StringToGUID(StringView text) {
  GUID g;
  if (!TryStringToGUID(text, g))
    throw EConvertError(Format(u"« %s » n'est pas un GUID valide", String(text)));
  return g;
}

GUID NewGUID() {
  // Drawn from the system's generator each time: a generator kept in the
  // process would be copied by fork(), and a child would draw its parent's GUIDs.
  uint8_t bytes[16];
  size_t lus = 0;
  while (lus < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + lus, sizeof bytes - lus, 0);
    // A partial read is kept and the loop asks for the rest; an interrupted call is simply
    // repeated.
    if (n > 0) {
      lus += static_cast<size_t>(n);
    } else if (errno != EINTR) {
      std::random_device systeme;  // a kernel without getrandom
      for (; lus < sizeof bytes; ++lus) bytes[lus] = static_cast<uint8_t>(systeme());
    }
  }
  bytes[7] = static_cast<uint8_t>((bytes[7] & 0x0F) | 0x40);  // version 4 (high byte of D3)
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return GUID::FromBytes(bytes);
}
