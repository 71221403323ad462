// The spelling dialog through its factory: a text without errors and the
// immediate check off ends at once with OK and is never shown; a doubled
// word is offered for deletion first (its entry alone, ignore and apply
// disabled) and deleted; a misspelling's suggestion applied; the close
// handler that refuses; the text exchanged only while a dialog is shown.
#include <gtest/gtest.h>

#include <vector>

#include "application/information/LanguesUISysteme.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/lists/NVListBox.h"
#include "controls/richedit/FicheCP_SpellRichEdit.h"
#include "controls/richedit/NVSpellRichEdit.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// Drives the dialog factory as a caller would and records what it calls back. The form is reached
// through a raw pointer the factory hands over on creation, so the handlers can act on it while
// Execute is still running.
struct ScenarioDialogue {
  RefPtr<TInstanciateurRichEditDialog> fabrique = New<TInstanciateurRichEditDialog>();
  TFormSpellRichEdit* fiche = nullptr;
  // One entry per callback, in call order: "erreur " with the selected word, or "fermeture " with
  // the dialog's text.
  std::vector<std::string> journal;
  std::function<void(TFormSpellRichEdit*)> surErreur;
  // Closes still to be refused. With 1, the first call tests 1 <= 0 and refuses, the second tests
  // 0 <= 0 and accepts.
  int refus = 0;

  ScenarioDialogue() {
    ULONG n = 0;
    // The API reads a list ended by two nulls. The explicit length 7 (five letters, two nulls)
    // keeps them; without it the string would stop at the first null.
    const std::u16string fr(u"fr-FR\0\0", 7);
    SetThreadPreferredUILanguages(MUI_LANGUAGE_NAME, fr.c_str(), &n);
    // This state is shared between editors, so a language left by an earlier test must be dropped
    // before one is created.
    CurrentSpellLanguage().clear();
    fabrique->OnFicheCreee = TDelegate<void(TFormSpellRichEdit*)>(this, &ScenarioDialogue::Creee);
  }
  void Creee(TFormSpellRichEdit* f) { fiche = f; }
  // The word in error is the editor's selection. It is journaled before surErreur runs, because
  // that handler may change the text and the selection.
  void Erreur(void*, ISpellRichEditDialog*) {
    journal.push_back("erreur " + ToUtf8(fiche->Editeur()->SelText()));
    if (surErreur) surErreur(fiche);
  }
  bool Fermeture(void*, ISpellRichEditDialog* d) {
    journal.push_back("fermeture " + ToUtf8(d->GetText()));
    return refus-- <= 0;
  }
  // The result is the factory's own, and corrige receives the final text. Without avecFermeture no
  // close handler is passed, so nothing can refuse the close.
  bool Executer(StringView texte, String& corrige, bool immediate, bool avecFermeture = false, int maxLength = 0) {
    return fabrique->Execute(nullptr, maxLength, TRect{100, 100, 300, 200}, 0, 2, texte, corrige, nullptr,
                             avecFermeture ? TSpellDialogCloseProc(this, &ScenarioDialogue::Fermeture) : nullptr,
                             TSpellDialogErrorProc(this, &ScenarioDialogue::Erreur), immediate);
  }
};

}  // namespace

TEST(FicheCPSpellRichEdit, SansErreurNiVerificationImmediateLaFicheNeSAfficheJamais) {
  ScenarioDialogue s;
  String corrige;
  ASSERT_TRUE(s.Executer(u"  Le chat dort dans la maison.  ", corrige, false));
  EXPECT_EQ(corrige, u"Le chat dort dans la maison.");
  // The form is created even when it is never shown, so the pointer is set while
  // DerniereFicheAffichee stays false.
  ASSERT_NE(s.fiche, nullptr);
  EXPECT_FALSE(s.fabrique->DerniereFicheAffichee());
  EXPECT_TRUE(s.journal.empty());
  // With an error the same call shows it.
  s.surErreur = [&](TFormSpellRichEdit* f) { f->Editeur()->SetTextSilently(u"Le chat dort."); };
  // The handler swaps in a text without errors, which lets the walk end: the result is that text,
  // not the one passed in.
  ASSERT_TRUE(s.Executer(u"Le chat dort dans la maisson.", corrige, false));
  EXPECT_TRUE(s.fabrique->DerniereFicheAffichee());
  EXPECT_EQ(corrige, u"Le chat dort.");
}

TEST(FicheCPSpellRichEdit, LEtatDuMotDouble) {
  // Used only for its constructor, which sets the French language; the form below is driven
  // without the factory.
  ScenarioDialogue s;
  TForm principale(nullptr);
  auto* f = new TFormSpellRichEdit(&principale);
  f->DefinirTexte(u"le le chat");
  f->Show();
  Pomper();
  f->Next();
  EXPECT_EQ(f->Editeur()->SelText(), u"le");
  // In "le le chat" the second occurrence, at 3, is the one selected.
  EXPECT_EQ(f->Editeur()->SelStart(), 3);
  // 3 stands for a doubled word, 1 for a misspelling.
  EXPECT_EQ(f->Etat(), 3);
  ASSERT_GE(f->Suggestions()->Items().Count(), 1);
  EXPECT_EQ(f->Suggestions()->Items().Strings(0), u"Supprimer le mot en doublon");
  EXPECT_EQ(f->Suggestions()->ItemIndex(), 0);
  EXPECT_FALSE(f->BoutonIgnorer()->Enabled());
  EXPECT_FALSE(f->BoutonAppliquer()->Enabled());
  // A change of the text clears the state.
  f->Editeur()->SetSelStart(10);
  f->Editeur()->SetSelText(u"s");
  EXPECT_EQ(f->Etat(), 0);
  EXPECT_EQ(f->Suggestions()->Items().Count(), 0);
  EXPECT_FALSE(f->BoutonAppliquer()->Enabled());
}

TEST(FicheCPSpellRichEdit, UnMotDoubleEstProposeALaSuppression) {
  ScenarioDialogue s;
  bool vu = false;
  s.surErreur = [&](TFormSpellRichEdit* f) {
    // Acts on the first error only; the journal checked at the end shows there was no second.
    if (vu) return;
    vu = true;
    EXPECT_TRUE(f->DejaAffichee());
    EXPECT_EQ(f->Etat(), 3);
    ASSERT_GE(f->Suggestions()->Items().Count(), 1);
    EXPECT_EQ(f->Suggestions()->Items().Strings(0), u"Supprimer le mot en doublon");
    EXPECT_EQ(f->LigneSuppression(), 0);
    EXPECT_FALSE(f->BoutonIgnorer()->Enabled());
    f->Suggestions()->SetItemIndex(0);
    // Works from the selected entry, here the deletion line, even though the apply button is
    // disabled.
    f->AppliquerCorrection();
  };
  String corrige;
  ASSERT_TRUE(s.Executer(u"le le chat dort", corrige, false));
  EXPECT_TRUE(vu);
  // The word goes, the blanks around it stay.
  EXPECT_EQ(corrige, u"le  chat dort");
  EXPECT_EQ(s.journal, (std::vector<std::string>{"erreur le"}));
}

TEST(FicheCPSpellRichEdit, UneSuggestionAppliqueeEtLaFermetureRefusee) {
  ScenarioDialogue s;
  s.refus = 1;
  s.surErreur = [&](TFormSpellRichEdit* f) {
    if (f->Editeur()->SelText() != u"maisson") return;
    EXPECT_EQ(f->Etat(), 1);
    EXPECT_TRUE(f->BoutonIgnorer()->Enabled());
    EXPECT_EQ(f->BoutonAjouter()->Caption(), u"Ajouter au dictionnaire (Français)");
    // Looked up by its text, since its place in the list depends on the dictionary.
    for (int i = 0; i < f->Suggestions()->Items().Count(); ++i)
      if (f->Suggestions()->Items().Strings(i) == u"maison") f->Suggestions()->SetItemIndex(i);
    ASSERT_EQ(f->Suggestions()->Items().Strings(f->Suggestions()->ItemIndex()), u"maison");
    f->AppliquerCorrection();
  };
  String corrige;
  // The first close is refused: the walk starts again from the top, nothing left, the second close accepted.
  ASSERT_TRUE(s.Executer(u"une maisson bleue", corrige, true, true));
  EXPECT_EQ(corrige, u"une maison bleue");
  // A single "erreur" entry: the walk after the refused close finds the word already corrected.
  EXPECT_EQ(s.journal, (std::vector<std::string>{"erreur maisson", "fermeture une maison bleue",
                                                 "fermeture une maison bleue"}));
}

TEST(FicheCPSpellRichEdit, IgnorerToutEtEchangerLeTexte) {
  ScenarioDialogue s;
  String ancien = u"x";
  // With no dialog shown the call fails and empties the output, so the initial "x" must not
  // survive.
  EXPECT_FALSE(s.fabrique->ExchangeText(u"nouveau", ancien));
  EXPECT_TRUE(ancien.empty());
  s.surErreur = [&](TFormSpellRichEdit* f) {
    String vu;
    EXPECT_TRUE(s.fabrique->ExchangeText(u"zorglub et zorglub", vu));
    EXPECT_EQ(vu, u"zorglub est là");
    // Selects the first "zorglub" (0 to 7) of the new text, the word IgnorerTout then applies to.
    // Both occurrences are skipped, so the dialog ends with the text unchanged.
    f->Editeur()->Perform(EM_SETSEL, 0, 7);
    f->IgnorerTout();
  };
  String corrige;
  ASSERT_TRUE(s.Executer(u"zorglub est là", corrige, false));
  EXPECT_EQ(corrige, u"zorglub et zorglub");
}

namespace {

void LanguesFrancaisesCapture() {
  ULONG n = 0;
  const std::u16string fr(u"fr-FR\0\0", 7);
  SetThreadPreferredUILanguages(MUI_LANGUAGE_NAME, fr.c_str(), &n);
  CurrentSpellLanguage().clear();
}

}  // namespace

TEST(CapturesCorrecteur, EditeurSouligne) {
  essai_controls::ApparenceCapture claire(false);
  LanguesFrancaisesCapture();
  TForm fiche(nullptr);
  fiche.SetBounds(100, 100, 330, 140);
  auto* edit = new TNVSpellRichEdit(&fiche);
  edit->SetParent(&fiche);
  edit->SetBounds(10, 10, 300, 100);
  edit->SetMaxLength(60);
  fiche.Show();
  Pomper();
  edit->SetText(u"Le le chat dort dans la maisson.\r\nUne deuxième ligne.");
  edit->SetSelStart(0);
  // Checked directly instead of waiting for the delay after a change. The two underlines are the
  // second "le", doubled despite the capital, and "maisson".
  ASSERT_TRUE(edit->CheckSpelling());
  ASSERT_EQ(edit->Underlines().size(), 2u);
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(&fiche), "correcteur-editeur-96"));
  forms::Application()->SetMainForm(&fiche);
  fiche.ScaleForPPI(144);
  Pomper();
  ASSERT_TRUE(edit->CheckSpelling());
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(&fiche), "correcteur-editeur-144"));
  // The form is local to the test, so the application must not keep pointing to it.
  forms::Application()->SetMainForm(nullptr);
}

TEST(CapturesCorrecteur, DialogueMotDouble) {
  essai_controls::ApparenceCapture claire(false);
  // Loaded before the form is built, so that its captures can use the font.
  essai_police::ChargerPoliceArdelFontEssai();
  LanguesFrancaisesCapture();
  TForm principale(nullptr);
  auto* f = new TFormSpellRichEdit(&principale);
  f->SetLeft(100);
  f->SetTop(100);
  f->DefinirTexte(u"Le le chat dort dans la maisson.");
  f->Show();
  Pomper();
  // Stops at the doubled word, which comes before "maisson"; both captures show that state.
  f->Next();
  Pomper();
  ASSERT_EQ(f->Etat(), 3);
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(f), "correcteur-dialogue-96"));
  forms::Application()->SetMainForm(f);
  f->ScaleForPPI(144);
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(f), "correcteur-dialogue-144"));
  forms::Application()->SetMainForm(nullptr);
}
