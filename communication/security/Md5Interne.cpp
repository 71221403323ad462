/*
 * Computes an MD5 digest in one call, with no state kept between calls. Md5Interne feeds the whole
 * 64-byte blocks to Bloc, then builds the padded tail in a local buffer and feeds that too. Bloc
 * mixes each block into four 32-bit words, which are finally written out as 16 bytes.
 */
#include "communication/security/Md5Interne.h"

#include <cstring>

namespace {

// One row for each round of 16 steps. The values run from 4 to 23, so Rotation never shifts by 0
// or 32, the latter being undefined for a 32-bit word.
constexpr uint32_t kDecalages[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                     5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                     4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                     6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// floor(abs(sin(i + 1)) * 2^32)
constexpr uint32_t kConstantes[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

uint32_t Rotation(uint32_t x, uint32_t n) { return (x << n) | (x >> (32 - n)); }

// One 64-byte block into the state; the words are little-endian.
void Bloc(uint32_t etat[4], const uint8_t* bloc) {
  uint32_t m[16];
  // Assembling the words byte by byte gives the same result on any processor and needs no
  // alignment of the input.
  for (int i = 0; i < 16; ++i)
    m[i] = static_cast<uint32_t>(bloc[i * 4]) | static_cast<uint32_t>(bloc[i * 4 + 1]) << 8 |
           static_cast<uint32_t>(bloc[i * 4 + 2]) << 16 | static_cast<uint32_t>(bloc[i * 4 + 3]) << 24;
  uint32_t a = etat[0], b = etat[1], c = etat[2], d = etat[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    // Each round reads the 16 words in its own order: steps 16 and 17 take words 1 and 6, step 32
    // takes word 5, steps 48 and 49 take words 0 and 7.
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    // Saved because d is overwritten next, while its old value must become the new a.
    const uint32_t suivant = d;
    d = c;
    c = b;
    b = b + Rotation(a + f + kConstantes[i] + m[g], kDecalages[i]);
    a = suivant;
  }
  etat[0] += a;
  etat[1] += b;
  etat[2] += c;
  etat[3] += d;
}

}  // namespace

std::array<uint8_t, 16> Md5Interne(const void* donnees, size_t longueur) {
  uint32_t etat[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  const auto* octets = static_cast<const uint8_t*>(donnees);
  size_t reste = longueur;
  for (; reste >= 64; reste -= 64, octets += 64) Bloc(etat, octets);
  // The tail, the 0x80 byte, zeros, then the length in bits (little-endian):
  // one or two blocks.
  uint8_t fin[128] = {};
  // Skipped for an empty tail, so a null pointer with length 0 never reaches memcpy.
  if (reste) std::memcpy(fin, octets, reste);
  fin[reste] = 0x80;
  // The 0x80 byte and the length need 9 bytes: a tail of 55 just fits in 64, one of 56 needs a
  // second block.
  const size_t taille = reste < 56 ? 64 : 128;
  const uint64_t bits = static_cast<uint64_t>(longueur) * 8;
  for (int i = 0; i < 8; ++i) fin[taille - 8 + i] = static_cast<uint8_t>(bits >> (8 * i));
  Bloc(etat, fin);
  if (taille == 128) Bloc(etat, fin + 64);
  std::array<uint8_t, 16> empreinte{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) empreinte[i * 4 + j] = static_cast<uint8_t>(etat[i] >> (8 * j));
  return empreinte;
}
