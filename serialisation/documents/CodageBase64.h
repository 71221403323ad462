// Base64 as the text formats carry raw bytes (RFC 2045 alphabet): "="
// padding, a CR LF line break after every 76 characters (none after the last
// line). Decoding ignores line breaks and blanks and refuses anything else
// outside the alphabet, padding that is misplaced, or a length that no byte
// count gives: corrupted text never decodes into other bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(SBase64Incorrect, u"Données Base64 incorrectes");

String EncoderBase64(const uint8_t* octets, size_t nombre);
inline String EncoderBase64(const std::vector<uint8_t>& octets) { return EncoderBase64(octets.data(), octets.size()); }
// False, with `octets` unchanged, for text that is not Base64.
bool EssayerDecoderBase64(StringView texte, std::vector<uint8_t>& octets);
// Raises EConvertError "Données Base64 incorrectes".
std::vector<uint8_t> DecoderBase64(StringView texte);
