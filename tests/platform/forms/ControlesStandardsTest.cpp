// The controls the layer draws: check boxes (states, grey, BM_*), radio
// buttons (one per parent, the arrows), the group box's client area, labels
// sized to their text, panels and their bevels, bevels, images placed in
// their rectangle, progress bars (bar, state, marquee on the clock), page
// controls (tabs, OnChanging, Ctrl+Tab, hot keys) and tool bars (layout,
// check groups, a drop-down menu).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <vector>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ImgList.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/Themes.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Avancer;
using essai_forms::Pomper;
using essai_forms::Touche;

namespace {

struct ClicsControles {
  std::vector<TObject*> qui;
  void Sur(TObject* s) { qui.push_back(s); }
};

template <class C>
C* PoserControle(TWinControl* parent, int x, int y, int w, int h, StringView legende = u"") {
  C* c = new C(parent);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  if (!legende.empty()) c->SetCaption(legende);
  return c;
}

TColor PixelControles(TWinControl* fenetre, int x, int y) {
  const QRgb p = qt::Capture(fenetre).pixel(x, y);
  return RGB(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)), static_cast<uint8_t>(qBlue(p)));
}

struct FicheControles {
  TForm f{nullptr};
  FicheControles() { f.SetBounds(40, 40, 420, 320); }
  void Montrer() {
    f.Show();
    Pomper();
  }
};

}  // namespace

TEST(ControlesStandards, CasesACocherEtBoutonsRadio) {
  FicheControles s;
  ClicsControles clics;
  auto* cc = PoserControle<TCheckBox>(&s.f, 10, 10, 120, 20, u"&Gras");
  cc->OnClick = TNotifyEvent(&clics, &ClicsControles::Sur);
  auto* grise = PoserControle<TCheckBox>(&s.f, 10, 35, 120, 20, u"Trois états");
  grise->SetAllowGrayed(true);
  auto* groupe = PoserControle<TGroupBox>(&s.f, 150, 10, 200, 120, u"&Taille");
  auto* r1 = PoserControle<TRadioButton>(groupe, 10, 20, 100, 20, u"Petite");
  auto* r2 = PoserControle<TRadioButton>(groupe, 10, 45, 100, 20, u"Moyenne");
  auto* r3 = PoserControle<TRadioButton>(groupe, 10, 70, 100, 20, u"Grande");
  auto* dehors = PoserControle<TRadioButton>(&s.f, 10, 100, 100, 20, u"Ailleurs");
  s.Montrer();
  // A click toggles and runs OnClick; a state set by code runs it too.
  essai_forms::Cliquer(cc, 5, 10);
  EXPECT_TRUE(cc->Checked());
  cc->SetState(cbUnchecked);
  EXPECT_EQ(clics.qui.size(), 2u);
  EXPECT_EQ(cc->Perform(BM_GETCHECK), cbUnchecked);
  cc->Perform(BM_SETCHECK, BST_CHECKED);
  EXPECT_TRUE(cc->Checked());
  // Three states round.
  std::vector<TCheckBoxState> etats;
  for (int i = 0; i < 3; ++i) {
    grise->Perform(BM_CLICK);
    etats.push_back(grise->State());
  }
  EXPECT_EQ(etats, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked}));
  // The box is drawn by the theme, checked: the mark's colour inside it.
  TRect boite, legende;
  CheckBoxLayout(cc, cc->Alignment(), boite, legende);
  EXPECT_LT(boite.Right, legende.Left) << "la case à gauche de la légende";
  const QImage img = qt::Capture(cc);
  int marque = 0;
  for (int y = boite.Top; y < boite.Bottom; ++y)
    for (int x = boite.Left; x < boite.Right; ++x) {
      const QRgb p = img.pixel(x, y);
      marque += RGB(qRed(p), qGreen(p), qBlue(p)) == StyleColor(scCheckMark);
    }
  EXPECT_GT(marque, 6);

  // One radio button checked per parent; only the checked one is a tab stop.
  r1->SetChecked(true);
  dehors->SetChecked(true);
  r2->SetChecked(true);
  EXPECT_FALSE(r1->Checked());
  EXPECT_TRUE(r2->Checked());
  EXPECT_TRUE(dehors->Checked()) << "un autre parent";
  EXPECT_FALSE(r1->TabStop());
  EXPECT_TRUE(r2->TabStop());
  // The arrows go to the next one and check it, round the group.
  r2->SetFocus();
  Pomper();
  Touche(Qt::Key_Down);
  EXPECT_TRUE(r3->Checked());
  EXPECT_TRUE(r3->Focused());
  Touche(Qt::Key_Down);
  EXPECT_TRUE(r1->Checked());
  Touche(Qt::Key_Up);
  EXPECT_TRUE(r3->Checked());
  // The group box's hot key focuses its first control; its children sit below the caption.
  Touche(Qt::Key_T, Qt::AltModifier);
  EXPECT_TRUE(r1->Focused() || r2->Focused() || r3->Focused());
  TRect interieur = groupe->ClientRect();
  groupe->AdjustClientRect(interieur);
  EXPECT_GT(interieur.Top, 8);
  EXPECT_GT(interieur.Left, 0);
}

TEST(ControlesStandards, LibellesPanneauxBiseauxEtImages) {
  FicheControles s;
  auto* lib = PoserControle<TLabel>(&s.f, 10, 10, 5, 5, u"Un &libellé");
  auto* long_ = PoserControle<TLabel>(&s.f, 10, 40, 80, 5);
  long_->SetWordWrap(true);
  long_->SetCaption(u"un texte qui passe sur plusieurs lignes");
  auto* panneau = PoserControle<TPanel>(&s.f, 200, 10, 150, 80, u"Panneau");
  panneau->SetBevelOuter(bvRaised);
  panneau->SetBevelInner(bvLowered);
  panneau->SetBevelWidth(2);
  panneau->SetBorderWidth(3);
  auto* enfant = PoserControle<TPanel>(panneau, 0, 0, 10, 10);
  enfant->SetAlign(alClient);
  auto* biseau = PoserControle<TBevel>(&s.f, 10, 150, 100, 4);
  biseau->SetShape(bsTopLine);
  auto* image = PoserControle<TImage>(&s.f, 200, 150, 100, 60);
  TBitmap rouge(20, 10);
  rouge.Canvas().Brush().Color = clRed;
  rouge.Canvas().FillRect(TRect{0, 0, 20, 10});
  image->Picture().SetGraphic(&rouge);
  s.Montrer();
  // An auto-sized label takes its text's size (the "&" shows no character).
  TCanvas mesure;
  mesure.Font() = lib->Font();
  EXPECT_EQ(lib->Width(), mesure.TextWidth(u"Un libellé"));
  EXPECT_EQ(lib->Height(), mesure.TextHeight(u"Ag"));
  // Wrapped at its width, several lines high.
  EXPECT_EQ(long_->Width(), 80);
  EXPECT_GE(long_->Height(), 3 * mesure.TextHeight(u"Ag"));
  lib->SetCaption(u"Plus long maintenant");
  EXPECT_EQ(lib->Width(), mesure.TextWidth(u"Plus long maintenant"));
  // The border is non-client; the two bevels come off the children's area.
  EXPECT_EQ(panneau->ClientRect(), (TRect{0, 0, 150 - 6, 80 - 6}));
  EXPECT_EQ(enfant->BoundsRect(), (TRect{4, 4, 150 - 6 - 4, 80 - 6 - 4}));
  // A top line: shadow above, highlight below.
  EXPECT_EQ(PixelControles(&s.f, 50, 150), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelControles(&s.f, 50, 151), ColorToRGB(clBtnHighlight));
  // The picture: at its size top-left, centred, stretched, in proportion.
  struct Cas {
    bool centre, etire, proportion;
    TRect attendu;
  } cas[] = {
      {false, false, false, TRect{0, 0, 20, 10}},
      {true, false, false, TRect::Bounds(40, 25, 20, 10)},
      {false, true, false, TRect{0, 0, 100, 60}},
      {true, true, true, TRect::Bounds(0, 5, 100, 50)},
      {false, false, true, TRect{0, 0, 20, 10}},
  };
  for (const Cas& c : cas) {
    image->SetCenter(c.centre);
    image->SetStretch(c.etire);
    image->SetProportional(c.proportion);
    EXPECT_EQ(image->DestRect(), c.attendu) << c.centre << c.etire << c.proportion;
  }
  Pomper();
  EXPECT_EQ(PixelControles(&s.f, 200 + 5, 150 + 5), clRed);
  EXPECT_NE(PixelControles(&s.f, 200 + 50, 150 + 30), clRed);
}

TEST(ControlesStandards, BarresDeProgression) {
  FicheControles s;
  auto* barre = PoserControle<TProgressBar>(&s.f, 10, 10, 202, 20);
  barre->SetMax(200);
  barre->SetPosition(50);
  s.Montrer();
  // A quarter of the inside filled in the bar's colour.
  EXPECT_EQ(PixelControles(barre, 1 + 40, 10), StyleColor(scProgressBar));
  EXPECT_EQ(PixelControles(barre, 1 + 60, 10), StyleColor(scProgressTrack));
  barre->SetState(pbsError);
  Pomper();
  EXPECT_EQ(PixelControles(barre, 1 + 40, 10), StyleColor(scProgressBarError));
  barre->StepBy(500);
  EXPECT_EQ(barre->Position(), 200) << "bornée au maximum";
  barre->SetPosition(-4);
  EXPECT_EQ(barre->Position(), 0);
  barre->SetStep(30);
  barre->StepIt();
  EXPECT_EQ(barre->Position(), 30);
  EXPECT_EQ(barre->Perform(PBM_GETPOS), 30);
  // A marquee moves on the clock.
  barre->SetStyle(pbstMarquee);
  barre->SetMarqueeInterval(50);
  const int avant = barre->MarqueeOffset();
  Avancer(50);
  const int apres1 = barre->MarqueeOffset();
  Avancer(50);
  EXPECT_GT(apres1, avant);
  EXPECT_GT(barre->MarqueeOffset(), apres1);
  barre->SetStyle(pbstNormal);
  const int arret = barre->MarqueeOffset();
  Avancer(200);
  EXPECT_EQ(barre->MarqueeOffset(), arret);
}

TEST(ControlesStandards, ClasseursEtOnglets) {
  FicheControles s;
  auto* classeur = PoserControle<TPageControl>(&s.f, 10, 10, 380, 250);
  std::vector<TTabSheet*> pages;
  for (const char16_t* nom : {u"&Général", u"&Avancé", u"&Divers"}) {
    auto* p = new TTabSheet(&s.f);
    p->SetPageControl(classeur);
    p->SetCaption(nom);
    pages.push_back(p);
  }
  auto* edit = PoserControle<TEdit>(pages[0], 10, 10, 100, 21);
  struct Suivi {
    int changements = 0;
    bool refuser = false;
    void Changing(TObject*, bool& permis) { permis = !refuser; }
    void Change(TObject*) { ++changements; }
  } suivi;
  classeur->OnChanging = TTabChangingEvent(&suivi, &Suivi::Changing);
  classeur->OnChange = TNotifyEvent(&suivi, &Suivi::Change);
  s.Montrer();
  EXPECT_EQ(classeur->ActivePage(), pages[0]);
  EXPECT_TRUE(pages[0]->Visible());
  EXPECT_FALSE(pages[1]->Showing());
  // The pages fill what the tabs leave.
  TRect zone = classeur->ClientRect();
  classeur->AdjustClientRect(zone);
  EXPECT_EQ(pages[0]->BoundsRect(), zone);
  EXPECT_GE(zone.Top, classeur->TabHeight());
  // A click on a tab changes the page (OnChanging may refuse).
  const std::vector<TRect> onglets = classeur->TabRects();
  ASSERT_EQ(onglets.size(), 3u);
  essai_forms::Cliquer(classeur, onglets[1].Left + 5, onglets[1].Top + 5);
  EXPECT_EQ(classeur->ActivePageIndex(), 1);
  EXPECT_EQ(suivi.changements, 1);
  suivi.refuser = true;
  essai_forms::Cliquer(classeur, onglets[2].Left + 5, onglets[2].Top + 5);
  EXPECT_EQ(classeur->ActivePageIndex(), 1);
  suivi.refuser = false;
  // Ctrl+Tab from inside a page; Ctrl+Shift+Tab back; a hidden tab is skipped.
  classeur->SetActivePage(pages[0]);
  edit->SetFocus();
  Pomper();
  pages[1]->SetTabVisible(false);
  Touche(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(classeur->ActivePage(), pages[2]);
  Touche(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(classeur->ActivePage(), pages[0]);
  EXPECT_EQ(classeur->IndexOfTabAt(onglets[1].Left + 5, onglets[1].Top + 5), 1) << "onglet visible n° 1 : Divers";
  // A tab's hot key.
  Touche(Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(classeur->ActivePage(), pages[2]);
  // A page freed leaves the control.
  delete pages[2];
  EXPECT_EQ(classeur->PageCount(), 2);
  EXPECT_NE(classeur->ActivePage(), nullptr);
}

TEST(ControlesStandards, BarresDOutils) {
  FicheControles s;
  auto* barre = PoserControle<TToolBar>(&s.f, 0, 0, 200, 30);
  barre->SetAlign(alTop);
  TImageList images;
  images.SetSize(16, 16);
  TBitmap bleu(16, 16);
  bleu.Canvas().Brush().Color = clBlue;
  bleu.Canvas().FillRect(TRect{0, 0, 16, 16});
  images.Add(bleu, nullptr);
  barre->SetImages(&images);
  ClicsControles clics;
  std::vector<TToolButton*> boutons;
  for (int i = 0; i < 4; ++i) {
    auto* b = new TToolButton(&s.f);
    b->SetParent(barre);
    b->SetLeft(1000);  // appended at the end
    b->SetImageIndex(0);
    b->OnClick = TNotifyEvent(&clics, &ClicsControles::Sur);
    boutons.push_back(b);
  }
  boutons[2]->SetStyle(tbsSeparator);
  boutons[0]->SetStyle(tbsCheck);
  boutons[1]->SetStyle(tbsCheck);
  boutons[0]->SetGrouped(true);
  boutons[1]->SetGrouped(true);
  auto* menu = new TPopupMenu(&s.f);
  auto* element = new TMenuItem(&s.f);
  element->SetCaption(u"Option");
  menu->Items()->Add(element);
  boutons[3]->SetStyle(tbsDropDown);
  boutons[3]->SetDropdownMenu(menu);
  s.Montrer();
  // Laid out in a row, each the bar's button size; the separator narrower.
  EXPECT_EQ(barre->ButtonCount(), 4);
  EXPECT_EQ(boutons[0]->Left(), barre->Indent());
  EXPECT_EQ(boutons[1]->Left(), boutons[0]->BoundsRect().Right);
  EXPECT_EQ(boutons[0]->Height(), barre->ButtonHeight());
  EXPECT_LT(boutons[2]->Width(), boutons[0]->Width());
  EXPECT_GT(boutons[3]->Width(), boutons[0]->Width()) << "la flèche du menu";
  // The image shows on the button.
  const TRect r0 = boutons[0]->BoundsRect();
  EXPECT_EQ(PixelControles(&s.f, r0.Left + r0.Width() / 2, r0.Top + r0.Height() / 2), clBlue);
  // A check group: one down at a time.
  essai_forms::Cliquer(boutons[0], 5, 5);
  EXPECT_TRUE(boutons[0]->Down());
  essai_forms::Cliquer(boutons[1], 5, 5);
  EXPECT_TRUE(boutons[1]->Down());
  EXPECT_FALSE(boutons[0]->Down());
  essai_forms::Cliquer(boutons[1], 5, 5);
  EXPECT_TRUE(boutons[1]->Down()) << "sans AllowAllUp, le dernier reste enfoncé";
  EXPECT_EQ(clics.qui.size(), 3u);
  // The arrow of a drop-down button drops its menu below the button.
  TPoint ou;
  essai_forms::PendantLeProchainMenu([&] {
    ou = menu->PopupPoint();
    EndMenu();
  });
  const TRect r3 = boutons[3]->BoundsRect();
  essai_forms::Cliquer(boutons[3], r3.Width() - 3, 5);
  EXPECT_EQ(ou, barre->ClientToScreen({r3.Left, r3.Bottom}));
  // Narrower than its buttons with Wrapable: a second row.
  barre->SetAlign(alNone);
  barre->SetWrapable(true);
  barre->SetAutoSize(true);
  barre->SetWidth(60);
  Pomper();
  EXPECT_GT(boutons[3]->Top(), boutons[0]->Top());
  EXPECT_GE(barre->Height(), 2 * barre->ButtonHeight());
}

// A form put to another density scales the own fonts of its controls; the
// wrapped widgets draw with the scaled font, not the one they were given.
TEST(ControlesStandards, LesControlesEnveloppesPrennentLaPoliceMiseALEchelle) {
  TForm fiche(nullptr);
  fiche.SetBounds(40, 40, 400, 300);
  auto* edition = new TEdit(&fiche);
  auto* combo = new TComboBox(&fiche);
  auto* liste = new TListBox(&fiche);
  auto* riche = new TRichEdit(&fiche);
  auto* heritee = new TEdit(&fiche);
  const std::vector<TWinControl*> controles{edition, combo, liste, riche, heritee};
  int y = 4;
  for (TWinControl* c : controles) {
    c->SetParent(&fiche);
    c->SetBounds(4, y, 150, 40);
    y += 50;
    if (c != heritee) {
      c->SetParentFont(false);
      c->Font().SetName(u"Arial");
      c->Font().SetHeight(-11);
    }
  }
  fiche.Font().SetHeight(-12);
  fiche.Show();
  essai_forms::Pomper();
  fiche.ScaleForPPI(144);
  essai_forms::Pomper();
  const QWidget* enveloppes[] = {edition->LineEdit(), combo->ComboBox(), liste->ListWidget(), riche->TextEdit(),
                                 heritee->LineEdit()};
  for (size_t i = 0; i < controles.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(enveloppes[i], nullptr);
    EXPECT_EQ(controles[i]->Font().Height(), i == 4 ? -18 : -17);
    EXPECT_EQ(enveloppes[i]->font().pixelSize(), qt::MapFont(controles[i]->Font()).pixelSize());
  }
  // The text hint's font, shown while the edit is empty, is scaled with it.
  auto* indicatif = new TEdit(&fiche);
  indicatif->SetParent(&fiche);
  indicatif->SetBounds(200, 4, 150, 40);
  TFont police;
  police.SetName(u"Arial");
  police.SetHeight(-16);
  police.SetStyle(TFontStyles{fsItalic});
  indicatif->SetTextHint(u"Rechercher");
  indicatif->SetTextHintFont(&police);
  essai_forms::Pomper();
  fiche.ScaleForPPI(96);
  essai_forms::Pomper();
  TFont attendue = police;
  attendue.SetHeight(-11);  // -16 x 2/3 = -10.7
  ASSERT_NE(indicatif->LineEdit(), nullptr);
  EXPECT_TRUE(indicatif->LineEdit()->font().italic());
  EXPECT_EQ(indicatif->LineEdit()->font().pixelSize(), qt::MapFont(attendue).pixelSize());
}
