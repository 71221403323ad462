/*
 * Converts between ticks, date-times, file times, system time records and ISO texts. The common
 * unit is UTC milliseconds since 1601-01-01: most conversions go to or from it, and the tick
 * functions at the end are chains through it. Ticks count from another origin, so they are related
 * to UTC by reading both clocks at the moment of the call. Local time is handled only at the
 * date-time end, by adding or removing the system's offset. DecoderDateTime stands apart and
 * splits a date-time directly.
 */
#include "foundation/texts/Horloges.h"

#include <time.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/objects/ErreursWindows.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/system/Ticks.h"

namespace {

NV_RESOURCESTRING(SErreurInterneConversionHeure, u"Erreur interne (%2:s, 0x%0:.8x) : %1:s");
NV_RESOURCESTRING(SDateHeureIsoIncorrecte, u"'%s' ne correspond pas à une date et une heure correctes");
NV_RESOURCESTRING(SEntierIncorrect, u"'%s' n'est pas une valeur entière correcte");

constexpr int64_t kMsParJour = 86400000;
constexpr double kDateTime1601 = -109205.0;          // 1601-01-01 as a date-time
constexpr int64_t kMs1601A1970 = 11644473600000;     // 1970-01-01 in UTC milliseconds
// Ties the three origins together: 25569, the date-time of 1970-01-01, minus 134774 days gives
// -109205, that of 1601-01-01.
constexpr int64_t kJours1601A1970 = 134774;
// The system's file times stop where the high bit is set.
constexpr int64_t kMsMaxFileTime = INT64_MAX / 10000;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t JoursDepuis1970(int64_t annee, unsigned mois, unsigned jour) {
  // Years are counted from March, so that a leap day falls at the end. January and February belong
  // to the year before.
  annee -= mois <= 2;
  const int64_t ere = (annee >= 0 ? annee : annee - 399) / 400;
  const unsigned anneeEre = static_cast<unsigned>(annee - ere * 400);
  // Five months from March last 153 days, which this formula spreads over whole months: March
  // gives 0, January (153 * 10 + 2) / 5 = 306.
  const unsigned jourAnnee = (153 * (mois > 2 ? mois - 3 : mois + 9) + 2) / 5 + jour - 1;
  const unsigned jourEre = anneeEre * 365 + anneeEre / 4 - anneeEre / 100 + jourAnnee;
  // 146097 days make a 400-year cycle. For 1970-01-01 the cycle is 4 and the day in it 135080, so
  // 584388 + 135080 - 719468 = 0.
  return ere * 146097 + static_cast<int64_t>(jourEre) - 719468;
}

void DateDepuis1970(int64_t jours, int64_t& annee, unsigned& mois, unsigned& jour) {
  jours += 719468;
  // The adjustment makes the division round down for negative days, so the day within the cycle
  // stays between 0 and 146096.
  const int64_t ere = (jours >= 0 ? jours : jours - 146096) / 146097;
  const unsigned jourEre = static_cast<unsigned>(jours - ere * 146097);
  // Removes the leap days before dividing by 365. Day 135080 of the cycle gives (135080 - 92 + 3)
  // / 365 = 369.
  const unsigned anneeEre = (jourEre - jourEre / 1460 + jourEre / 36524 - jourEre / 146096) / 365;
  const unsigned jourAnnee = jourEre - (365 * anneeEre + anneeEre / 4 - anneeEre / 100);
  const unsigned mp = (5 * jourAnnee + 2) / 153;
  jour = jourAnnee - (153 * mp + 2) / 5 + 1;
  mois = mp < 10 ? mp + 3 : mp - 9;
  // January and February go back to the next calendar year: 369 + 4 * 400 + 1 = 1970.
  annee = static_cast<int64_t>(anneeEre) + ere * 400 + (mois <= 2);
}

bool EstBissextile(unsigned annee) { return (annee % 4 == 0 && annee % 100 != 0) || annee % 400 == 0; }

unsigned JoursDansMois(unsigned annee, unsigned mois) {
  static const unsigned jours[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `mois` must already be between 1 and 12, as it indexes the table.
  return mois == 2 && EstBissextile(annee) ? 29 : jours[mois - 1];
}

[[noreturn]] void EchecConversionSysteme(const char16_t* fonction) {
  // The error code is set before the exception is created. `fonction` is the system function named
  // in the message.
  SetLastError(ERROR_INVALID_PARAMETER);
  throw CreerExceptionDerniereErreurWindowsTexte(LoadResString(SErreurInterneConversionHeure), fonction);
}

// Offset of local time from UTC, in seconds, at a UTC instant.
int64_t DecalageLocal(int64_t secondesUnix) {
  const time_t t = static_cast<time_t>(secondesUnix);
  tm local{};
  // An instant that the system cannot convert counts as having no offset.
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

// Offset that applies to a local wall-clock time: the one in force at the
// UTC instant it designates (at a change, the offset before it).
int64_t DecalageDeHeureLocale(int64_t secondesLocales) {
  // The local time is first read as if it were UTC, which can land on the wrong side of an offset
  // change; the next two lookups correct that. Say the offset goes from 1 h to 2 h at 01:00 UTC.
  // For local 01:30 the first lookup gives 2 h, the second (23:30 UTC the day before) 1 h, and the
  // third (00:30 UTC) confirms 1 h.
  const int64_t premier = DecalageLocal(secondesLocales);
  const int64_t second = DecalageLocal(secondesLocales - premier);
  if (second == premier) return premier;
  const int64_t troisieme = DecalageLocal(secondesLocales - second);
  return troisieme == second ? second : premier;
}

// Floor rather than a plain cast, so instants before 1970 also round towards the earlier second.
int64_t SecondesUnix(TDateTime dt) { return static_cast<int64_t>(std::floor((dt - 25569.0) * 86400.0)); }

constexpr double kLimiteDateTime = 1e11;  // about 270 million years: far past any 64-bit millisecond count

TDateTime LocalEnUtc(TDateTime dt) {
  // Written as a negation so that NaN is caught as well. Such values come back unchanged, which
  // keeps the cast in SecondesUnix within 64 bits.
  if (!(std::fabs(dt) < kLimiteDateTime)) return dt;
  return dt - static_cast<double>(DecalageDeHeureLocale(SecondesUnix(dt))) / 86400.0;
}

TDateTime UtcEnLocal(int64_t utcMs) {
  const TDateTime dt = static_cast<double>(utcMs) / static_cast<double>(kMsParJour) + kDateTime1601;
  const int64_t ms1970 = utcMs - kMs1601A1970;
  // Rounds down on both sides of 1970: -1 ms gives second -1, -1000 ms gives -1 and -1001 ms gives
  // -2.
  const int64_t secondes = ms1970 >= 0 ? ms1970 / 1000 : -((-ms1970 + 999) / 1000);
  return dt + static_cast<double>(DecalageLocal(secondes)) / 86400.0;
}

// The class library's StrToInt for the fields of an ISO text: blanks, a sign
// and decimal digits.
int64_t EntierChamp(StringView texte, size_t debut, size_t longueur) {
  const StringView champ = texte.substr(debut, longueur);
  size_t i = 0;
  while (i < champ.size() && champ[i] == u' ') ++i;
  bool negatif = false;
  // The index moves past the sign only when one is present. " 7" gives 7 and "-7" gives -7.
  if (i < champ.size() && (champ[i] == u'+' || champ[i] == u'-')) negatif = champ[i++] == u'-';
  // Blanks or a sign without digits are refused here rather than read as zero.
  if (i == champ.size()) throw EConvertError(SEntierIncorrect, String(champ));
  int64_t valeur = 0;
  for (; i < champ.size(); ++i) {
    if (champ[i] < u'0' || champ[i] > u'9') throw EConvertError(SEntierIncorrect, String(champ));
    valeur = valeur * 10 + (champ[i] - u'0');
  }
  return negatif ? -valeur : valeur;
}

}  // namespace

int64_t TickCountMs() { return static_cast<int64_t>(GetTickCount64()); }

int64_t MaintenantUtcMs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // The system clock counts from 1970, hence the shift to 1601.
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000 + kMs1601A1970;
}

int64_t SommeSaturee(int64_t a, int64_t b) {
  int64_t somme = 0;
  if (!__builtin_add_overflow(a, b, &somme)) return somme;
  // An addition overflows only when both operands have the same sign, so the sign of `b` tells
  // which limit was passed.
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t DifferenceSaturee(int64_t a, int64_t b) {
  int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  // Subtracting a negative number can only overflow upwards, a positive one only downwards.
  return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// The gap between the clocks is taken at each call. If the tick count is 5000 now, tick 7000 lies
// 2000 ms in the future. After the system clock is adjusted, the same tick gives another time.
int64_t TickEnUtcMs(int64_t ATick) { return SommeSaturee(ATick, MaintenantUtcMs() - TickCountMs()); }

int64_t UtcMsEnTick(int64_t AUtcMs) { return SommeSaturee(AUtcMs, TickCountMs() - MaintenantUtcMs()); }

TDateTime UtcMsEnDateTime(int64_t AUtcMs, bool AUtc) {
  if (!AUtc) return UtcEnLocal(AUtcMs);
  return static_cast<double>(AUtcMs) / static_cast<double>(kMsParJour) + kDateTime1601;
}

int64_t DateTimeEnUtcMs(TDateTime ADateTime, bool AUtc) {
  // The offset must come off first, because everything below counts in UTC.
  if (!AUtc) ADateTime = LocalEnUtc(ADateTime);
  // Rounds to the nearest millisecond, since fractions of a day are seldom exact in binary;
  // truncating could lose one.
  const double ms = std::nearbyint((ADateTime - kDateTime1601) * static_cast<double>(kMsParJour));
  // The upper bound is exclusive because 2^63 itself does not fit in 64 signed bits. NaN fails
  // both comparisons and raises too.
  if (!(ms >= -9223372036854775808.0 && ms < 9223372036854775808.0)) throw ERangeError(SRangeError);
  return static_cast<int64_t>(ms);
}

// File times count units of 100 ns, 10000 to the millisecond; the remainder is dropped. The
// quotient fits a signed result for any input.
int64_t FileTimeEnMs(uint64_t AFileTime) { return static_cast<int64_t>(AFileTime / 10000); }

int64_t FileTimeEnMs(const void* AFileTime) {
  uint8_t octets[8];
  // Copied byte by byte, so the source needs no alignment. The loop then starts from the last
  // byte, reading the value as little-endian on any machine.
  std::memcpy(octets, AFileTime, 8);
  uint64_t valeur = 0;
  for (int i = 7; i >= 0; --i) valeur = (valeur << 8) | octets[i];
  return FileTimeEnMs(valeur);
}

SYSTEMTIME MsEnSystemTime(int64_t AUtcMs) {
  // Values before 1601 or beyond the file time range raise. With those refused, the divisions
  // below work on non-negative numbers and the year fits 16 bits.
  if (AUtcMs < 0 || AUtcMs > kMsMaxFileTime) EchecConversionSysteme(u"FileTimeToSystemTime");
  const int64_t jours = AUtcMs / kMsParJour;
  int64_t dansJour = AUtcMs % kMsParJour;
  int64_t annee;
  unsigned mois, jour;
  DateDepuis1970(jours - kJours1601A1970, annee, mois, jour);
  SYSTEMTIME st;
  st.wYear = static_cast<uint16_t>(annee);
  st.wMonth = static_cast<uint16_t>(mois);
  st.wDay = static_cast<uint16_t>(jour);
  // Sunday is 0, so day 0 gives 1, a Monday.
  st.wDayOfWeek = static_cast<uint16_t>((jours + 1) % 7);  // 1601-01-01 was a Monday
  st.wMilliseconds = static_cast<uint16_t>(dansJour % 1000);
  dansJour /= 1000;
  st.wSecond = static_cast<uint16_t>(dansJour % 60);
  dansJour /= 60;
  st.wMinute = static_cast<uint16_t>(dansJour % 60);
  st.wHour = static_cast<uint16_t>(dansJour / 60);
  return st;
}

int64_t SystemTimeEnMs(const SYSTEMTIME& st) {
  // The month is checked before JoursDansMois uses it as an index, so the order of these tests
  // matters. `wDayOfWeek` is not looked at.
  if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
      st.wDay > JoursDansMois(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
      st.wMilliseconds > 999) {
    EchecConversionSysteme(u"SystemTimeToFileTime");
  }
  const int64_t jours = JoursDepuis1970(st.wYear, st.wMonth, st.wDay) + kJours1601A1970;
  return jours * kMsParJour + ((st.wHour * 60 + st.wMinute) * 60 + st.wSecond) * int64_t{1000} + st.wMilliseconds;
}

bool DecoderDateTime(TDateTime ADateTime, SYSTEMTIME& AChamps) {
  // 0001-01-01 is -693593, 9999-12-31 is 2958465.
  if (!(ADateTime > -693594.0 && ADateTime < 2958466.0)) return false;
  const int64_t total = static_cast<int64_t>(std::nearbyint(ADateTime * static_cast<double>(kMsParJour)));
  const int64_t jours = total / kMsParJour;  // towards zero, as the date part is truncated
  // In a negative date-time the fraction still counts forward within the day. -1.25 gives day -1
  // and 21600000 ms: 1899-12-29 at 06:00.
  int64_t dansJour = (total < 0 ? -total : total) % kMsParJour;
  // Checked again because rounding can reach the next day: a value less than half a millisecond
  // short of 2958466 becomes that day.
  if (jours < -693593 || jours > 2958465) return false;
  int64_t annee;
  unsigned mois, jour;
  DateDepuis1970(jours - 25569, annee, mois, jour);
  AChamps.wYear = static_cast<uint16_t>(annee);
  AChamps.wMonth = static_cast<uint16_t>(mois);
  AChamps.wDay = static_cast<uint16_t>(jour);
  // The double modulo keeps the result between 0 and 6 for negative days; day 0 gives 6, a
  // Saturday.
  AChamps.wDayOfWeek = static_cast<uint16_t>(((jours - 1) % 7 + 7) % 7);  // 1899-12-30 was a Saturday
  AChamps.wMilliseconds = static_cast<uint16_t>(dansJour % 1000);
  dansJour /= 1000;
  AChamps.wSecond = static_cast<uint16_t>(dansJour % 60);
  dansJour /= 60;
  AChamps.wMinute = static_cast<uint16_t>(dansJour % 60);
  AChamps.wHour = static_cast<uint16_t>(dansJour / 60);
  return true;
}

String MsEnTexteIso(int64_t AUtcMs) {
  const SYSTEMTIME st = MsEnSystemTime(AUtcMs);
  // The widths are minimums: a year above 9999 takes five digits, and TexteIsoEnMs then refuses
  // the text for its length.
  return Format(u"%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                st.wSecond, st.wMilliseconds);
}

int64_t TexteIsoEnMs(StringView ATexte) {
  static constexpr struct {
    size_t position;
    char16_t caractere;
  } kSeparateurs[] = {{4, u'-'}, {7, u'-'}, {10, u'T'}, {13, u':'}, {16, u':'}, {19, u'.'}, {23, u'Z'}};
  bool correct = ATexte.size() == 24;
  // Once `correct` is false nothing more is indexed, so a short text is never read past its end.
  for (const auto& s : kSeparateurs) correct = correct && ATexte[s.position] == s.caractere;
  if (!correct) throw Exception(SDateHeureIsoIncorrecte, String(ATexte));

  // Out-of-range fields wrap into 16 bits as the system's record holds them,
  // and are then refused by the conversion.
  SYSTEMTIME st;
  // The layout alone was checked so far. A field that is no number raises EConvertError from
  // EntierChamp, whereas a wrong layout raises a plain Exception. " 5" is accepted as 5.
  st.wYear = static_cast<uint16_t>(EntierChamp(ATexte, 0, 4));
  st.wMonth = static_cast<uint16_t>(EntierChamp(ATexte, 5, 2));
  st.wDay = static_cast<uint16_t>(EntierChamp(ATexte, 8, 2));
  st.wHour = static_cast<uint16_t>(EntierChamp(ATexte, 11, 2));
  st.wMinute = static_cast<uint16_t>(EntierChamp(ATexte, 14, 2));
  st.wSecond = static_cast<uint16_t>(EntierChamp(ATexte, 17, 2));
  st.wMilliseconds = static_cast<uint16_t>(EntierChamp(ATexte, 20, 3));
  st.wDayOfWeek = 0;
  return SystemTimeEnMs(st);
}

TDateTime TickEnDateTime(int64_t ATick, bool AUtc) { return UtcMsEnDateTime(TickEnUtcMs(ATick), AUtc); }

// Like the other tick conversions, it depends on the clocks at the time of the call, so a tick
// sent through a date-time and back may differ slightly.
int64_t DateTimeEnTick(TDateTime ADateTime, bool AUtc) { return UtcMsEnTick(DateTimeEnUtcMs(ADateTime, AUtc)); }

String TickEnTexteIso(int64_t ATick) { return MsEnTexteIso(TickEnUtcMs(ATick)); }

int64_t TexteIsoEnTick(StringView ATexte) { return UtcMsEnTick(TexteIsoEnMs(ATexte)); }

uint32_t DelaiAttenteWindows(int64_t ADelaiMs) {
  // Zero or a negative delay means waiting without limit: 0xFFFFFFFF is the INFINITE value of the
  // Windows wait functions. Longer delays are capped one below it, so that they stay finite.
  if (ADelaiMs <= 0) return 0xFFFFFFFFu;
  // Keeping only the low 32 bits would turn 2^32 ms into a zero wait.
  if (ADelaiMs >= 0xFFFFFFFF) return 0xFFFFFFFEu;
  return static_cast<uint32_t>(ADelaiMs);
}
