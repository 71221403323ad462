/*
 * Checks how typed text becomes a duration, a fraction of a day, under three readings: hours and
 * minutes, decimal hours, or a number of sequences. Each case goes through one helper that returns
 * the error code together with the duration, because a refused text also has a defined duration:
 * zero for a malformed one, but the value read when it is merely out of limits. The last test
 * feeds random texts to confirm that these promises hold without exceptions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "foundation/texts/Duree.h"
#include "foundation/texts/SaisieHoraire.h"
#include "platform/core/Format.h"
#include "tests/support/TestSupport.h"

namespace {

using E = TSaisieHoraire::TypeErreurSaisieHoraire;

struct Lecture {
  E erreur;
  TypeDuree duree;
};

// The defaults accept durations from zero up to, but not including, one day.
Lecture LireSaisie(StringView texte, TypeOptionsSaisieDuree options = {}, TypeDuree min = 0, TypeDuree max = 1,
             TypeDuree sequence = 0) {
  // The marker -99 exposes a call that returns without writing the duration.
  Lecture l{E::esAucune, -99};
  l.erreur = TSaisieHoraire::ValiderSaisie(texte, options, min, max, sequence, l.duree);
  return l;
}

// A day has 1440 minutes; comparing whole minutes avoids comparing inexact fractions of a day.
int64_t Minutes(TypeDuree d) { return DureeEnUnites(d, 1440); }

}  // namespace

TEST(SaisieHoraire, HoursAndMinutesInTheirUsualShapes) {
  struct Cas {
    const char16_t* texte;
    int64_t minutes;
  };
  // The maximum is 5 days, or 120 hours. A lone 99 is below it and stays 99 hours, while 830 is
  // not and splits into 8h30. A leading zero, as in 0059, also makes the last two digits minutes.
  const Cas cas[] = {
      {u"8", 480},        {u"830", 510},       {u"0830", 510},     {u"8h30", 510},     {u"8:30", 510},
      {u"8 h 30 mn", 510}, {u" \t8h30\r\n", 510}, {u"8h", 480},      {u"8h05", 485},     {u"23h59", 1439},
      {u"0", 0},          {u"+8h30", 510},     {u"- 1h", -60},     {u"99", 5940},      {u"0059", 59},
      {u"8.30", 510},     {u"8 heures 30", 510},
  };
  for (const Cas& c : cas) {
    const Lecture l = LireSaisie(c.texte, {}, -1, 5);
    EXPECT_EQ(l.erreur, E::esAucune) << ToUtf8(c.texte);
    EXPECT_EQ(Minutes(l.duree), c.minutes) << ToUtf8(c.texte);
  }
}

TEST(SaisieHoraire, MalformedTextsAreInvalidAndReadAsZero) {
  // Minutes stop at 59 with or without a separator: 875 would be 8h75 and 0099 would be 0h99, so
  // both are malformed rather than out of limits.
  for (const char16_t* texte : {u"", u"   ", u"\t\r\n", u"8h75", u"8h30m15", u"875", u"abc", u"h30", u"-", u"+",
                                u"- ", u"-h", u"8h30 15", u"12:60", u"0099"}) {
    const Lecture l = LireSaisie(texte);
    EXPECT_EQ(l.erreur, E::esFormatInvalide) << ToUtf8(texte);
    EXPECT_EQ(l.duree, 0) << ToUtf8(texte);
  }
}

TEST(SaisieHoraire, LimitsOfTheDuration) {
  Lecture l = LireSaisie(u"-1h");  // minimum 0
  EXPECT_EQ(l.erreur, E::esDureeHorsLimite);
  EXPECT_EQ(Minutes(l.duree), -60);  // the duration read is still given
  l = LireSaisie(u"-1h", {}, -1, 1);
  EXPECT_EQ(l.erreur, E::esAucune);
  EXPECT_EQ(Minutes(l.duree), -60);

  l = LireSaisie(u"24");  // the maximum itself is out of range
  EXPECT_EQ(l.erreur, E::esDureeHorsLimite);
  EXPECT_EQ(l.duree, 1.0);
  EXPECT_EQ(LireSaisie(u"23h59").erreur, E::esAucune);
  EXPECT_EQ(LireSaisie(u"2400").erreur, E::esDureeHorsLimite);

  // Numbers too large to be a duration, whatever follows them.
  for (const char16_t* texte : {u"35204650", u"999999999999999999999999", u"8h35204650", u"1h99999999999999999999"}) {
    // The maximum of 1e9 days is far above these values, so the refusal comes from the size of the
    // number itself. Unlike an ordinary limit error, the duration is then zero.
    l = LireSaisie(texte, {}, 0, 1e9);
    EXPECT_EQ(l.erreur, E::esDureeHorsLimite) << ToUtf8(texte);
    EXPECT_EQ(l.duree, 0) << ToUtf8(texte);
  }
  l = LireSaisie(u"35204649h", {}, 0, 1e9);
  EXPECT_EQ(l.erreur, E::esAucune);
  EXPECT_EQ(DureeEnUnites(l.duree, 24), 35204649);
}

TEST(SaisieHoraire, ASingleNumberIsHoursBelowTheMaximumInHours) {
  // With a maximum of ten days, 150 is 150 hours; written 0150 it is 1h50.
  Lecture l = LireSaisie(u"150", {}, 0, 10);
  EXPECT_EQ(l.erreur, E::esAucune);
  EXPECT_EQ(Minutes(l.duree), 150 * 60);
  l = LireSaisie(u"0150", {}, 0, 10);
  EXPECT_EQ(Minutes(l.duree), 110);
  l = LireSaisie(u"250", {}, 0, 10);  // not below 240 hours: 2h50
  EXPECT_EQ(Minutes(l.duree), 170);
  // An unbounded maximum keeps every number in hours rather than failing.
  l = LireSaisie(u"830", {}, 0, std::numeric_limits<double>::infinity());
  EXPECT_EQ(l.erreur, E::esAucune);
  EXPECT_EQ(Minutes(l.duree), 830 * 60);
  // No number compares as below NaN, and 830 is read here as 8h30.
  l = LireSaisie(u"830", {}, 0, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(Minutes(l.duree), 510);
}

TEST(SaisieHoraire, DecimalHoursAndSequences) {
  const TypeOptionsSaisieDuree centiemes{SD_EnCentieme};
  for (const char16_t* texte : {u"1,5", u"1.5", u" 1,5 ", u"1,50", u"+1,5"}) {
    const Lecture l = LireSaisie(texte, centiemes);
    EXPECT_EQ(l.erreur, E::esAucune) << ToUtf8(texte);
    EXPECT_DOUBLE_EQ(l.duree, 1.5 / 24) << ToUtf8(texte);
  }
  Lecture l = LireSaisie(u"-1,5", centiemes, -1, 1);
  EXPECT_DOUBLE_EQ(l.duree, -1.5 / 24);
  EXPECT_DOUBLE_EQ(LireSaisie(u"2", centiemes).duree, 2.0 / 24);
  // Exponents are accepted: 1,5e1 is 15 hours. An exponent without digits, 1e, is refused below.
  EXPECT_DOUBLE_EQ(LireSaisie(u"1,5e1", centiemes).duree, 15.0 / 24);
  for (const char16_t* texte : {u"8h30", u"1,5x", u"1,5,2", u"1.5,2", u"1e", u"1 5"}) {
    EXPECT_EQ(LireSaisie(texte, centiemes).erreur, E::esFormatInvalide) << ToUtf8(texte);
  }
  EXPECT_EQ(LireSaisie(u"24", centiemes).erreur, E::esDureeHorsLimite);

  // Sequences of half an hour; the locale separator works too.
  const TypeDuree demiHeure = 1.0 / 48;
  // The number multiplies the sequence: 2.5 times 30 minutes is 75 minutes.
  l = LireSaisie(u"2,5", TypeOptionsSaisieDuree{SD_EnSequence}, 0, 1, demiHeure);
  EXPECT_EQ(l.erreur, E::esAucune);
  EXPECT_EQ(Minutes(l.duree), 75);
  // The separator is shared state, so it is saved here and restored right after the check for the
  // tests that follow.
  const char16_t ancien = FormatSettings().DecimalSeparator;
  FormatSettings().DecimalSeparator = u'\'';
  EXPECT_EQ(Minutes(LireSaisie(u"3'0", TypeOptionsSaisieDuree{SD_EnSequence}, 0, 1, demiHeure).duree), 90);
  FormatSettings().DecimalSeparator = ancien;
  // Hours win when both are asked.
  l = LireSaisie(u"3", TypeOptionsSaisieDuree{SD_EnSequence, SD_EnCentieme}, 0, 1, demiHeure);
  // Three hours, not three half-hours, which would be 90 minutes.
  EXPECT_EQ(Minutes(l.duree), 180);
}

TEST(SaisieHoraire, ArbitraryTextsNeverRaise) {
  // A fixed seed gives the same texts on each run, so a failure can be reproduced.
  std::mt19937 alea(1234);
  const char16_t alphabet[] = u"0123456789hHm:.,+- \t\r\nxe\u00E9";
  for (int essai = 0; essai < 20000; ++essai) {
    String texte;
    const int longueur = static_cast<int>(alea() % 12);
    // The subtraction leaves out the terminating null of the literal, which would otherwise be
    // drawn as a character.
    for (int i = 0; i < longueur; ++i) texte += alphabet[alea() % (sizeof(alphabet) / sizeof(char16_t) - 1)];
    for (TypeOptionsSaisieDuree options : {TypeOptionsSaisieDuree{}, TypeOptionsSaisieDuree{SD_EnCentieme},
                                           TypeOptionsSaisieDuree{SD_EnSequence}}) {
      TypeDuree d = 0;
      E e = E::esAucune;
      ASSERT_NO_THROW(e = TSaisieHoraire::ValiderSaisie(texte, options, -2, 2, 0.5, d)) << ToUtf8(texte);
      // Holds for refused texts too: the duration is never NaN or infinite.
      ASSERT_TRUE(std::isfinite(d)) << ToUtf8(texte);
      if (e == E::esFormatInvalide) {
        ASSERT_EQ(d, 0) << ToUtf8(texte);
      }
    }
  }
}
