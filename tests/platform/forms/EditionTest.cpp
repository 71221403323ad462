// The wrapped edit: typing, selection and undo; Ctrl+V cut to MaxLength in
// UTF-16 units after KeyPress saw 22; read-only and password edits; a button
// strip of a derived edit taken by WM_NCCALCSIZE, painted by WM_NCPAINT and
// answering HTBORDER; the edit's own context menu.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <vector>

#include "platform/forms/Clipbrd.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/TestSupport.h"

using namespace forms;
using essai_forms::Pomper;
using essai_forms::Taper;
using essai_forms::Touche;

namespace {

// An edit with a 16-pixel button strip at its right, inside the frame.
class EditBouton : public TEdit {
 public:
  using TEdit::TEdit;
  static constexpr int kBouton = 16;
  std::vector<UINT> journal;
  std::vector<WPARAM> zonesAppuis;

  void Dispatch(TMessage& m) override {
    switch (m.Msg) {
      case WM_NCCALCSIZE: {
        TEdit::Dispatch(m);
        auto* p = reinterpret_cast<TNCCalcSizeParams*>(m.LParam);
        p->rgrc[0].Right = std::max(p->rgrc[0].Left, p->rgrc[0].Right - kBouton);
        journal.push_back(m.Msg);
        return;
      }
      case WM_NCPAINT: {
        TEdit::Dispatch(m);
        const HDC dc = GetWindowDC(Handle());
        TCanvas c;
        c.SetHandle(dc);
        c.Brush().Color = clRed;
        c.FillRect(Bouton());
        c.SetHandle(0);
        ReleaseDC(Handle(), dc);
        journal.push_back(m.Msg);
        return;
      }
      case WM_NCLBUTTONDOWN:
        zonesAppuis.push_back(m.WParam);
        break;
      default: break;
    }
    TEdit::Dispatch(m);
  }
  // In window coordinates.
  TRect Bouton() const { return TRect{Width() - 2 - kBouton, 2, Width() - 2, Height() - 2}; }
};

struct FicheEdition {
  TForm fiche{nullptr};
  TEdit* edit;
  TButton* bouton;
  FicheEdition() {
    fiche.SetBounds(60, 60, 320, 120);
    edit = new TEdit(&fiche);
    edit->SetParent(&fiche);
    edit->SetBounds(8, 8, 200, 21);
    bouton = new TButton(&fiche);
    bouton->SetParent(&fiche);
    bouton->SetBounds(8, 40, 75, 25);
    fiche.Show();
    Pomper();
    edit->SetFocus();
    Pomper();
  }
  String Affiche() const { return edit->LineEdit()->displayText().toStdU16String(); }
};

struct Frappes {
  std::vector<char16_t> vues;
  bool refuser22 = false;
  void Sur(TObject*, char16_t& key) {
    vues.push_back(key);
    if (refuser22 && key == 22) key = 0;
  }
};

}  // namespace

TEST(Edition, FrappeSelectionEtAnnulation) {
  FicheEdition f;
  int changements = 0;
  struct Compte {
    int* n;
    void Sur(TObject*) { ++*n; }
  } compte{&changements};
  f.edit->OnChange = TNotifyEvent(&compte, &Compte::Sur);
  Taper(u"abc");
  EXPECT_EQ(f.edit->Text(), u"abc");
  EXPECT_EQ(changements, 3);
  EXPECT_TRUE(f.edit->Modified());
  // The selection in UTF-16 units; typing replaces it.
  f.edit->SetSelStart(1);
  f.edit->SetSelLength(1);
  EXPECT_EQ(f.edit->SelText(), u"b");
  Taper(u"X");
  EXPECT_EQ(f.edit->Text(), u"aXc");
  EXPECT_EQ(f.edit->SelStart(), 2);
  // Shift+Home selects back to the start; EM_GETSEL answers the same.
  Touche(Qt::Key_Home, Qt::ShiftModifier);
  uint32_t debut = 9, fin = 9;
  f.edit->Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&debut), reinterpret_cast<LPARAM>(&fin));
  EXPECT_EQ(debut, 0u);
  EXPECT_EQ(fin, 2u);
  // Undo (Ctrl+Z and EM_UNDO) goes back over the typing.
  EXPECT_TRUE(f.edit->CanUndo());
  Touche(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(f.edit->Text(), u"abc");
  // Text set by code: OnChange, Modified clear, no undo to the typing.
  f.edit->SetText(u"\U0001F600 fin");
  EXPECT_EQ(f.edit->Text().size(), 6u) << "une paire de substitution compte deux";
  EXPECT_FALSE(f.edit->Modified());
  EXPECT_EQ(f.edit->Perform(EM_CANUNDO), 0);
  // Ctrl+A selects everything.
  Touche(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(f.edit->SelLength(), 6);
}

TEST(Edition, CollerEstCoupeALaLongueurMaximaleApresKeyPress) {
  struct Cas {
    int maximum;
    const char16_t* avant;
    const char16_t* pressePapiers;
    const char16_t* apres;
  } cas[] = {
      {10, u"12345678", u"abcde", u"12345678ab"},
      // Never half a surrogate pair.
      {10, u"12345678", u"a\U0001F600b", u"12345678a"},
      {10, u"123456789", u"\U0001F600", u"123456789"},
      {10, u"12345678", u"\U0001F600z", u"12345678\U0001F600"},
      // The first line only.
      {0, u"", u"un\r\ndeux", u"un"},
  };
  FicheEdition f;
  Frappes frappes;
  f.edit->OnKeyPress = TKeyPressEvent(&frappes, &Frappes::Sur);
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.pressePapiers));
    f.edit->SetMaxLength(c.maximum);
    f.edit->SetText(c.avant);
    f.edit->SetSelStart(static_cast<int>(f.edit->Text().size()));
    Clipboard()->SetAsText(c.pressePapiers);
    frappes.vues.clear();
    Touche(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.edit->Text(), c.apres);
    EXPECT_EQ(frappes.vues, (std::vector<char16_t>{22})) << "KeyPress voit 22 d'abord";
  }
  // KeyPress may drop it: nothing pasted.
  f.edit->SetMaxLength(0);
  f.edit->SetText(u"x");
  frappes.refuser22 = true;
  Touche(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.edit->Text(), u"x");
  // Shift+Insert pastes too; KeyPress sees no character for it.
  frappes.refuser22 = false;
  Clipboard()->SetAsText(u"yz");
  f.edit->SetSelStart(1);
  Touche(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(f.edit->Text(), u"xyz");
}

TEST(Edition, LectureSeuleEtMotDePasse) {
  FicheEdition f;
  f.edit->SetText(u"secret");
  f.edit->SetReadOnly(true);
  Touche(Qt::Key_End);
  Taper(u"abc");
  Touche(Qt::Key_Backspace);
  Clipboard()->SetAsText(u"colle");
  Touche(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.edit->Text(), u"secret");
  EXPECT_FALSE(f.edit->Modified());
  // Copying out of a read-only edit works.
  f.edit->SelectAll();
  Touche(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard()->AsText(), u"secret");
  EXPECT_EQ(f.edit->Perform(EM_SETREADONLY, 0), 1);
  EXPECT_FALSE(f.edit->ReadOnly());

  // A password shows its character and is never copied out.
  f.edit->SetPasswordChar(u'*');
  EXPECT_EQ(f.Affiche(), u"******");
  EXPECT_EQ(f.edit->Perform(EM_GETPASSWORDCHAR), u'*');
  Clipboard()->SetAsText(u"avant");
  f.edit->SelectAll();
  Touche(Qt::Key_C, Qt::ControlModifier);
  Touche(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Clipboard()->AsText(), u"avant");
  EXPECT_EQ(f.edit->Text(), u"secret");
  Touche(Qt::Key_End);
  Taper(u"2");
  EXPECT_EQ(f.edit->Text(), u"secret2");
  EXPECT_EQ(f.Affiche(), u"*******");
  f.edit->SetPasswordChar(0);
  EXPECT_EQ(f.Affiche(), u"secret2");
}

TEST(Edition, LaBandeDuBoutonEstNonCliente) {
  TForm fiche(nullptr);
  fiche.SetBounds(60, 60, 320, 120);
  auto* edit = new EditBouton(&fiche);
  edit->SetParent(&fiche);
  edit->SetBounds(10, 10, 150, 24);
  fiche.Show();
  Pomper();
  // WM_NCCALCSIZE took the strip: the client area (and the line edit) stops before it.
  EXPECT_NE(std::find(edit->journal.begin(), edit->journal.end(), WM_NCCALCSIZE), edit->journal.end());
  EXPECT_EQ(edit->Height(), 21) << "la hauteur suit la police (AutoSize)";
  EXPECT_EQ(edit->ClientRect(), (TRect{0, 0, 150 - 4 - EditBouton::kBouton, 21 - 4}));
  EXPECT_EQ(edit->LineEdit()->geometry(), QRect(2, 2, 150 - 4 - EditBouton::kBouton, 21 - 4));
  // WM_NCPAINT painted it: red on the screen, inside the frame.
  EXPECT_NE(std::find(edit->journal.begin(), edit->journal.end(), WM_NCPAINT), edit->journal.end());
  const QImage ecran = qt::Capture(&fiche);
  const TRect b = edit->Bouton().Offset(10, 10);
  EXPECT_EQ(ecran.pixel(b.Left + 3, b.Top + 3), qRgb(255, 0, 0));
  EXPECT_EQ(ecran.pixel(b.Left - 3, b.Top + 3), qt::MapColor(clWindow).rgb()) << "la zone cliente garde son fond";
  // The strip answers HTBORDER; the client area HTCLIENT.
  const TPoint dansBouton = edit->ClientToScreen({edit->ClientWidth() + 4, 5});
  const TPoint dansTexte = edit->ClientToScreen({5, 5});
  EXPECT_EQ(edit->Perform(WM_NCHITTEST, 0, MakeLParam(dansBouton.X, dansBouton.Y)), HTBORDER);
  EXPECT_EQ(edit->Perform(WM_NCHITTEST, 0, MakeLParam(dansTexte.X, dansTexte.Y)), HTCLIENT);
  // A click there arrives as a non-client press on the border.
  essai_forms::Cliquer(edit, edit->ClientWidth() + 4, 5);
  EXPECT_EQ(edit->zonesAppuis, (std::vector<WPARAM>{static_cast<WPARAM>(HTBORDER)}));
  // Resizing asks again and paints again.
  edit->journal.clear();
  edit->SetWidth(200);
  Pomper();
  EXPECT_EQ(edit->ClientWidth(), 200 - 4 - EditBouton::kBouton);
  EXPECT_NE(std::find(edit->journal.begin(), edit->journal.end(), WM_NCPAINT), edit->journal.end());
}

TEST(Edition, LeMenuContextuelPropreALEdit) {
  FicheEdition f;
  f.edit->SetText(u"bonjour");
  f.edit->SetSelStart(0);
  f.edit->SetSelLength(3);
  Clipboard()->SetAsText(u"x");
  std::vector<essai_forms::ElementMenuOuvert> vus;
  essai_forms::PendantLeProchainMenu([&] {
    vus = essai_forms::MenuOuvert();
    essai_forms::ChoisirDansLeMenuOuvert(u"Couper");
  });
  Touche(Qt::Key_Menu);
  ASSERT_EQ(vus.size(), 8u);
  const std::vector<std::pair<std::u16string, bool>> attendu = {
      {u"&Annuler", false}, {u"-", false},        {u"Co&uper", true}, {u"&Copier", true},
      {u"C&oller", true},   {u"&Supprimer", true}, {u"-", false},     {u"Sélectionner &tout", true}};
  for (size_t i = 0; i < attendu.size(); ++i) {
    EXPECT_EQ(vus[i].texte, attendu[i].first);
    if (attendu[i].first != u"-") {
      EXPECT_EQ(vus[i].actif, attendu[i].second) << i;
    }
  }
  EXPECT_EQ(f.edit->Text(), u"jour");
  EXPECT_EQ(Clipboard()->AsText(), u"bon");
}
