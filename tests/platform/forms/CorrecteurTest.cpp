// Spell checking over Hunspell and Debian's French dictionaries: the
// languages, words, suggestions, a whole text's errors (doubled words
// included), and a misspelt French word underlined in the rich edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/controls/SpellChecker.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/TestSupport.h"

using namespace forms;
using essai_forms::Pomper;
using essai_forms::Taper;

namespace {

// Takes the French spell checker from the factory up to the rich edit: language tags first, then
// single words, then whole texts, and last the errors of a text drawn as underlines. Words go
// through Check and Suggest, texts through ComprehensiveCheck, whose results carry a start, a
// length and an action. Ignore and Add change what a checker accepts from then on. The fr-FR
// dictionary must be installed, while the folder test writes a small one of its own under
// NORVANE_ROOT.
bool Contient(const std::vector<String>& liste, StringView mot) {
  return std::find(liste.begin(), liste.end(), mot) != liste.end();
}

// Asks for a checker at each call, and the tests count on its starting fresh: VerificationDUnTexte
// ignores "fenetre", yet the editor test still expects that word as an error when both run in one
// process.
RefPtr<ISpellChecker> CorrecteurFrancais() {
  RefPtr<ISpellCheckerFactory> fabrique = CreateSpellCheckerFactory();
  return fabrique->CreateSpellChecker(u"fr-FR");
}

}  // namespace

TEST(Correcteur, LanguesInstallees) {
  RefPtr<ISpellCheckerFactory> fabrique = CreateSpellCheckerFactory();
  const std::vector<String> langues = fabrique->SupportedLanguages();
  EXPECT_TRUE(Contient(langues, u"fr-FR"));
  EXPECT_TRUE(Contient(langues, u"fr"));
  EXPECT_TRUE(std::is_sorted(langues.begin(), langues.end()));
  // Lower case, an underscore for the hyphen, a bare language and an unknown region such as XX all
  // pass, so a tag need not match an installed one exactly.
  for (const char16_t* tag : {u"fr-FR", u"fr-fr", u"fr_FR", u"fr", u"fr-CA", u"fr-XX"}) {
    SCOPED_TRACE(ToUtf8(tag));
    EXPECT_TRUE(fabrique->IsSupported(tag));
  }
  // Tags with path steps must be refused just like an unknown language or an empty tag.
  for (const char16_t* tag : {u"xx-YY", u"", u"../fr", u"fr/../fr"}) {
    SCOPED_TRACE(ToUtf8(tag));
    EXPECT_FALSE(fabrique->IsSupported(tag));
  }
  try {
    fabrique->CreateSpellChecker(u"xx-YY");
    ADD_FAILURE() << "pas d'exception";
  } catch (const ESpellChecker& e) {
    EXPECT_EQ(e.Message(), u"Aucun dictionnaire n'est installé pour la langue « xx-YY »");
  }
  // A folder of our own: a language missing from it is missing, whatever the system has.
  const std::filesystem::path dossier = std::filesystem::path(std::getenv("NORVANE_ROOT")) / "dictionnaires";
  std::filesystem::create_directories(dossier);
  // Each stream is a temporary closed at the end of its statement, so both files are complete
  // before the factory reads the folder. A .dic file starts with its word count, here 2.
  std::ofstream(dossier / "zz_ZZ.aff") << "SET UTF-8\n";
  std::ofstream(dossier / "zz_ZZ.dic") << "2\nbonjour\nmonde\n";
  RefPtr<ISpellCheckerFactory> propre = CreateSpellCheckerFactory({dossier.string()});
  EXPECT_EQ(propre->SupportedLanguages(), (std::vector<String>{u"zz-ZZ"}));
  EXPECT_FALSE(propre->IsSupported(u"fr-FR"));
  RefPtr<ISpellChecker> zz = propre->CreateSpellChecker(u"zz-ZZ");
  EXPECT_EQ(zz->LanguageTag(), u"zz-ZZ");
  EXPECT_TRUE(zz->Check(u"bonjour"));
  EXPECT_FALSE(zz->Check(u"fenêtre"));
}

TEST(Correcteur, MotsEtSuggestionsDuDictionnaireFrancais) {
  RefPtr<ISpellChecker> fr = CorrecteurFrancais();
  EXPECT_EQ(fr->LanguageTag(), u"fr-FR");
  // Both the straight apostrophe and U+2019 must be accepted, and a word that passes Check must
  // get an empty list from Suggest.
  for (const char16_t* juste : {u"fenêtre", u"Fenêtre", u"l'école", u"l\u2019école", u"aujourd'hui", u"été"}) {
    SCOPED_TRACE(ToUtf8(juste));
    EXPECT_TRUE(fr->Check(juste));
    EXPECT_TRUE(fr->Suggest(juste).empty());
  }
  struct Cas {
    const char16_t* faux;
    const char16_t* correction;
  } cas[] = {{u"fenetre", u"fenêtre"}, {u"ecole", u"école"}, {u"bonjuor", u"bonjour"}, {u"maisson", u"maison"}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.faux));
    EXPECT_FALSE(fr->Check(c.faux));
    // Only the presence of the correction is required, not its rank among the suggestions.
    EXPECT_TRUE(Contient(fr->Suggest(c.faux), c.correction));
  }
  // Added and ignored words are right from then on.
  EXPECT_FALSE(fr->Check(u"Norvane"));
  // The refusal just before shows that the dictionary lacks the word, so its acceptance afterwards
  // comes from Add.
  fr->Add(u"Norvane");
  EXPECT_TRUE(fr->Check(u"Norvane"));
  EXPECT_FALSE(fr->Check(u"bidulix"));
  fr->Ignore(u"Bidulix");
  EXPECT_TRUE(fr->Check(u"bidulix"));
}

TEST(Correcteur, VerificationDUnTexte) {
  RefPtr<ISpellChecker> fr = CorrecteurFrancais();
  const String texte = u"Le chat dort dort sur la fenetre 12 fois, 3e étage. Dort, dort.";
  // Offsets count from 0: the second "dort" starts at 13 and "fenetre" at 25. Only the repeated
  // word is marked, for deletion. "Dort, dort" passes because a comma stands between the two, and
  // neither "12" nor "3e" counts as a misspelling.
  EXPECT_EQ(fr->ComprehensiveCheck(texte),
            (std::vector<TSpellingError>{{13, 4, corDelete, u""}, {25, 7, corGetSuggestions, u""}}));
  // Ignoring the word removes its spelling error only; the doubled word must still be reported.
  fr->Ignore(u"fenetre");
  EXPECT_EQ(fr->ComprehensiveCheck(texte), (std::vector<TSpellingError>{{13, 4, corDelete, u""}}));
  EXPECT_TRUE(fr->ComprehensiveCheck(u"").empty());
  EXPECT_TRUE(fr->ComprehensiveCheck(u"  ,;  123 ").empty());
}

// Ignored words are found whatever their case, plain ASCII or not; the
// capital I is the locale's to lower (a Turkish dotless i).
TEST(Correcteur, MotsIgnoresQuelleQueSoitLaCasse) {
  RefPtr<ISpellChecker> fr = CorrecteurFrancais();
  fr->Ignore(u"Bidulix");
  fr->Ignore(u"ÉCOLEX");
  fr->Ignore(u"Zorglub");
  // The refused entries mark the limits: "zorglu" and "bidulixe" are one letter short or long, so
  // whole words are compared, and "ecolex" shows that folding the case does not drop the accent.
  struct Cas {
    const char16_t* mot;
    bool juste;
  } cas[] = {{u"bidulix", true},  {u"BIDULIX", true},  {u"BiDuLiX", true},  {u"écolex", true},
             {u"Écolex", true},   {u"ZORGLUB", true},  {u"zorglu", false},  {u"bidulixe", false},
             {u"ecolex", false}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.mot));
    EXPECT_EQ(fr->Check(c.mot), c.juste);
  }
  // Ignored doubled words are not reported either.
  EXPECT_EQ(fr->ComprehensiveCheck(u"un BIDULIX bidulix zorglu"),
            (std::vector<TSpellingError>{{19, 6, corGetSuggestions, u""}}));
}

TEST(Correcteur, MotMalOrthographieSouligneDansLEditeur) {
  TForm fiche(nullptr);
  fiche.SetBounds(80, 80, 420, 200);
  auto* riche = new TRichEdit(&fiche);
  riche->SetParent(&fiche);
  riche->SetBounds(8, 8, 380, 120);
  fiche.Show();
  Pomper();
  riche->SetFocus();
  Pomper();
  Taper(u"Une fenetre");
  riche->SetText(riche->Text() + u"\r\nouverte sur la mer");
  // Characters 3 and 4 are selected, overlapping the misspelt word without matching it, so a
  // selection left on the word would show up in the final checks.
  riche->SetSelStart(3);
  riche->SetSelLength(2);
  const bool annulable = riche->CanUndo(), modifie = riche->Modified();

  // The editor's check: the text with CR LF as one character, the
  // underlines cleared, then each error underlined; the selection kept.
  RefPtr<ISpellChecker> fr = CorrecteurFrancais();
  String texte = riche->Text();
  // One space per line break keeps the words apart and the offsets equal to the editor's; left as
  // two characters, each break would shift the errors after it by one.
  for (size_t p; (p = texte.find(u"\r\n")) != String::npos;) texte.replace(p, 2, u" ");
  const std::vector<TSpellingError> erreurs = fr->ComprehensiveCheck(texte);
  ASSERT_EQ(erreurs.size(), 1u);
  const int debut = riche->SelStart(), longueur = riche->SelLength();
  TCharFormat2 f;
  // The mask limits the change to the underline, leaving the other character attributes alone.
  f.dwMask = CFM_UNDERLINE | CFM_UNDERLINETYPE;
  riche->Perform(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&f));
  for (const TSpellingError& e : erreurs) {
    // EM_SETSEL wants an end position rather than a length: 4 and 7 give 4 to 11.
    riche->Perform(EM_SETSEL, static_cast<WPARAM>(e.Start), e.Start + e.Length);
    f.dwEffects = CFE_UNDERLINE;
    f.bUnderlineType = e.CorrectiveAction == corDelete ? CFU_UNDERLINEDOTTED : CFU_UNDERLINEWAVE;
    f.bUnderlineColor = e.CorrectiveAction == corDelete ? 5 : 6;
    riche->Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&f));
  }
  // The loop moved the selection onto each error, so the saved one is put back, here 3 to 5.
  riche->Perform(EM_SETSEL, static_cast<WPARAM>(debut), debut + longueur);

  EXPECT_EQ(riche->Underlines(), (std::vector<TRichEditUnderline>{{4, 7, CFU_UNDERLINEWAVE, 6}}));
  EXPECT_EQ(riche->SelStart(), 3);
  EXPECT_EQ(riche->SelLength(), 2);
  EXPECT_EQ(riche->CanUndo(), annulable);
  EXPECT_EQ(riche->Modified(), modifie);
  // The underlined word's suggestions come from the French dictionary.
  riche->Perform(EM_SETSEL, 4, 11);
  const String mot = riche->SelText();
  EXPECT_EQ(mot, u"fenetre");
  EXPECT_TRUE(Contient(fr->Suggest(mot), u"fenêtre"));
}
