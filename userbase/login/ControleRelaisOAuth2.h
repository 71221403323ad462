// The control value of the OAuth2 requests made through the maker's relay:
// SHA-256 of the UTF-8 bytes of "<redirection URL>|<callback parameter><suffix>",
// as 64 upper-case hexadecimal digits. The 20-character suffix is shared
// with the relay; it is a setting (the current user's registry value
// "SuffixeControle" under "Software\Norvane\RelaisOAuth2"), whose default the
// program builds at run time rather than keeping it whole.
#pragma once

#include "platform/core/Strings.h"

inline constexpr int32_t kLongueurSuffixeControleRelaisOAuth2 = 20;

// The suffix in force: the setting when it holds exactly 20 characters, else the default.
String SuffixeControleRelaisOAuth2();
String CalculerControleRelaisOAuth2(StringView AUrlRedirection, StringView AParametreRetour);
// The same with a given suffix.
String CalculerControleRelaisOAuth2(StringView AUrlRedirection, StringView AParametreRetour, StringView ASuffixe);
