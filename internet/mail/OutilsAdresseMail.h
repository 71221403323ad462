// Address checks of the settings and user screens, and two small text tools of
// the settings readers and the OAuth token requests: the form encoding of a
// value and the reading of two enumeration names.
//
// The address pattern is "^([^\s@\.]+\.)*[^\s@\.]+@([^\s@\.]+\.)+[^\s@\.]+$",
// matched by PCRE2 in UTF mode with the not-empty option and with "$" at the
// very end only: a line break after an address never passes, so a checked
// address cannot carry a second command line into the SMTP dialogue.
#pragma once

#include <cstdint>

#include "internet/mail/ParametresInternet.h"
#include "platform/core/Strings.h"

class TOutilsAdresseMail {
 public:
  TOutilsAdresseMail() = delete;

  // The whole text matches the pattern (nothing trimmed).
  static bool EstCorrectementFormee(StringView AAdresseMail);
  // Pieces separated by ";" (empty ones kept), each trimmed, must all match;
  // an empty text holds no piece and passes.
  static bool SontCorrectementFormees(StringView AAdresseMail);
  // Not empty and well formed.
  static bool EstUtilisable(StringView AAdresseMail);
};

// Escape flags of the URL escaping (the system's values).
inline constexpr uint32_t URL_ESCAPE_SEGMENT_ONLY = 0x00002000;
inline constexpr uint32_t URL_ESCAPE_PERCENT = 0x00001000;
inline constexpr uint32_t URL_ESCAPE_AS_UTF8 = 0x00040000;
inline constexpr uint32_t URL_ESCAPE_ASCII_URI_COMPONENT = 0x00080000;

// Percent-encodes the UTF-8 bytes of the text, upper-case hexadecimal. With
// URL_ESCAPE_ASCII_URI_COMPONENT every byte outside the unreserved characters
// of RFC 3986 is escaped; otherwise bytes above 127, controls, blanks and the
// unsafe characters " # < > [ \ ] ^ ` { | } (and "%" with URL_ESCAPE_PERCENT,
// "/" and "?" with URL_ESCAPE_SEGMENT_ONLY) are.
String EchapperUrl(StringView ATexte, uint32_t AFlags);
// The value form of an application/x-www-form-urlencoded body: every byte
// outside the unreserved characters escaped, blanks as "+".
String EncoderValeurFormulaire(StringView ATexte);
// "CodeGrant", "DeviceGrant" (exact text).
bool TexteVersScenarioOAuth(StringView ATexte, TypeScenarioOAuth& AScenario);
// "IdentifiantMotDePasse", "OAuth" (exact text).
bool TexteVersGenreAuthentificationSmtp(StringView ATexte, TypeGenreAuthentificationSmtp& AGenre);
// The texts the two readings above accept, for the stores that write them.
String TexteScenarioOAuth(TypeScenarioOAuth AScenario);
String TexteGenreAuthentificationSmtp(TypeGenreAuthentificationSmtp AGenre);
