// String comparison through ICU collators, the process-wide interceptor, and
// the preferred user-interface languages.
#include "application/information/GestionIcu.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "application/information/LanguesUISysteme.h"
#include "platform/locale/Locale.h"
#include "tests/support/TestSupport.h"

TEST(GestionIcu, ForcesPrimaireEtSecondaire) {
  // The same expectations run with and without ICU, so the fallback must give the same order and
  // the same -1, 0 and 1 as the collators.
  for (bool icu : {true, false}) {
    SCOPED_TRACE(icu);
    auto gestion = New<TGestionIcu>(icu);
    EXPECT_EQ(gestion->IcuChargee(), icu);
    // The first argument is an ICU strength. 0 (primary) compares base letters only, so accents
    // and case vanish; 1 (secondary) adds accents but still ignores case; 15 (identical), used
    // further down, separates "a" from "A".
    auto primaire = gestion->ComparateurLocale(0, u"fr-FR");
    auto secondaire = gestion->ComparateurLcid(1, 0x040C);
    EXPECT_EQ(primaire->Comparer(u"e", u"É"), 0);
    EXPECT_NE(secondaire->Comparer(u"e", u"É"), 0);
    EXPECT_EQ(secondaire->Comparer(u"e", u"E"), 0);
    EXPECT_EQ(primaire->Comparer(u"côte", u"cote"), 0);
    EXPECT_EQ(primaire->Comparer(u"a", u"b"), -1);
    EXPECT_EQ(primaire->Comparer(u"", u"a"), -1);
    EXPECT_EQ(gestion->ComparateurLocale(15, u"")->Comparer(u"a", u"A"), -1);
  }
}

TEST(GestionIcu, EgauxPourIcuMaisDeLongueursDifferentes) {
  auto primaire = New<TGestionIcu>(true)->ComparateurLocale(0, u"fr-FR");
  const String avecEspaceNul = String(u"a") + u'\u200B';
  // ICU ignores the zero-width space, so at primary strength the texts are equal although their
  // lengths are 1 and 2. The native comparison then decides. It answers 1, 2 or 3, so subtracting
  // 2 turns its "less than" into -1. The 3 passed as flags is NORM_IGNORECASE plus
  // NORM_IGNORENONSPACE.
  EXPECT_EQ(primaire->Comparer(u"a", avecEspaceNul), CompareStringExNatif(u"fr-FR", 3, u"a", avecEspaceNul) - 2);
  EXPECT_EQ(primaire->Comparer(u"a", avecEspaceNul), -1);
}

TEST(GestionIcu, LcidInconnu) {
  // 127 is LOCALE_INVARIANT, whose name is the empty string, so an empty result here is an answer
  // and not a failure.
  EXPECT_EQ(NomLocaleDepuisLcid(127), u"");
  try {
    New<TGestionIcu>(true)->ComparateurLcid(0, 0xFFFF);
    FAIL() << "aucune exception";
  } catch (const Exception& e) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The system's own wording after the colon is left out of the comparison.
    EXPECT_EQ(e.Message().rfind(u"Erreur interne (LCIDToLocaleName, 0x00000057) : ", 0), 0u) << ToUtf8(e.Message());
  }
  auto gestion = New<TGestionIcu>(true);
  EXPECT_THROW(New<TIntercepteurCompareStringIcu>(static_cast<IGestionIcu*>(gestion.get()), 0xFFFF), Exception);
}

TEST(GestionIcu, JeuComparateursSelonLesOptions) {
  auto gestion = New<TGestionIcu>(true);
  TJeuComparateursChaines jeu(gestion.get(), u"fr-FR");
  struct Cas {
    uint32_t options;
    int32_t eEAccent, eE, aAMaj;  // "e"/"É", "e"/"E", "a"/"A"
  };
  const Cas cas[] = {
      {NORM_IGNORENONSPACE, 0, 0, 0},                    // primary
      {NORM_IGNORENONSPACE | NORM_IGNORECASE, 0, 0, 0},  // primary wins
      {NORM_IGNORECASE, -1, 0, 0},                       // secondary
      {0, -1, -1, -1},                                   // identical
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.options);
    IComparateurChaines* comparateur = jeu.GetComparateur(c.options);
    EXPECT_EQ(comparateur->Comparer(u"e", u"É"), c.eEAccent);
    EXPECT_EQ(comparateur->Comparer(u"e", u"E"), c.eE);
    EXPECT_EQ(comparateur->Comparer(u"a", u"A"), c.aAMaj);
  }
}

TEST(GestionIcu, IntercepteurInstalleLeTempsDeLaGestion) {
  EXPECT_FALSE(IntercepteurCompareString());
  // The temporary manager is released at the end of this statement, so the next check shows that
  // it leaves nothing installed behind it.
  New<TGestionIcu>(false);
  EXPECT_FALSE(IntercepteurCompareString());
  {
    // The manager's lifetime is the interceptor's: building it installs the process-wide hook and
    // leaving this block removes it, as the last check confirms.
    auto gestion = New<TGestionIcu>(true);
    auto intercepteur = IntercepteurCompareString();
    ASSERT_TRUE(intercepteur);
    auto icu = QueryRef<IIntercepteurCompareString>(intercepteur.get());
    auto* concret = dynamic_cast<TIntercepteurCompareStringIcu*>(intercepteur.get());
    ASSERT_NE(concret, nullptr);
    EXPECT_EQ(concret->IdLocaleUtilisateur(), 0x040Cu);
    EXPECT_EQ(concret->LocaleUtilisateur(), u"fr-FR");

    // "e" against "É" at each strength, through the process's entry points.
    struct Cas {
      uint32_t options;
      int32_t attendu;
    };
    for (const Cas& c : {Cas{NORM_IGNORENONSPACE, CSTR_EQUAL}, Cas{NORM_IGNORECASE, CSTR_LESS_THAN},
                         Cas{0, CSTR_LESS_THAN}}) {
      EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, c.options, u"e", -1, u"É", -1), c.attendu) << c.options;
      EXPECT_EQ(CompareStringEx(u"fr-FR", c.options, u"e", 1, u"É", 1), c.attendu) << c.options;
      // Swapping the operands mirrors the result, and 4 minus the value does that: 1 becomes 3, 3
      // becomes 1 and 2 stays 2.
      EXPECT_EQ(CompareStringEx(u"", c.options, u"É", -1, u"e", -1), 4 - c.attendu) << c.options;
      // An empty text is less than any other, whatever the flags.
      EXPECT_EQ(CompareString(LOCALE_INVARIANT, c.options, u"", -1, u"e", -1), CSTR_LESS_THAN);
      // A count of 0 makes the second text empty whatever the buffer holds, so "e" is the greater
      // one.
      EXPECT_EQ(CompareStringEx(nullptr, c.options, u"e", 1, u"x", 0), CSTR_GREATER_THAN);
    }
    // Equal for ICU, lengths differ: the native comparer orders them.
    const char16_t avecEspaceNul[] = u"a\u200B";
    EXPECT_EQ(CompareStringEx(nullptr, NORM_IGNORENONSPACE, u"a", -1, avecEspaceNul, -1), CSTR_LESS_THAN);
    // The same buffer: only the lengths count.
    const char16_t* texte = u"abc";
    EXPECT_EQ(CompareString(0x040C, 0, texte, 2, texte, 3), CSTR_LESS_THAN);
  }
  EXPECT_FALSE(IntercepteurCompareString());
}

TEST(GestionIcu, IntercepteurChoisitLeJeuDeLaLocale) {
  // Swedish sorts "ä" after "z"; the invariant order puts it before.
  SetCurrentLocale(u"sv-SE");
  {
    auto gestion = New<TGestionIcu>(true);
    EXPECT_EQ(CompareStringEx(nullptr, 0, u"ä", -1, u"z", -1), CSTR_GREATER_THAN);
    // German sorts "ä" with "a", before "z", so "greater than" can only come from the Swedish
    // order. The name or LCID passed matters only when it stands for the invariant locale.
    EXPECT_EQ(CompareStringEx(u"de-DE", 0, u"ä", -1, u"z", -1), CSTR_GREATER_THAN);  // any name: the user's
    EXPECT_EQ(CompareStringEx(u"", 0, u"ä", -1, u"z", -1), CSTR_LESS_THAN);
    EXPECT_EQ(CompareString(0x0407, 0, u"ä", -1, u"z", -1), CSTR_GREATER_THAN);
    EXPECT_EQ(CompareString(LOCALE_INVARIANT, 0, u"ä", -1, u"z", -1), CSTR_LESS_THAN);
  }
  SetCurrentLocale(u"fr-FR");
}

TEST(GestionIcu, IntercepteurDepuisPlusieursThreads) {
  auto gestion = New<TGestionIcu>(true);
  std::vector<std::thread> threads;
  // Each thread counts in its own slot and the slots are read after the joins, so the counters
  // need no lock.
  std::vector<int> erreurs(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &erreurs] {
      for (int i = 0; i < 2000; ++i) {
        if (CompareStringEx(nullptr, NORM_IGNORENONSPACE, u"Été", -1, u"ete", -1) != CSTR_EQUAL) ++erreurs[t];
        if (CompareString(LOCALE_USER_DEFAULT, 0, u"b", -1, u"a", -1) != CSTR_GREATER_THAN) ++erreurs[t];
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(erreurs, std::vector<int>(4, 0));
}

// --- Preferred user-interface languages ---

namespace {
// Empties the thread's and the process's lists before and after each test.
class LanguesUI : public ::testing::Test {
 protected:
  // The translation layer's list goes to the system's, as at start-up.
  void SetUp() override {
    InstallerLanguesUISysteme();
    Vider();
  }
  void TearDown() override {
    DefinirFournisseurLanguesUI({});
    Vider();
    // `Vider` passes false and so leaves the forced list alone. The forced call can also write the
    // thread's list, which is why that one is emptied last.
    SetLanguesUIPreferees({}, true);  // the forced list too
    SetLanguesUIThread({});
  }
  static void Vider() {
    SetLanguesUIThread({});
    SetLanguesUIPreferees({}, false);
  }
};
using Langues = std::vector<uint16_t>;
}  // namespace

TEST_F(LanguesUI, SansPreferencesLaLangueDeLUtilisateurEtSaFormePrimaire) {
  EXPECT_EQ(GetLanguesUIThread(), Langues{});
  // The second entry is the first with its sublanguage bits removed, leaving the low ten: 0x040C
  // gives 0x000C, and 0x0807 gives 0x0007 below. The list of names has no such fallback and stays
  // empty.
  EXPECT_EQ(GetLanguesUIPreferees(), (Langues{0x040C, 0x000C}));
  EXPECT_EQ(GetNomsLanguesUIPreferees(), std::vector<String>{});
  SetCurrentLocale(u"de-CH");
  EXPECT_EQ(GetLanguesUIPreferees(), (Langues{0x0807, 0x0007}));
  SetCurrentLocale(u"fr-FR");
}

TEST_F(LanguesUI, NomsDansLOrdreDuSysteme) {
  SetLanguesUIThread({0x0809});
  EXPECT_EQ(GetNomsLanguesUIPreferees(), std::vector<String>{u"en-GB"});
  SetLanguesUIThread({0x0407, 0x040C});
  EXPECT_EQ(GetNomsLanguesUIPreferees(), (std::vector<String>{u"de-DE", u"fr-FR"}));
  EXPECT_EQ(GetLanguesUIThread(), (Langues{0x0407, 0x040C}));
  EXPECT_EQ(GetLanguesUIPreferees(), (Langues{0x0407, 0x040C}));
}

TEST_F(LanguesUI, ListeDuProcessusEtListeDuThread) {
  SetLanguesUIPreferees({0x0410, 0x0C0A});
  EXPECT_EQ(GetLanguesUIThread(), Langues{});
  SetLanguesUIThread({0x040C, 0x0410});
  // The thread's 0x040C and 0x0410 come first; the process then adds only 0x0C0A, since 0x0410 is
  // already there. A new thread starts with an empty list of its own and sees just the process's
  // two.
  EXPECT_EQ(GetLanguesUIPreferees(), (Langues{0x040C, 0x0410, 0x0C0A}));  // thread first, no repetition
  std::thread([] {
    EXPECT_EQ(GetLanguesUIThread(), Langues{});
    EXPECT_EQ(GetLanguesUIPreferees(), (Langues{0x0410, 0x0C0A}));
    EXPECT_EQ(GetNomsLanguesUIPreferees(), (std::vector<String>{u"it-IT", u"es-ES"}));
  }).join();
}

TEST_F(LanguesUI, SansPreferencesDuProcessusLaListeForceeEnTete) {
  SetLanguesUIPreferees({0x0C0C, 0x0809}, true);
  // The process's own list stays untouched; the thread's holds the languages.
  std::thread([] { EXPECT_EQ(GetLanguesUIPreferees(false), (Langues{0x040C, 0x000C})); }).join();
  EXPECT_EQ(GetLanguesUIThread(), (Langues{0x0C0C, 0x0809}));
  // In the forced part each language is followed by its primary form. The thread's own list comes
  // after it and is not checked against it for repetitions, so 0x0C0C and 0x0809 appear twice.
  EXPECT_EQ(GetLanguesUIPreferees(true), (Langues{0x0C0C, 0x000C, 0x0809, 0x0009, 0x0C0C, 0x0809}));
  // Other threads get the forced list before their own fallbacks.
  std::thread([] {
    EXPECT_EQ(GetLanguesUIPreferees(true), (Langues{0x0C0C, 0x000C, 0x0809, 0x0009, 0x040C, 0x000C}));
  }).join();
}

TEST_F(LanguesUI, RefusDuSysteme) {
  // The unary plus turns both lambdas into plain function pointers, which gives the list a single
  // element type. The forced variant fails in the thread function, the unforced one below in the
  // process function, and the messages tell them apart.
  for (auto appel : {+[] { SetLanguesUIThread({0x1234}); }, +[] { SetLanguesUIPreferees({0x1234}, true); }}) {
    try {
      appel();
      ADD_FAILURE() << "aucune exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message().rfind(u"Erreur interne (SetThreadPreferredUILanguages, 0x00000057) : ", 0), 0u)
          << ToUtf8(e.Message());
    }
  }
  try {
    SetLanguesUIPreferees({0x1234}, false);
    ADD_FAILURE() << "aucune exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind(u"Erreur interne (SetProcessPreferredUILanguages, 0x00000057) : ", 0), 0u)
        << ToUtf8(e.Message());
  }
  EXPECT_EQ(GetLanguesUIThread(), Langues{});  // nothing changed
}

TEST(LanguesUISysteme, MultiChainesEtTampons) {
  // Each code takes four digits and a NUL, and a further NUL closes the list: 5 + 5 + 1 = 11. The
  // literal is split because \0 followed directly by the digit 0 would be read as one octal
  // escape.
  EXPECT_EQ(MultiChaineLangues({0x040C, 0x0c0a}), String(u"040C\0" u"0C0A\0\0", 11));
  EXPECT_EQ(MultiChaineLangues({}), String(u"\0\0", 2));

  SetLanguesUIThread({0x040C});
  ULONG nombre = 0, taille = 0;
  // With no buffer the call only reports the size needed, which the later call then uses.
  ASSERT_TRUE(GetThreadPreferredUILanguages(MUI_LANGUAGE_NAME, &nombre, nullptr, &taille));
  EXPECT_EQ(taille, 7u);  // "fr-FR", NUL, NUL
  char16_t tampon[7];
  ULONG petit = 3;
  EXPECT_FALSE(GetThreadPreferredUILanguages(MUI_LANGUAGE_NAME, &nombre, tampon, &petit));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  ASSERT_TRUE(GetThreadPreferredUILanguages(MUI_LANGUAGE_NAME, &nombre, tampon, &taille));
  EXPECT_EQ(String(tampon, 7), String(u"fr-FR\0\0", 7));
  EXPECT_EQ(nombre, 1u);
  EXPECT_FALSE(GetThreadPreferredUILanguages(MUI_LANGUAGE_ID | MUI_LANGUAGE_NAME, &nombre, nullptr, &taille));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(SetThreadPreferredUILanguages(MUI_LANGUAGE_ID, u"40C\0", nullptr));  // three digits
  // Names are matched without regard to case, and a bare language such as "en" gives its primary
  // form, 0x0009.
  EXPECT_TRUE(SetThreadPreferredUILanguages(MUI_LANGUAGE_NAME, u"FR-be\0en\0", &nombre));
  EXPECT_EQ(GetLanguesUIThread(), (Langues{0x080C, 0x0009}));
  SetLanguesUIThread({});

  String nom;
  EXPECT_TRUE(LCIDToLocaleName(LOCALE_USER_DEFAULT, nom));
  EXPECT_EQ(nom, u"fr-FR");
  EXPECT_EQ(LocaleNameToLCID(u"pt-BR"), 0x0416u);
  EXPECT_EQ(LocaleNameToLCID(u"xx-YY"), 0u);
  SetCurrentLocale(u"fr-SN");  // country form unknown: its language
  EXPECT_EQ(GetUserDefaultLCID(), 0x000Cu);
  SetCurrentLocale(u"ko-KR");  // language unknown: the custom locale, named after the user's
  EXPECT_EQ(GetUserDefaultLCID(), LOCALE_CUSTOM_DEFAULT);
  EXPECT_TRUE(LCIDToLocaleName(GetUserDefaultLCID(), nom));
  EXPECT_EQ(nom, u"ko-KR");
  SetCurrentLocale(u"fr-FR");
}
