// The keyboard as a person uses it: the "&" hot keys of buttons, labels and
// check boxes (with Alt, and without it where the focused control takes no
// characters); the menu bar opened with Alt and a letter or F10, shortcuts
// of items; Enter and Escape in a dialog shown modally; the context-menu key
// and Shift+F10 on the focused control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;
using essai_forms::Taper;
using essai_forms::Touche;

namespace {

struct Compteurs {
  int valider = 0, annuler = 0, ouvrir = 0, quitter = 0;
  void Valider(TObject*) { ++valider; }
  void Annuler(TObject*) { ++annuler; }
  void Ouvrir(TObject*) { ++ouvrir; }
  void Quitter(TObject*) { ++quitter; }
};

template <class C>
C* Ajouter(TWinControl* parent, int x, int y, int w, int h, StringView legende = u"") {
  C* c = new C(parent);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  if (!legende.empty()) c->SetCaption(legende);
  return c;
}

}  // namespace

TEST(Clavier, LesTouchesDeRaccourciDesControles) {
  TForm fiche(nullptr);
  fiche.SetBounds(50, 50, 400, 250);
  Compteurs n;
  auto* etiquette = Ajouter<TLabel>(&fiche, 8, 10, 60, 16, u"&Nom :");
  auto* nom = Ajouter<TEdit>(&fiche, 80, 8, 150, 21);
  auto* prenom = Ajouter<TEdit>(&fiche, 80, 36, 150, 21);
  etiquette->SetFocusControl(nom);
  auto* option = Ajouter<TCheckBox>(&fiche, 8, 70, 120, 20, u"&Option");
  auto* valider = Ajouter<TButton>(&fiche, 8, 100, 75, 25, u"&Valider");
  valider->OnClick = TNotifyEvent(&n, &Compteurs::Valider);
  auto* annuler = Ajouter<TButton>(&fiche, 90, 100, 75, 25, u"A&nnuler");
  annuler->OnClick = TNotifyEvent(&n, &Compteurs::Annuler);
  fiche.Show();
  Pomper();
  prenom->SetFocus();
  Pomper();

  // In an edit, a letter is typed; with Alt it is the button's hot key.
  Taper(u"v");
  EXPECT_EQ(prenom->Text(), u"v");
  EXPECT_EQ(n.valider, 0);
  Touche(Qt::Key_V, Qt::AltModifier);
  EXPECT_EQ(n.valider, 1);
  EXPECT_EQ(prenom->Text(), u"v");
  // The label's hot key gives the focus to its control.
  Touche(Qt::Key_N, Qt::AltModifier);
  EXPECT_TRUE(nom->Focused());
  EXPECT_EQ(n.annuler, 0) << "le libellé passe avant le bouton qui vient après lui";
  // The check box's hot key toggles it.
  Touche(Qt::Key_O, Qt::AltModifier);
  EXPECT_TRUE(option->Checked());
  // Focus on a button (no characters wanted): the letter alone is enough.
  valider->SetFocus();
  Pomper();
  Touche(Qt::Key_V);
  EXPECT_EQ(n.valider, 2);
  // Space clicks the focused button.
  Touche(Qt::Key_Space);
  EXPECT_EQ(n.valider, 3);
}

TEST(Clavier, LaBarreDeMenusEtLesRaccourcis) {
  TForm fiche(nullptr);
  fiche.SetBounds(50, 50, 400, 250);
  Compteurs n;
  auto* menu = new TMainMenu(&fiche);
  auto* fichier = new TMenuItem(&fiche);
  fichier->SetCaption(u"&Fichier");
  menu->Items()->Add(fichier);
  auto* ouvrir = new TMenuItem(&fiche);
  ouvrir->SetCaption(u"&Ouvrir");
  ouvrir->SetShortCut(MakeShortCut('O', false, true, false));
  ouvrir->OnClick = TNotifyEvent(&n, &Compteurs::Ouvrir);
  fichier->Add(ouvrir);
  auto* ligne = new TMenuItem(&fiche);
  ligne->SetCaption(u"-");
  fichier->Add(ligne);
  auto* quitter = new TMenuItem(&fiche);
  quitter->SetCaption(u"&Quitter");
  quitter->OnClick = TNotifyEvent(&n, &Compteurs::Quitter);
  fichier->Add(quitter);
  auto* edition = new TMenuItem(&fiche);
  edition->SetCaption(u"&Edition");
  menu->Items()->Add(edition);
  auto* copier = new TMenuItem(&fiche);
  copier->SetCaption(u"&Copier");
  edition->Add(copier);
  fiche.SetMenu(menu);
  auto* edit = Ajouter<TEdit>(&fiche, 8, 8, 150, 21);
  fiche.Show();
  Pomper();
  edit->SetFocus();
  Pomper();
  EXPECT_GT(fiche.NonClientMargins().Top, 0) << "la barre de menus prend le haut de la fenêtre";

  // Alt+F opens "Fichier" with its items (shortcut texts shown).
  std::vector<essai_forms::ElementMenuOuvert> vus;
  essai_forms::PendantLeProchainMenu([&] {
    vus = essai_forms::MenuOuvert();
    essai_forms::ChoisirDansLeMenuOuvert(u"Quitter");
  });
  Touche(Qt::Key_F, Qt::AltModifier);
  ASSERT_EQ(vus.size(), 3u);
  EXPECT_EQ(vus[0].texte, u"&Ouvrir\tCtrl+O");
  EXPECT_EQ(vus[1].texte, u"-");
  EXPECT_EQ(vus[2].texte, u"&Quitter");
  EXPECT_EQ(n.quitter, 1);
  EXPECT_TRUE(edit->Text().empty()) << "la lettre n'est pas tapée dans le champ";
  // Alt+E opens the other one; Escape closes it, nothing chosen.
  essai_forms::PendantLeProchainMenu([&] {
    vus = essai_forms::MenuOuvert();
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
  });
  Touche(Qt::Key_E, Qt::AltModifier);
  ASSERT_EQ(vus.size(), 1u);
  EXPECT_EQ(vus[0].texte, u"&Copier");
  EXPECT_FALSE(MenuIsOpen());
  // F10 opens the first menu.
  essai_forms::PendantLeProchainMenu([&] {
    vus = essai_forms::MenuOuvert();
    EndMenu();
  });
  Touche(Qt::Key_F10);
  ASSERT_EQ(vus.size(), 3u);
  // An item's shortcut runs it without the menu; a disabled item does not run.
  Touche(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(n.ouvrir, 1);
  ouvrir->SetEnabled(false);
  Touche(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(n.ouvrir, 1);
  fichier->SetEnabled(false);
  ouvrir->SetEnabled(true);
  Touche(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(n.ouvrir, 1) << "le parent désactivé arrête le raccourci";
}

TEST(Clavier, EntreeEtEchapDansUnDialogue) {
  for (const bool entree : {true, false}) {
    TForm dialogue(nullptr);
    dialogue.SetBounds(100, 100, 300, 150);
    auto* edit = Ajouter<TEdit>(&dialogue, 8, 8, 150, 21);
    auto* ok = Ajouter<TButton>(&dialogue, 8, 60, 75, 25, u"OK");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* annuler = Ajouter<TButton>(&dialogue, 90, 60, 75, 25, u"Annuler");
    annuler->SetCancel(true);
    annuler->SetModalResult(mrCancel);
    dialogue.SetActiveControl(edit);
    String tapeAvant;
    const HWND acteur = AllocateHWnd([&](TMessage& m) {
      if (m.Msg != WM_USER + 5) return;
      Taper(u"abc");
      tapeAvant = edit->Text();
      Touche(entree ? Qt::Key_Return : Qt::Key_Escape);
    });
    PostMessage(acteur, WM_USER + 5, 0, 0);
    EXPECT_EQ(dialogue.ShowModal(), entree ? mrOk : mrCancel);
    EXPECT_EQ(tapeAvant, u"abc") << "le focus était dans le champ";
    DeallocateHWnd(acteur);
  }
}

TEST(Clavier, LaToucheMenuOuvreLeMenuContextuelDuControleFocalise) {
  TForm fiche(nullptr);
  fiche.SetBounds(50, 50, 400, 250);
  auto* menu = new TPopupMenu(&fiche);
  auto* element = new TMenuItem(&fiche);
  element->SetCaption(u"Propriétés");
  menu->Items()->Add(element);
  auto* coche = Ajouter<TCheckBox>(&fiche, 30, 40, 120, 20, u"Case");
  coche->SetPopupMenu(menu);
  std::vector<TPoint> demandes;
  struct Suivi {
    std::vector<TPoint>* d;
    void Sur(TObject*, TPoint p, bool&) { d->push_back(p); }
  } suivi{&demandes};
  coche->OnContextPopup = TContextPopupEvent(&suivi, &Suivi::Sur);
  fiche.Show();
  Pomper();
  coche->SetFocus();
  Pomper();
  for (const bool menuKey : {true, false}) {
    std::vector<essai_forms::ElementMenuOuvert> vus;
    essai_forms::PendantLeProchainMenu([&] {
      vus = essai_forms::MenuOuvert();
      EndMenu();
    });
    if (menuKey)
      Touche(Qt::Key_Menu);
    else
      Touche(Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_EQ(vus.size(), 1u);
    EXPECT_EQ(vus[0].texte, u"Propriétés");
    // Asked from the keyboard: the point (-1, -1); the menu at the control's top-left.
    EXPECT_EQ(demandes.back(), (TPoint{-1, -1}));
    EXPECT_EQ(menu->PopupComponent(), coche);
    EXPECT_EQ(menu->PopupPoint(), coche->ClientToScreen({0, 0}));
  }
  EXPECT_EQ(demandes.size(), 2u);
  // Without AutoPopup: asked, not shown.
  menu->SetAutoPopup(false);
  Touche(Qt::Key_Menu);
  EXPECT_EQ(demandes.size(), 3u);
  EXPECT_FALSE(MenuIsOpen());
}

// A key let go while a combo box's list is open (a window of Qt's own, which
// takes the keys) is up again for GetKeyState: Alt and Down stayed held after
// Alt+Down dropped a list, and every later Ctrl+Shift read as Ctrl+Shift+Alt.
TEST(Clavier, LesTouchesLacheesSurLaListeOuverteDUnComboNeSontPlusEnfoncees) {
  TForm fiche(nullptr);
  fiche.SetBounds(50, 50, 300, 200);
  auto* combo = Ajouter<TComboBox>(&fiche, 20, 20, 150, 24);
  combo->SetStyle(csDropDownList);
  for (const char16_t* e : {u"Un", u"Deux", u"Trois"}) combo->Items().Add(e);
  combo->SetItemIndex(0);
  fiche.Show();
  Pomper();
  combo->SetFocus();
  Pomper();
  Touche(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(combo->DroppedDown());
  for (const int vk : {VK_MENU, VK_DOWN}) EXPECT_GE(GetKeyState(vk), 0) << vk;
  combo->SetDroppedDown(false);
  Pomper();
}
