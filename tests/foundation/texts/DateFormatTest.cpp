/*
 * Checks how dates, times and durations are turned into text and how typed dates are read back.
 * Most of the functions work from process-wide date settings, which are loaded from the current
 * locale or altered directly by a test, so each test goes through a fixture that restores the
 * French values afterwards. FormaterDateHeure differs in that it receives the settings as an
 * argument. Many tests walk a table of cases and set the format and separator before each call.
 */
#include <gtest/gtest.h>

#include <limits>

#include "foundation/texts/DateFormat.h"
#include "platform/core/Exception.h"
#include "platform/locale/Locale.h"
#include "tests/support/TestSupport.h"

namespace {

// 2024-03-05 (a Tuesday) at 08:30.
constexpr TDateTime kMardi0830 = 45356 + 8.5 / 24;

// Puts the process's date settings back as the French default after each test.
class DateFormat : public testing::Test {
 protected:
  // The locale must be set before the reload, because the load takes its values from the locale in
  // force.
  void TearDown() override {
    SetCurrentLocale(u"fr-FR");
    ChargerParametresDate();
  }
  // Replaces just the short format and the separator in the shared settings; day and month names
  // stay as loaded.
  static void Regler(const char16_t* format, char16_t separateur) {
    ParametresDate().ShortDateFormat = format;
    ParametresDate().DateSeparator = separateur;
  }
};

}  // namespace

TEST_F(DateFormat, FrenchIsTheDefault) {
  // Name arrays start at index 0, with Sunday first for days and January first for months, so
  // index 2 is "mardi" in one and "mars" in the other.
  const TParametresDate& p = ParametresDate();
  EXPECT_EQ(p.ShortDateFormat, u"dd/mm/yyyy");
  EXPECT_EQ(p.DateSeparator, u'/');
  EXPECT_EQ(p.LongDayNames[2], u"mardi");
  EXPECT_EQ(p.ShortDayNames[0], u"dim.");
  EXPECT_EQ(p.LongMonthNames[2], u"mars");
  EXPECT_EQ(p.ShortMonthNames[0], u"janv.");
}

TEST_F(DateFormat, OtherLocalesThroughIcu) {
  // The separator is kept apart; "/" in the format stands for it.
  struct Cas {
    const char16_t* locale;
    const char16_t* format;
    char16_t separateur;
    const char16_t* lundi;
  };
  const Cas cas[] = {{u"de-DE", u"dd/mm/yyyy", u'.', u"Montag"},
                     {u"en-US", u"m/d/yyyy", u'/', u"Monday"},
                     {u"ja-JP", u"yyyy/mm/dd", u'/', u"月曜日"},
                     {u"nl-NL", u"dd/mm/yyyy", u'-', u"maandag"}};
  for (const Cas& c : cas) {
    // Changes the locale and then reloads, in that order, so that each row sees its own format,
    // separator and names.
    SetCurrentLocale(c.locale);
    ChargerParametresDate();
    EXPECT_EQ(ParametresDate().ShortDateFormat, c.format) << ToUtf8(c.locale);
    EXPECT_EQ(ParametresDate().DateSeparator, c.separateur) << ToUtf8(c.locale);
    EXPECT_EQ(ParametresDate().LongDayNames[1], c.lundi) << ToUtf8(c.locale);
  }
  SetCurrentLocale(u"de-DE");
  ChargerParametresDate();
  // The "/" of the stored format comes out as the German ".", and the day name is the German one.
  // The time held in the value is left out because no option asks for it.
  EXPECT_EQ(DateTimeEnTexte(kMardi0830, {dfPrefixeNomJourLong, dfAnnee4Digits}), u"Dienstag 05.03.2024");
}

TEST_F(DateFormat, FormatsAndMasksFollowTheOrderOfTheFields) {
  struct Cas {
    const char16_t* courte;
    char16_t separateur;
    const char16_t *affichage, *masque, *vide;
  };
  // Three orders come out of this table: day first, month first and year first. A two-digit year
  // still gives four digits, and year-day-month falls back to the month-first layout. In the mask,
  // 9 is an optional digit, 0 a required one, and a backslash makes the next character literal, so
  // "90" accepts a day typed with one digit.
  const Cas cas[] = {
      {u"dd/mm/yyyy", u'/', u"dd/mm/yyyy", u"!90\\/90\\/0000;1;0", u"00/00/0000"},
      {u"yyyy-MM-dd", u'-', u"yyyy/mm/dd", u"!0000\\-90\\-90;1;0", u"0000-00-00"},
      {u"M/d/yyyy", u'/', u"mm/dd/yyyy", u"!90\\/90\\/0000;1;0", u"00/00/0000"},
      {u"dd.MM.yy", u'.', u"dd/mm/yyyy", u"!90\\.90\\.0000;1;0", u"00.00.0000"},
      {u"yyyy/dd/mm", u'/', u"mm/dd/yyyy", u"!90\\/90\\/0000;1;0", u"00/00/0000"},
  };
  for (const Cas& c : cas) {
    Regler(c.courte, c.separateur);
    String affichage, masque, vide;
    // One call fills all three strings: the display format, the input mask and the text of an
    // empty date, built with the same field order.
    DeterminerFormatsDate(affichage, masque, vide);
    EXPECT_EQ(affichage, c.affichage) << ToUtf8(c.courte);
    EXPECT_EQ(masque, c.masque) << ToUtf8(c.courte);
    EXPECT_EQ(vide, c.vide) << ToUtf8(c.courte);
  }
}

TEST_F(DateFormat, ReadingTypedDates) {
  struct Cas {
    const char16_t* courte;
    char16_t separateur;
    const char16_t* texte;
    bool lu;
    uint16_t annee, mois, jour;
  };
  // Parts are read in the order of the short format, and the first one must be a number above 0 or
  // the reading fails. Values too large are brought down to 12 for the month and 31 for the day,
  // so "40/13/2024" reads as 31 December. A day of 0 after a valid year becomes 1, while a month
  // of 0 stays 0. An extra part spoils the year: "2024/7" is no number and counts 0. 65537 keeps
  // 65537 - 65536 = 1.
  const Cas cas[] = {
      {u"dd/mm/yyyy", u'/', u"12/05", true, 0, 5, 12},
      {u"dd/mm/yyyy", u'/', u"40/13/2024", true, 2024, 12, 31},
      {u"dd/mm/yyyy", u'/', u"05/03/2024", true, 2024, 3, 5},
      {u"dd/mm/yyyy", u'/', u"5", true, 0, 0, 5},
      {u"dd/mm/yyyy", u'/', u"12/x/2024", true, 0, 0, 12},  // a failed part and the ones after it count 0
      {u"dd/mm/yyyy", u'/', u"12/05/2024/7", true, 0, 5, 12},
      {u"dd/mm/yyyy", u'/', u"x/05/2024", false, 0, 0, 0},
      {u"dd/mm/yyyy", u'/', u"0/05/2024", false, 0, 0, 0},
      {u"dd/mm/yyyy", u'/', u"", false, 0, 0, 0},
      {u"dd/mm/yyyy", u'/', u"99999999999/05", false, 0, 0, 0},
      {u"dd/mm/yyyy", u'/', u"65537/05", true, 0, 5, 1},  // kept in 16 bits
      {u"yyyy-mm-dd", u'-', u"2024-03-05", true, 2024, 3, 5},
      {u"yyyy-mm-dd", u'-', u"2024-00-00", true, 2024, 0, 1},
      {u"m/d/yyyy", u'/', u"3/5/2024", true, 2024, 3, 5},
  };
  for (const Cas& c : cas) {
    Regler(c.courte, c.separateur);
    // Starts from zero because a failed reading leaves the variables alone; the failing rows
    // expect these zeros.
    uint16_t annee = 0, mois = 0, jour = 0;
    EXPECT_EQ(DecoderDateSaisie(c.texte, annee, mois, jour), c.lu) << ToUtf8(c.texte);
    EXPECT_EQ(annee, c.annee) << ToUtf8(c.texte);
    EXPECT_EQ(mois, c.mois) << ToUtf8(c.texte);
    EXPECT_EQ(jour, c.jour) << ToUtf8(c.texte);
  }
  // Starting from 7 instead of 0 tells "left alone" from "set to zero": 7 + 7 + 7 = 21.
  uint16_t annee = 7, mois = 7, jour = 7;
  EXPECT_FALSE(DecoderDateSaisie(u"x/05/2024", annee, mois, jour));
  EXPECT_EQ(annee + mois + jour, 21);  // untouched
}

TEST_F(DateFormat, DateTimesAsText) {
  struct Cas {
    TypeDateTimeFormat format;
    const char16_t* texte;
  };
  // Without a year option the year is dropped together with its separator. When two rival options
  // are given, the two-digit year wins over the four-digit one, and the short day name over the
  // long one.
  const Cas cas[] = {
      {{}, u"05/03"},
      {{dfAnnee4Digits}, u"05/03/2024"},
      {{dfAnnee2Digits}, u"05/03/24"},
      {{dfAnnee2Digits, dfAnnee4Digits}, u"05/03/24"},
      {{dfPrefixeNomJourLong, dfAvecHeures}, u"mardi 05/03 à 08h30"},
      {{dfPrefixeNomJour, dfAnnee4Digits}, u"mar. 05/03/2024"},
      {{dfPrefixeNomJour, dfPrefixeNomJourLong}, u"mar. 05/03"},
      {{dfAvecHeures, dfAnnee4Digits}, u"05/03/2024 à 08h30"},
  };
  for (const Cas& c : cas) EXPECT_EQ(DateTimeEnTexte(kMardi0830, c.format), c.texte) << int(c.format.Bits);

  Regler(u"yyyy-mm-dd", u'-');
  // The year is dropped at the front too, along with the separator that follows it.
  EXPECT_EQ(DateTimeEnTexte(kMardi0830, {}), u"03-05");
  EXPECT_EQ(DateTimeEnTexte(kMardi0830, {dfAnnee2Digits}), u"24-03-05");
  Regler(u"m/d/yyyy", u'/');
  // The short format "m/d/yyyy" supplies the order, but day and month are still padded to two
  // digits.
  EXPECT_EQ(DateTimeEnTexte(kMardi0830, {dfAnnee4Digits}), u"03/05/2024");

  EXPECT_THROW(DateTimeEnTexte(std::numeric_limits<double>::quiet_NaN(), {}), ERangeError);
  // Ten million days is more than 27000 years, far past the year 9999, so the value is refused in
  // the same way as NaN.
  EXPECT_THROW(DateTimeEnTexte(1e7, {}), ERangeError);
}

TEST_F(DateFormat, DurationsAndTimesOfDay) {
  // The value is in days and the hours do not wrap at 24: 1.5 days is 36 hours, and 100 days is
  // 2400.
  EXPECT_EQ(DureeEnHeuresMinutes(1.5), u"36h00");
  EXPECT_EQ(DureeEnHeuresMinutes(0), u"00h00");
  EXPECT_EQ(DureeEnHeuresMinutes(8.5 / 24), u"08h30");
  EXPECT_EQ(DureeEnHeuresMinutes(100), u"2400h00");
  // The sign is written once in front, and the hours and minutes are those of the absolute value.
  EXPECT_EQ(DureeEnHeuresMinutes(-8.5 / 24), u"-08h30");
  EXPECT_THROW(DureeEnHeuresMinutes(std::numeric_limits<double>::infinity()), ERangeError);
  // Only the fraction of the day counts here, unlike a duration: the 45356 whole days are dropped,
  // and 0.75 of a day is 18 hours.
  EXPECT_EQ(HeureEnTexte(kMardi0830), u"08h30");
  EXPECT_EQ(HeureEnTexte(0.75), u"18h00");
}

TEST_F(DateFormat, FormattingSpecifiers) {
  const TParametresDate& p = ParametresDate();
  // A day has 86400000 milliseconds, so 7 seconds and 45 milliseconds add 7045 of them to 08:30.
  const TDateTime t = kMardi0830 + (7 * 1000 + 45) / 86400000.0;  // 08:30:07.045
  EXPECT_EQ(FormaterDateHeure(u"dddd d mmmm yyyy hh:nn:ss.zzz", t, p), u"mardi 5 mars 2024 08:30:07.045");
  EXPECT_EQ(FormaterDateHeure(u"ddd dd mmm yy", t, p), u"mar. 05 mars 24");
  EXPECT_EQ(FormaterDateHeure(u"h:m", t, p), u"8:30");  // minutes right after an hour
  // Text in either kind of quote is copied as is. The quoted "h" does not stop the following "mm"
  // from meaning minutes, while the "m" after "d/" is the month again.
  EXPECT_EQ(FormaterDateHeure(u"hh\"h\"mm 'le' d/m", t, p), u"08h30 le 5/3");
  // Five d's stand for the whole short date format of the settings.
  EXPECT_EQ(FormaterDateHeure(u"ddddd", t, p), u"05/03/2024");
  EXPECT_EQ(FormaterDateHeure(u"DD/MM/YYYY", t, p), u"05/03/2024");
  // A single letter gives the number without leading zeros, so 045 milliseconds is written 45.
  EXPECT_EQ(FormaterDateHeure(u"s z", t, p), u"7 45");
}
