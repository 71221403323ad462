// Numbers and Booleans read from and written to text as the class library does
// it, for the text formats of the serialisation framework (XML property file,
// text and XML formatters, XML utilities).
//
// Integers: optional leading spaces, an optional sign, then decimal digits, or
// hexadecimal digits after "$", "x", "X", "0x" or "0X"; nothing may follow. A
// hexadecimal value fills the type's bits (so "$FFFFFFFF" reads as -1 for a
// 32-bit integer); a decimal value outside the type does not read.
// Floats: "." as decimal separator, optional exponent, "INF", "-INF", "NAN";
// blanks around the number are ignored. Written in the general format with 15
// significant digits, so that every text written reads back.
// The `Essayer...` forms answer false and leave the variable alone; the others
// raise EConvertError with the class library's text naming the input.
#pragma once

#include <cstdint>

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(SEntierIncorrect, u"'%s' n'est pas une valeur entière correcte");
NV_RESOURCESTRING(SFlottantIncorrect, u"'%s' n'est pas une valeur en virgule flottante correcte");
NV_RESOURCESTRING(SBooleenIncorrect, u"'%s' n'est pas une valeur booléenne correcte");

bool EssayerTexteEnInt32(StringView texte, int32_t& valeur);
bool EssayerTexteEnInt64(StringView texte, int64_t& valeur);
// Unsigned: no "-" sign.
bool EssayerTexteEnUInt64(StringView texte, uint64_t& valeur);
bool EssayerTexteEnDouble(StringView texte, double& valeur);
// "0" is false, any other number true; "True" and "False" in any case.
bool EssayerTexteEnBooleen(StringView texte, bool& valeur);

int32_t TexteEnInt32(StringView texte);
int64_t TexteEnInt64(StringView texte);
uint64_t TexteEnUInt64(StringView texte);
double TexteEnDouble(StringView texte);
bool TexteEnBooleen(StringView texte);

// The general float format, 15 significant digits, "." as decimal separator:
// 0.1 gives "0.1", 1E20 "1E20", 1E-10 "1E-10".
String DoubleEnTexte(double valeur);
