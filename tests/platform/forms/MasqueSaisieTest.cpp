// The edit-mask engine (its grammar, the text and the edit text both ways)
// and the masked edit driven by synthetic keys: overwriting, literals
// skipped, refused characters, Backspace and Delete, a paste, the check on
// leaving (the library's error, the focus back), Escape and undo.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <vector>

#include "platform/forms/Clipbrd.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Mask.h"
#include "platform/forms/StdCtrls.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/TestSupport.h"

using namespace forms;
using essai_forms::Pomper;
using essai_forms::Taper;
using essai_forms::Touche;

TEST(MasqueSaisie, LaGrammaireDuMasque) {
  struct Cas {
    const char16_t* masque;
    int longueur;
    bool litteraux;
    char16_t blanc;
    bool inverse;
    const char16_t* vide;
  } cas[] = {
      {u"!99 99 99 99 99 99;0;\u2013", 17, false, u'\u2013', true, u"\u2013\u2013 \u2013\u2013 \u2013\u2013 \u2013\u2013 \u2013\u2013 \u2013\u2013"},
      {u"!\\+\\ 999;0; ", 5, false, u' ', true, u"+    "},
      {u"00/00/0000", 10, true, u'_', false, u"__/__/____"},
      {u"LL\\;00;1;*", 5, true, u'*', false, u"**;**"},
      {u">L<l<>c;0", 3, false, u'_', false, u"___"},
      {u"", 0, true, u'_', false, u""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.masque));
    const TEditMask m(c.masque);
    EXPECT_EQ(m.IsMasked(), c.longueur > 0);
    EXPECT_EQ(m.Length(), c.longueur);
    EXPECT_EQ(m.SaveLiterals(), c.litteraux);
    EXPECT_EQ(m.Blank(), c.blanc);
    EXPECT_EQ(m.Reverse(), c.inverse);
    EXPECT_EQ(m.BlankText(), c.vide);
  }
}

TEST(MasqueSaisie, CeQueChaquePositionAccepte) {
  const TEditMask m(u">L<l<>Aa0 9#Cc");
  struct Cas {
    int position;
    char16_t saisi;
    bool accepte;
    char16_t garde;
  } cas[] = {
      {0, u'é', true, u'É'}, {0, u'5', false, 0},   {0, u' ', false, 0},   {1, u'Q', true, u'q'},
      {1, u' ', true, u'_'}, {2, u'x', true, u'x'}, {2, u'7', true, u'7'}, {2, u'-', false, 0},
      {4, u'3', true, u'3'}, {4, u'a', false, 0},   {4, u'+', false, 0},   {5, u'1', false, 0},
      {7, u'-', true, u'-'}, {7, u'+', true, u'+'}, {7, u'x', false, 0},   {8, u'%', true, u'%'},
      {8, u'\t', false, 0},  {9, u'_', true, u'_'},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.position);
    char16_t garde = 0;
    EXPECT_EQ(m.Accept(c.position, c.saisi, garde), c.accepte);
    if (c.accepte) {
      EXPECT_EQ(garde, c.garde);
    }
  }
  EXPECT_EQ(m.NextInput(5), 6);
  EXPECT_EQ(m.PreviousInput(6), 4);
  EXPECT_EQ(m.PreviousInput(0), -1);
  EXPECT_EQ(m.NextInput(10), 10);
}

TEST(MasqueSaisie, TexteEtTexteDeSaisieDansLesDeuxSens) {
  struct Cas {
    const char16_t* masque;
    const char16_t* texte;
    const char16_t* saisie;
    const char16_t* texteRelu;
    int manquant;
  } cas[] = {
      // Literals kept in the text: position by position.
      {u"00/00/0000", u"25/12/2024", u"25/12/2024", u"25/12/2024", -1},
      {u"00/00/0000", u"2x/1", u"2_/1_/____", u"2 /1 /    ", 1},
      // Literals out of the text: the input positions in order, spaces at the end dropped.
      {u"00/00/0000;0", u"25122024", u"25/12/2024", u"25122024", -1},
      {u"99-99;0;*", u"12", u"12-**", u"12", -1},
      // "!": optional characters blank at the start.
      {u"!99 99 99 99 99 99;0;\u2013", u"0612345678", u"\u2013\u2013 06 12 34 56 78", u"0612345678", -1},
      {u"!\\+\\ 999;0; ", u"33", u"+  33", u"33", -1},
      // Case and refused characters.
      {u">LLL;0", u"abc", u"ABC", u"ABC", -1},
      {u"LL00;0", u"a1b2", u"a__2", u"a  2", 1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.masque) + " / " + ToUtf8(c.texte));
    const TEditMask m(c.masque);
    EXPECT_EQ(m.Format(c.texte), c.saisie);
    EXPECT_EQ(FormatMaskText(c.masque, c.texte), c.saisie);
    EXPECT_EQ(m.TextOf(c.saisie), c.texteRelu);
    EXPECT_EQ(m.FirstMissing(c.saisie), c.manquant);
    // An edit text made well-formed: literals back in place, wrong characters blank.
    EXPECT_EQ(m.Normalise(c.saisie), c.saisie);
  }
  const TEditMask date(u"00/00/0000");
  EXPECT_EQ(date.Normalise(u"1a-2"), u"1_/2_/____");
  EXPECT_EQ(date.Normalise(u"12/34/5678/99"), u"12/34/5678");
}

namespace {

struct FicheMasque {
  TForm* form = new TForm(nullptr);
  TMaskEdit* edit;
  TEdit* autre;
  FicheMasque(const char16_t* masque) {
    form->SetBounds(50, 50, 300, 120);
    edit = new TMaskEdit(form);
    edit->SetParent(form);
    edit->SetBounds(8, 8, 200, 21);
    edit->SetEditMask(masque);
    autre = new TEdit(form);
    autre->SetParent(form);
    autre->SetBounds(8, 40, 200, 21);
    form->Show();
    Pomper();
    edit->SetFocus();
    Pomper();
  }
  ~FicheMasque() { delete form; }
  String Affiche() const { return edit->LineEdit()->text().toStdU16String(); }
};

struct Erreurs {
  std::vector<String> messages;
  void Sur(TObject*, const Exception& e) { messages.push_back(e.Message()); }
};

}  // namespace

TEST(MasqueSaisie, LaFrappeEcritSurLesPositionsEtSauteLesLitteraux) {
  FicheMasque f(u"00/00/0000;1;_");
  EXPECT_EQ(f.Affiche(), u"__/__/____");
  int changements = 0;
  struct Compte {
    int* n;
    void Sur(TObject*) { ++*n; }
  } compte{&changements};
  f.edit->OnChange = TNotifyEvent(&compte, &Compte::Sur);
  f.edit->SetSelStart(0);
  Taper(u"2512");
  EXPECT_EQ(f.Affiche(), u"25/12/____");
  EXPECT_EQ(f.edit->SelStart(), 6) << "le curseur passe le littéral";
  EXPECT_TRUE(f.edit->Modified());
  EXPECT_EQ(changements, 4);
  // A refused character changes nothing; a typed literal moves over its place.
  Taper(u"x");
  EXPECT_EQ(f.Affiche(), u"25/12/____");
  f.edit->SetSelStart(5);
  Taper(u"/2");
  EXPECT_EQ(f.Affiche(), u"25/12/2___");
  // Backspace blanks the previous input position, over the literal; nothing moves.
  f.edit->SetSelStart(6);
  Touche(Qt::Key_Backspace);
  EXPECT_EQ(f.Affiche(), u"25/1_/2___");
  EXPECT_EQ(f.edit->SelStart(), 4);
  // Delete blanks the selection.
  f.edit->SetSelStart(0);
  f.edit->SetSelLength(2);
  Touche(Qt::Key_Delete);
  EXPECT_EQ(f.Affiche(), u"__/1_/2___");
  EXPECT_EQ(f.edit->Text(), u"  /1 /2   ");
  // Typing over a selection blanks it first.
  f.edit->SetSelStart(0);
  f.edit->SetSelLength(10);
  Taper(u"0");
  EXPECT_EQ(f.Affiche(), u"0_/__/____");
  // Undo goes back over the user's changes.
  Touche(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(f.Affiche(), u"__/1_/2___");
}

TEST(MasqueSaisie, UnCollerSaisitCaractereParCaractere) {
  FicheMasque f(u">LL-000;0;_");
  Clipboard()->SetAsText(u"ab-12x9\r\nsuite");
  f.edit->SetSelStart(0);
  Touche(Qt::Key_V, Qt::ControlModifier);
  // The pasted literal moves over its place; "x" is refused and ends the paste.
  EXPECT_EQ(f.Affiche(), u"AB-12_");
  EXPECT_EQ(f.edit->Text(), u"AB12");
  EXPECT_EQ(f.edit->SelStart(), 5);
  // Read-only: nothing typed, nothing pasted.
  f.edit->SetReadOnly(true);
  Taper(u"3");
  Touche(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.Affiche(), u"AB-12_");
}

TEST(MasqueSaisie, QuitterUnChampIncompletLeveLErreurEtGardeLeFocus) {
  FicheMasque f(u"00/00/0000;1;_");
  Erreurs erreurs;
  auto* app = forms::Application();
  const auto ancien = app->OnException;
  app->OnException = forms::TApplication::TExceptionEvent(&erreurs, &Erreurs::Sur);
  f.edit->SetSelStart(0);
  Taper(u"251");
  Touche(Qt::Key_Tab);
  ASSERT_EQ(erreurs.messages.size(), 1u);
  EXPECT_EQ(erreurs.messages[0],
            u"Valeur saisie non valide. Utilisez la touche Échap pour abandonner les modifications");
  EXPECT_TRUE(f.edit->Focused()) << "le focus revient au champ";
  EXPECT_EQ(f.edit->SelStart(), 4) << "le curseur va à la première position requise restée vide";
  // ValidateEdit by hand raises the library's error.
  EXPECT_THROW(f.edit->ValidateEdit(), EDBEditError);
  // Escape brings back the text it had when entered; then leaving is accepted.
  Touche(Qt::Key_Escape);
  EXPECT_EQ(f.Affiche(), u"__/__/____");
  EXPECT_FALSE(f.edit->Modified());
  Touche(Qt::Key_Tab);
  EXPECT_EQ(erreurs.messages.size(), 1u);
  EXPECT_TRUE(f.autre->Focused());
  // Complete: accepted.
  f.edit->SetFocus();
  Pomper();
  f.edit->SetSelStart(0);
  Taper(u"25122024");
  Touche(Qt::Key_Tab);
  EXPECT_EQ(erreurs.messages.size(), 1u);
  EXPECT_EQ(f.edit->Text(), u"25/12/2024");
  app->OnException = ancien;
}

TEST(MasqueSaisie, LeTexteParCodeEtLeChangementDeMasque) {
  FicheMasque f(u"!99 99 99 99 99 99;0;\u2013");
  f.edit->SetText(u"0612345678");
  EXPECT_EQ(f.Affiche(), u"\u2013\u2013 06 12 34 56 78");
  EXPECT_EQ(f.edit->Text(), u"0612345678");
  EXPECT_FALSE(f.edit->Modified()) << "un texte donné par le code n'est pas une modification";
  // Another mask keeps what it can take of the text; no mask gives a plain edit.
  f.edit->SetEditMask(u"000 000 0000;0;_");
  EXPECT_EQ(f.Affiche(), u"061 234 5678");
  f.edit->SetEditMask(u"");
  EXPECT_FALSE(f.edit->IsMasked());
  EXPECT_EQ(f.edit->Text(), u"0612345678");
  Taper(u"a");
  EXPECT_EQ(f.edit->Text().size(), 11u);
  // Without a window, the same rules.
  TMaskEdit seul(nullptr);
  seul.SetEditMask(u"LL;0");
  seul.SetText(u"ab");
  EXPECT_EQ(seul.EditText(), u"ab");
  seul.SetEditText(u"a1");
  EXPECT_EQ(seul.Text(), u"a");
}
