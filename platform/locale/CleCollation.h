// Collation keys of the current locale: a text's key made once, two keys
// compare as byte strings in the order CompareStringLocale gives their texts.
// A sort that compares the same texts many times (a list sorted on a column)
// makes each key once instead of running the collator at every comparison.
// A key holds for the locale it was made in: once the current locale changes,
// the comparison goes back to the texts.
#pragma once

#include <string>

#include "platform/core/Strings.h"

struct TypeCleCollation {
  std::string Octets;  // empty: no key made
  unsigned Generation = 0;
};

// The text's key (case ignored or not, as CompareStringLocale); no key when
// the collator cannot make one.
TypeCleCollation CleCollationLocale(StringView s, bool ignoreCase);
// Whether the key was made in the current locale.
bool CleCollationAJour(const TypeCleCollation& cle);
// CompareStringLocale(a, b, ignoreCase) (its sign), through the keys when
// both were made in the current locale with that same `ignoreCase`.
int CompareStringLocaleCles(StringView a, const TypeCleCollation& cleA, StringView b, const TypeCleCollation& cleB,
                            bool ignoreCase);
