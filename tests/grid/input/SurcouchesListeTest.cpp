// The overlay controls of a list, driven by synthetic mouse events on a real
// window: the column puts a button over the hovered cell; it follows the
// pointer from cell to cell, lights up under it, takes its click, survives a
// repaint, is never drawn into the image of the painting and goes when the
// pointer leaves the grid. Screenshots at 96 and 144 PPI.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWindow>

#include "drawing/drawncontrols/NVDrawControls.h"
#include "grid/columns/InfoColonne.h"
#include "grid/InitialisationGrid.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

uint32_t PixelSurcouche(forms::TColor c) {
  const auto v = static_cast<uint32_t>(forms::ColorToRGB(c));
  return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

struct ClicsSurcouche {
  int clics = 0;
  void Clic(TObject*) { ++clics; }
};

// A column that puts its button at the right of the hovered cell, and, when asked, frames the cell.
class ColonneAvecSurcouche : public TInfoColonne {
 public:
  ColonneAvecSurcouche(StringView nom, TNorvaneListe* grille, ClicsSurcouche& clics) : FGrille(grille) {
    TAbstractInfoColonneBase::CreateTitreLargeur(nom, nom, u"", 90, u"", false, nullptr);
    FBouton = grille->DrawControlManager()->CreerBoutonGlyphe(
        u"surcouche", 0xF141, u"Plus", IDrawControlManager::TNotifyDrawControl(&clics, &ClicsSurcouche::Clic), 0, 0,
        dckInnerCellsOverlay);
  }
  void DessinerCelluleOverlay(int32_t, int32_t row, const forms::TRect& rect, forms::TCanvas* canvas, bool,
                              bool& refresh) override {
    ++appels;
    refresh = false;
    if (!FBouton || row % 2 == 0 || !canvas) return;
    FGrille->PlacerDrawControl(FBouton, rect, forms::taRightJustify, false, forms::taVerticalCenter);
    if (cadre) {
      canvas->Brush().Style = forms::bsSolid;
      canvas->Brush().Color = forms::clRed;
      canvas->FrameRect(rect);
      refresh = true;
    }
  }
  TDrawControl* Bouton() const { return FBouton; }
  bool cadre = false;
  int appels = 0;

 private:
  TNorvaneListe* FGrille;
  TDrawControl* FBouton = nullptr;
};

struct FicheSurcouches : essai_skin_liste::FicheSkinListe {
  ClicsSurcouche clics;
  ColonneAvecSurcouche* colonne = nullptr;
  FicheSurcouches() {
    liste->AjouterColonne(TInfoColonne::CreateTitreLargeur(u"N", u"N", u"", 60, u"", false));
    colonne = new ColonneAvecSurcouche(u"Action", liste->Liste(), clics);
    liste->AjouterColonne(colonne);
    liste->AjouterColonne(TInfoColonne::CreateTitreLargeur(u"B", u"B", u"", 70, u"", false));
    liste->SetRowCount(9);
    liste->SetFixedCols(0);
    liste->Liste()->SetLeftCol(0);
    fiche->Show();
    essai_forms::Pomper();
  }
  TNorvaneListe* Grille() { return liste->Liste(); }
  QWindow* Fenetre() { return forms::qt::WindowOf(Grille()); }
  // The grid column of the column with the overlay.
  int Col() {
    for (int c = 0; c < Grille()->ColCount(); ++c)
      if (Grille()->GetColonne(c) == colonne) return c;
    return -1;
  }
  forms::TPoint Milieu(int col, int row) {
    const forms::TRect r = Grille()->CellRect(col, row, true);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  void Bouger(forms::TPoint client) {
    const forms::TPoint p = Grille()->ClientToScreen(client);
    QTest::mouseMove(Fenetre(), Fenetre()->mapFromGlobal(QPoint(p.X, p.Y)));
    essai_forms::Pomper();
  }
  void Survoler(int col, int row) {
    Bouger({2, 2});
    Bouger(Milieu(col, row));
  }
  forms::TPoint CentreBouton() {
    const forms::TRect r = colonne->Bouton()->GetBoundsRect();
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // Whether the window shows at a point something else than the last painting.
  bool Recouvert(forms::TPoint p) {
    const QImage fenetre = forms::qt::Capture(Grille()).convertToFormat(QImage::Format_RGB32);
    return (fenetre.pixel(p.X, p.Y) & 0xFFFFFF) != PixelSurcouche(Grille()->BitmapHorsEcran().Canvas().Pixel(p.X, p.Y));
  }
  QImage ImageHorsEcran() {
    forms::TBitmap& b = Grille()->BitmapHorsEcran();
    QImage image(b.Width(), b.Height(), QImage::Format_RGB32);
    image.fill(0);
    for (int y = 0; y < b.Height(); y += 3)
      for (int x = 0; x < b.Width(); x += 3) image.setPixel(x, y, PixelSurcouche(b.Canvas().Pixel(x, y)) | 0xFF000000);
    return image;
  }
};

}  // namespace

TEST(SurcouchesListe, LeBoutonSuitLaCelluleSurvoleeEtNEntreJamaisDansLImage) {
  InitialiserGrid();
  {
    FicheSurcouches f;
    TDrawControl* bouton = f.colonne->Bouton();
    ASSERT_NE(bouton, nullptr);
    EXPECT_EQ(f.Grille()->GenreDrawControl(bouton), dckInnerCellsOverlay);
    const QImage avant = f.ImageHorsEcran();

    // Over an odd row: the button stands at the right of the hovered cell, on the window only.
    f.Survoler(f.Col(), 3);
    ASSERT_TRUE(bouton->GetVisible());
    const forms::TRect cellule3 = f.Grille()->CellRect(f.Col(), 3, true);
    const forms::TRect b3 = bouton->GetBoundsRect();
    EXPECT_GE(b3.Top, cellule3.Top);
    EXPECT_LE(b3.Bottom, cellule3.Bottom);
    EXPECT_LE(b3.Right, cellule3.Right);
    EXPECT_GT(b3.Left, (cellule3.Left + cellule3.Right) / 2);
    EXPECT_TRUE(f.Grille()->EtatSurvol() & TNorvaneListe::kSurvolControle);
    EXPECT_FALSE(f.Grille()->EtatSurvol() & TNorvaneListe::kSurvolColonne);
    EXPECT_TRUE(f.Recouvert(f.CentreBouton()));
    EXPECT_FALSE(bouton->IsHot());
    EXPECT_TRUE(f.ImageHorsEcran() == avant);

    // Onto the button, in the same cell: it lights up and gives its cursor; off it, it goes out.
    const int appels = f.colonne->appels;
    f.Bouger(f.CentreBouton());
    EXPECT_TRUE(bouton->IsHot());
    EXPECT_EQ(f.Grille()->Cursor(), bouton->GetCursorAt(f.CentreBouton().X, f.CentreBouton().Y));
    EXPECT_GT(f.colonne->appels, appels);
    f.Bouger({cellule3.Left + 3, (cellule3.Top + cellule3.Bottom) / 2});
    EXPECT_FALSE(bouton->IsHot());
    EXPECT_EQ(f.Grille()->Cursor(), forms::crDefault);
    EXPECT_TRUE(bouton->GetVisible());
    // Within the cell away from any control nothing is asked again.
    const int appelsCalme = f.colonne->appels;
    f.Bouger({cellule3.Left + 5, (cellule3.Top + cellule3.Bottom) / 2});
    EXPECT_EQ(f.colonne->appels, appelsCalme);

    // A repaint keeps it.
    f.Grille()->Invalidate();
    essai_forms::Pomper();
    EXPECT_TRUE(f.Recouvert(f.CentreBouton()));

    // Its click.
    const forms::TPoint c = f.CentreBouton();
    essai_forms::Cliquer(f.Grille(), c.X, c.Y);
    essai_forms::Pomper();
    EXPECT_EQ(f.clics.clics, 1);

    // Row 5: it moved, and where it stood the window shows the painting again.
    f.Survoler(f.Col(), 5);
    EXPECT_GE(bouton->GetBoundsRect().Top, f.Grille()->CellRect(f.Col(), 5, true).Top);
    EXPECT_FALSE(f.Recouvert(f.Milieu(f.Col(), 3)));
    EXPECT_FALSE(f.Recouvert({b3.Left + b3.Width() / 2, b3.Top + b3.Height() / 2}));
    // An even row: the column shows none, and none remains.
    f.Survoler(f.Col(), 4);
    EXPECT_FALSE(bouton->GetVisible());
    EXPECT_FALSE(f.Grille()->EtatSurvol() & TNorvaneListe::kSurvolControle);
    // Another column: none either.
    f.Survoler(f.Col() + 1, 5);
    EXPECT_FALSE(bouton->GetVisible());
    EXPECT_TRUE(f.ImageHorsEcran() == avant);

    // The pointer leaves the grid: the overlays and the button go.
    f.Survoler(f.Col(), 7);
    ASSERT_TRUE(bouton->GetVisible());
    const forms::TPoint dehors = f.Grille()->ClientToScreen({f.Grille()->Width() + 40, 10});
    QTest::mouseMove(forms::qt::WindowOf(f.fiche), forms::qt::WindowOf(f.fiche)->mapFromGlobal(QPoint(dehors.X, dehors.Y)));
    essai_forms::Pomper();
    essai_forms::Avancer(400);
    EXPECT_FALSE(bouton->GetVisible());
    EXPECT_FALSE(f.Grille()->Overlay());
  }
  FinaliserGrid();
}

TEST(SurcouchesListe, LaColonneQuiDessineDemandeSonPropreEtat) {
  InitialiserGrid();
  {
    FicheSurcouches f;
    f.colonne->cadre = true;
    f.Survoler(f.Col(), 3);
    EXPECT_TRUE(f.Grille()->EtatSurvol() & TNorvaneListe::kSurvolColonne);
    EXPECT_TRUE(f.Grille()->EtatSurvol() & TNorvaneListe::kSurvolControle);
    // The column's frame is drawn again after the erase, on the cell's edge.
    const forms::TRect r = f.Grille()->CellRect(f.Col(), 3, true);
    EXPECT_TRUE(f.Recouvert({r.Left + 10, r.Top}));
  }
  FinaliserGrid();
}

TEST(SurcouchesListe, CapturesAuxDeuxDensites) {
  InitialiserGrid();
  {
    FicheSurcouches f;
    f.Survoler(f.Col(), 3);
    f.Bouger(f.CentreBouton());
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(f.Grille()), "liste-surcouche-96"));
    forms::Application()->SetMainForm(f.fiche);
    f.fiche->ScaleForPPI(144);
    essai_forms::Pomper();
    f.Survoler(f.Col(), 3);
    f.Bouger(f.CentreBouton());
    EXPECT_TRUE(f.colonne->Bouton()->IsHot());
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(f.Grille()), "liste-surcouche-144"));
  }
  FinaliserGrid();
}
