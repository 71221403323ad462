/*
 * Computes checksums over raw bytes, counts set bits and rounds doubles to 64-bit integers. Both
 * Crc32 overloads and Crc32_Old end in one zlib loop, while Crc16 runs on its own table built at
 * compile time. Rounding is layered: ArrondiEntier turns halves upwards, ArrondiEntierTolerant
 * applies the tolerance, and ArrondiEntierMode rounds and passes the result through the one range
 * check. No call keeps state for the next.
 */
#include "foundation/texts/Mathematique.h"

#include <zlib.h>

#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "platform/core/Exception.h"

namespace {

// Entry i is the register after byte i has been shifted out bit by bit, low bit first; entry 1
// ends as 0xC0C1.
constexpr std::array<uint16_t, 256> TableCrc16() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t crc = static_cast<uint16_t>(i);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    table[i] = crc;
  }
  return table;
}

constexpr std::array<uint16_t, 256> kTableCrc16 = TableCrc16();

// zlib takes lengths as uInt: feed larger buffers in slices.
uint32_t Crc32Zlib(const uint8_t* octets, size_t taille, uint32_t initiale) {
  uLong crc = initiale;
  // An empty buffer must skip the call: zlib answers 0 for a null pointer, which would lose the
  // initial value.
  while (taille > 0) {
    const uInt part = taille > 0x40000000u ? 0x40000000u : static_cast<uInt>(taille);
    crc = crc32(crc, octets, part);
    octets += part;
    taille -= part;
  }
  return static_cast<uint32_t>(crc);
}

// A double that has no 64-bit integer cannot be rounded into one.
int64_t VersEntier64(double arrondi) {
  // 2^63 is exactly representable; every double below it converts.
  if (!(arrondi >= -9223372036854775808.0 && arrondi < 9223372036854775808.0)) {
    throw ERangeError(SRangeError);
  }
  return static_cast<int64_t>(arrondi);
}

}  // namespace

uint16_t TMethodesMathematique::Crc16(const void* ABuffer, uint32_t ATaille) {
  const auto* octets = static_cast<const uint8_t*>(ABuffer);
  uint16_t crc = 0;
  for (uint32_t i = 0; i < ATaille; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ kTableCrc16[(crc ^ octets[i]) & 0xFF]);
  return crc;
}

uint32_t TMethodesMathematique::Crc32(const void* ABuffer, int32_t ATaille, uint32_t AValeurInitiale) {
  // Tested before the cast, since a negative size would become a huge size_t.
  if (ATaille <= 0) return AValeurInitiale;
  return Crc32Zlib(static_cast<const uint8_t*>(ABuffer), static_cast<size_t>(ATaille), AValeurInitiale);
}

uint32_t TMethodesMathematique::Crc32(std::span<const uint8_t> ADonnees, uint32_t AValeurInitiale) {
  return Crc32Zlib(ADonnees.data(), ADonnees.size(), AValeurInitiale);
}

uint32_t TMethodesMathematique::Crc32_Old(StringView AChaine) {
  std::vector<uint8_t> octets;
  octets.reserve(AChaine.size() * 2);
  for (char16_t c : AChaine) {
    octets.push_back(static_cast<uint8_t>(c & 0xFF));
    octets.push_back(static_cast<uint8_t>(c >> 8));
  }
  // zlib inverts the register on entry and on exit, so 0xFFFFFFFF starts it at 0 and the
  // complement undoes the last inversion; an empty text gives 0.
  return ~Crc32Zlib(octets.data(), octets.size(), 0xFFFFFFFFu);
}

int32_t TMethodesMathematique::CompterElements(const void* AEnsemble, int32_t ATaille) {
  const auto* octets = static_cast<const uint8_t*>(AEnsemble);
  int32_t total = 0;
  for (int32_t i = 0; i < ATaille; ++i) total += std::popcount(octets[i]);
  return total;
}

int64_t ArrondiEntierMode(double AValeur, TRoundingMode AMode) {
  double arrondi;
  switch (AMode) {
    case rmDown: arrondi = std::floor(AValeur); break;
    case rmUp: arrondi = std::ceil(AValeur); break;
    case rmTruncate: arrondi = std::trunc(AValeur); break;
    case rmNearest:
    default: {
      // Ties to even, computed without changing the thread's rounding mode.
      arrondi = std::floor(AValeur);
      const double reste = AValeur - arrondi;  // exact for doubles of this size
      // At a tie only an odd floor moves up: 2.5 stays 2, 3.5 becomes 4, and -2.5 (floor -3)
      // becomes -2.
      if (reste > 0.5 || (reste == 0.5 && std::fmod(arrondi, 2.0) != 0.0)) arrondi += 1.0;
      break;
    }
  }
  return VersEntier64(arrondi);
}

int64_t ArrondiEntierTolerant(double AValeur, TRoundingMode AMode) {
  constexpr double kTolerance = 1e-12;
  switch (AMode) {
    case rmNearest:
    // Lets 2.9999999999999 round down to 3 instead of 2.
    case rmDown: AValeur += kTolerance; break;
    case rmUp: AValeur -= kTolerance; break;
    case rmTruncate:
      if (AValeur > 0) AValeur += kTolerance;
      else if (AValeur < 0) AValeur -= kTolerance;
      break;
  }
  return ArrondiEntierMode(AValeur, AMode);
}

int64_t ArrondiEntier(double AValeur, TRoundingMode AMode) {
  // Flooring after the 0.5 shift sends halves up; the tolerance then also lifts 2.4999999999999 to
  // 3.
  if (AMode == rmNearest) return ArrondiEntierTolerant(AValeur + 0.5, rmDown);
  return ArrondiEntierTolerant(AValeur, AMode);
}
