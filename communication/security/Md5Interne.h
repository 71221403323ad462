// MD5 computed in the process itself, without the crypto library: for the
// digests taken on the way to the first window (the settings' mutex names),
// where bringing up the library's providers and reading its configuration
// would cost more than the digest. The bytes are MD5's (RFC 1321): the same
// as HacherMD5Octets gives for the same input.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

std::array<uint8_t, 16> Md5Interne(const void* donnees, size_t longueur);
