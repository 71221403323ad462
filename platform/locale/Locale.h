// Locale services the Windows platform gave the system: collation, locale-aware
// case mapping, removal of diacritics, and the names of days and months.
//
// One process-wide current locale (a BCP 47 name, "fr-FR" by default, as on the
// system's own machines). Every call may run on any thread: the ICU objects
// behind them are cached per thread and rebuilt when the current locale changes.
// ICU stays out of this header.
#pragma once

#include "platform/core/Strings.h"
#include "platform/core/WinError.h"

// Changes the current locale. A name that is not well-formed BCP 47 raises
// EArgumentException and leaves the current locale as it was.
void SetCurrentLocale(StringView bcp47);
String CurrentLocale();

// Collation of the current locale: <0, 0 or >0. With `ignoreCase`, letters that
// differ only by case compare equal; accents still count.
int CompareStringLocale(StringView a, StringView b, bool ignoreCase);

// Case mapping with the rules of the current locale ("ß" becomes "SS").
String UpperCaseLocale(StringView s);
String LowerCaseLocale(StringView s);

// Canonical decomposition (NFD), then the non-spacing combining marks dropped:
// "Été" becomes "Ete". Letters without decomposition ("ø", "œ") stay.
String RemoveDiacritics(StringView s);

// Simple (one code point to one code point) case mapping of the invariant
// locale: the length never changes, "İ" lowers to "i".
String LowerCaseInvariant(StringView s);
String UpperCaseInvariant(StringView s);

// An identifier as the form library takes it for a component's name: a
// letter (of any script) or "_", then letters, digits and "_"; not empty.
bool IsValidIdent(StringView s);

// The platform's string folding. Flags may be combined, except that composite,
// precomposed and ligature expansion exclude one another.
inline constexpr DWORD MAP_FOLDCZONE = 0x0010;         // compatibility zone to ordinary characters
inline constexpr DWORD MAP_PRECOMPOSED = 0x0020;       // canonical composition (NFC)
inline constexpr DWORD MAP_COMPOSITE = 0x0040;         // canonical decomposition (NFD)
inline constexpr DWORD MAP_FOLDDIGITS = 0x0080;        // every decimal digit to 0-9
inline constexpr DWORD MAP_EXPAND_LIGATURES = 0x2000;  // "æ" to "ae", "ﬁ" to "fi"...
// False with the thread's last error set, as the platform call: no flag,
// unknown or exclusive flags together give ERROR_INVALID_FLAGS (1004), an empty source
// ERROR_INVALID_PARAMETER.
bool FoldString(DWORD mapFlags, StringView src, String& dest);

// Names in the current locale, in the locale's own case ("lundi", "janv.").
// dayOfWeek: 1 = Sunday .. 7 = Saturday; month: 1..12. Outside the range the
// answer is empty, as the platform's locale queries fail.
String DayName(int dayOfWeek, bool shortForm);
String MonthName(int month, bool shortForm);
