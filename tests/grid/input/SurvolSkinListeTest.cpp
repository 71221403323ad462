// The hover feedback of a list, driven by synthetic mouse and key events:
// the cell (with its row's left-column cell) or the row under the pointer is
// highlighted over the image of the last painting; an owner that empties the
// highlight's rectangle gets no highlight and no left-column fill; Ctrl going
// down frames the cell under the pointer and any key release removes it; the
// pointer gone out of the grid and back lights the same cell again.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWindow>

#include "grid/columns/InfoColonne.h"
#include "grid/InitialisationGrid.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

// A colour of the form library as a pixel of a captured image (RGB).
uint32_t EnPixelSurvol(forms::TColor c) {
  const auto v = static_cast<uint32_t>(forms::ColorToRGB(c));
  return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

struct FicheSurvolListe : essai_skin_liste::FicheSkinListe {
  FicheSurvolListe() {
    for (const char16_t* nom : {u"N", u"A", u"B", u"C"})
      liste->AjouterColonne(TInfoColonne::CreateTitreLargeur(nom, nom, u"", 70, u"", false));
    liste->SetRowCount(8);
    fiche->Show();
    essai_forms::Pomper();
  }
  TNorvaneListe* Grille() { return liste->Liste(); }
  // Cell selection, the owner's rectangles noted (and emptied when asked).
  void SurvolCellules(struct RectsSurvol& rects);
  QWindow* Fenetre() { return forms::qt::WindowOf(Grille()); }
  forms::TPoint Milieu(int col, int row) {
    const forms::TRect r = Grille()->CellRect(col, row, true);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  void Survoler(int col, int row) {
    // From elsewhere first: a move to where the pointer already is is no move.
    const forms::TPoint a = Grille()->ClientToScreen({2, 2});
    QTest::mouseMove(Fenetre(), Fenetre()->mapFromGlobal(QPoint(a.X, a.Y)));
    essai_forms::Pomper();
    const forms::TPoint p = Grille()->ClientToScreen(Milieu(col, row));
    QTest::mouseMove(Fenetre(), Fenetre()->mapFromGlobal(QPoint(p.X, p.Y)));
    essai_forms::Pomper();
  }
  // Whether the window shows, at a cell's middle, something else than the last painting.
  bool Recouverte(int col, int row) {
    const forms::TPoint m = Milieu(col, row);
    const QImage fenetre = forms::qt::Capture(Grille()).convertToFormat(QImage::Format_RGB32);
    forms::TBitmap& b = Grille()->BitmapHorsEcran();
    return (fenetre.pixel(m.X, m.Y) & 0xFFFFFF) != EnPixelSurvol(b.Canvas().Pixel(m.X, m.Y));
  }
};

struct RectsSurvol {
  bool vider = false;
  std::vector<TypeSelectRectDrawing> etapes;
  void Rect(TObject*, int32_t, int32_t, TypeCellSelectKind, TypeSelectRectDrawing etape, forms::TRect& r) {
    etapes.push_back(etape);
    if (vider) r = forms::TRect{};
  }
};

void FicheSurvolListe::SurvolCellules(RectsSurvol& rects) {
  TListOptions o = Grille()->Options();
  o.Include(goCellSelect);
  Grille()->SetOptions(o);
  liste->OnSelectCustomRect = TSelectCustomRectEvent(&rects, &RectsSurvol::Rect);
}

}  // namespace

TEST(SurvolSkinListe, LaCelluleSurvoleeEtSaColonneGaucheSontSurlignees) {
  InitialiserGrid();
  {
    FicheSurvolListe f;
    RectsSurvol rects;
    f.SurvolCellules(rects);
    // Without fixed columns the left column is the leftmost one shown.
    const int gauche = f.Grille()->LeftCol();
    f.Survoler(gauche + 2, 3);
    EXPECT_TRUE(f.Grille()->EtatSurvol() & TNorvaneListe::kSurvolSelection);
    EXPECT_EQ(f.Grille()->CelluleSurvol(), (TListCoord{gauche + 2, 3}));
    EXPECT_TRUE(f.Recouverte(gauche, 3));
    EXPECT_TRUE(f.Recouverte(gauche + 2, 3));
    EXPECT_FALSE(f.Recouverte(gauche + 1, 3));
    EXPECT_FALSE(f.Recouverte(gauche + 2, 4));
    EXPECT_EQ(rects.etapes, (std::vector<TypeSelectRectDrawing>{srdCellOverlay, srdLeftColOverlay}));
  }
  FinaliserGrid();
}

TEST(SurvolSkinListe, LePointeurSortiPuisRevenuSurLaMemeCelluleLaSurligneDeNouveau) {
  InitialiserGrid();
  {
    FicheSurvolListe f;
    RectsSurvol rects;
    f.SurvolCellules(rects);
    const int col = f.Grille()->LeftCol() + 2;
    f.Survoler(col, 3);
    ASSERT_TRUE(f.Recouverte(col, 3));
    // Out of the grid, over the form beside the list: at the hover timer's tick the hover is over.
    QWindow* fenetre = forms::qt::WindowOf(f.fiche);
    const forms::TPoint dehors = f.fiche->ClientToScreen({450, 350});
    QTest::mouseMove(fenetre, fenetre->mapFromGlobal(QPoint(dehors.X, dehors.Y)));
    essai_forms::Avancer(150);
    EXPECT_EQ(f.Grille()->CelluleSurvol(), (TListCoord{-1, -1}));
    EXPECT_EQ(f.Grille()->EtatSurvol(), 0);
    EXPECT_FALSE(f.Recouverte(col, 3));
    // Straight back onto the same cell: highlighted again.
    const forms::TPoint p = f.Grille()->ClientToScreen(f.Milieu(col, 3));
    QTest::mouseMove(f.Fenetre(), f.Fenetre()->mapFromGlobal(QPoint(p.X, p.Y)));
    essai_forms::Pomper();
    EXPECT_EQ(f.Grille()->CelluleSurvol(), (TListCoord{col, 3}));
    EXPECT_TRUE(f.Grille()->EtatSurvol() & TNorvaneListe::kSurvolSelection);
    EXPECT_TRUE(f.Recouverte(col, 3));
  }
  FinaliserGrid();
}

TEST(SurvolSkinListe, UnRectangleVideNeSurligneRien) {
  InitialiserGrid();
  {
    FicheSurvolListe f;
    RectsSurvol rects;
    rects.vider = true;
    f.SurvolCellules(rects);
    const int gauche = f.Grille()->LeftCol();
    f.Survoler(gauche + 2, 3);
    EXPECT_FALSE(f.Grille()->EtatSurvol() & TNorvaneListe::kSurvolSelection);
    EXPECT_FALSE(f.Recouverte(gauche + 2, 3));
    EXPECT_FALSE(f.Recouverte(gauche, 3));
    // The left column is not even offered.
    EXPECT_EQ(rects.etapes, (std::vector<TypeSelectRectDrawing>{srdCellOverlay}));
  }
  FinaliserGrid();
}

TEST(SurvolSkinListe, CtrlEncadreLaCelluleEtToutRelachementLEnleve) {
  InitialiserGrid();
  {
    FicheSurvolListe f;
    f.Grille()->SetFocus();
    essai_forms::Pomper();
    const int col = f.Grille()->LeftCol() + 1;
    f.Survoler(col, 4);
    QTest::keyPress(f.Fenetre(), Qt::Key_Control);
    essai_forms::Pomper();
    EXPECT_EQ(f.Grille()->EtatSurvol(), TNorvaneListe::kSurvolCadreCtrl);
    EXPECT_EQ(f.Grille()->CelluleSurvol(), (TListCoord{col, 4}));
    // The frame lies on the cell's edge, its middle keeps the painting.
    const forms::TRect r = f.Grille()->CellRect(col, 4, true);
    const QImage fenetre = forms::qt::Capture(f.Grille()).convertToFormat(QImage::Format_RGB32);
    const int y = (r.Top + r.Bottom) / 2;
    EXPECT_NE(fenetre.pixel(r.Left, y) & 0xFFFFFF, EnPixelSurvol(f.Grille()->BitmapHorsEcran().Canvas().Pixel(r.Left, y)));
    QTest::keyRelease(f.Fenetre(), Qt::Key_Control);
    essai_forms::Pomper();
    EXPECT_FALSE(f.Grille()->EtatSurvol() & TNorvaneListe::kSurvolCadreCtrl);
    EXPECT_FALSE(f.Recouverte(col, 4));
    // Another key released removes it too.
    QTest::keyPress(f.Fenetre(), Qt::Key_Control);
    essai_forms::Pomper();
    ASSERT_EQ(f.Grille()->EtatSurvol(), TNorvaneListe::kSurvolCadreCtrl);
    QTest::keyRelease(f.Fenetre(), Qt::Key_Shift);
    essai_forms::Pomper();
    EXPECT_EQ(f.Grille()->EtatSurvol(), 0);
    // Ctrl let go too: held, it turned the typing of the tests after this
    // one in the process into shortcuts.
    QTest::keyRelease(f.Fenetre(), Qt::Key_Control);
    essai_forms::Pomper();
  }
  FinaliserGrid();
}
