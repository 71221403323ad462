// Dates as the user's locale writes them: the display format and edit masks
// of date fields, the reading of a typed date, and the writing of a
// date-time with an optional day name, year and time ("lundi 05/03/2024 à
// 08h30"), plus durations and times of day in the style 08h30.
//
// The locale settings are process-wide (`ParametresDate`), loaded from the
// platform's current locale (French by default) through ICU on first use;
// like the class library's format settings they can be reloaded or set.
// Within their domains the functions do not fail; a date-time outside the
// years 1 to 9999 raises ERangeError.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "foundation/texts/Horloges.h"
#include "platform/core/Strings.h"

// The date part of the platform's format settings. Formats follow the class
// library: d, m, y for day, month, year, "/" standing for DateSeparator.
struct TParametresDate {
  String ShortDateFormat = u"dd/mm/yyyy";
  char16_t DateSeparator = u'/';
  char16_t TimeSeparator = u':';
  String ShortDayNames[7];  // index 0 is Sunday
  String LongDayNames[7];
  String ShortMonthNames[12];
  String LongMonthNames[12];
};

TParametresDate& ParametresDate();
// Reloads ParametresDate() from the platform's current locale.
void ChargerParametresDate();
// The settings of the platform's current locale.
TParametresDate ParametresDateLocale();

// The class library's FormatDateTime over these settings: d dd ddd dddd
// (ddddd the short date), m mm mmm mmmm (minutes right after an hour), yy
// yyyy, h hh, n nn, s ss, z zzz, "/" and ":" for the separators, quoted
// texts; any other character is copied. Case does not matter.
String FormaterDateHeure(StringView AFormat, TDateTime ADateTime, const TParametresDate& AParametres);

enum TypeElementDateTimeFormat : uint8_t {
  dfPrefixeNomJour = 0,      // short day name first
  dfPrefixeNomJourLong = 1,  // long day name first
  dfAnnee2Digits = 2,
  dfAnnee4Digits = 3,        // without either, no year
  dfAvecHeures = 4,          // "à" and the time after the date
};

// A set of TypeElementDateTimeFormat, one byte as the system stores it.
struct TypeDateTimeFormat {
  uint8_t Bits = 0;
  constexpr TypeDateTimeFormat() = default;
  constexpr TypeDateTimeFormat(std::initializer_list<TypeElementDateTimeFormat> elements) {
    for (TypeElementDateTimeFormat e : elements) Bits = static_cast<uint8_t>(Bits | (1u << e));
  }
  constexpr bool Contient(TypeElementDateTimeFormat e) const { return (Bits >> e) & 1u; }
  friend constexpr bool operator==(TypeDateTimeFormat, TypeDateTimeFormat) = default;
};

// By the order of D, M and Y in the short date format: "yyyy/mm/dd" with the
// mask "!0000\%s90\%s90;1;0" and the empty text "0000%s00%s00" when the year
// comes first, else "dd/mm/yyyy" or "mm/dd/yyyy" with "!90\%s90\%s0000;1;0"
// and "00%s00%s0000" (%s the date separator).
void DeterminerFormatsDate(String& AFormatAffichage, String& AMasqueSaisie, String& AMasqueVide);
// Reads a typed date in the locale's order ("12/05" is the 12th of May, year
// 0, under a day-month-year locale); the day is brought into 1 to 31 and a
// month into 1 to 12. False, the outputs untouched, when the first number is
// missing or 0.
bool DecoderDateSaisie(StringView ATexte, uint16_t& AAnnee, uint16_t& AMois, uint16_t& AJour);
// The longest duration, in days, whose hours and minutes can be counted
// (about 270 million years): beyond, DureeEnHeuresMinutes raises ERangeError.
inline constexpr double kDureeMaximaleJours = 1e11;
// Total hours and minutes of a duration: 1.5 days gives 36h00.
String DureeEnHeuresMinutes(TDateTime ADuree);
// The time of day: 08h30.
String HeureEnTexte(TDateTime ADateTime);
String DateTimeEnTexte(TDateTime ADateTime, TypeDateTimeFormat AFormat);
