// The three clocks of the foundation library and the conversions between them:
// - tick time: signed 64-bit milliseconds of the monotonic tick counter, for
//   time-outs and waits; meaningless on another machine or after a restart;
// - UTC milliseconds since 1601-01-01 00:00 UTC (the file-time epoch), for
//   what crosses machines; written in settings as ISO-8601 UTC text
//   "2024-03-05T14:07:09.120Z";
// - the date-time: a double counting days since 1899-12-30 (1601-01-01 is
//   -109205.0), in local time or UTC, for display.
// Tick and UTC conversions read both clocks at the call, so a converted value
// carries the skew between them at that moment.
// Also: the time-out given to the system's wait functions.
#pragma once

#include <cstdint>

#include "platform/core/DateTime.h"
#include "platform/core/Strings.h"

// The system's broken-down UTC time (proleptic Gregorian calendar).
struct SYSTEMTIME {
  uint16_t wYear = 0;
  uint16_t wMonth = 0;
  uint16_t wDayOfWeek = 0;  // 0 is Sunday
  uint16_t wDay = 0;
  uint16_t wHour = 0;
  uint16_t wMinute = 0;
  uint16_t wSecond = 0;
  uint16_t wMilliseconds = 0;
};

int64_t TickCountMs();
int64_t MaintenantUtcMs();

// a + b held to the Int64 range: tick times and offsets come from peers, and
// an extreme one must give the farthest instant, not wrap around.
int64_t SommeSaturee(int64_t a, int64_t b);
int64_t DifferenceSaturee(int64_t a, int64_t b);

// Saturated at the Int64 bounds (see SommeSaturee).
int64_t TickEnUtcMs(int64_t ATick);
int64_t UtcMsEnTick(int64_t AUtcMs);

// AUtc false: the value is converted by the local time zone.
TDateTime UtcMsEnDateTime(int64_t AUtcMs, bool AUtc);
// A date-time without a 64-bit millisecond count (NaN, infinite, beyond
// about 292 million years) raises ERangeError.
int64_t DateTimeEnUtcMs(TDateTime ADateTime, bool AUtc);

// A file time (100 ns units since 1601), as a value or as the 8 little-endian
// bytes at AFileTime.
int64_t FileTimeEnMs(uint64_t AFileTime);
int64_t FileTimeEnMs(const void* AFileTime);

// A value outside the system's range (negative, or past year 30827) raises
// the internal error naming "FileTimeToSystemTime".
SYSTEMTIME MsEnSystemTime(int64_t AUtcMs);
// Invalid fields (month 13, 31 February, year before 1601...) raise the
// internal error naming "SystemTimeToFileTime". The day of week is ignored.
int64_t SystemTimeEnMs(const SYSTEMTIME& ASystemTime);

// The calendar fields of a date-time, as the platform decodes it: the date
// part truncated, the time of day from the magnitude of the fraction, to the
// nearest millisecond (-1.25 is 1899-12-29 06:00). False outside the years
// 1 to 9999 (NaN and infinities included), the fields then untouched.
bool DecoderDateTime(TDateTime ADateTime, SYSTEMTIME& AChamps);

// "%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ".
String MsEnTexteIso(int64_t AUtcMs);
// Only the exact 24-character shape written by MsEnTexteIso is accepted:
// another shape raises "'%s' ne correspond pas à une date et une heure
// correctes", a field that is not a number raises EConvertError.
int64_t TexteIsoEnMs(StringView ATexte);

TDateTime TickEnDateTime(int64_t ATick, bool AUtc);
int64_t DateTimeEnTick(TDateTime ADateTime, bool AUtc);
String TickEnTexteIso(int64_t ATick);
int64_t TexteIsoEnTick(StringView ATexte);

// The time-out of the system's wait functions: zero or less is $FFFFFFFF,
// the infinite wait (INFINITE of platform/system/KernelObject.h); a
// positive value is passed on, and one that does not fit in 32 bits waits
// the longest finite time ($FFFFFFFE) rather than wrapping to a short or
// infinite wait.
uint32_t DelaiAttenteWindows(int64_t ADelaiMs);
