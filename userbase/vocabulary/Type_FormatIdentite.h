// The display text of a person from a name, first names and a civility, in
// one of 27 formats (0 to 26; any other gives an empty text).
//
// Parts: N the name; P1, P2, P3 the first, second and third first names;
// PU the preferred first name, else P1; TOUS every non-empty first name; C
// the civility; the initial of a text is its first character upper-cased
// and ".". Parts are joined by one blank, a missing part adds nothing, and
// the result is trimmed:
//   0 N            7 N I(PU)       14 C I(P1) N    21 P2
//   1 C N          8 C N I(P1)     15 C I(PU) N    22 P3
//   2 N P1         9 C N I(PU)     16 P1 N         23 PU
//   3 N PU        10 I(P1)         17 PU N         24 TOUS
//   4 C N P1      11 I(PU)         18 C P1 N       25 N TOUS
//   5 C N PU      12 I(P1) N       19 C PU N       26 C N TOUS
//   6 N I(P1)     13 I(PU) N       20 P1
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Strings.h"

using TypeFormatIdentite = uint8_t;

String ComposerIdentite(StringView ANom, const std::vector<String>& APrenoms, StringView APrenomUsage,
                        StringView ACivilite, TypeFormatIdentite AFormat);
