/*
 * Turns signed counts of minutes or centi-hours, and date-times, into display texts, and minutes
 * into centi-hours. The signed conversions split an unsigned magnitude into hours and remainder
 * and put the sign back last, so -50 centi-hours reads -0h30 instead of losing its sign with the
 * zero hours. The one shared state is the atomic decimal separator, filled on first use if
 * start-up has not done it.
 */
#include "foundation/texts/Times.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

#include "foundation/texts/Numerotations.h"
#include "platform/core/Format.h"

namespace {

std::atomic<char16_t> gSeparateurDecimal{u'\0'};

// Subtracting in unsigned arithmetic keeps INT32_MIN defined: it gives 2147483648, where -v would
// overflow.
uint32_t Magnitude(int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

String DeuxChiffres(uint32_t v) { return v < 10 ? u"0" + UIntToStr(v) : UIntToStr(v); }

}  // namespace

void TCustomTime::Initialiser() { gSeparateurDecimal.store(FormatSettings().DecimalSeparator); }

char16_t TCustomTime::SeparateurDecimal() {
  if (gSeparateurDecimal.load() == u'\0') Initialiser();
  return gSeparateurDecimal.load();
}

String TCustomTime::HeureEnChaine(int32_t HeureCentieme, bool EnCentiemes, bool Format, StringView CarSepar) {
  const uint32_t magnitude = Magnitude(HeureCentieme);
  const uint32_t reste = magnitude % 100;
  // The highest remainder, 99, gives (5940 + 50) / 100 = 59, so rounding cannot reach 60 and needs
  // no carry into the hours.
  const uint32_t deuxChiffres = EnCentiemes ? reste : (reste * 60 + 50) / 100;
  String separateur;
  if (Format) {
    if (EnCentiemes) separateur = String(1, SeparateurDecimal());
    else if (!CarSepar.empty()) separateur = String(CarSepar);
    else separateur = String(1, CarSeparateurHeure());
  }
  String texte = UIntToStr(magnitude / 100) + separateur + DeuxChiffres(deuxChiffres);
  return HeureCentieme < 0 ? u"-" + texte : texte;
}

String TCustomTime::MinuteToString(int32_t AMinutes, bool AAvecSepMilliers) {
  const uint32_t magnitude = Magnitude(AMinutes);
  const uint32_t heures = magnitude / 60;
  String texte = AAvecSepMilliers ? EntierAvecEspaces(heures) : UIntToStr(heures);
  texte += CarSeparateurHeure();
  texte += DeuxChiffres(magnitude % 60);
  return AMinutes < 0 ? u"-" + texte : texte;
}

int32_t TCustomTime::MinuteToCentihour(int32_t AMinutes) {
  const int64_t magnitude = Magnitude(AMinutes);
  // Only the part below an hour is rounded: 59 minutes give (5900 + 30) / 60 = 98.
  int64_t centiemes = magnitude / 60 * 100 + (magnitude % 60 * 100 + 30) / 60;
  if (AMinutes < 0) centiemes = -centiemes;
  // Beyond about 21 million hours the centi-hours leave 32 bits: saturate
  // rather than wrap to a value of the other sign.
  if (centiemes > INT32_MAX) return INT32_MAX;
  if (centiemes < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(centiemes);
}

String TCustomTime::CentihourToString(int32_t ACentihours, bool Minimiser) {
  const uint32_t magnitude = Magnitude(ACentihours);
  const uint32_t fraction = magnitude % 100;
  String texte = UIntToStr(magnitude / 100);
  if (!Minimiser || fraction != 0) {
    texte += SeparateurDecimal();
    // A fraction of 50 shrinks to 5, but 5 is no multiple of ten and stays 05, or 8,05 would read
    // as 8,5.
    if (Minimiser && fraction % 10 == 0) texte += UIntToStr(fraction / 10);
    else texte += DeuxChiffres(fraction);
  }
  return ACentihours < 0 ? u"-" + texte : texte;
}

String TCustomTime::FormatHeure(double AHeure) {
  // The time of day counts from midnight whatever the sign of the date part,
  // to the nearest millisecond, as the platform decodes date-times.
  if (!std::isfinite(AHeure)) return u"00h00";
  double ms = std::nearbyint(std::fabs(AHeure - std::trunc(AHeure)) * 86400000.0);
  // A time within half a millisecond of the next midnight rounds up to a full day, which would
  // show as 24h00.
  if (ms >= 86400000.0) ms = 0;
  const uint32_t minutes = static_cast<uint32_t>(ms) / 60000;
  return DeuxChiffres(minutes / 60) + CarSeparateurHeure() + DeuxChiffres(minutes % 60);
}
