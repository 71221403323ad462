/*
 * Checks the text forms of durations, times of day and numbers, and the conversion between
 * durations and whole units. Hours are handled as centihours, hundredths of an hour, or as
 * minutes, and the expected texts show where each rounds. The decimal separator is read once by
 * TCustomTime::Initialiser and kept, so tests that print decimals depend on that call having been
 * made after the setting was changed.
 */
#include <gtest/gtest.h>

#include <limits>

#include "foundation/texts/Duree.h"
#include "foundation/texts/Numerotations.h"
#include "foundation/texts/Times.h"
#include "platform/core/Format.h"
#include "tests/support/TestSupport.h"

// Gives each test using it a comma as decimal separator, whatever an earlier test left behind.
class Times : public testing::Test {
 protected:
  void SetUp() override {
    FormatSettings().DecimalSeparator = u',';
    // Must follow the assignment above, since Initialiser takes the separator as it stands at that
    // moment.
    TCustomTime::Initialiser();
  }
};

TEST_F(Times, HoursInCentihoursOrMinutes) {
  struct Cas {
    int32_t valeur;
    bool enCentiemes, format;
    const char16_t* separateur;
    const char16_t* texte;
  };
  // Minutes are the hundredths times 60 / 100, rounded: 850 gives 8h30, 99 gives 59.4 and so 0h59,
  // 123456 gives 33.6 and so 34. The separator argument replaces only the h, never the decimal
  // comma. The sign survives when the hours are zero, as in -0h15.
  const Cas cas[] = {
      {850, true, true, u"", u"8,50"},    {850, false, true, u"", u"8h30"},   {-25, false, true, u"", u"-0h15"},
      {850, true, false, u"", u"850"},    {850, false, false, u"", u"830"},   {850, false, true, u":", u"8:30"},
      {850, true, true, u":", u"8,50"},   {5, false, true, u"", u"0h03"},     {99, false, true, u"", u"0h59"},
      {0, false, true, u"", u"0h00"},     {123456, false, true, u"", u"1234h34"},
      {std::numeric_limits<int32_t>::min(), true, true, u"", u"-21474836,48"},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(TCustomTime::HeureEnChaine(c.valeur, c.enCentiemes, c.format, c.separateur), c.texte) << c.valeur;
  }
}

TEST_F(Times, MinutesAsText) {
  EXPECT_EQ(TCustomTime::MinuteToString(75), u"1h15");
  EXPECT_EQ(TCustomTime::MinuteToString(-5), u"-0h05");
  EXPECT_EQ(TCustomTime::MinuteToString(0), u"0h00");
  EXPECT_EQ(TCustomTime::MinuteToString(125000, true), u"2 083h20");
  EXPECT_EQ(TCustomTime::MinuteToString(125000, false), u"2083h20");
  EXPECT_EQ(TCustomTime::MinuteToString(-125000, true), u"-2 083h20");
  // The lowest 32-bit value has no positive counterpart in 32 bits. Its size, 2147483648, is
  // 35791394 * 60 + 8.
  EXPECT_EQ(TCustomTime::MinuteToString(std::numeric_limits<int32_t>::min(), true), u"-35 791 394h08");
}

TEST_F(Times, MinutesToCentihoursRoundHalvesUp) {
  struct Cas {
    int32_t minutes, centiemes;
  };
  // A minute is 5/3 of a centihour, so 1 gives 1.67 and rounds to 2, and 59 gives 98.33 and rounds
  // to 98. Results beyond 32 bits stop at the limits instead of wrapping.
  const Cas cas[] = {{1, 2}, {30, 50}, {-90, -150}, {0, 0}, {59, 98}, {3, 5}, {-1, -2}, {600, 1000},
                     {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
                     {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()}};
  for (const Cas& c : cas) EXPECT_EQ(TCustomTime::MinuteToCentihour(c.minutes), c.centiemes) << c.minutes;
}

TEST_F(Times, CentihoursAsDecimalHours) {
  EXPECT_EQ(TCustomTime::CentihourToString(850), u"8,50");
  // The second argument drops trailing zeros, and the separator too when no decimals remain; the
  // inner zero of 8,05 stays.
  EXPECT_EQ(TCustomTime::CentihourToString(850, true), u"8,5");
  EXPECT_EQ(TCustomTime::CentihourToString(805, true), u"8,05");
  EXPECT_EQ(TCustomTime::CentihourToString(800, true), u"8");
  EXPECT_EQ(TCustomTime::CentihourToString(800, false), u"8,00");
  EXPECT_EQ(TCustomTime::CentihourToString(-850, true), u"-8,5");
  EXPECT_EQ(TCustomTime::CentihourToString(7, false), u"0,07");
}

TEST_F(Times, TheDecimalSeparatorIsTheOneAtStartUp) {
  FormatSettings().DecimalSeparator = u'.';
  EXPECT_EQ(TCustomTime::CentihourToString(850), u"8,50");
  EXPECT_EQ(TCustomTime::HeureEnChaine(850, true, true), u"8,50");
  TCustomTime::Initialiser();
  EXPECT_EQ(TCustomTime::CentihourToString(850), u"8.50");
  // The setting and the copy taken by Initialiser both outlive the test, so both are put back.
  FormatSettings().DecimalSeparator = u',';
  TCustomTime::Initialiser();
}

TEST_F(Times, TimeOfDay) {
  EXPECT_EQ(TCustomTime::FormatHeure(45356 + 8.5 / 24), u"08h30");
  EXPECT_EQ(TCustomTime::FormatHeure(0), u"00h00");
  EXPECT_EQ(TCustomTime::FormatHeure(23.0 / 24 + 59.0 / 1440), u"23h59");
  // The fraction is counted from midnight even for a negative day, so .25 is 06h00 and not 18h00.
  EXPECT_EQ(TCustomTime::FormatHeure(-1.25), u"06h00");
  EXPECT_EQ(TCustomTime::FormatHeure(std::numeric_limits<double>::quiet_NaN()), u"00h00");
}

TEST(Numerotations, DigitGrouping) {
  EXPECT_EQ(EntierAvecEspaces(1234567), u"1 234 567");
  EXPECT_EQ(EntierAvecEspaces(0), u"0");
  EXPECT_EQ(EntierAvecEspaces(999), u"999");
  EXPECT_EQ(EntierAvecEspaces(1000), u"1 000");
  EXPECT_EQ(EntierAvecEspaces(100000), u"100 000");
  // The expected text is built from the current separator, so the check holds under any locale
  // setting.
  const char16_t sep = FormatSettings().ThousandSeparator;
  EXPECT_EQ(EntierAvecSeparateurMilliers(-1234567), String(u"-1") + sep + u"234" + sep + u"567");
  EXPECT_EQ(EntierAvecSeparateurMilliers(12), u"12");
  EXPECT_EQ(EntierAvecEspaces(std::numeric_limits<int64_t>::min()), u"-9 223 372 036 854 775 808");
}

TEST(Numerotations, DigitsLettersAndRomanNumerals) {
  struct Cas {
    int32_t valeur;
    TypeNumerotation format;
    const char16_t* texte;
  };
  // Letters count without a zero digit: Z is 26, AA is 27, ZZ is 26 * 26 + 26 = 702 and AAA
  // follows. Zero is therefore empty, as it is in Roman numerals. Roman falls back to plain digits
  // for 4000 and for negatives.
  const Cas cas[] = {
      {12, n123, u"12"},     {-12, n123, u"-12"},   {0, n123, u"0"},
      {0, nABC, u""},        {1, nABC, u"A"},       {26, nABC, u"Z"},        {27, nABC, u"AA"},
      {28, nABC, u"AB"},     {52, nABC, u"AZ"},     {53, nABC, u"BA"},       {702, nABC, u"ZZ"},
      {703, nABC, u"AAA"},   {65535, nABC, u"CRXO"}, {-28, nABC, u"-AB"},
      {0, NRoman, u""},      {1, NRoman, u"I"},     {4, NRoman, u"IV"},      {9, NRoman, u"IX"},
      {40, NRoman, u"XL"},   {90, NRoman, u"XC"},   {400, NRoman, u"CD"},    {900, NRoman, u"CM"},
      {944, NRoman, u"CMXLIV"}, {999, NRoman, u"CMXCIX"}, {1994, NRoman, u"MCMXCIV"},
      {4000, NRoman, u"4000"}, {-5, NRoman, u"-5"},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(TNumerotation::IntToTypeNumerotation(c.valeur, c.format), c.texte) << c.valeur << " " << int(c.format);
  }
  // Six letters reach only 321272406, so the highest 32-bit value needs seven.
  EXPECT_EQ(TNumerotation::IntToTypeNumerotation(std::numeric_limits<int32_t>::max(), nABC).size(), 7u);
}

TEST(Duree, WholeUnitsRoundHalvesUp) {
  EXPECT_EQ(DureeEnUnites(8.5 / 24, 1440), 510);
  EXPECT_EQ(DureeEnUnites(0.5 / 1440, 1440), 1);
  // Halves go towards the higher integer, so -0.5 becomes 0 while 0.5 becomes 1.
  EXPECT_EQ(DureeEnUnites(-0.5 / 1440, 1440), 0);
  EXPECT_EQ(DureeEnUnites(1.0, 24), 24);
  EXPECT_EQ(DureeEnUnites(1.0 / 3, 3), 1);
  TypeDuree d = 0;
  UnitesEnDuree(d, 1440, 90);
  EXPECT_DOUBLE_EQ(d, 1.0 / 16);
  UnitesEnDuree(d, 24, 1.5);
  EXPECT_DOUBLE_EQ(d, 1.5 / 24);
  // Every whole number of minutes up to a year comes back unchanged.
  for (int m = 0; m <= 525600; m += 7) {
    // Steps of 7 pass through each minute of the hour, since 7 and 60 share no factor.
    UnitesEnDuree(d, 1440, m);
    ASSERT_EQ(DureeEnUnites(d, 1440), m);
  }
  // The product does not fit a 64-bit integer, so it raises.
  EXPECT_THROW(DureeEnUnites(1e300, 1440), ERangeError);
}
