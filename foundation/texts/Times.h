// Texts of times of day and durations in the French style (8h30), in
// centi-hours (hundredths of an hour, shown as decimal hours: 8,50), and the
// conversion of minutes to centi-hours.
//
// The hour separator ('h') and the decimal separator are class-wide, taken
// once at start-up by `Initialiser` (or on first use): a later change of the
// user's locale does not reach them, so every screen shows the same style.
// No text function raises.
#pragma once

#include <cstdint>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"

class TCustomTime : public TClasseNonInstanciable {
 public:
  // Takes the decimal separator of the current format settings.
  static void Initialiser();
  static char16_t CarSeparateurHeure() { return u'h'; }
  static char16_t SeparateurDecimal();

  // Hours (magnitude div 100), separator, two digits: the centi-hours when
  // EnCentiemes, else the minutes (rounded); "-" before a negative value.
  // Without Format no separator; with it, the decimal separator when
  // EnCentiemes, else CarSepar, or "h" when CarSepar is empty.
  static String HeureEnChaine(int32_t HeureCentieme, bool EnCentiemes, bool Format, StringView CarSepar = {});
  // 75 gives 1h15; with AAvecSepMilliers the hours are grouped by spaces
  // (125000 gives "2 083h20").
  static String MinuteToString(int32_t AMinutes, bool AAvecSepMilliers = false);
  // Minutes rounded to the nearest centi-hour, halves up (1 gives 2, 30 gives 50).
  static int32_t MinuteToCentihour(int32_t AMinutes);
  // 850 gives 8,50; with Minimiser 8,5 (and 800 gives 8, 805 gives 8,05).
  static String CentihourToString(int32_t ACentihours, bool Minimiser = false);
  // The time of day of a date-time: 08h30.
  static String FormatHeure(double AHeure);
};
