/*
 * Checks the conversions between several ways of writing an instant: milliseconds since 1601, ISO
 * text, broken-down system time, day-count doubles, tick counts and raw file times. Milliseconds
 * since 1601 are the common scale that most of the expected values are written in. Known instants
 * pin the absolute values and round trips pin the inverses, while limits and malformed input pin
 * the errors raised. One test changes the time zone of the whole process and has to put it back
 * before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "foundation/texts/Horloges.h"
#include "platform/core/Exception.h"
#include "tests/support/TestSupport.h"

namespace {
// Milliseconds from 1601-01-01 to 1970-01-01: 134774 days of 86400000 ms. Adding it to a Unix time
// in milliseconds gives the scale used here.
constexpr int64_t kMs1970 = 11644473600000;
}

TEST(Horloges, IsoTextOfKnownInstants) {
  EXPECT_EQ(MsEnTexteIso(0), u"1601-01-01T00:00:00.000Z");
  EXPECT_EQ(TexteIsoEnMs(u"1601-01-01T00:00:00.000Z"), 0);
  struct Cas {
    const char16_t* texte;
    int64_t ms;
  };
  // The instants sit on calendar edges: a leap day in a century year, the last millisecond of year
  // 9999, and the end of 1601, a 365-day year whose last day starts 364 days after the origin.
  const Cas cas[] = {
      {u"1970-01-01T00:00:00.000Z", kMs1970},
      {u"2024-03-05T14:07:09.120Z", 13354121229120},
      {u"2000-02-29T23:59:59.999Z", kMs1970 + 951868799999},
      {u"1601-12-31T00:00:00.001Z", 364LL * 86400000 + 1},
      {u"9999-12-31T23:59:59.999Z", kMs1970 + 253402300799999},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(TexteIsoEnMs(c.texte), c.ms) << ToUtf8(c.texte);
    EXPECT_EQ(MsEnTexteIso(c.ms), c.texte);
  }
}

TEST(Horloges, MalformedIsoTextsRaiseThePlatformMessage) {
  for (const char16_t* texte : {u"2024-03-05T14:07:09.12Z", u"2024-03-05 14:07:09.120Z", u"", u"2024-03-05T14:07:09.1200Z",
                                u"2024/03/05T14:07:09.120Z", u"2024-03-05T14:07:09,120Z", u"2024-03-05T14:07:09.120z"}) {
    try {
      TexteIsoEnMs(texte);
      // ADD_FAILURE records the failure without leaving the loop, so the remaining texts are still
      // tried.
      ADD_FAILURE() << "accepted " << ToUtf8(texte);
    } catch (const EConvertError&) {
      ADD_FAILURE() << "conversion error for " << ToUtf8(texte);
    } catch (const Exception& e) {
      // Handlers are tried in order, so a conversion error has already been taken by the one
      // above. The class name then pins the exact type, which catching by base reference alone
      // would not.
      EXPECT_EQ(e.Message(), u"'" + String(texte) + u"' ne correspond pas à une date et une heure correctes");
      EXPECT_EQ(e.ClassName(), u"Exception");
    }
  }
}

TEST(Horloges, FieldsThatAreNotNumbersOrNotADateRaiseClearErrors) {
  try {
    TexteIsoEnMs(u"2024-0a-05T14:07:09.120Z");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    // The text has the right shape, so the error comes from reading the month field and quotes
    // only that field.
    EXPECT_EQ(e.Message(), u"'0a' n'est pas une valeur entière correcte");
  }
  EXPECT_THROW(TexteIsoEnTick(u"2024-03-05T14:07:xx.120Z"), EConvertError);

  // Well-shaped texts of impossible dates are refused by the conversion.
  for (const char16_t* texte : {u"2024-13-05T14:07:09.120Z", u"2023-02-29T00:00:00.000Z", u"1600-12-31T23:59:59.999Z",
                                u"2024-03-05T24:00:00.000Z", u"2024-03-05T14:60:00.000Z", u"2024-00-05T14:07:09.120Z",
                                u"2024-03-00T14:07:09.120Z", u"2024-03--1T14:07:09.120Z"}) {
    // Each field here reads as an integer, even the day in 2024-03--1, which is -1. The refusal
    // therefore comes from the calendar check, or from the 1601 origin for the year 1600.
    try {
      TexteIsoEnMs(texte);
      ADD_FAILURE() << "accepted " << ToUtf8(texte);
    } catch (const Exception& e) {
      // rfind with position 0 can match only at the start, so this tests a prefix. The system's
      // own wording after the colon is left out of the comparison.
      EXPECT_EQ(e.Message().rfind(u"Erreur interne (SystemTimeToFileTime, 0x00000057) : ", 0), 0u) << e.what();
    }
  }
}

TEST(Horloges, BrokenDownTimeAndItsLimits) {
  const SYSTEMTIME st = MsEnSystemTime(13354121229120);
  EXPECT_EQ(st.wYear, 2024);
  EXPECT_EQ(st.wMonth, 3);
  EXPECT_EQ(st.wDay, 5);
  EXPECT_EQ(st.wDayOfWeek, 2);  // a Tuesday
  EXPECT_EQ(st.wHour, 14);
  EXPECT_EQ(st.wMinute, 7);
  EXPECT_EQ(st.wSecond, 9);
  EXPECT_EQ(st.wMilliseconds, 120);
  EXPECT_EQ(SystemTimeEnMs(st), 13354121229120);
  EXPECT_EQ(MsEnSystemTime(0).wDayOfWeek, 1);  // 1601-01-01 was a Monday

  // File times count units of 100 ns, 10000 to a millisecond. The last value is the first whose
  // product by 10000 no longer fits a signed 64-bit integer; one less is the year 30828 case
  // below.
  for (int64_t ms : {int64_t{-1}, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max() / 10000 + 1}) {
    try {
      MsEnSystemTime(ms);
      ADD_FAILURE() << ms;
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(u"(FileTimeToSystemTime, 0x00000057)"), String::npos) << e.what();
    }
  }
  // The last file time the system converts: year 30828.
  EXPECT_EQ(MsEnSystemTime(std::numeric_limits<int64_t>::max() / 10000).wYear, 30828);
}

TEST(Horloges, UtcDateTimes) {
  // Day counts start at 1899-12-30, so 1970-01-01 is day 25569 and 1601-01-01 is 25569 - 134774 =
  // -109205.
  EXPECT_EQ(UtcMsEnDateTime(kMs1970, true), 25569.0);
  EXPECT_EQ(UtcMsEnDateTime(0, true), -109205.0);
  EXPECT_EQ(DateTimeEnUtcMs(25569.0, true), kMs1970);
  EXPECT_EQ(DateTimeEnUtcMs(-109205.0, true), 0);
  // The time of day has no exact binary fraction, so the way back must land on the whole
  // millisecond again for this equality to hold.
  EXPECT_EQ(DateTimeEnUtcMs(UtcMsEnDateTime(13354121229120, true), true), 13354121229120);
  EXPECT_EQ(DateTimeEnUtcMs(25569.5, true), kMs1970 + 43200000);
  for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
    EXPECT_THROW(DateTimeEnUtcMs(v, true), ERangeError);
    EXPECT_THROW(DateTimeEnUtcMs(v, false), ERangeError);
  }
}

TEST(Horloges, LocalDateTimesFollowTheLocalTimeZone) {
  // Central European time without the zone database: UTC+1, UTC+2 in summer.
  const char* ancien = std::getenv("TZ");
  // A copy is needed because setenv may invalidate the text getenv pointed to.
  const std::string sauve = ancien ? ancien : "";
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  // Makes the C library reread TZ; the local conversions below depend on it.
  tzset();

  const int64_t hiver = TexteIsoEnMs(u"2024-01-15T12:00:00.000Z");
  const int64_t ete = TexteIsoEnMs(u"2024-07-15T12:00:00.000Z");
  // Differences are in days, so one hour is 1/24, and the tolerance of 1e-9 day is under a tenth
  // of a millisecond.
  EXPECT_NEAR(UtcMsEnDateTime(hiver, false) - UtcMsEnDateTime(hiver, true), 1.0 / 24, 1e-9);
  EXPECT_NEAR(UtcMsEnDateTime(ete, false) - UtcMsEnDateTime(ete, true), 2.0 / 24, 1e-9);
  EXPECT_EQ(DateTimeEnUtcMs(UtcMsEnDateTime(hiver, false), false), hiver);
  EXPECT_EQ(DateTimeEnUtcMs(UtcMsEnDateTime(ete, false), false), ete);
  // Local 2024-07-15 14:00 is 12:00 UTC.
  EXPECT_EQ(DateTimeEnUtcMs(UtcMsEnDateTime(ete, true) + 2.0 / 24, false), ete);
  // Just after the spring change (02:00 local became 03:00): 03:30 local is 01:30 UTC.
  const int64_t apresChangement = TexteIsoEnMs(u"2024-03-31T01:30:00.000Z");
  // Applying the winter offset of one hour would give 02:30 UTC, an hour late.
  EXPECT_EQ(DateTimeEnUtcMs(UtcMsEnDateTime(apresChangement, true) + 2.0 / 24, false), apresChangement);

  // The old pointer serves only as a null test; the text comes from the copy. The checks above are
  // EXPECT rather than ASSERT, so a mismatch does not return before the zone is restored.
  if (ancien) setenv("TZ", sauve.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

TEST(Horloges, TickTimesCrossToUtcAndBack) {
  const int64_t avant = TickCountMs();
  const int64_t apres = TickCountMs();
  EXPECT_GE(apres, avant);

  // Both clocks are read at each conversion: allow for the milliseconds that
  // pass between the two reads.
  const int64_t t = TickCountMs() + 5000;
  EXPECT_NEAR(static_cast<double>(UtcMsEnTick(TickEnUtcMs(t))), static_cast<double>(t), 50);
  EXPECT_NEAR(static_cast<double>(TexteIsoEnTick(TickEnTexteIso(t))), static_cast<double>(t), 50);
  EXPECT_NEAR(static_cast<double>(DateTimeEnTick(TickEnDateTime(t, true), true)), static_cast<double>(t), 50);

  // The UTC clock is the wall clock.
  const int64_t maintenant = MaintenantUtcMs();
  // std::time counts whole seconds since 1970, hence the shift of origin and the margin of two
  // seconds.
  EXPECT_NEAR(static_cast<double>(maintenant - kMs1970) / 1000, static_cast<double>(std::time(nullptr)), 2);
  EXPECT_NEAR(static_cast<double>(TickEnUtcMs(TickCountMs())), static_cast<double>(maintenant), 1000);
}

TEST(Horloges, FileTimesFromMemory) {
  // The extra 12345 units of 100 ns are 1.2345 ms, so exactly one millisecond is kept.
  const uint64_t fileTime1970 = 116444736000000000ULL + 12345;  // sub-millisecond part dropped
  uint8_t octets[8];
  // Shifting lays the bytes out lowest first whatever the byte order of the host.
  for (int i = 0; i < 8; ++i) octets[i] = static_cast<uint8_t>(fileTime1970 >> (8 * i));
  EXPECT_EQ(FileTimeEnMs(octets), kMs1970 + 1);
  EXPECT_EQ(FileTimeEnMs(fileTime1970), kMs1970 + 1);
}

TEST(Horloges, WaitTimeOutsNeverWrapToAShortOrZeroWait) {
  struct Cas {
    int64_t delai;
    uint32_t attente;
  };
  // Zero and negative delays mean an infinite wait, 0xFFFFFFFF. Values from 1 to 0xFFFFFFFE pass
  // unchanged and larger ones are held at 0xFFFFFFFE. Cut to 32 bits, 2^32 + 1500 would wait only
  // 1500 ms.
  const Cas cas[] = {
      {0, 0xFFFFFFFFu},
      {-5, 0xFFFFFFFFu},
      {std::numeric_limits<int64_t>::min(), 0xFFFFFFFFu},
      {1, 1},
      {1500, 1500},
      {0xFFFFFFFEll, 0xFFFFFFFEu},
      {0xFFFFFFFFll, 0xFFFFFFFEu},  // would otherwise read as the infinite wait
      {0x100000000ll, 0xFFFFFFFEu},  // 2^32 ms would otherwise be no wait at all
      {0x100000000ll + 1500, 0xFFFFFFFEu},
      {std::numeric_limits<int64_t>::max(), 0xFFFFFFFEu},
  };
  for (const Cas& c : cas) EXPECT_EQ(DelaiAttenteWindows(c.delai), c.attente) << c.delai;
}

TEST(Horloges, DecodingDateTimes) {
  SYSTEMTIME st;
  // The sign applies to the day only: -1 is 1899-12-29, and the fraction .25 still counts forward
  // from midnight, giving 06:00.
  ASSERT_TRUE(DecoderDateTime(-1.25, st));
  EXPECT_EQ(st.wYear, 1899);
  EXPECT_EQ(st.wMonth, 12);
  EXPECT_EQ(st.wDay, 29);
  EXPECT_EQ(st.wHour, 6);
  ASSERT_TRUE(DecoderDateTime(0, st));
  EXPECT_EQ(st.wDayOfWeek, 6);  // 1899-12-30 was a Saturday
  ASSERT_TRUE(DecoderDateTime(45356 + 8.5 / 24, st));
  EXPECT_EQ(st.wDayOfWeek, 2);
  EXPECT_EQ(st.wHour, 8);
  EXPECT_EQ(st.wMinute, 30);
  // This is 0.864 s before the end of the last accepted day; rounding must not carry it into year
  // 10000.
  ASSERT_TRUE(DecoderDateTime(2958465.99999, st));
  EXPECT_EQ(st.wYear, 9999);
  ASSERT_TRUE(DecoderDateTime(-693593, st));
  EXPECT_EQ(st.wYear, 1);
  EXPECT_EQ(st.wDayOfWeek, 1);  // 0001-01-01, proleptic Gregorian, a Monday
  // A marker value: the three refused calls must leave the year as it was.
  st.wYear = 77;
  EXPECT_FALSE(DecoderDateTime(2958466, st));
  EXPECT_FALSE(DecoderDateTime(-693594, st));
  EXPECT_FALSE(DecoderDateTime(std::numeric_limits<double>::quiet_NaN(), st));
  EXPECT_EQ(st.wYear, 77);
}
