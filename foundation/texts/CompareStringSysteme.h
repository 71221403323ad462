// The two locale-aware comparison entry points of the process, `CompareString`
// (by language identifier) and `CompareStringEx` (by locale name), and the one
// process-wide interceptor slot they answer through.
//
// - With an interceptor installed, both calls go to it, unchanged.
// - Without one, they compare with the collation of the platform's current locale
//   (the user's locale, whatever identifier or name is given). Supported flags:
//   NORM_IGNORECASE (case ignored), NORM_IGNORENONSPACE (accents ignored), their
//   linguistic twins and SORT_STRINGSORT; any other flag fails with
//   ERROR_INVALID_FLAGS. A missing text with a non-zero length fails with
//   ERROR_INVALID_PARAMETER. A failure answers 0 with the thread's last error set.
//
// Installing and removing may run while other threads compare: a comparison in
// progress finishes with the interceptor it started with, and the slot keeps its
// interceptor alive (one counted reference) until it is removed.
#pragma once

#include <cstdint>

#include "foundation/texts/I_IntercepteurCompareString.h"

// The answers of the comparison functions.
inline constexpr int32_t CSTR_LESS_THAN = 1;
inline constexpr int32_t CSTR_EQUAL = 2;
inline constexpr int32_t CSTR_GREATER_THAN = 3;

// Comparison flags.
inline constexpr uint32_t NORM_IGNORECASE = 0x00000001;
inline constexpr uint32_t NORM_IGNORENONSPACE = 0x00000002;
inline constexpr uint32_t LINGUISTIC_IGNORECASE = 0x00000010;
inline constexpr uint32_t LINGUISTIC_IGNOREDIACRITIC = 0x00000020;
inline constexpr uint32_t SORT_STRINGSORT = 0x00001000;

// Language identifiers with a meaning of their own.
inline constexpr uint32_t LOCALE_INVARIANT = 0x007F;
inline constexpr uint32_t LOCALE_USER_DEFAULT = 0x0400;
inline constexpr uint32_t LOCALE_SYSTEM_DEFAULT = 0x0800;

int32_t CompareString(uint32_t ALcid, uint32_t AOptions, const char16_t* AChaine1, int32_t ALongueur1,
                      const char16_t* AChaine2, int32_t ALongueur2);
int32_t CompareStringEx(const char16_t* ALocale, uint32_t AOptions, const char16_t* AChaine1, int32_t ALongueur1,
                        const char16_t* AChaine2, int32_t ALongueur2);

// Puts AIntercepteur in the slot (replacing any other); nullptr empties it.
void InstallerIntercepteurCompareString(IIntercepteurCompareString* AIntercepteur);
// Empties the slot only when it still holds AIntercepteur, so that an owner
// never removes somebody else's interceptor.
void DesinstallerIntercepteurCompareString(IIntercepteurCompareString* AIntercepteur);
// The installed interceptor (counted), or empty.
RefPtr<IIntercepteurCompareString> IntercepteurCompareString();
