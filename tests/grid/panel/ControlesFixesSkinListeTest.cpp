// A drawn control in the list panel's fixed bottom row, driven by synthetic
// mouse events on the shown panel: the column places it in its bottom cell;
// the pointer over it makes it the panel's hovered control with its cursor,
// a press and release on it click it once (the owner told its kind and
// column), a release elsewhere does not, and the hint over it is its own.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "grid/columns/InfoColonne.h"
#include "grid/core/ControlesCellules.h"
#include "grid/InitialisationGrid.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/core/Messages.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;

namespace {

struct ClicsControleFixe {
  int clics = 0;
  std::vector<std::pair<int32_t, TypeDrawCtrlKind>> notifies;
  void Clic(TObject*) { ++clics; }
  void Notifie(TObject*, TDrawControl*, uint32_t, int32_t col, TypeDrawCtrlKind genre) {
    notifies.push_back({col, genre});
  }
};

// A column whose bottom cell holds a button.
class TColonneControleFixe : public TInfoColonne {
 public:
  TColonneControleFixe(StringView nom, TNorvaneListe* grille, ClicsControleFixe& clics) : FGrille(grille) {
    TAbstractInfoColonneBase::CreateTitreLargeur(nom, nom, u"", 110, u"", false, nullptr);
    bouton = grille->DrawControlManager()->CreerBoutonGlyphe(
        u"total", 0xF141, u"Détail du total", IDrawControlManager::TNotifyDrawControl(&clics, &ClicsControleFixe::Clic),
        0, 0, dckFixedBottomCells);
  }
  void DessinerFixedBottomRow(int32_t, int32_t, const forms::TRect& rect, TListOstraDrawState) override {
    if (!bouton) return;
    FGrille->PlacerDrawControl(bouton, rect, forms::taRightJustify, false, forms::taVerticalCenter);
    bouton->SetHot(false, bouton->CharSize());
  }
  TDrawControl* bouton = nullptr;

 private:
  TNorvaneListe* FGrille;
};

struct FicheControlesFixes : essai_skin_liste::FicheSkinListe {
  ClicsControleFixe clics;
  TColonneControleFixe* colonne = nullptr;
  FicheControlesFixes() {
    InitialiserGrid();
    liste->SetFixedCols(0);
    liste->AjouterColonne(TInfoColonne::CreateTitreLargeur(u"N", u"N", u"", 80, u"", false));
    colonne = new TColonneControleFixe(u"Total", liste->Liste(), clics);
    liste->AjouterColonne(colonne);
    liste->SetRowCount(5);
    liste->SetNombreLignesBas(1);
    liste->OnDrawControlClick =
        decltype(liste->OnDrawControlClick)(&clics, &ClicsControleFixe::Notifie);
    fiche->Show();
    Pomper();
    liste->Invalidate();
    liste->Repaint();
    Pomper();
  }
  ~FicheControlesFixes() {
    if (forms::Application()->MainForm() == fiche) forms::Application()->SetMainForm(nullptr);
    delete fiche;
    fiche = nullptr;
    FinaliserGrid();
  }
  // The button's middle in the panel's coordinates.
  forms::TPoint MilieuBouton() {
    const forms::TRect r = colonne->bouton->GetBoundsRect();
    const forms::TPoint o = liste->OrigineLignesBas();
    return {o.X + (r.Left + r.Right) / 2, o.Y + (r.Top + r.Bottom) / 2};
  }
  QWindow* Fenetre() { return forms::qt::WindowOf(liste); }
  QPoint EnFenetre(forms::TPoint p) {
    const forms::TPoint g = liste->ClientToScreen(p);
    return Fenetre()->mapFromGlobal(QPoint(g.X, g.Y));
  }
  void Bouger(forms::TPoint p) {
    QTest::mouseMove(Fenetre(), EnFenetre(p));
    Pomper();
  }
};

}  // namespace

TEST(ControlesFixesSkinListe, LeBoutonDuBasPrendLeSurvolLeClicEtSaBulle) {
  FicheControlesFixes f;
  TDrawControl* bouton = f.colonne->bouton;
  ASSERT_NE(bouton, nullptr);
  ASSERT_EQ(bouton->Owner(), f.liste);
  ASSERT_TRUE(bouton->GetVisible());
  const forms::TPoint m = f.MilieuBouton();
  // The button lies in the bottom row, under the grid.
  EXPECT_GE(m.Y, f.liste->Liste()->BoundsRect().Bottom);
  EXPECT_EQ(f.liste->ControleDessineEnPoint(m.X, m.Y, false), bouton);
  EXPECT_EQ(f.liste->ControleDessineEnPoint(m.X - bouton->GetActualWidth(), m.Y, false), nullptr);

  // Hover: the panel's hovered control, with its cursor; off it, none.
  f.Bouger({m.X - bouton->GetActualWidth(), m.Y});
  f.Bouger(m);
  EXPECT_EQ(f.liste->ControleSurvole(), bouton);
  EXPECT_TRUE(bouton->IsHot());
  EXPECT_EQ(f.liste->Cursor(), bouton->GetCursorAt(m.X, m.Y));
  f.Bouger({m.X - bouton->GetActualWidth() - 4, m.Y});
  EXPECT_EQ(f.liste->ControleSurvole(), nullptr);

  // Press and release on it: one click, the owner told the bottom cells' kind and the column.
  QTest::mouseClick(f.Fenetre(), Qt::LeftButton, Qt::NoModifier, f.EnFenetre(m));
  Pomper();
  EXPECT_EQ(f.clics.clics, 1);
  ASSERT_EQ(f.clics.notifies.size(), 1u);
  EXPECT_EQ(f.clics.notifies[0].first, 1);
  EXPECT_EQ(f.clics.notifies[0].second, dckFixedBottomCells);
  EXPECT_FALSE(bouton->IsMouseDown());

  // Pressed on it, released elsewhere: no click, no pressed look left.
  QTest::mousePress(f.Fenetre(), Qt::LeftButton, Qt::NoModifier, f.EnFenetre(m));
  Pomper();
  EXPECT_TRUE(bouton->IsMouseDown());
  QTest::mouseRelease(f.Fenetre(), Qt::LeftButton, Qt::NoModifier, f.EnFenetre({4, m.Y}));
  Pomper();
  EXPECT_EQ(f.clics.clics, 1);
  EXPECT_FALSE(bouton->IsMouseDown());

  // A disabled button takes no press, but still gives its hint.
  bouton->SetEnabled(false);
  EXPECT_EQ(f.liste->ControleDessineEnPoint(m.X, m.Y, false), nullptr);
  EXPECT_EQ(f.liste->ControleDessineEnPoint(m.X, m.Y, true), bouton);
  QTest::mouseClick(f.Fenetre(), Qt::LeftButton, Qt::NoModifier, f.EnFenetre(m));
  Pomper();
  EXPECT_EQ(f.clics.clics, 1);

  // The hint over it: its own, as an HTML block.
  forms::THintInfo hint;
  hint.CursorPos = m;
  f.liste->Perform(forms::CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&hint));
  EXPECT_NE(hint.HintStr.find(u"Détail du total"), String::npos);
  EXPECT_EQ(hint.ReshowTimeout, 400);
}
