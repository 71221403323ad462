// Hexadecimal text of bytes, high nibble first, and its reading back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(SValeurHexaIncorrecte, u"Valeur héxadécimale incorrecte");

// 2 × count digits, "0123456789ABCDEF" or "0123456789abcdef".
String OctetsEnHexa(const uint8_t* octets, size_t nombre, bool majuscules = true);
// Whether `c` is one of 0-9, A-F, a-f, and its value.
bool ValeurChiffreHexa(char16_t c, uint8_t& valeur);
// True only when `texte` holds exactly 2 × count digits that all decode. A
// text of the wrong length writes nothing; otherwise the bytes before the first
// bad pair are already written when false comes back.
bool TryHexaEnOctets(StringView texte, uint8_t* destination, size_t nombre);
// The same, raising EConvertError "Valeur héxadécimale incorrecte".
void HexaEnOctets(StringView texte, uint8_t* destination, size_t nombre);
