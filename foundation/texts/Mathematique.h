// Mathematical helpers of the foundation library: checksums (CRC-16/ARC, the
// zlib CRC-32 and the older inverted variant), the member count of a set, and
// rounding of doubles to integers in a chosen mode with a small tolerance.
//
// Guarantees:
// - Checksums accept any length, zero included, and never fail.
// - Rounding never touches the processor's rounding mode, so other code and
//   other threads are unaffected; a value that has no 64-bit integer (NaN,
//   infinities, out of range) raises ERangeError instead of giving garbage.
#pragma once

#include <cstdint>
#include <span>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"

// The platform's rounding modes.
enum TRoundingMode : uint8_t {
  rmNearest = 0,   // to nearest, ties to even
  rmDown = 1,      // towards -infinity
  rmUp = 2,        // towards +infinity
  rmTruncate = 3,  // towards zero
};

class TMethodesMathematique : public TClasseNonInstanciable {
 public:
  // CRC-16/ARC: reflected polynomial $8005, initial value 0, no final XOR.
  static uint16_t Crc16(const void* ABuffer, uint32_t ATaille);
  // The zlib CRC-32 continued from AValeurInitiale (0 starts a new checksum,
  // a previous result continues it). A negative size counts as zero.
  static uint32_t Crc32(const void* ABuffer, int32_t ATaille, uint32_t AValeurInitiale);
  static uint32_t Crc32(std::span<const uint8_t> ADonnees, uint32_t AValeurInitiale);
  // The complement of Crc32 over the text's UTF-16LE bytes from $FFFFFFFF:
  // the reflected CRC-32 register run from 0 without final inversion. Kept
  // because older files and peers carry this value.
  static uint32_t Crc32_Old(StringView AChaine);
  // The number of bits set in the first ATaille bytes of a set.
  static int32_t CompterElements(const void* AEnsemble, int32_t ATaille);
};

// Rounds in the given mode, exactly as the processor would in that mode.
int64_t ArrondiEntierMode(double AValeur, TRoundingMode AMode);
// Moves the value by 1e-12 towards the side that absorbs representation
// noise (up for rmNearest and rmDown, down for rmUp, away from zero for
// rmTruncate), then rounds in that mode.
int64_t ArrondiEntierTolerant(double AValeur, TRoundingMode AMode);
// The rounding used by durations: halves go up in rmNearest (2.5 gives 3,
// -2.5 gives -2), with the tolerance above.
int64_t ArrondiEntier(double AValeur, TRoundingMode AMode = rmNearest);
