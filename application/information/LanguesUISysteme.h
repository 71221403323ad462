// The system's side of languages: Windows language identifiers and their locale
// names, the user's default language, and the preferred user-interface languages
// of the process and of each thread, with the platform's calling conventions
// (a false answer sets the thread's last error to a Windows code).
//
// - Identifiers and names come from one table of the languages the program
//   knows (country forms and their neutral, primary-language forms); lookups of
//   names ignore case. 127 is the invariant locale, whose name is empty;
//   LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT and LOCALE_CUSTOM_DEFAULT name the
//   user's locale.
// - The user's default language is the platform's current locale, through the
//   table (its language alone when the country form is not in it, else
//   LOCALE_CUSTOM_DEFAULT).
// - The thread list belongs to the calling thread; the process list is shared.
//   This host keeps no user or system list of preferred languages, so the
//   fallback flags add nothing to the lists set by the program.
// - Multi-strings: entries each followed by a NUL, then one more NUL; an empty
//   list is two NULs. Identifier entries are four hexadecimal digits.
#pragma once

#include <cstdint>

#include "platform/core/Strings.h"
#include "platform/core/WinError.h"

using LANGID = uint16_t;
using ULONG = uint32_t;

inline constexpr uint32_t LOCALE_CUSTOM_DEFAULT = 0x0C00;

inline constexpr DWORD MUI_LANGUAGE_ID = 0x04;
inline constexpr DWORD MUI_LANGUAGE_NAME = 0x08;
inline constexpr DWORD MUI_MERGE_SYSTEM_FALLBACK = 0x10;
inline constexpr DWORD MUI_MERGE_USER_FALLBACK = 0x20;
inline constexpr DWORD MUI_UI_FALLBACK = MUI_MERGE_SYSTEM_FALLBACK | MUI_MERGE_USER_FALLBACK;
inline constexpr DWORD MUI_THREAD_LANGUAGES = 0x40;

// Name of an identifier; false with ERROR_INVALID_PARAMETER for an unknown one.
bool LCIDToLocaleName(uint32_t ALcid, String& ANom);
// Identifier of a name; 0 with ERROR_INVALID_PARAMETER for an unknown one.
uint32_t LocaleNameToLCID(StringView ANom);

uint32_t GetUserDefaultLCID();
LANGID GetUserDefaultUILanguage();

// The thread's languages (only those with MUI_THREAD_LANGUAGES), else the
// thread's then the process's, without repetition; as identifiers
// (MUI_LANGUAGE_ID) or names (MUI_LANGUAGE_NAME, the default). With no buffer,
// ABufferSize receives the size needed (in characters, final NUL included); a
// smaller size fails with ERROR_INSUFFICIENT_BUFFER. Both format flags together
// or an unknown flag fail with ERROR_INVALID_PARAMETER.
bool GetThreadPreferredUILanguages(DWORD AFlags, ULONG* ANombre, char16_t* ABuffer, ULONG* ABufferSize);
// Replace the thread's or the process's list (exactly one format flag). No
// buffer or an empty multi-string empties the list. A malformed entry or an
// unknown language fails with ERROR_INVALID_PARAMETER and changes nothing.
// ANombre (optional) receives the number of languages set.
bool SetThreadPreferredUILanguages(DWORD AFlags, const char16_t* ABuffer, ULONG* ANombre);
bool SetProcessPreferredUILanguages(DWORD AFlags, const char16_t* ABuffer, ULONG* ANombre);
