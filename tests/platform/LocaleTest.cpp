/*
 * Checks the locale layer: the current locale's name, collation by text and by precomputed key,
 * case mapping, removal of accents, day and month names, and string folding. The current locale is
 * state shared by the whole process, threads included, and the expectations are French unless a
 * test switches. A test that switches therefore holds a LocaleGuard, which puts the earlier name
 * back even when an ASSERT leaves the test early.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/locale/CleCollation.h"
#include "platform/locale/Locale.h"
#include "tests/support/TestSupport.h"

namespace {
// Reduces a comparison result to -1, 0 or 1, since only its sign matters to the tests.
int Sign(int v) { return (v > 0) - (v < 0); }

// Restores the process's locale after a test that changes it.
struct LocaleGuard {
  // Read when the guard is built, so the guard must be declared before the first SetCurrentLocale
  // of its scope.
  String saved = CurrentLocale();
  ~LocaleGuard() { SetCurrentLocale(saved); }
};
}  // namespace

TEST(Locale, DefaultsToFrenchAndRejectsMalformedNames) {
  EXPECT_EQ(CurrentLocale(), u"fr-FR");
  LocaleGuard guard;
  EXPECT_THROW(SetCurrentLocale(u"not a tag!"), EArgumentException);
  EXPECT_THROW(SetCurrentLocale(u""), EArgumentException);
  // A refused name leaves the current locale as it was.
  EXPECT_EQ(CurrentLocale(), u"fr-FR");
  SetCurrentLocale(u"en-US");
  EXPECT_EQ(CurrentLocale(), u"en-US");
}

TEST(Locale, CollationFollowsTheLanguageNotTheCodeUnits) {
  struct Case { const char16_t* a; const char16_t* b; bool ignoreCase; int expected; };
  // Code units would get the first two rows wrong: é (U+00E9) is above e, and Z (U+005A) is below
  // a (U+0061). Collation first compares the letters, so "été" reads as "ete" and precedes "etre"
  // at the third one.
  const Case cases[] = {
      {u"été", u"etre", false, -1},   // accents weigh less than letters
      {u"Zèbre", u"abricot", false, 1},
      {u"côte", u"Côte", true, 0},
      {u"côte", u"Côte", false, -1},   // lower case first in French
      {u"cote", u"côte", true, -1},    // accents still count without case
      {u"", u"a", false, -1},
      {u"abc", u"abc", false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Sign(CompareStringLocale(c.a, c.b, c.ignoreCase)), c.expected) << ToUtf8(c.a) << " / " << ToUtf8(c.b);
}

// A key compares as its text does, case ignored or not; a key of another
// locale, or none, goes back to the texts.
TEST(Locale, CollationKeysCompareAsTheirTexts) {
  LocaleGuard guard;
  // Chosen to strain the keys: case and accent pairs, the empty string, strings that are prefixes
  // of others, a surrogate pair, a lone surrogate, a combining accent and a text of 200
  // characters.
  const std::vector<String> textes = {u"été", u"etre", u"Zèbre", u"abricot", u"côte", u"Côte", u"cote", u"",
                                      u"a", u"A", u"u00017", u"u0001", u"U00017", u"ǅ", u"ß", u"ss",
                                      u"\U0001F600", u"\xD800", u"x\u0301", u"ẋ", String(200, u'é')};
  for (const char* locale : {"fr-FR", "sv-SE"}) {
    SetCurrentLocale(String(locale, locale + std::char_traits<char>::length(locale)));
    for (const bool casse : {true, false}) {
      // Keys hold for one locale and one case setting, so they are rebuilt for each combination.
      std::vector<TypeCleCollation> cles;
      for (const String& t : textes) {
        cles.push_back(CleCollationLocale(t, casse));
        EXPECT_TRUE(CleCollationAJour(cles.back())) << ToUtf8(t);
      }
      for (size_t i = 0; i < textes.size(); ++i)
        for (size_t j = 0; j < textes.size(); ++j)
          ASSERT_EQ(CompareStringLocaleCles(textes[i], cles[i], textes[j], cles[j], casse),
                    Sign(CompareStringLocale(textes[i], textes[j], casse)))
              << locale << " " << casse << " " << ToUtf8(textes[i]) << " / " << ToUtf8(textes[j]);
    }
  }
  // Keys of the Swedish order ("ä" after "z"), asked after the French one
  // ("ä" with "a"): the texts decide.
  const TypeCleCollation a = CleCollationLocale(u"äb", true), z = CleCollationLocale(u"zz", true);
  // The loop ended on sv-SE, so these keys are Swedish and still current here.
  ASSERT_GT(CompareStringLocaleCles(u"äb", a, u"zz", z, true), 0);
  SetCurrentLocale(u"fr-FR");
  EXPECT_FALSE(CleCollationAJour(a));
  // The stale keys would still answer "greater"; a negative result shows that the texts were
  // compared.
  EXPECT_LT(CompareStringLocaleCles(u"äb", a, u"zz", z, true), 0);
  // Keys made ignoring case do not stand for the exact order, nor a missing one.
  const TypeCleCollation bas = CleCollationLocale(u"côte", true), haut = CleCollationLocale(u"Côte", true);
  EXPECT_EQ(CompareStringLocaleCles(u"côte", bas, u"Côte", haut, true), 0);
  // These two keys compare equal, as the line above shows, so they would give 0; the exact order
  // puts lower case first.
  EXPECT_LT(CompareStringLocaleCles(u"côte", bas, u"Côte", haut, false), 0);
  EXPECT_LT(CompareStringLocaleCles(u"côte", TypeCleCollation{}, u"Côte", haut, false), 0);
}

TEST(Locale, CaseMappingAndDiacritics) {
  // The locale's mapping may change the length: ß becomes two letters.
  EXPECT_EQ(UpperCaseLocale(u"élève ß"), u"ÉLÈVE SS");
  EXPECT_EQ(LowerCaseLocale(u"ÉTÉ À Noël"), u"été à noël");
  // Only letters that decompose into a base letter and a mark are changed; œ and ø have no such
  // decomposition and stay.
  EXPECT_EQ(RemoveDiacritics(u"Été à Noël, garçon, œuvre, ø"), u"Ete a Noel, garcon, œuvre, ø");
  EXPECT_EQ(RemoveDiacritics(u"e\u0301"), u"e");  // already decomposed input
  {
    // The inner scope ends the guard, so the last check of this test runs in French again.
    LocaleGuard guard;
    SetCurrentLocale(u"tr-TR");
    EXPECT_EQ(UpperCaseLocale(u"i"), u"\u0130");  // the locale's own rules apply
  }
  EXPECT_EQ(UpperCaseLocale(u"i"), u"I");
}

TEST(Locale, NamesOfDaysAndMonths) {
  // Days count from 1 for Sunday to 7 for Saturday, and the second argument asks for the short
  // form. A number out of range gives an empty string, not an error.
  EXPECT_EQ(DayName(1, false), u"dimanche");
  EXPECT_EQ(DayName(2, false), u"lundi");
  EXPECT_EQ(DayName(7, true), u"sam.");
  EXPECT_EQ(MonthName(1, false), u"janvier");
  EXPECT_EQ(MonthName(8, false), u"août");
  EXPECT_EQ(MonthName(12, true), u"déc.");
  EXPECT_EQ(DayName(0, false), u"");
  EXPECT_EQ(DayName(8, true), u"");
  EXPECT_EQ(MonthName(13, false), u"");
  LocaleGuard guard;
  SetCurrentLocale(u"en-GB");
  EXPECT_EQ(DayName(2, false), u"Monday");
  EXPECT_EQ(MonthName(3, true), u"Mar");
}

TEST(Locale, ThreadsEachSeeTheCurrentLocale) {
  LocaleGuard guard;
  std::vector<std::thread> threads;
  // 99 is a value the loop should not produce, so a thread that stored nothing fails the check.
  // Each thread writes only its own element, and the results are read after the joins.
  std::vector<int> results(8, 99);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&results, t] {
      int r = 0;
      for (int i = 0; i < 500; ++i) r += Sign(CompareStringLocale(u"côte", u"Côte", true));
      results[t] = r;
    });
  for (auto& th : threads) th.join();
  for (int r : results) EXPECT_EQ(r, 0);
  // A thread that already built its collator picks up a later change.
  SetCurrentLocale(u"sv-SE");
  // Covers a thread started after the change; the next line asks the same of the test's own
  // thread.
  std::thread([] { EXPECT_GT(CompareStringLocale(u"ä", u"z", false), 0); }).join();  // Swedish sorts ä after z
  EXPECT_GT(CompareStringLocale(u"ä", u"z", false), 0);
}

TEST(Locale, InvariantCaseKeepsTheLength) {
  // Full mapping would turn U+0130 into i plus a combining dot; here it becomes a single i. The
  // last letter is a surrogate pair and maps to another pair.
  EXPECT_EQ(LowerCaseInvariant(u"\u0130I ÉTÉ 𐐀"), u"ii été 𐐨");
  EXPECT_EQ(UpperCaseInvariant(u"ß été i"), u"ß ÉTÉ I");  // no expansion to "SS"
  LocaleGuard guard;
  SetCurrentLocale(u"tr-TR");
  // Turkish rules would give a dotless ı; the invariant mapping ignores the current locale.
  EXPECT_EQ(LowerCaseInvariant(u"I"), u"i");
}

TEST(Locale, FoldString) {
  struct Case { DWORD flags; const char16_t* src; const char16_t* expected; };
  // Each flag is tried alone, then three in one call: the full-width 1 becomes "1" and e with its
  // combining accent becomes "é". Digits of other scripts fold to ASCII, so the Arabic 3, the
  // plain 4 and the Devanagari 0 give "340".
  const Case cases[] = {
      {MAP_COMPOSITE, u"Été", u"E\u0301te\u0301"},
      {MAP_PRECOMPOSED, u"E\u0301te\u0301", u"Été"},
      {MAP_EXPAND_LIGATURES, u"Œuvre ﬁne æ ß", u"OEuvre fine ae ss"},
      {MAP_FOLDDIGITS, u"٣4\u0966", u"340"},
      {MAP_FOLDCZONE, u"ＡＢＣ１ ｶ", u"ABC1 カ"},
      {MAP_FOLDCZONE | MAP_FOLDDIGITS | MAP_PRECOMPOSED, u"１e\u0301", u"1é"},
  };
  for (const Case& c : cases) {
    String out;
    ASSERT_TRUE(FoldString(c.flags, c.src, out)) << c.flags;
    EXPECT_EQ(out, c.expected) << c.flags;
  }
  struct Bad { DWORD flags; const char16_t* src; DWORD error; };
  // Refused calls: no flag, flags that exclude each other, an unaccepted bit, and an empty source,
  // which has an error code of its own.
  const Bad bad[] = {
      {0, u"a", ERROR_INVALID_FLAGS},
      {MAP_COMPOSITE | MAP_PRECOMPOSED, u"a", ERROR_INVALID_FLAGS},
      {MAP_EXPAND_LIGATURES | MAP_COMPOSITE, u"a", ERROR_INVALID_FLAGS},
      {0x1, u"a", ERROR_INVALID_FLAGS},
      {MAP_COMPOSITE, u"", ERROR_INVALID_PARAMETER},
  };
  for (const Bad& b : bad) {
    // Filled beforehand to show that a refused call does not write to its output. The last error
    // is cleared too, so the code read afterwards comes from this call.
    String out = u"untouched";
    SetLastError(0);
    EXPECT_FALSE(FoldString(b.flags, b.src, out));
    EXPECT_EQ(GetLastError(), b.error);
    EXPECT_EQ(out, u"untouched");
  }
}
