// Integers as texts: numbering styles of numbered lists (digits, letters,
// roman numerals) and the grouping of digits by thousands for totals.
//
// Guarantees: every function answers a text for every value, never raises.
#pragma once

#include <cstdint>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"

enum TypeNumerotation : uint8_t {
  n123 = 0,    // decimal digits
  nABC = 1,    // letters: A..Z, AA..AZ, BA...
  NRoman = 2,  // roman numerals
};

class TNumerotation : public TClasseNonInstanciable {
 public:
  // n123: decimal digits, "-" for a negative value.
  // nABC: 0 is empty; 1 is A, 26 Z, 27 AA, 702 ZZ, 703 AAA (bijective base 26).
  //   A negative value is "-" followed by the letters of its magnitude.
  // NRoman: 0 is empty; 1 to 3999 in roman numerals (944 is CMXLIV); beyond
  //   that range, where roman numerals have no standard form, decimal digits.
  static String IntToTypeNumerotation(int32_t AValue, TypeNumerotation AFormat);
};

// Digits in groups of three from the right separated by a space
// (1234567 gives "1 234 567"); a negative value gets "-" in front.
String EntierAvecEspaces(int64_t AValeur);
// The same with the locale thousands separator (FormatSettings()).
String EntierAvecSeparateurMilliers(int64_t AValeur);
