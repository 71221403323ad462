// The 8-byte protocol signature of the product's wire formats: a zero byte
// followed by seven ASCII letters. The channel frame, the outer frame of the
// TCP protocol and the UDP discovery datagrams each put their own one-byte tag
// in place of the zero byte, so that a peer never mistakes one for another.
// Both ends of every exchange must use these values unchanged.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::array<uint8_t, 8> kSignatureProtocole = {0x00, 'N', 'O', 'R', 'V', 'A', 'N', 'E'};

// The signature with `marque` in its first byte, as one little-endian 64-bit value.
constexpr uint64_t SignatureProtocoleMarquee(uint8_t marque) {
  uint64_t valeur = marque;
  for (int i = 1; i < 8; ++i) valeur |= static_cast<uint64_t>(kSignatureProtocole[i]) << (8 * i);
  return valeur;
}
