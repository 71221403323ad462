/*
 * Checks random string generation and password checking, which share the same character classes
 * and per-class maxima. Because the generator is random, its tests repeat many draws and assert
 * properties that must hold for each one: length, alphabet, presence of classes and maxima. The
 * checker is driven by a table that gives the expected value of each output. The last test joins
 * the two by passing generated strings to the checker under matching rules.
 */
#include <gtest/gtest.h>

#include <set>

#include "communication/security/Codage.h"

namespace {

// These alphabets must match the generator's. The digits leave out 0 and 1, and the letters leave
// out i, l and o in both cases. Their sizes count too: the 8 digits and 10 special characters set
// where draws without repetition end.
constexpr StringView kChiffres = u"23456789";
constexpr StringView kSpeciaux = u"&$*%!?#@+=";
constexpr StringView kMinuscules = u"abcdefghjkmnpqrstuvwxyz";
constexpr StringView kMajuscules = u"ABCDEFGHJKMNPQRSTUVWXYZ";

bool Dans(StringView alphabet, char16_t c) { return alphabet.find(c) != StringView::npos; }

// Builds the maxima per class. In the tests -1 stands for no maximum, while 0 shuts the class out.
TypeOccurencesPwdChar Limites(int32_t num, int32_t let, int32_t min, int32_t maj, int32_t spe) {
  TypeOccurencesPwdChar r;
  r[tcNum] = num;
  r[tcLet] = let;
  r[tcMin] = min;
  r[tcMaj] = maj;
  r[tcSpe] = spe;
  return r;
}

TEST(Codage, RandomStringsWithoutMandatoryClasses) {
  for (int essai = 0; essai < 20; ++essai) {
    // The two sets are the optional classes, then the mandatory ones; the flag before them forbids
    // repetition.
    String s = TCustomCodage::GetRandomString(8, false, {tcNum}, {});
    ASSERT_EQ(s.size(), 8u);
    for (char16_t c : s) EXPECT_TRUE(Dans(kChiffres, c));
  }
  // Without repetition the ten special characters are each used once.
  String s = TCustomCodage::GetRandomString(10, true, {tcSpe}, {});
  EXPECT_EQ(std::set<char16_t>(s.begin(), s.end()), std::set<char16_t>(kSpeciaux.begin(), kSpeciaux.end()));
  // Asking for more than the alphabet holds stops when it runs out.
  EXPECT_EQ(TCustomCodage::GetRandomString(12, true, {tcSpe}, {}).size(), 10u);
  // With no class to draw from, the result is empty and no exception is raised.
  EXPECT_EQ(TCustomCodage::GetRandomString(5, false, {}, {}), u"");
  // Maxima apply even without mandatory classes.
  for (int essai = 0; essai < 20; ++essai) {
    // At most two digits may appear, so uppercase letters must fill the other eight places for the
    // length to reach 10.
    String t = TCustomCodage::GetRandomString(10, false, {tcNum, tcMaj}, {}, Limites(2, -1, -1, -1, -1));
    ASSERT_EQ(t.size(), 10u);
    int chiffres = 0;
    for (char16_t c : t) chiffres += Dans(kChiffres, c);
    EXPECT_LE(chiffres, 2);
  }
}

TEST(Codage, MandatoryClassesAreAllPresent) {
  for (int essai = 0; essai < 20; ++essai) {
    // With as many mandatory classes as places, each takes one place, in the order digit then
    // special character.
    String s = TCustomCodage::GetRandomString(2, false, {}, {tcNum, tcSpe});
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(Dans(kChiffres, s[0])) << ToUtf8(s);
    EXPECT_TRUE(Dans(kSpeciaux, s[1])) << ToUtf8(s);
  }
  for (int essai = 0; essai < 50; ++essai) {
    String s = TCustomCodage::GetRandomString(10, false, {tcNum, tcMaj}, {tcMin, tcMaj, tcSpe});
    ASSERT_EQ(s.size(), 10u);
    bool min = false, maj = false, spe = false;
    for (char16_t c : s) {
      min |= Dans(kMinuscules, c);
      maj |= Dans(kMajuscules, c);
      spe |= Dans(kSpeciaux, c);
      EXPECT_TRUE(Dans(kMinuscules, c) || Dans(kMajuscules, c) || Dans(kSpeciaux, c) || Dans(kChiffres, c));
    }
    EXPECT_TRUE(min && maj && spe) << ToUtf8(s);
  }
  // A class at its maximum leaves the draw; generation stops with no mandatory class left.
  for (int essai = 0; essai < 20; ++essai) {
    // Digits are the sole class and stop at 3, so the string ends there, short of the 10 asked
    // for.
    String s = TCustomCodage::GetRandomString(10, false, {}, {tcNum}, Limites(3, -1, -1, -1, -1));
    EXPECT_EQ(s.size(), 3u);
    // The length is not checked here: an optional class is present, but the draw may end before 10
    // once the digits have reached their maximum.
    String t = TCustomCodage::GetRandomString(10, false, {tcMaj}, {tcNum}, Limites(3, -1, -1, -1, -1));
    int chiffres = 0;
    for (char16_t c : t) chiffres += Dans(kChiffres, c);
    EXPECT_GE(chiffres, 1);
    EXPECT_LE(chiffres, 3);
  }
  // Without repetition a mandatory class runs out of characters.
  String s = TCustomCodage::GetRandomString(20, true, {}, {tcNum});
  EXPECT_EQ(std::set<char16_t>(s.begin(), s.end()).size(), s.size());
  // The digit alphabet has 8 characters, so 20 without repetition cannot be reached and the string
  // stops at 8.
  EXPECT_EQ(s.size(), 8u);
  // A maximum of 0 keeps a class out.
  for (int essai = 0; essai < 20; ++essai) {
    String t = TCustomCodage::GetRandomString(6, false, {tcSpe}, {tcNum}, Limites(-1, -1, -1, -1, 0));
    for (char16_t c : t) EXPECT_FALSE(Dans(kSpeciaux, c));
  }
}

// One row of the table: the inputs of VerifierString first, then, from manquants on, the outputs
// expected.
struct Verification {
  const char* nom;
  String texte;
  int32_t minimum;
  bool sansRepetition;
  TypesPwdChar obligatoires;
  std::vector<String> interdites;
  TypeOccurencesPwdChar limites;
  // Holds classes over their maximum as well as absent ones: "a1b2c3" with at most 2 digits
  // reports tcNum, although digits are present.
  TypesPwdChar manquants;
  bool tropCourt, repetitions, chaines;
};

TEST(Codage, PasswordRules) {
  const TypeOccurencesPwdChar aucune = SansLimitePwdChar();
  const Verification cas[] = {
      {"accepted", u"Abc123!x", 8, true, {tcNum, tcMin, tcMaj, tcSpe}, {}, aucune, {}, false, false, false},
      {"repetition", u"aa", 0, true, {}, {}, aucune, {}, false, true, false},
      {"repetition allowed", u"aa", 0, false, {}, {}, aucune, {}, false, false, false},
      {"too short", u"abc", 4, false, {}, {}, aucune, {}, true, false, false},
      {"missing classes", u"abcdef", 0, false, {tcNum, tcLet, tcMaj}, {}, aucune, {tcNum, tcMaj}, false, false, false},
      {"accent is special", u"abcé", 0, false, {tcSpe}, {}, aucune, {}, false, false, false},
      {"accent not a letter", u"é", 0, false, {tcLet}, {}, aucune, {tcLet}, false, false, false},
      {"forbidden whole text, case ignored", u"Dupont", 0, false, {}, {u"x", u"DUPONT"}, aucune, {}, false, false,
       true},
      {"forbidden text inside passes", u"Dupont2024", 0, false, {}, {u"dupont"}, aucune, {}, false, false, false},
      {"accented forbidden text", u"ÉLÈVE", 0, false, {}, {u"élève"}, aucune, {}, false, false, true},
      {"over a limit", u"a1b2c3", 0, false, {tcNum}, {}, Limites(2, -1, -1, -1, -1), {tcNum}, false, false, false},
      // Limits hold even when no class is mandatory.
      {"limit without mandatory classes", u"a1b2c3", 0, false, {}, {}, Limites(2, -1, -1, -1, -1), {tcNum}, false,
       false, false},
      {"letters count twice", u"aB", 0, false, {}, {}, Limites(-1, 1, -1, -1, -1), {tcLet}, false, false, false},
  };
  for (const Verification& c : cas) {
    SCOPED_TRACE(c.nom);
    // The outputs start with values the checker has to overwrite: no row expects tcSpe, and true
    // is wrong wherever a flag should be false.
    TypesPwdChar manquants{tcSpe};
    bool tropCourt = true, repetitions = true, chaines = true;
    bool ok = TCustomCodage::VerifierString(c.texte, c.minimum, c.sansRepetition, c.obligatoires, c.interdites,
                                            c.limites, manquants, tropCourt, repetitions, chaines);
    EXPECT_EQ(manquants, c.manquants);
    EXPECT_EQ(tropCourt, c.tropCourt);
    EXPECT_EQ(repetitions, c.repetitions);
    EXPECT_EQ(chaines, c.chaines);
    // The overall answer must agree with the details: true exactly when no class is reported and
    // no flag is raised.
    EXPECT_EQ(ok, c.manquants.Empty() && !c.tropCourt && !c.repetitions && !c.chaines);
  }
}

TEST(Codage, GeneratedPasswordsPassTheirOwnRules) {
  for (int essai = 0; essai < 30; ++essai) {
    // Digits and uppercase letters offer 8 + 23 = 31 distinct characters, enough for 10 without
    // repetition.
    String s = TCustomCodage::GetRandomString(10, true, {tcNum, tcMaj}, {tcNum, tcMaj});
    TypesPwdChar manquants;
    bool tropCourt, repetitions, chaines;
    EXPECT_TRUE(TCustomCodage::VerifierString(s, 10, true, {tcNum, tcMaj}, {}, SansLimitePwdChar(), manquants,
                                              tropCourt, repetitions, chaines))
        << ToUtf8(s);
  }
}

}  // namespace
