/*
 * Decodes a static or animated cursor held in memory into one image and its hot spot. DecodeCursor
 * picks the route from the first four bytes: DecodeAni walks the RIFF chunks to the first icon
 * chunk and hands its bytes to DecodeCur, which also reads a static cursor directly. Lengths and
 * offsets found in the data are compared with what remains before they are followed, and malformed
 * input ends in BadCursor, which throws.
 */
#include "platform/forms/graphics/CursorFile.h"

#include <algorithm>
#include <cstring>

#include "platform/forms/graphics/Graphic.h"

namespace forms {

namespace {

[[noreturn]] void BadCursor(const char16_t* why) { throw EInvalidGraphic(SInvalidImageDetail, String(why)); }

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

bool IsPngData(const uint8_t* p, size_t n) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return n >= 8 && std::memcmp(p, sig, 8) == 0;
}

TCursorImage DecodeCur(const uint8_t* data, size_t size, int preferred) {
  if (size < 6 || Read16(data) != 0 || Read16(data + 2) != 2) BadCursor(u"curseur");
  const size_t count = Read16(data + 4);
  if (count == 0 || 6 + count * 16 > size) BadCursor(u"curseur");
  // The entry nearest the preferred size.
  size_t best = 0;
  int bestScore = -1;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = data + 6 + i * 16;
    const int w = e[0] == 0 ? 256 : e[0];
    // Each pixel of distance costs 2, and the extra point settles ties upward: with 32 preferred,
    // a width of 24 scores 984 and one of 40 scores 985.
    const int score = 1000 - std::abs(w - preferred) * 2 + (w >= preferred ? 1 : 0);
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  const uint8_t* e = data + 6 + best * 16;
  const uint32_t bytes = Read32(e + 8), offset = Read32(e + 12);
  // Testing offset first keeps size - offset from wrapping; comparing bytes with that remainder
  // avoids a sum that could overflow.
  if (offset > size || bytes > size - offset || bytes == 0) BadCursor(u"curseur");
  const uint8_t* p = data + offset;
  TCursorImage cursor;
  cursor.Image = IsPngData(p, bytes) ? DecodePng(p, bytes) : DecodeDib(p, bytes, true);
  cursor.Image.HasAlpha = true;
  // The hot spot is in the entry's planes and bit-count fields; it stays inside the image.
  cursor.HotSpot = {std::clamp<int>(Read16(e + 4), 0, std::max(0, cursor.Image.Width - 1)),
                    std::clamp<int>(Read16(e + 6), 0, std::max(0, cursor.Image.Height - 1))};
  return cursor;
}

// The first "icon" chunk of an animated cursor's "fram" list.
TCursorImage DecodeAni(const uint8_t* data, size_t size, int preferred) {
  if (size < 12 || std::memcmp(data + 8, "ACON", 4) != 0) BadCursor(u"curseur animé");
  const size_t riffSize = Read32(data + 4);
  // The RIFF length counts from byte 8; one larger than the data is cut down to it, not rejected.
  const size_t end = std::min(size, riffSize > size - 8 ? size : 8 + riffSize);
  size_t pos = 12;
  // Chunks are word-aligned; a list's content is read in place.
  std::vector<std::pair<size_t, size_t>> stack{{pos, end}};
  while (!stack.empty()) {
    auto& [p, e] = stack.back();
    if (p + 8 > e) {
      stack.pop_back();
      continue;
    }
    const uint8_t* h = data + p;
    const size_t len = Read32(h + 4);
    if (len > e - p - 8) BadCursor(u"curseur animé");
    const size_t body = p + 8;
    // Must come before the emplace_back below, which can reallocate the stack and leave p and e
    // dangling. An odd length is followed by a padding byte: 5 bytes of content advance p by 8 + 5
    // + 1 = 14.
    p = body + len + (len & 1);
    if (std::memcmp(h, "LIST", 4) == 0) {
      if (len < 4) BadCursor(u"curseur animé");
      if (std::memcmp(data + body, "fram", 4) == 0) {
        if (stack.size() > 8) BadCursor(u"curseur animé");
        stack.emplace_back(body + 4, body + len);
      }
      // Lists other than "fram" are skipped whole, p being already past them.
      continue;
    }
    if (std::memcmp(h, "icon", 4) == 0) return DecodeCur(data + body, len, preferred);
  }
  BadCursor(u"curseur animé sans image");
}

}  // namespace

TCursorImage DecodeCursor(const uint8_t* data, size_t size, int preferredSize) {
  if (!data || size < 12) BadCursor(u"curseur");
  TCursorImage cursor = std::memcmp(data, "RIFF", 4) == 0 ? DecodeAni(data, size, preferredSize)
                                                          : DecodeCur(data, size, preferredSize);
  CheckGraphicSize(cursor.Image.Width, cursor.Image.Height);
  if (cursor.Image.Width <= 0 || cursor.Image.Height <= 0 ||
      cursor.Image.Pixels.size() != static_cast<size_t>(cursor.Image.Width) * static_cast<size_t>(cursor.Image.Height))
    BadCursor(u"curseur");
  return cursor;
}

}  // namespace forms
