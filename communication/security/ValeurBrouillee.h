// The hexadecimal form shared by the scrambled logins and passwords: the
// scrambled bytes in upper-case hexadecimal, then the 4 bytes of the
// comparison-mode code, little-endian, as 8 digits.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/texts/Chaine.h"
#include "platform/core/Strings.h"

String HexaValeurBrouillee(const std::vector<uint8_t>& valeur, TCompareOptions mode);
// EConvertError "Valeur héxadécimale incorrecte" for a text shorter than 8
// digits, of odd length or with a non-hexadecimal digit; nothing is changed then.
void LireHexaValeurBrouillee(StringView hexa, std::vector<uint8_t>& valeur, TCompareOptions& mode);
