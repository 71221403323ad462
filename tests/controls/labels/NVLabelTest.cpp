// The skinned label: the hint that shows the caption only when it does not
// fit (through the real hint pause), an explicit hint that stays, the five
// styles (fonts, colours, only the dark band opaque), the link's hover
// underline and kept colour, and the auto-size rectangle at a width.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "controls/labels/NVLabel.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/controls/HintWindow.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Avancer;
using essai_forms::Pomper;

namespace {

void SurvolerLabel(TControl* control, int x, int y) {
  TWinControl* w = control->IsWindowed() ? static_cast<TWinControl*>(control) : control->Parent();
  QWindow* window = qt::WindowOf(w);
  const TPoint ecran = control->ClientToScreen({x, y});
  QTest::mouseMove(window, window->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
  Pomper();
}

struct SceneLabel {
  TForm fiche{nullptr};
  TNVLabel* label;
  SceneLabel() {
    fiche.SetBounds(100, 100, 400, 200);
    label = new TNVLabel(&fiche);
    label->SetParent(&fiche);
    label->SetAutoSize(false);
    label->SetBounds(20, 20, 300, 16);
    label->SetShowHint(true);
    fiche.Show();
    Pomper();
    forms::Application()->CancelHint();
  }
  ~SceneLabel() { forms::Application()->CancelHint(); }
  // The hint shown after the pause over the label, empty when none shows.
  String BulleApresPause(int x) {
    forms::Application()->CancelHint();
    SurvolerLabel(&fiche, 390, 190);
    SurvolerLabel(label, x, 8);
    Avancer(600);
    THintWindow* w = forms::Application()->HintWindow();
    const String texte = w && w->Active() ? w->Caption() : String();
    forms::Application()->CancelHint();
    return texte;
  }
};

}  // namespace

TEST(NVLabel, ValeursACreation) {
  TNVLabel l(nullptr);
  EXPECT_TRUE(l.Transparent());
  EXPECT_FALSE(l.ParentColor());
  EXPECT_FALSE(l.ParentFont());
  EXPECT_FALSE(l.ParentShowHint());
  EXPECT_EQ(l.Width(), 20);
  EXPECT_EQ(l.LblStyle(), lDefault);
  EXPECT_TRUE(l.HintSuitCaption());
  EXPECT_FALSE(l.ShowAccelChar());
  EXPECT_EQ(l.StyleElements(), TStyleElements{seBorder});
  EXPECT_EQ(l.Font().Name(), u"Arial");
  EXPECT_EQ(l.Font().Size(), 8);
  EXPECT_EQ(l.Font().Color(), CouleurTexte(true));
}

TEST(NVLabel, BulleSeulementQuandLeTexteNeTientPas) {
  SceneLabel s;
  s.label->SetCaption(u"Nom de l'utilisateur");
  EXPECT_EQ(s.label->Hint(), u"Nom de l'utilisateur") << "the hint follows the caption";
  EXPECT_EQ(s.BulleApresPause(10), u"") << "the caption fits: no hint";
  // The same label made narrower: its caption as hint.
  s.label->SetBounds(20, 20, 40, 16);
  EXPECT_EQ(s.BulleApresPause(10), u"Nom de l'utilisateur");
  // Word-wrapped on two lines, high enough: it fits again.
  s.label->SetWordWrap(true);
  s.label->SetBounds(20, 20, 120, 40);
  EXPECT_EQ(s.BulleApresPause(10), u"");
  // Too low for its lines: the hint comes back.
  s.label->SetBounds(20, 20, 80, 16);
  EXPECT_EQ(s.BulleApresPause(10), u"Nom de l'utilisateur");
}

TEST(NVLabel, BulleExpliciteGardee) {
  SceneLabel s;
  s.label->SetCaption(u"Court");
  s.label->SetHint(u"Aide du champ");
  EXPECT_FALSE(s.label->HintSuitCaption());
  s.label->SetCaption(u"Un autre texte");
  EXPECT_EQ(s.label->Hint(), u"Aide du champ");
  // The text fits, the explicit hint shows all the same.
  EXPECT_EQ(s.BulleApresPause(10), u"Aide du champ");
}

TEST(NVLabel, StylesEtSeulLeBandeauSombreOpaque) {
  TForm fiche(nullptr);
  auto* l = new TNVLabel(&fiche);
  l->SetParent(&fiche);
  struct Cas {
    TypeLblStyle style;
    bool opaque;
    bool gras;
    TColor couleur;
    TCursor curseur;
  };
  const Cas cas[] = {
      {lDefault, false, false, CouleurTexte(true), crDefault},
      {LMainInformation, false, true, CouleurTexte(true), crDefault},
      {lDark, true, false, CouleurTexte(true), crDefault},
      {lWarning, false, true, TColor{0x1E00DC}, crDefault},
      {lDefault, false, false, CouleurTexte(true), crDefault},
  };
  for (const Cas& c : cas) {
    l->SetLblStyle(c.style);
    EXPECT_EQ(!l->Transparent(), c.opaque) << static_cast<int>(c.style);
    EXPECT_EQ(l->Font().Style().Contains(fsBold), c.gras) << static_cast<int>(c.style);
    EXPECT_EQ(l->Font().Color(), c.couleur) << static_cast<int>(c.style);
    EXPECT_EQ(l->Font().Size(), 8);
    EXPECT_EQ(l->Font().Name(), u"Arial");
    EXPECT_EQ(l->Cursor(), c.curseur);
  }
  l->SetLblStyle(lDark);
  EXPECT_EQ(l->Color(), GrisNeutres[3]);
  // The link: clWindowText becomes the link colour, the hand cursor.
  l->SetLblStyle(lDefault);
  l->Font().SetColor(clWindowText);
  l->SetLblStyle(lHyperText);
  EXPECT_TRUE(l->Transparent());
  EXPECT_EQ(l->Font().Color(), TColor{0xD25214});
  EXPECT_EQ(l->Cursor(), 25);
  // Another colour is kept, even when the font changes afterwards.
  l->Font().SetColor(clRed);
  EXPECT_EQ(l->Font().Color(), clRed);
  l->Font().SetSize(12);
  EXPECT_EQ(l->Font().Color(), clRed);
  EXPECT_EQ(l->Font().Size(), 12) << "a link keeps its size";
  // Without the cursor setting, the other styles leave the cursor alone,
  // but a link still takes the hand.
  l->StyleSetsCursor = false;
  l->SetLblStyle(lWarning);
  EXPECT_EQ(l->Cursor(), 25);
  l->SetCursor(crDefault);
  l->SetLblStyle(lHyperText);
  EXPECT_EQ(l->Cursor(), 25) << "a link takes the hand whatever the flag";
  l->SetLblStyle(lDefault);
  EXPECT_EQ(l->Cursor(), 25);
}

TEST(NVLabel, LienSouligneAuSurvol) {
  SceneLabel s;
  s.label->SetCaption(u"Ouvrir la fiche");
  s.label->SetLblStyle(lHyperText);
  EXPECT_FALSE(s.label->Font().Style().Contains(fsUnderline));
  SurvolerLabel(s.label, 5, 5);
  EXPECT_TRUE(s.label->Font().Style().Contains(fsUnderline));
  SurvolerLabel(&s.fiche, 390, 190);
  EXPECT_FALSE(s.label->Font().Style().Contains(fsUnderline));
  // Disabled: no underline under the pointer.
  s.label->SetEnabled(false);
  SurvolerLabel(s.label, 5, 5);
  EXPECT_FALSE(s.label->Font().Style().Contains(fsUnderline));
}

TEST(NVLabel, RectangleAutoDimensionneAUneLargeur) {
  TForm fiche(nullptr);
  auto* l = new TNVLabel(&fiche);
  l->SetParent(&fiche);
  l->SetAutoSize(false);
  l->SetWordWrap(true);
  l->SetAlign(alTop);
  l->SetCaption(u"Un texte assez long pour tenir sur plusieurs lignes à cette largeur");
  const TRect r = l->GetAutoSizeRect(100, true);
  EXPECT_EQ(r.Width(), 100);
  EXPECT_GT(r.Height(), 2 * l->Canvas().TextHeight(u"0"));
  EXPECT_EQ(l->Align(), alTop);
  EXPECT_FALSE(l->AutoSize());
}
