// The spell-checked rich edit: pastes within the limit with the limit tip,
// drops refused, the check 500 ms after the last change, the underlines of
// a doubled word and of a misspelling, the count and its colour, the count
// readable on its band in both themes, the
// context menu's word, entries and suggestions, a word added to the custom
// dictionary, the end of edit and the automatic height. The French
// dictionary of the system is the checker's. The HTML source memo: a tag
// completed from the suggestions, suggestions only inside a tag, the
// indentation keys, pretty-printing, unknown tag names underlined, the
// source literal with its quotes doubled; the source window reopened where it
// was left, closed by Escape once its suggestions are hidden, and coloured.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "application/information/LanguesUISysteme.h"
#include "controls/richedit/NVHTMLMemoDebug.h"
#include "controls/richedit/NVSpellRichEdit.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/dialogs/ActeurModalImbrique.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Avancer;
using essai_forms::Pomper;
using essai_forms::Taper;
using essai_forms::Touche;

namespace {

struct FicheCorrecteur {
  TForm fiche{nullptr};
  TNVSpellRichEdit* edit;
  TButton* bouton;
  int finsEdition = 0;
  explicit FicheCorrecteur(int AMaxLength = 0) {
    ULONG n = 0;
    const std::u16string fr(u"fr-FR\0\0", 7);
    SetThreadPreferredUILanguages(MUI_LANGUAGE_NAME, fr.c_str(), &n);
    CurrentSpellLanguage().clear();
    fiche.SetBounds(80, 80, 460, 260);
    edit = new TNVSpellRichEdit(&fiche);
    edit->SetParent(&fiche);
    edit->SetBounds(8, 8, 400, 120);
    edit->SetMaxLength(AMaxLength);
    edit->OnEndEdit = TNotifyEvent(this, &FicheCorrecteur::FinEdition);
    bouton = new TButton(&fiche);
    bouton->SetParent(&fiche);
    bouton->SetBounds(8, 180, 75, 25);
    fiche.Show();
    Pomper();
    edit->SetFocus();
    Pomper();
  }
  void FinEdition(TObject*) { ++finsEdition; }
  std::vector<TRichEditUnderline> Soulignes() const { return edit->Underlines(); }
};

// The visible items of a menu level: captions, separators as "-".
std::vector<String> Visibles(::TMenuItem* AItems) {
  std::vector<String> r;
  for (int i = 0; i < AItems->Count(); ++i)
    if (AItems->Items(i)->Visible()) r.push_back(AItems->Items(i)->Caption());
  return r;
}

}  // namespace

TEST(NVSpellRichEdit, CollerDansLaLimiteAvecLaBulle) {
  struct Cas {
    const char* nom;
    String avant;
    String presse;
    String apres;
    bool bulle;
  } cas[] = {
      {"au maximum", u"0123456789", u"abc", u"0123456789", true},
      {"8 caractères pour 5 places", u"01234", u"ABCDEFGH", u"01234ABCDE", true},
      {"assez de place", u"012", u"ab", u"012ab", false},
      {"fins de ligne", u"0", u"a\r\nb", u"0a\r\nb", false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    FicheCorrecteur f(10);
    f.edit->SetText(c.avant);
    f.edit->SetSelStart(f.edit->GetTextLen());
    ASSERT_FALSE(f.edit->TipShown());
    Clipboard()->SetAsText(c.presse);
    Touche(Qt::Key_V, Qt::ControlModifier);
    Pomper();
    EXPECT_EQ(f.edit->Text(), c.apres);
    EXPECT_EQ(f.edit->TipShown(), c.bulle);
    if (c.bulle) {
      EXPECT_EQ(f.edit->TipText(), u"Le nombre de caractères est limité à 10");
    }
  }
}

// At the limit, a character typed in overwrite mode inside a line takes the
// place of the next one; at the end of a line, or inserting, it is refused
// with the limit tip.
TEST(NVSpellRichEdit, RefrappeALaLimite) {
  struct Cas {
    const char* nom;
    String avant;
    int curseur;
    bool remplacement;
    String apres;
    bool bulle;
  } cas[] = {
      {"remplacement dans la ligne", u"abcdefghij", 3, true, u"abcxefghij", false},
      {"remplacement en fin de ligne", u"abcdefghij", 10, true, u"abcdefghij", true},
      {"remplacement en fin de première ligne", u"abcd\r\nefghi", 4, true, u"abcd\r\nefghi", true},
      {"insertion dans la ligne", u"abcdefghij", 3, false, u"abcdefghij", true},
      {"remplacement sous la limite", u"abcdefg", 7, true, u"abcdefgx", false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    FicheCorrecteur f(10);
    f.edit->SetText(c.avant);
    f.edit->SetSelStart(c.curseur);
    if (c.remplacement) Touche(Qt::Key_Insert);
    Pomper();
    ASSERT_EQ(f.edit->OverwriteMode(), c.remplacement);
    Taper(u"x");
    Pomper();
    EXPECT_EQ(f.edit->Text(), c.apres);
    EXPECT_EQ(f.edit->TipShown(), c.bulle);
  }
}

TEST(NVSpellRichEdit, LaBulleDisparaitApresTroisSecondes) {
  FicheCorrecteur f(4);
  Taper(u"abcdef");
  EXPECT_EQ(f.edit->Text(), u"abcd");
  ASSERT_TRUE(f.edit->TipShown());
  EXPECT_EQ(f.edit->TipText(), u"Le nombre de caractères est limité à 4");
  for (int i = 0; i < 29; ++i) Avancer(100);
  EXPECT_TRUE(f.edit->TipShown());
  Avancer(100);
  EXPECT_FALSE(f.edit->TipShown());
  // Moving the form takes it away long before 3 s (once the window system has moved it).
  Taper(u"x");
  ASSERT_TRUE(f.edit->TipShown());
  f.fiche.SetLeft(f.fiche.Left() + 30);
  Pomper();
  for (int i = 0; i < 5 && f.edit->TipShown(); ++i) Avancer(100);
  EXPECT_FALSE(f.edit->TipShown());
}

TEST(NVSpellRichEdit, UnDepotEstRefuse) {
  FicheCorrecteur f;
  f.edit->SetText(u"avant");
  QWidget* vue = f.edit->TextEdit()->viewport();
  QMimeData donnees;
  donnees.setText(QStringLiteral("déposé"));
  QDropEvent depot(QPointF(10, 5), Qt::CopyAction | Qt::MoveAction, &donnees, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(vue, &depot);
  Pomper();
  EXPECT_EQ(f.edit->Text(), u"avant");
  // The callback itself answers no for a drop and for a read-only edit.
  ASSERT_TRUE(f.edit->OleCallback());
  EXPECT_EQ(f.edit->OleCallback()->QueryAcceptData(u"déposé", true), S_FALSE);
  EXPECT_EQ(f.edit->Text(), u"avant");
  f.edit->SetReadOnly(true);
  EXPECT_EQ(f.edit->OleCallback()->QueryAcceptData(u"collé", false), S_FALSE);
  EXPECT_EQ(f.edit->Text(), u"avant");
}

TEST(NVSpellRichEdit, LaVerificationAttendCinqCentsMillisecondesDeCalme) {
  FicheCorrecteur f;
  ASSERT_TRUE(f.edit->SpellChecker()) << "le dictionnaire français du système";
  EXPECT_EQ(f.edit->ActiveDictionaryName(), u"Français");
  EXPECT_EQ(CurrentSpellLanguage(), u"fr-FR");
  Taper(u"une maisson");
  Avancer(400);
  EXPECT_TRUE(f.Soulignes().empty());
  // Typing again starts the wait again.
  Taper(u" bleue");
  Avancer(400);
  EXPECT_TRUE(f.Soulignes().empty());
  Avancer(150);
  EXPECT_EQ(f.Soulignes(), (std::vector<TRichEditUnderline>{{4, 7, CFU_UNDERLINEWAVE, 6}}));
  EXPECT_EQ(f.edit->Errors().size(), 1u);
  EXPECT_EQ(f.edit->Errors()[0].Word, u"maisson");
  // The check moved neither the caret nor the modified state, nor left anything to undo.
  EXPECT_EQ(f.edit->SelStart(), 17);
  EXPECT_EQ(f.edit->ModifiedState(), 1);
}

TEST(NVSpellRichEdit, SoulignementsDuMotDoubleEtDeLaFaute) {
  FicheCorrecteur f;
  f.edit->SetText(u"  le le chat\r\ndort dans la maisson");
  ASSERT_TRUE(f.edit->CheckSpelling());
  // Positions as the edit counts them (a break is one character, the leading blanks kept).
  EXPECT_EQ(f.Soulignes(), (std::vector<TRichEditUnderline>{{5, 2, CFU_UNDERLINEDOTTED, 5},
                                                              {26, 7, CFU_UNDERLINEWAVE, 6}}));
  ASSERT_EQ(f.edit->Errors().size(), 2u);
  EXPECT_EQ(f.edit->Errors()[0].CorrectiveAction, 3);
  EXPECT_EQ(f.edit->Errors()[1].CorrectiveAction, 1);
  // Correct text: the underlines go.
  f.edit->SetText(u"le chat dort");
  ASSERT_TRUE(f.edit->CheckSpelling());
  EXPECT_TRUE(f.Soulignes().empty());
  // Read-only: no check, the underlines stay as they are.
  f.edit->SetText(u"maisson");
  ASSERT_TRUE(f.edit->CheckSpelling());
  f.edit->SetReadOnly(true);
  f.edit->SetText(u"une maisson");
  EXPECT_FALSE(f.edit->CheckSpelling());
}

TEST(NVSpellRichEdit, LeCompteEtSaCouleur) {
  struct Cas {
    int maxLength, softMax;
    String texte;
    String attendu;
    TypeMemoFontColor couleur;
  } cas[] = {
      {0, 0, u"dix lettre", u"10", mfcGrayed},
      {20, 0, u"dix lettre", u"10/20", mfcGrayed},
      {20, 0, u"dix-huit caractère", u"18/20", mfcGrayed},
      {20, 0, u"dix-neuf caractères", u"19/20", mfcRed},
      {0, 10, u"onze lettre", u"11/10", mfcRed},
      {10, 0, u"a\r\nb", u"3/10", mfcGrayed},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.attendu));
    FicheCorrecteur f(c.maxLength);
    f.edit->SetSoftMaxLength(c.softMax);
    f.edit->SetText(c.texte);
    EXPECT_EQ(f.edit->CountInfo().FCaption, c.attendu);
    EXPECT_EQ(f.edit->CountInfo().FCaptionClr, c.couleur);
    EXPECT_EQ(f.edit->IsBeyondSoftLimit(), c.softMax > 0 && static_cast<int>(c.texte.size()) > c.softMax);
  }
  // The handler may change the count.
  FicheCorrecteur f;
  struct Gestion {
    String vu;
    void Compter(TObject*, const String& texte, TCountCharInfo& infos) {
      vu = texte;
      infos.FTxtLength = 99;
      infos.FCaption = u"quatre-vingt-dix-neuf";
      infos.FCaptionClr = mfcBlue;
    }
  } g;
  f.edit->OnCountChar = TOnCountCharProc(&g, &Gestion::Compter);
  f.edit->SetText(u"  texte  ");
  EXPECT_EQ(g.vu, u"texte");
  EXPECT_EQ(f.edit->CountInfo().FCaption, u"quatre-vingt-dix-neuf");
  EXPECT_EQ(f.edit->CountInfo().FCaptionClr, mfcBlue);
}

TEST(NVSpellRichEdit, LeCompteSeLitSurSaBandeDansLesDeuxThemes) {
  // In the dark theme the texts are light: the band under them is dark.
  for (bool sombre : {false, true}) {
    SCOPED_TRACE(sombre ? "sombre" : "clair");
    essai_controls::ApparenceCapture apparence(sombre);
    FicheCorrecteur f;
    f.edit->SetText(u"Les bulletins sortent vides");
    Pomper();
    ASSERT_GT(f.edit->BottomBandHeight(), 0);
    const QImage image = qt::Capture(&f.fiche);
    const int bas = f.edit->Top() + f.edit->Height() - f.edit->BottomBandHeight() / 2;
    auto luminance = [&](int x, int y) {
      const QRgb p = image.pixel(x, y);
      return (qRed(p) * 299 + qGreen(p) * 587 + qBlue(p) * 114) / 1000;
    };
    const QRgb fond = image.pixel(f.edit->Left() + 8, bas);
    const TColor attendu = sombre ? CouleurNeutreMoyenne() : CouleurGrisPale();
    EXPECT_EQ(RGB(qRed(fond), qGreen(fond), qBlue(fond)), attendu);
    // The count "27" stands at the right: some of its pixels stand far from the band's.
    int ecart = 0;
    const int droite = f.edit->Left() + f.edit->Width() - 3;
    for (int x = droite - 20; x < droite; ++x)
      for (int y = bas - 4; y <= bas + 4; ++y)
        ecart = std::max(ecart, std::abs(luminance(x, y) - luminance(f.edit->Left() + 8, bas)));
    EXPECT_GT(ecart, 100);
  }
}

TEST(NVSpellRichEdit, LeMenuContextuelDuMot) {
  FicheCorrecteur f;
  f.edit->SetText(u"le le chat maisson, bleu");
  ASSERT_TRUE(f.edit->CheckSpelling());
  TPoint p{0, 0};
  // On the misspelt word: the word, "Ajouter au dictionnaire", then the suggestions after a line.
  f.edit->Perform(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), 13);
  f.edit->PrepareContextMenu(TPoint{p.X + 1, p.Y + 2});
  EXPECT_EQ(f.edit->MenuWord(), u"maisson");
  EXPECT_EQ(f.edit->SelText(), u"maisson");
  std::vector<String> vus = Visibles(f.edit->ContextMenu()->Items());
  ASSERT_GE(vus.size(), 12u);
  EXPECT_EQ(vus[0], u"Ajouter au dictionnaire");
  EXPECT_EQ(std::count(vus.begin(), vus.end(), u"Effacer mot dupliqué"), 0);
  const auto ligne = std::find(vus.begin() + 1, vus.end(), u"Sélectionner tout");
  ASSERT_NE(ligne, vus.end());
  EXPECT_EQ(*(ligne + 1), u"-");
  EXPECT_NE(std::find(ligne + 2, vus.end(), u"maison"), vus.end());
  // The dictionaries' settings: the active language checked, the custom dictionaries' editor.
  ::TMenuItem* parametres = f.edit->SettingsItem();
  EXPECT_TRUE(parametres->Visible());
  EXPECT_EQ(parametres->Caption(), u"Paramètres des dictionnaires");
  EXPECT_EQ(Visibles(parametres), (std::vector<String>{u"Dictionnaire actif", u"Dictionnaires personnalisés"}));
  ASSERT_EQ(parametres->Items(0)->Count(), 1);
  EXPECT_EQ(parametres->Items(0)->Items(0)->Caption(), u"Français (par défaut)");
  EXPECT_TRUE(parametres->Items(0)->Items(0)->Checked());
  // Choosing a suggestion replaces the word.
  ::TMenuItem* items = f.edit->ContextMenu()->Items();
  for (int i = 0; i < items->Count(); ++i)
    if (items->Items(i)->Caption() == u"maison") items->Items(i)->Click();
  EXPECT_EQ(f.edit->Text(), u"le le chat maison, bleu");
  // On the doubled word: "Effacer mot dupliqué", which deletes it.
  ASSERT_TRUE(f.edit->CheckSpelling());
  f.edit->Perform(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), 4);
  f.edit->PrepareContextMenu(TPoint{p.X + 1, p.Y + 2});
  EXPECT_EQ(f.edit->MenuWord(), u"le");
  vus = Visibles(items);
  EXPECT_EQ(vus[0], u"Effacer mot dupliqué");
  for (int i = 0; i < items->Count(); ++i)
    if (items->Items(i)->Caption() == u"Effacer mot dupliqué") items->Items(i)->Click();
  EXPECT_EQ(f.edit->Text(), u"le  chat maison, bleu");
  // A selection of two words: no word, no suggestions; one word and a blank: the word.
  f.edit->Perform(EM_SETSEL, 4, 14);
  f.edit->PrepareContextMenu(TPoint{-1, -1});
  EXPECT_TRUE(f.edit->MenuWord().empty());
  EXPECT_EQ(Visibles(items).back(), u"Sélectionner tout");
  f.edit->SetText(u"une maisson bleue");
  ASSERT_TRUE(f.edit->CheckSpelling());
  f.edit->Perform(EM_SETSEL, 4, 12);
  f.edit->PrepareContextMenu(TPoint{-1, -1});
  EXPECT_EQ(f.edit->MenuWord(), u"maisson");
  // A one-character word gets nothing.
  f.edit->SetText(u"a b c");
  f.edit->Perform(EM_SETSEL, 2, 2);
  f.edit->PrepareContextMenu(TPoint{-1, -1});
  EXPECT_TRUE(f.edit->MenuWord().empty());
}

TEST(NVSpellRichEdit, AjouterAuDictionnaireDepuisLeMenu) {
  {
    FicheCorrecteur f;
    f.edit->SetText(u"un texte norvanais");
    ASSERT_TRUE(f.edit->CheckSpelling());
    ASSERT_EQ(f.Soulignes().size(), 1u);
    TPoint p{0, 0};
    f.edit->Perform(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), 10);
    f.edit->PrepareContextMenu(TPoint{p.X + 1, p.Y + 2});
    ::TMenuItem* items = f.edit->ContextMenu()->Items();
    for (int i = 0; i < items->Count(); ++i)
      if (items->Items(i)->Caption() == u"Ajouter au dictionnaire") items->Items(i)->Click();
    Avancer(550);
    EXPECT_TRUE(f.Soulignes().empty());
  }
  // A new editor, as after a restart, accepts it from the custom dictionary.
  FicheCorrecteur f;
  f.edit->SetText(u"un texte norvanais");
  ASSERT_TRUE(f.edit->CheckSpelling());
  EXPECT_TRUE(f.Soulignes().empty());
}

TEST(NVSpellRichEdit, FinDEditionEtTexteSilencieux) {
  FicheCorrecteur f;
  f.edit->SetTextSilently(u"  posé  ");
  EXPECT_EQ(f.edit->Text(), u"posé");
  EXPECT_EQ(f.edit->ModifiedState(), 0);
  Taper(u"x");
  EXPECT_EQ(f.edit->ModifiedState(), 1);
  f.bouton->SetFocus();
  Pomper();
  EXPECT_EQ(f.edit->ModifiedState(), 2);
  EXPECT_EQ(f.finsEdition, 1);
  // Leaving again without a change says nothing.
  f.edit->SetFocus();
  Pomper();
  f.bouton->SetFocus();
  Pomper();
  EXPECT_EQ(f.finsEdition, 1);
  // The soft limit cuts the text given back.
  f.edit->SetSoftMaxLength(5);
  f.edit->SetText(u"ab\r\ncdefgh");
  EXPECT_EQ(f.edit->GetLimitedText(), u"ab\r\ncd");
}

TEST(NVSpellRichEdit, HauteurAutomatique) {
  FicheCorrecteur f;
  struct Suivi {
    std::vector<int> hauteurs;
    void Hauteur(TObject*, int h) { hauteurs.push_back(h); }
  } s;
  f.edit->OnAutoHeight = TAutoHeightEvent(&s, &Suivi::Hauteur);
  const int ligne = f.edit->LineHeight();
  const int bande = std::abs(f.edit->Font().Height()) + 4;
  EXPECT_EQ(f.edit->ComputeAutoHeight(), 4 + 3 * ligne + bande);
  f.edit->SetText(u"1\r\n2\r\n3\r\n4\r\n5");
  Avancer(60);
  ASSERT_FALSE(s.hauteurs.empty());
  EXPECT_EQ(s.hauteurs.back(), 4 + 5 * ligne + bande);
  f.edit->SetMaxVisibleLines(4);
  EXPECT_EQ(f.edit->ComputeAutoHeight(), 4 + 4 * ligne + bande);
  f.edit->SetAutoSize(true);
  f.edit->UpdateAutoHeight();
  EXPECT_EQ(f.edit->Height(), 4 + 4 * ligne + bande);
}

namespace {

struct FicheMemo {
  TForm fiche{nullptr};
  TNVHTMLMemoDebug* memo;
  FicheMemo() {
    fiche.SetBounds(80, 80, 460, 300);
    memo = new TNVHTMLMemoDebug(&fiche);
    memo->SetParent(&fiche);
    memo->SetBounds(8, 8, 420, 240);
    fiche.Show();
    Pomper();
    memo->SetFocus();
    Pomper();
  }
};

}  // namespace

TEST(NVHTMLMemoDebug, UneBaliseCompleteeDepuisLesSuggestions) {
  FicheMemo f;
  Taper(u"<p>texte</p>");
  Touche(Qt::Key_Return);
  Taper(u"<di");
  ASSERT_TRUE(f.memo->SuggestionsVisibles());
  TSuggestListBox* liste = f.memo->Suggestions();
  // The renderer's names that start with the word, in its tables' order: the block tags first.
  ASSERT_GE(liste->Items().Count(), 1);
  EXPECT_EQ(liste->Items().Strings(0), u"div");
  for (int i = 0; i < liste->Items().Count(); ++i) EXPECT_EQ(liste->Items().Strings(i).rfind(u"di", 0), 0u);
  EXPECT_EQ(liste->ItemIndex(), 0);
  Touche(Qt::Key_Return);
  EXPECT_FALSE(f.memo->SuggestionsVisibles());
  EXPECT_EQ(f.memo->Text(), u"<p>texte</p>\r\n<div></div>");
  EXPECT_EQ(f.memo->SelStart(), 13 + 4);
  EXPECT_EQ(f.memo->SelLength(), 0);
  // Outside a tag (after a ">"): nothing offered; inside a tag with text after it: the word alone.
  Touche(Qt::Key_End);
  Taper(u"di");
  EXPECT_FALSE(f.memo->SuggestionsVisibles());
  f.memo->SetText(u"<ta border=1>");
  f.memo->SetSelStart(3);
  Taper(u"b");
  ASSERT_TRUE(f.memo->SuggestionsVisibles());
  EXPECT_EQ(f.memo->Suggestions()->Items().Strings(0), u"table");
  Touche(Qt::Key_Return);
  EXPECT_EQ(f.memo->Text(), u"<table border=1>");
  EXPECT_EQ(f.memo->SelStart(), 6);
  // Escape hides the list.
  f.memo->SetText(u"");
  Taper(u"<s");
  ASSERT_TRUE(f.memo->SuggestionsVisibles());
  Touche(Qt::Key_Escape);
  EXPECT_FALSE(f.memo->SuggestionsVisibles());
}

TEST(NVHTMLMemoDebug, RetraitsEtMiseEnForme) {
  FicheMemo f;
  // Return keeps the previous line's indentation; Backspace goes back to it.
  f.memo->SetText(u"  <div>");
  f.memo->SetSelStart(7);
  Touche(Qt::Key_Return);
  EXPECT_EQ(f.memo->Text(), u"  <div>\r\n  ");
  Taper(u"    ");
  EXPECT_EQ(f.memo->CaretPos(), (TPoint{6, 1}));
  Touche(Qt::Key_Backspace);
  EXPECT_EQ(f.memo->Text(), u"  <div>\r\n  ");
  // Home goes to the indentation first.
  Taper(u"x");
  Touche(Qt::Key_Home);
  EXPECT_EQ(f.memo->CaretPos(), (TPoint{2, 1}));
  EXPECT_EQ(MettreEnFormeHtml(u"<div>\t<p>un   texte</p><br/><b>gras</b></div>"),
            u"<div>\r\n  <p>\r\n    un texte\r\n  </p>\r\n  <br/>\r\n  <b>\r\n    gras\r\n  </b>\r\n</div>");
  // Tag names the renderer does not know: wavy, red.
  f.memo->SetText(u"<div><blink>x</blink></DIV>");
  f.memo->PrettyPrint();
  EXPECT_EQ(f.memo->Text(), u"<div>\r\n  <blink>\r\n    x\r\n  </blink>\r\n</DIV>");
  EXPECT_EQ(f.memo->Underlines(), (std::vector<TRichEditUnderline>{{9, 5, CFU_UNDERLINEWAVE, 6},
                                                                   {26, 5, CFU_UNDERLINEWAVE, 6}}));
}

TEST(NVHTMLMemoDebug, LeLitteralDoubleLesApostrophes) {
  EXPECT_EQ(LitteralSource(u"<div>\r\n  <p>l'été</p>\r\n</div>"),
            u"  '<div>'\r\n+ '<p>l''été</p>'\r\n+ '</div>';");
  EXPECT_EQ(LitteralSource(u"un"), u"  'un';");
}

TEST(NVHTMLMemoDebug, LeSourceSeRouvreOuIlAEteLaisse) {
  // Opened from a form in front (placed at the mouse otherwise) or from none (centred otherwise).
  for (bool devant : {true, false}) {
    SCOPED_TRACE(devant ? "une fiche devant" : "aucune fiche");
    std::unique_ptr<TForm> appelante;
    if (devant) {
      appelante = std::make_unique<TForm>(nullptr);
      appelante->SetBounds(300, 200, 400, 300);
      appelante->Show();
      Pomper();
    }
    essai_dialogues::ActeurModalImbrique acteur;
    TRect ouverte{};
    acteur.Pendant([&](TCustomForm* f) {
      ouverte = f->BoundsRect();
      // Moved by 5 pixels, then closed with OK.
      f->SetBounds(f->Left() + 5, f->Top() + 5, f->Width(), f->Height());
      Pomper();
      f->SetModalResult(mrOk);
    });
    TRect r{10, 20, 610, 420};
    EXPECT_TRUE(ShowSource(u"<p>Texte</p>", r, nullptr));
    EXPECT_EQ(ouverte, (TRect{10, 20, 610, 420}));
    EXPECT_EQ(r, (TRect{15, 25, 615, 425}));
  }
}

TEST(NVHTMLMemoDebug, EchapFermeLeSourceApresAvoirCacheLesSuggestions) {
  essai_dialogues::ActeurModalImbrique acteur;
  bool listeVue = false, ouverteApresLePremierEchap = false;
  acteur.Pendant([&](TCustomForm* f) {
    auto* source = dynamic_cast<TShowSourceForm*>(f);
    ASSERT_NE(source, nullptr);
    source->Memo->SetFocus();
    Pomper();
    Touche(Qt::Key_End, Qt::ControlModifier);
    Touche(Qt::Key_Return);
    Taper(u"<di");
    listeVue = source->Memo->SuggestionsVisibles();
    // The first Escape is the list's, the second the window's.
    Touche(Qt::Key_Escape);
    ouverteApresLePremierEchap = f->Visible() && f->ModalResult() == mrNone && !source->Memo->SuggestionsVisibles();
    Touche(Qt::Key_Escape);
  });
  TRect r{10, 20, 610, 420};
  EXPECT_FALSE(ShowSource(u"<p>Texte</p>", r, nullptr));
  EXPECT_TRUE(listeVue);
  EXPECT_TRUE(ouverteApresLePremierEchap);
  EXPECT_EQ(r, (TRect{10, 20, 610, 420}));
}

TEST(NVHTMLMemoDebug, UneLigneTapeeEstColoreeApresLaPause) {
  essai_dialogues::ActeurModalImbrique acteur;
  std::vector<TRichEditUnderline> avantLaPause, apresLaPause;
  std::vector<TRichEditCharStyle> lus;
  TRichEditCharStyle suite;
  String texte;
  acteur.Pendant([&](TCustomForm* f) {
    TNVHTMLMemoDebug* memo = static_cast<TShowSourceForm*>(f)->Memo;
    memo->SetFocus();
    Pomper();
    Touche(Qt::Key_End, Qt::ControlModifier);
    Touche(Qt::Key_Return);
    Taper(u"<zz a=\"1\">");
    avantLaPause = memo->Underlines();
    Avancer(200);
    apresLaPause = memo->Underlines();
    texte = memo->Text();
    for (int i = 17; i < 27; ++i) lus.push_back(memo->CharStyle(i));
    // Typed at the line's end after the pause: plain again.
    Taper(u"x");
    suite = memo->CharStyle(27);
    f->SetModalResult(mrCancel);
  });
  TRect r{10, 20, 610, 420};
  ShowSource(u"<p>Texte</p>", r, nullptr);
  // "<p>", "  Texte", "</p>" (a break counts one character), then the typed line from 17.
  ASSERT_EQ(texte, u"<p>\r\n  Texte\r\n</p>\r\n<zz a=\"1\">");
  EXPECT_TRUE(avantLaPause.empty());
  EXPECT_EQ(apresLaPause, (std::vector<TRichEditUnderline>{{18, 2, CFU_UNDERLINEWAVE, 6}}));
  const TRichEditCharStyle bleu{clBlue, true}, rouge{clRed, true}, violet{clPurple, true}, noir{clBlack, false};
  ASSERT_EQ(lus.size(), 10u);
  // < z z _ a = " 1 " >: the unknown name red; the space ends the tag name's
  // range (blue, coloured after the attribute's), the attribute red, its value purple.
  const TRichEditCharStyle attendus[] = {bleu, rouge, rouge, bleu, rouge, rouge, violet, violet, violet, bleu};
  for (size_t i = 0; i < lus.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lus[i].Color, attendus[i].Color);
    EXPECT_EQ(lus[i].Bold, attendus[i].Bold);
  }
  EXPECT_EQ(suite.Color, noir.Color);
  EXPECT_EQ(suite.Bold, noir.Bold);
}

TEST(NVHTMLMemoDebug, LeSourceEstColoreEnGras) {
  essai_dialogues::ActeurModalImbrique acteur;
  std::vector<std::pair<int, TRichEditCharStyle>> lus;
  String texte;
  acteur.Pendant([&](TCustomForm* f) {
    TNVHTMLMemoDebug* memo = nullptr;
    for (int i = 0; i < f->ControlCount() && !memo; ++i) memo = dynamic_cast<TNVHTMLMemoDebug*>(f->Controls(i));
    ASSERT_NE(memo, nullptr);
    texte = memo->Text();
    for (int i = 0; i < memo->GetTextLen(); ++i) lus.emplace_back(i, memo->CharStyle(i));
    f->SetModalResult(mrCancel);
  });
  TRect r{10, 20, 610, 420};
  ShowSource(u"<p class=\"a\">Texte <zz>x</zz></p>", r, nullptr);
  // Pretty-printed, then coloured (a break counts one character):
  //   0 <p class="a">   14 "  Texte"   22 "  <zz>"   29 "    x"   35 "  </zz>"   43 </p>
  ASSERT_EQ(texte, u"<p class=\"a\">\r\n  Texte\r\n  <zz>\r\n    x\r\n  </zz>\r\n</p>");
  const TRichEditCharStyle bleu{clBlue, true}, rouge{clRed, true}, violet{clPurple, true}, noir{clBlack, false};
  const struct {
    int Position;
    TRichEditCharStyle Attendu;
    const char* Quoi;
  } cas[] = {
      {0, bleu, "le < de la balise"},      {1, bleu, "le nom de la balise"}, {3, rouge, "le nom de l'attribut"},
      {8, rouge, "le = de l'attribut"},    {9, violet, "le guillemet ouvrant"}, {10, violet, "la valeur"},
      {11, violet, "le guillemet fermant"}, {12, bleu, "le > de la balise"},  {16, noir, "le texte"},
      {14, noir, "le retrait"},            {24, bleu, "le < d'un nom inconnu"}, {25, rouge, "un nom inconnu"},
      {39, rouge, "un nom inconnu fermant"}, {43, bleu, "le < fermant"},     {45, bleu, "le nom fermant"},
      {46, bleu, "le > fermant"},
  };
  ASSERT_EQ(lus.size(), 47u);
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Quoi);
    EXPECT_EQ(lus[static_cast<size_t>(c.Position)].second.Color, c.Attendu.Color);
    EXPECT_EQ(lus[static_cast<size_t>(c.Position)].second.Bold, c.Attendu.Bold);
  }
}
