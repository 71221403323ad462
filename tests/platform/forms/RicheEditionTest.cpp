// The rich edit: positions to points and back, underlines beside the
// document (undo and Modified untouched, edits followed), the limit on
// pastes and typing, dropped data refused, words and lines, Enter.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QWindow>
#include <vector>

#include "platform/forms/Clipbrd.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/controls/HintWindow.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/locale/Locale.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/TestSupport.h"

using namespace forms;
using essai_forms::Pomper;
using essai_forms::Taper;
using essai_forms::Touche;

namespace {

struct FicheRiche {
  TForm fiche{nullptr};
  TRichEdit* riche;
  TButton* bouton;
  int limites = 0;
  FicheRiche() {
    fiche.SetBounds(80, 80, 420, 260);
    riche = new TRichEdit(&fiche);
    riche->SetParent(&fiche);
    riche->SetBounds(8, 8, 380, 160);
    bouton = new TButton(&fiche);
    bouton->SetParent(&fiche);
    bouton->SetBounds(8, 180, 75, 25);
    riche->OnMaxText = TNotifyEvent(this, &FicheRiche::Limite);
    fiche.Show();
    Pomper();
    riche->SetFocus();
    Pomper();
  }
  void Limite(TObject*) { ++limites; }
  void Souligner(WPARAM portee, bool souligne, uint8_t type, uint8_t couleur) {
    TCharFormat2 f;
    f.dwMask = CFM_UNDERLINE | CFM_UNDERLINETYPE;
    f.dwEffects = souligne ? CFE_UNDERLINE : 0;
    f.bUnderlineType = type;
    f.bUnderlineColor = couleur;
    riche->Perform(EM_SETCHARFORMAT, portee, reinterpret_cast<LPARAM>(&f));
  }
  void Selectionner(int debut, int fin) { riche->Perform(EM_SETSEL, static_cast<WPARAM>(debut), fin); }
  // What the wrapped edit draws over the word: a red wave.
  bool VagueRougeSur(const QString& mot) const {
    bool vague = false;
    for (const auto& sel : riche->TextEdit()->extraSelections())
      if (sel.cursor.selectedText() == mot)
        vague = sel.format.underlineStyle() == QTextCharFormat::WaveUnderline &&
                sel.format.underlineColor() == QColor(Qt::red);
    return vague;
  }
};

}  // namespace

TEST(RicheEdition, CaracteresEtPointsAllerRetour) {
  FicheRiche f;
  f.riche->SetText(u"Première ligne\r\ndeuxième\r\n\r\nfin du texte");
  // A break counts one character; Text gives CR LF back.
  EXPECT_EQ(f.riche->Text(), u"Première ligne\r\ndeuxième\r\n\r\nfin du texte");
  const int longueur = f.riche->GetTextLen();
  EXPECT_EQ(longueur, 14 + 1 + 8 + 1 + 1 + 12);
  TGetTextLengthEx crlf{GTL_USECRLF | GTL_NUMCHARS, 1200};
  EXPECT_EQ(f.riche->Perform(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&crlf)), longueur + 3);
  TPoint precedent{-1, -1};
  for (int i = 0; i <= longueur; ++i) {
    SCOPED_TRACE(i);
    TPoint p{-1, -1};
    f.riche->Perform(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), i);
    EXPECT_EQ(f.riche->Perform(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&p)), i);
    // Along a line x grows; a new line starts lower.
    if (i > 0 && p.Y == precedent.Y) {
      EXPECT_GT(p.X, precedent.X);
    }
    if (i > 0) {
      EXPECT_GE(p.Y, precedent.Y);
    }
    precedent = p;
  }
  // A point in the right half of a character still gives that character.
  TPoint a{0, 0}, b{0, 0};
  f.riche->Perform(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&a), 3);
  f.riche->Perform(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&b), 4);
  TPoint milieu{(a.X + b.X) / 2 + 1, a.Y + 2};
  EXPECT_EQ(f.riche->Perform(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&milieu)), 3);
  // Lines: one per paragraph here (no wrapping at this width).
  EXPECT_EQ(f.riche->Perform(EM_GETLINECOUNT), 4);
  EXPECT_EQ(f.riche->Perform(EM_LINEFROMCHAR, 16), 1);
  EXPECT_EQ(f.riche->Perform(EM_EXLINEFROMCHAR, 0, 25), 3);
  EXPECT_EQ(f.riche->Perform(EM_LINEINDEX, 1), 15);
  EXPECT_EQ(f.riche->Perform(EM_LINEINDEX, 3), 25);
  EXPECT_EQ(f.riche->Perform(EM_LINELENGTH, 16), 8);
  EXPECT_EQ(f.riche->Line(1), u"deuxième");
  EXPECT_EQ(f.riche->Line(2), u"");
  EXPECT_EQ(f.riche->Line(3), u"fin du texte");
  EXPECT_EQ(f.riche->Line(4), u"");
  String ligne;
  EXPECT_EQ(f.riche->Perform(EM_GETLINE, 0, reinterpret_cast<LPARAM>(&ligne)), 14);
  EXPECT_EQ(ligne, u"Première ligne");
  f.riche->SetSelStart(27);
  EXPECT_EQ(f.riche->CaretPos(), (TPoint{2, 3}));
}

TEST(RicheEdition, CoupuresDeMots) {
  FicheRiche f;
  f.riche->SetText(u"Le chat, dort ici");
  struct Cas {
    WPARAM code;
    int depuis;
    int attendu;
  } cas[] = {
      {WB_MOVEWORDLEFT, 5, 3},   // inside "chat": its start
      {WB_MOVEWORDRIGHT, 5, 7},  // the comma starts the next run
      {WB_MOVEWORDLEFT, 3, 0},   // from a word's start: the previous word
      {WB_MOVEWORDRIGHT, 7, 9},  // the spaces are skipped
      {WB_MOVEWORDRIGHT, 15, 17},
      {WB_MOVEWORDLEFT, 0, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.depuis);
    EXPECT_EQ(f.riche->Perform(EM_FINDWORDBREAK, c.code, c.depuis), c.attendu);
  }
  EXPECT_EQ(f.riche->Perform(EM_FINDWORDBREAK, WB_ISDELIMITER, 2), 1);
  EXPECT_EQ(f.riche->Perform(EM_FINDWORDBREAK, WB_ISDELIMITER, 3), 0);
}

TEST(RicheEdition, SoulignementsHorsAnnulationEtModification) {
  FicheRiche f;
  // Typed by the user: something to undo, modified.
  Taper(u"un mot faux ici");
  ASSERT_EQ(f.riche->Text(), u"un mot faux ici");
  ASSERT_TRUE(f.riche->CanUndo());
  ASSERT_TRUE(f.riche->Modified());
  const int etapes = f.riche->TextEdit()->document()->availableUndoSteps();
  int changements = 0;
  struct Compte {
    int* n;
    void Sur(TObject*) { ++*n; }
  } compte{&changements};
  f.riche->OnChange = TNotifyEvent(&compte, &Compte::Sur);

  f.Souligner(SCF_ALL, false, CFU_UNDERLINENONE, 0);
  f.Selectionner(7, 11);
  f.Souligner(SCF_SELECTION, true, CFU_UNDERLINEWAVE, 6);
  f.Selectionner(0, 2);
  f.Souligner(SCF_SELECTION, true, CFU_UNDERLINEDOTTED, 5);
  f.Selectionner(15, 15);
  EXPECT_EQ(f.riche->Underlines(),
            (std::vector<TRichEditUnderline>{{0, 2, CFU_UNDERLINEDOTTED, 5}, {7, 4, CFU_UNDERLINEWAVE, 6}}));
  EXPECT_TRUE(f.riche->CanUndo());
  EXPECT_TRUE(f.riche->Modified());
  EXPECT_EQ(f.riche->TextEdit()->document()->availableUndoSteps(), etapes);
  EXPECT_EQ(f.riche->Text(), u"un mot faux ici");
  EXPECT_EQ(changements, 0) << "souligner ne change pas le texte";
  // What the wrapped edit draws: a red wave over "faux".
  EXPECT_TRUE(f.VagueRougeSur(QStringLiteral("faux")));

  // The underlines follow the edits made before them.
  f.riche->SetSelStart(0);
  Taper(u"X");
  EXPECT_EQ(f.riche->Underlines(),
            (std::vector<TRichEditUnderline>{{1, 2, CFU_UNDERLINEDOTTED, 5}, {8, 4, CFU_UNDERLINEWAVE, 6}}));
  // Taking the underline off the middle of one leaves its two ends.
  f.Selectionner(9, 10);
  f.Souligner(SCF_SELECTION, false, CFU_UNDERLINENONE, 0);
  EXPECT_EQ(f.riche->Underlines(), (std::vector<TRichEditUnderline>{{1, 2, CFU_UNDERLINEDOTTED, 5},
                                                                    {8, 1, CFU_UNDERLINEWAVE, 6},
                                                                    {10, 2, CFU_UNDERLINEWAVE, 6}}));
  // SCF_ALL without the effect takes every one off.
  f.Souligner(SCF_ALL, false, CFU_UNDERLINENONE, 0);
  EXPECT_TRUE(f.riche->Underlines().empty());

  // Text set by code: nothing to undo, not modified; underlining keeps it so.
  f.riche->SetText(u"autre texte");
  ASSERT_FALSE(f.riche->CanUndo());
  f.Selectionner(0, 5);
  f.Souligner(SCF_SELECTION, true, CFU_UNDERLINEWAVE | 0x60, 0);
  EXPECT_EQ(f.riche->Underlines(), (std::vector<TRichEditUnderline>{{0, 5, CFU_UNDERLINEWAVE, 6}}))
      << "la couleur dans le quartet haut du type";
  EXPECT_FALSE(f.riche->CanUndo());
  EXPECT_FALSE(f.riche->Modified());
  EXPECT_EQ(f.riche->Perform(EM_GETMODIFY), 0);
}

// Colour and weight: the text's own, following its edits, neither a change
// of the text nor a step of its own in the history.
TEST(RicheEdition, CouleurEtGras) {
  FicheRiche f;
  int changements = 0;
  struct Compte {
    int* n;
    void Sur(TObject*) { ++*n; }
  } compte{&changements};
  const auto styler = [&](WPARAM portee, uint32_t masque, uint32_t effets, TColor couleur, uint16_t poids = 0) {
    TCharFormat2 c;
    c.dwMask = masque;
    c.dwEffects = effets;
    c.crTextColor = static_cast<uint32_t>(couleur);
    c.wWeight = poids;
    f.riche->Perform(EM_SETCHARFORMAT, portee, reinterpret_cast<LPARAM>(&c));
  };
  for (bool tape : {false, true}) {
    SCOPED_TRACE(tape ? "texte tapé" : "texte posé par le code");
    f.riche->SetText(u"");
    if (tape)
      Taper(u"<p a=\"v\">x");
    else
      f.riche->SetText(u"<p a=\"v\">x");
    f.riche->OnChange = TNotifyEvent(&compte, &Compte::Sur);
    changements = 0;
    const bool modifie = f.riche->Modified();
    f.Selectionner(0, 9);
    styler(SCF_SELECTION, CFM_COLOR | CFM_BOLD, CFE_BOLD, clBlue);
    f.Selectionner(3, 4);
    styler(SCF_SELECTION, CFM_COLOR, 0, clRed);
    f.Selectionner(5, 8);
    styler(SCF_SELECTION, CFM_COLOR | CFM_WEIGHT, 0, clPurple, 700);
    f.Selectionner(10, 10);
    const struct {
      int Position;
      TRichEditCharStyle Attendu;
    } cas[] = {{0, {clBlue, true}},  {3, {clRed, true}},      {5, {clPurple, true}},
               {7, {clPurple, true}}, {8, {clBlue, true}},    {9, {clDefault, false}}};
    for (const auto& c : cas) EXPECT_EQ(f.riche->CharStyle(c.Position), c.Attendu) << "à " << c.Position;
    // What the wrapped edit draws: bold and blue.
    QTextCursor q(f.riche->TextEdit()->document());
    q.setPosition(1);
    EXPECT_EQ(q.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(q.charFormat().foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(changements, 0);
    EXPECT_EQ(f.riche->Modified(), modifie);
    EXPECT_EQ(f.riche->CanUndo(), tape) << "styler un texte sans historique n'en crée pas";
    EXPECT_EQ(f.riche->Text(), u"<p a=\"v\">x");
    // The styles follow the edits made before them.
    f.riche->SetSelStart(0);
    Taper(u"Y");
    EXPECT_EQ(f.riche->CharStyle(4), (TRichEditCharStyle{clRed, true}));
    // The text's own colour and the normal weight back on the whole text.
    styler(SCF_ALL, CFM_COLOR | CFM_BOLD, CFE_AUTOCOLOR, 0);
    for (int i = 0; i < f.riche->GetTextLen(); ++i) EXPECT_EQ(f.riche->CharStyle(i), TRichEditCharStyle{}) << "à " << i;
    // With a history, styling is one step of it: undone alone, then the "Y".
    f.riche->Undo();
    EXPECT_EQ(f.riche->Text(), u"Y<p a=\"v\">x");
    EXPECT_EQ(f.riche->CharStyle(4), (TRichEditCharStyle{clRed, true}));
    f.riche->Undo();
    EXPECT_EQ(f.riche->Text(), u"<p a=\"v\">x");
    f.riche->OnChange = nullptr;
  }
}

// The text's own colour given back over a text of many differently coloured
// runs: each run is set again, which splits and joins the runs being walked.
TEST(RicheEdition, CouleurPropreSurDesPlagesMultiples) {
  FicheRiche f;
  std::u16string texte;
  for (int i = 0; i < 300; ++i) texte += static_cast<char16_t>(u'a' + i % 26);
  f.riche->SetText(String(texte));
  const TColor couleurs[] = {clRed, clBlue, clPurple};
  TCharFormat2 c;
  bool gras[300] = {};
  for (int i = 0; i < 300; i += 2) {
    f.Selectionner(i, i + 1 + i % 3);
    for (int j = i; j < std::min(300, i + 1 + i % 3); ++j) gras[j] = i % 4 == 0;
    c.dwMask = CFM_COLOR | CFM_BOLD;
    c.dwEffects = (i % 4 == 0) ? CFE_BOLD : 0;
    c.crTextColor = static_cast<uint32_t>(couleurs[i % 3]);
    f.riche->Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&c));
  }
  c.dwMask = CFM_COLOR;
  c.dwEffects = CFE_AUTOCOLOR;
  f.riche->Perform(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&c));
  for (int i = 0; i < 300; ++i) {
    const TRichEditCharStyle s = f.riche->CharStyle(i);
    EXPECT_EQ(s.Color, clDefault) << "à " << i;
    EXPECT_EQ(s.Bold, gras[i]) << "à " << i;
  }
  EXPECT_EQ(f.riche->Text(), String(texte));
}

// Underlines set all at once: the same as EM_SETCHARFORMAT on the whole text
// then on each range, without touching the selection, the history or the links.
TEST(RicheEdition, SoulignementsPosesDUnCoup) {
  FicheRiche f;
  f.riche->SetText(u"Voir www.norvane.fr puis un mot faux");  // 36 characters
  f.riche->SetEnableURLs(true);
  f.Selectionner(0, 4);
  f.Souligner(SCF_SELECTION, true, CFU_UNDERLINEDOUBLE, 2);
  f.Selectionner(3, 5);
  int selections = 0;
  struct Compte {
    int* n;
    void Sur(TObject*) { ++*n; }
  } compte{&selections};
  f.riche->OnSelectionChange = TNotifyEvent(&compte, &Compte::Sur);
  using Liste = std::vector<TRichEditUnderline>;
  struct Cas {
    const char* nom;
    Liste donnes;
    Liste montres;
  } cas[] = {
      {"en désordre", {{32, 4, CFU_UNDERLINEWAVE, 6}, {25, 2, CFU_UNDERLINEDOTTED, 5}},
       {{25, 2, CFU_UNDERLINEDOTTED, 5}, {32, 4, CFU_UNDERLINEWAVE, 6}}},
      {"coupé au texte", {{30, 50, CFU_UNDERLINEWAVE, 6}, {40, 3, CFU_UNDERLINEWAVE, 6}}, {{30, 6, CFU_UNDERLINEWAVE, 6}}},
      {"chevauchants", {{0, 6, CFU_UNDERLINE, 0}, {4, 4, CFU_UNDERLINEDASH, 3}, {5, 1, CFU_UNDERLINEWAVE, 6}},
       {{0, 6, CFU_UNDERLINE, 0}, {6, 2, CFU_UNDERLINEDASH, 3}}},
      {"vides ou sans soulignement", {{2, 0, CFU_UNDERLINEWAVE, 6}, {-3, 2, CFU_UNDERLINEWAVE, 6}, {9, 3, CFU_UNDERLINENONE, 6}},
       {}},
      {"avant le début", {{-2, 4, CFU_UNDERLINEWAVE, 6}}, {{0, 2, CFU_UNDERLINEWAVE, 6}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    f.riche->SetUnderlines(c.donnes);
    EXPECT_EQ(f.riche->Underlines(), c.montres) << "les précédents remplacés";
    EXPECT_EQ(f.riche->Links().size(), 1u);
    EXPECT_EQ(f.riche->SelStart(), 3);
    EXPECT_EQ(f.riche->SelLength(), 2);
    EXPECT_FALSE(f.riche->CanUndo());
    EXPECT_FALSE(f.riche->Modified());
  }
  EXPECT_EQ(selections, 0);
  // Drawn as EM_SETCHARFORMAT draws them, and they follow the edits made before them.
  f.riche->SetUnderlines({{32, 4, CFU_UNDERLINEWAVE, 6}});
  EXPECT_TRUE(f.VagueRougeSur(QStringLiteral("faux")));
  f.riche->SetSelStart(0);
  Taper(u"X");
  EXPECT_EQ(f.riche->Underlines(), (Liste{{33, 4, CFU_UNDERLINEWAVE, 6}}));
}

TEST(RicheEdition, CollerDansLaPlaceRestante) {
  FicheRiche f;
  struct Cas {
    int maximum;
    const char16_t* avant;
    int debut, fin;  // the selection replaced
    const char16_t* pressePapiers;
    const char16_t* apres;
    int limites;
  } cas[] = {
      // 8 characters with room for 5: the first 5.
      {10, u"abcde", 5, 5, u"12345678", u"abcde12345", 1},
      // At the limit: nothing, and the limit is told.
      {5, u"abcde", 5, 5, u"xyz", u"abcde", 1},
      // The selection's room counts.
      {6, u"abcdef", 1, 3, u"123", u"a12def", 1},
      // CR LF is one character.
      {8, u"abc", 3, 3, u"1\r\n2\r\n3", u"abc1\r\n2\r\n3", 0},
      {5, u"abc", 3, 3, u"1\r\n2\r\n3", u"abc1\r\n", 1},
      // Never half a surrogate pair.
      {7, u"abcde", 5, 5, u"x\U0001F600", u"abcdex", 1},
      {0, u"", 0, 0, u"sans limite", u"sans limite", 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.pressePapiers));
    f.riche->SetMaxLength(c.maximum);
    f.riche->SetText(c.avant);
    f.Selectionner(c.debut, c.fin);
    Clipboard()->SetAsText(c.pressePapiers);
    f.limites = 0;
    Touche(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.riche->Text(), c.apres);
    EXPECT_EQ(f.limites, c.limites);
  }
  // Typing stops at the limit too.
  f.riche->SetMaxLength(4);
  f.riche->SetText(u"abc");
  f.riche->SetSelStart(3);
  f.limites = 0;
  Taper(u"de");
  EXPECT_EQ(f.riche->Text(), u"abcd");
  EXPECT_EQ(f.limites, 1);
  // A read-only edit takes no paste.
  f.riche->SetMaxLength(0);
  f.riche->SetReadOnly(true);
  Clipboard()->SetAsText(u"non");
  Touche(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.riche->Text(), u"abcd");
}

TEST(RicheEdition, UnDepotNInsereRien) {
  FicheRiche f;
  f.riche->SetText(u"avant");
  QWidget* vue = f.riche->TextEdit()->viewport();
  QMimeData donnees;
  donnees.setText(QStringLiteral("déposé"));
  const QPointF point(10, 5);
  QDragEnterEvent entree(point.toPoint(), Qt::CopyAction | Qt::MoveAction, &donnees, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(vue, &entree);
  EXPECT_FALSE(entree.isAccepted());
  QDropEvent depot(point, Qt::CopyAction | Qt::MoveAction, &donnees, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(vue, &depot);
  Pomper();
  EXPECT_FALSE(depot.isAccepted());
  EXPECT_EQ(f.riche->Text(), u"avant");
  EXPECT_FALSE(f.riche->Modified());
  // The same data pasted goes in.
  f.riche->SetSelStart(5);
  EXPECT_TRUE(f.riche->AcceptData(u" collé", false));
  EXPECT_FALSE(f.riche->AcceptData(u" déposé", true));
  EXPECT_EQ(f.riche->Text(), u"avant collé");
}

TEST(RicheEdition, EntreeEtTabulation) {
  FicheRiche f;
  int clics = 0;
  struct Compte {
    int* n;
    void Sur(TObject*) { ++*n; }
  } compte{&clics};
  f.bouton->SetDefault(true);
  f.bouton->OnClick = TNotifyEvent(&compte, &Compte::Sur);
  Taper(u"ab");
  Touche(Qt::Key_Return);
  Taper(u"c");
  EXPECT_EQ(f.riche->Text(), u"ab\r\nc");
  EXPECT_EQ(f.riche->GetTextLen(), 4);
  EXPECT_EQ(clics, 0) << "l'éditeur garde Entrée";
  // Without WantReturns, Enter goes to the default button; Shift+Enter still breaks the line.
  f.riche->SetWantReturns(false);
  Touche(Qt::Key_Return);
  EXPECT_EQ(clics, 1);
  EXPECT_EQ(f.riche->Text(), u"ab\r\nc");
  Touche(Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(f.riche->Text(), u"ab\r\nc\r\n");
  EXPECT_EQ(clics, 1) << "Maj+Entrée ne va pas au bouton par défaut";
  // Tab moves on, unless WantTabs.
  f.riche->SetWantTabs(true);
  Touche(Qt::Key_Tab);
  EXPECT_EQ(f.riche->Text(), u"ab\r\nc\r\n\t");
  EXPECT_TRUE(f.riche->Focused());
  f.riche->SetWantTabs(false);
  Touche(Qt::Key_Tab);
  EXPECT_TRUE(f.bouton->Focused());
}

namespace {

// The callback a spell-checked editor registers: it decides, and may insert itself.
class RappelOle final : public IRichEditOleCallback {
 public:
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (InterfaceCast<IRichEditOleCallback>(this, iid, out)) return S_OK;
    *out = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return ++compte; }
  int32_t _Release() override { return --compte; }
  HRESULT QueryAcceptData(StringView text, bool dropped) override {
    vus.emplace_back(text);
    EXPECT_FALSE(dropped);
    if (inserer) {
      // Inserts itself, in upper case, and refuses the edit's own insertion.
      edit->SetSelText(UpperCaseInvariant(text));
      return S_FALSE;
    }
    return reponse;
  }
  TRichEdit* edit = nullptr;
  HRESULT reponse = S_OK;
  bool inserer = false;
  std::vector<String> vus;
  int32_t compte = 0;
};

}  // namespace

TEST(RicheEdition, RappelOleEtDocumentTexte) {
  FicheRiche f;
  RappelOle rappel;
  rappel.edit = f.riche;
  f.riche->Perform(EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(static_cast<IRichEditOleCallback*>(&rappel)));
  EXPECT_EQ(rappel.compte, 1);
  Clipboard()->SetAsText(u"abc");
  Touche(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.riche->Text(), u"abc");
  rappel.reponse = S_FALSE;
  Touche(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.riche->Text(), u"abc") << "S_FALSE : rien de la part de l'éditeur";
  rappel.inserer = true;
  Touche(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.riche->Text(), u"abcABC");
  EXPECT_EQ(rappel.vus, (std::vector<String>{u"abc", u"abc", u"abc"}));
  f.riche->Perform(EM_SETOLECALLBACK, 0, 0);
  EXPECT_EQ(rappel.compte, 0);

  // The text document: suspending and resuming change nothing; Undo by steps.
  ITextDocument* brut = nullptr;
  ASSERT_EQ(f.riche->Perform(EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&brut)), 1);
  RefPtr<ITextDocument> document = RefPtr<ITextDocument>::Adopt(brut);
  int32_t faits = -1;
  EXPECT_EQ(document->Undo(tomSuspend, &faits), S_OK);
  EXPECT_EQ(faits, 0);
  EXPECT_EQ(document->Undo(tomResume, nullptr), S_OK);
  EXPECT_EQ(f.riche->Text(), u"abcABC");
  EXPECT_EQ(document->Undo(1, &faits), S_OK);
  EXPECT_EQ(faits, 1);
  EXPECT_NE(f.riche->Text(), u"abcABC") << "une étape défaite (les insertions voisines n'en font qu'une)";
  EXPECT_EQ(document->Redo(1, nullptr), S_OK);
  EXPECT_EQ(f.riche->Text(), u"abcABC");
  EXPECT_EQ(document->Undo(100, &faits), S_FALSE);
  EXPECT_EQ(f.riche->Text(), u"");
}

TEST(RicheEdition, LiensDansLeTexte) {
  FicheRiche f;
  f.riche->SetText(u"Voir https://exemple.fr/page?x=1. ou www.norvane.fr, écrire à mailto:a@b.fr");
  EXPECT_TRUE(f.riche->Links().empty()) << "sans EnableURLs";
  f.riche->SetEnableURLs(true);
  const std::vector<TRichEditLink> attendus{{5, 27, u"https://exemple.fr/page?x=1"},
                                            {37, 14, u"www.norvane.fr"},
                                            {62, 13, u"mailto:a@b.fr"}};
  EXPECT_EQ(f.riche->Links(), attendus);
  // Links are not underlines: clearing every underline leaves them.
  TCharFormat2 aucun;
  aucun.dwMask = CFM_UNDERLINE;
  f.riche->Perform(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&aucun));
  EXPECT_EQ(f.riche->Links().size(), 3u);
  EXPECT_TRUE(f.riche->Underlines().empty());
  // A click on a link gives its address; elsewhere nothing.
  std::vector<String> ouverts;
  struct Ouvre {
    std::vector<String>* liste;
    void Sur(TCustomRichEdit*, const String& url, TMouseButton) { liste->push_back(url); }
  } ouvre{&ouverts};
  f.riche->OnLinkClick = TRichEditLinkClickEvent(&ouvre, &Ouvre::Sur);
  TPoint p;
  f.riche->Perform(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), 40);
  essai_forms::Cliquer(f.riche, p.X + 2, p.Y + 3);
  f.riche->Perform(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), 1);
  essai_forms::Cliquer(f.riche, p.X + 2, p.Y + 3);
  EXPECT_EQ(ouverts, (std::vector<String>{u"www.norvane.fr"}));
  // Typing follows: a link typed is found; one broken is gone.
  f.riche->SetSelStart(4);
  Taper(u" ftp://x.org ");
  EXPECT_EQ(f.riche->Links().size(), 4u);
  f.riche->SetText(u"plus de lien");
  EXPECT_TRUE(f.riche->Links().empty());
}

TEST(RicheEdition, LignesRepliees) {
  FicheRiche f;
  f.riche->SetBounds(8, 8, 120, 160);
  Pomper();
  const String texte = u"un deux trois quatre cinq six sept huit neuf dix onze douze";
  f.riche->SetText(texte);
  const int lignes = static_cast<int>(f.riche->Perform(EM_GETLINECOUNT));
  EXPECT_GT(lignes, 2) << "le paragraphe se replie";
  // The display lines together give the paragraph back, each starting where EM_LINEINDEX says.
  String ensemble;
  for (int i = 0; i < lignes; ++i) {
    EXPECT_EQ(f.riche->Perform(EM_LINEINDEX, static_cast<WPARAM>(i)), static_cast<LRESULT>(ensemble.size()));
    EXPECT_EQ(f.riche->Perform(EM_LINEFROMCHAR, ensemble.size()), i);
    ensemble += f.riche->Line(i);
  }
  EXPECT_EQ(ensemble, texte);
  EXPECT_EQ(f.riche->Perform(EM_LINEINDEX, static_cast<WPARAM>(lignes)), -1);
  // Points and characters still round-trip inside the wrapped lines.
  for (int i = 0; i < static_cast<int>(texte.size()); ++i) {
    if (texte[static_cast<size_t>(i)] == u' ') continue;  // a wrapping blank sits at a line's end
    TPoint p;
    f.riche->Perform(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), i);
    EXPECT_EQ(f.riche->Perform(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&p)), i);
  }
  f.riche->SetWordWrap(false);
  EXPECT_EQ(f.riche->Perform(EM_GETLINECOUNT), 1);
}

TEST(RicheEdition, BulleDUnLien) {
  FicheRiche f;
  f.riche->SetEnableURLs(true);
  f.riche->SetShowURLHint(true);
  f.riche->SetShowHint(true);
  f.riche->SetHint(u"Saisie");
  f.riche->SetText(u"Voir www.norvane.fr ici");
  forms::Application()->CancelHint();
  auto survoler = [&](int index) {
    TPoint p;
    f.riche->Perform(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), index);
    QWindow* fenetre = qt::WindowOf(&f.fiche);
    const TPoint ecran = f.riche->ClientToScreen({p.X + 2, p.Y + 3});
    QTest::mouseMove(fenetre, fenetre->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
    Pomper();
    essai_forms::Avancer(600);
    THintWindow* bulle = forms::Application()->HintWindow();
    return bulle && bulle->Active() ? bulle->Caption() : String();
  };
  EXPECT_EQ(survoler(10), u"www.norvane.fr");
  EXPECT_EQ(survoler(1), u"Saisie") << "hors du lien, la bulle du contrôle";
  f.riche->SetShowURLHint(false);
  forms::Application()->CancelHint();
  EXPECT_EQ(survoler(10), u"Saisie");
  forms::Application()->CancelHint();
}
