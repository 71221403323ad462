// The grid's mouse in a shown window, driven by synthetic mouse events: the
// move of a column or row by its title or fixed cell (widths and the current
// cell follow), the sizing of a column or row on its boundary (never below
// 2 pixels, never when its line was not drawn), the double click on a column
// boundary that sizes the column to its texts, and the release that reaches
// the owner.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "grid/InitialisationGrid.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/FicheGrilleEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Cliquer;
using essai_forms::DoubleCliquer;
using essai_forms::Glisser;
using essai_forms::Pomper;

namespace {

// The owner that counts the releases it hears.
class TProprietaireSouris : public essai_grille::TProprietaireEssai {
 public:
  using TProprietaireEssai::TProprietaireEssai;
  void NotifierMouseUp(forms::TMouseButton, forms::TShiftState, int x, int y) override {
    ++relachements;
    dernier = {x, y};
  }
  void NotifierRowMoved(int32_t de, int32_t vers) override { lignesDeplacees.push_back({de, vers}); }
  int relachements = 0;
  forms::TPoint dernier;
  std::vector<std::pair<int, int>> lignesDeplacees;
};

// A shown form holding a grid of 7 columns of 64 pixels and 10 data rows of 20 pixels (lines of 1),
// a 20-pixel title row, 560 x 260.
struct FicheSourisListe : essai_grille::FicheGrilleEssaiDe<TProprietaireSouris> {
  explicit FicheSourisListe(TListOption option) : FicheGrilleEssaiDe(10, 20) {
    fiche->SetBounds(100, 100, 600, 340);
    grille->SetBounds(0, 0, 560, 260);
    grille->SetColCount(7);
    grille->InitialiserLignes(10, 0, 0);
    TListOptions options = grille->Options();
    options.Include(option);
    grille->SetOptions(options);
    fiche->Show();
    Pomper();
  }
  // The middle of a cell.
  forms::TPoint Milieu(int col, int row) {
    const forms::TRect r = grille->CellRect(col, row, true);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // The right boundary of a column, in the title row.
  int Bord(int col) { return grille->CellRect(col, 0, true).Right; }
};

}  // namespace

TEST(SourisListe, DeplacerLaColonne2EnPosition5DeplaceLaColonneCourante) {
  FicheSourisListe f(goColMoving);
  f.grille->SetColWidths(2, 90);
  struct Cas {
    int courante, attendue;
  };
  // The current column follows the move rule: 3 moves one place back, 2 goes along to 5.
  for (const Cas& c : {Cas{3, 2}, Cas{2, 5}}) {
    SCOPED_TRACE(c.courante);
    f.grille->SetColWidths(2, 90);
    f.grille->SetColWidths(5, 64);
    f.grille->MoveCurrent(c.courante, 3, true);
    const forms::TPoint de = f.Milieu(2, 0), vers = f.Milieu(5, 0);
    Glisser(f.grille, de.X, de.Y, vers.X, vers.Y, 6);
    EXPECT_EQ(f.grille->Current().X, c.attendue);
    // In row mode the anchor spans the whole row: the last column, which this move leaves in place.
    EXPECT_EQ(f.grille->Anchor().X, f.grille->ColCount() - 1);
    EXPECT_EQ(f.grille->Current().Y, 3);
    // The width went along with the column.
    EXPECT_EQ(f.grille->GetColWidths(5), 90);
    EXPECT_EQ(f.grille->GetColWidths(2), 64);
    EXPECT_EQ(f.grille->GridState(), gsNormal);
  }
  // A move ends with a release the owner hears.
  EXPECT_EQ(f.proprietaire.relachements, 2);
}

TEST(SourisListe, DeplacerLaLigne6EnLigne2DeplaceLaLigneCourante) {
  FicheSourisListe f(goRowMoving);
  f.grille->SetRowHeights(6, 30);
  f.grille->MoveCurrent(1, 4, true);
  const forms::TPoint de = f.Milieu(0, 6), vers = f.Milieu(0, 2);
  Glisser(f.grille, de.X, de.Y, vers.X, vers.Y, 6);
  EXPECT_EQ(f.grille->Current().Y, 5);
  EXPECT_EQ(f.grille->Current().X, 1);
  EXPECT_EQ(f.grille->GetRowHeights(2), 30);
  EXPECT_EQ(f.grille->GetRowHeights(6), 20);
  ASSERT_EQ(f.proprietaire.lignesDeplacees.size(), 1u);
  EXPECT_EQ(f.proprietaire.lignesDeplacees[0], std::make_pair(6, 2));
  // A click in place on a fixed cell moves nothing.
  const forms::TPoint p = f.Milieu(0, 3);
  Cliquer(f.grille, p.X, p.Y);
  EXPECT_EQ(f.proprietaire.lignesDeplacees.size(), 1u);
  EXPECT_EQ(f.grille->Current().Y, 5);
}

TEST(SourisListe, RedimensionnerUneColonneSurSaFrontiere) {
  FicheSourisListe f(goColSizing);
  const int bord = f.Bord(1);
  const int gauche = f.grille->CellRect(1, 0, true).Left;
  // The line drawn: the column takes the width up to the release (the point the grid received).
  Glisser(f.grille, bord, 10, bord + 40, 10);
  ASSERT_EQ(f.proprietaire.relachements, 1);
  const int decalage = f.proprietaire.dernier.X - (bord + 40);
  EXPECT_EQ(f.grille->GetColWidths(1), f.proprietaire.dernier.X - gauche);
  EXPECT_GT(f.grille->GetColWidths(1), 64);
  EXPECT_EQ(f.grille->GridState(), gsNormal);
  // 1 pixel: ignored, but the release is heard (the line was drawn).
  const int avant = f.grille->GetColWidths(1);
  const int nouveauBord = f.Bord(1);
  Glisser(f.grille, nouveauBord, 10, gauche + 1 - decalage, 10);
  ASSERT_EQ(f.proprietaire.dernier.X, gauche + 1);
  EXPECT_EQ(f.grille->GetColWidths(1), avant);
  EXPECT_EQ(f.proprietaire.relachements, 2);
  // 2 pixels: taken (then held to the least width of a column).
  Glisser(f.grille, nouveauBord, 10, gauche + 2 - decalage, 10);
  EXPECT_EQ(f.grille->GetColWidths(1), f.grille->DefaultMinColWidth());
  EXPECT_EQ(f.proprietaire.relachements, 3);
  f.grille->SetColWidths(1, avant);
  // A sizing whose line was never drawn (the mouse stayed within the double-click tolerance):
  // nothing changes and the owner hears no release.
  Glisser(f.grille, nouveauBord, 10, nouveauBord + 1, 10, 1);
  EXPECT_EQ(f.grille->GetColWidths(1), avant);
  EXPECT_EQ(f.proprietaire.relachements, 3);
  // The same press away from any boundary is a plain click.
  const forms::TPoint m = f.Milieu(2, 0);
  Cliquer(f.grille, m.X, m.Y);
  EXPECT_EQ(f.proprietaire.relachements, 4);
}

TEST(SourisListe, RedimensionnerUneLigneSurSaFrontiere) {
  FicheSourisListe f(goRowSizing);
  const forms::TRect r = f.grille->CellRect(0, 2, true);
  Glisser(f.grille, 20, r.Bottom, 20, r.Bottom + 15);
  ASSERT_EQ(f.proprietaire.relachements, 1);
  const int decalage = f.proprietaire.dernier.Y - (r.Bottom + 15);
  EXPECT_EQ(f.grille->GetRowHeights(2), f.proprietaire.dernier.Y - r.Top);
  // Down to 1 pixel: ignored.
  const forms::TRect r2 = f.grille->CellRect(0, 2, true);
  Glisser(f.grille, 20, r2.Bottom, 20, r2.Top + 1 - decalage);
  ASSERT_EQ(f.proprietaire.dernier.Y, r2.Top + 1);
  EXPECT_EQ(f.grille->GetRowHeights(2), r2.Bottom - r2.Top);
}

TEST(SourisListe, DoubleClicSurUneFrontiereAjusteLaColonneSansRelachement) {
  InitialiserGrid();
  {
    FicheSourisListe f(goColSizing);
    f.grille->SetColWidths(1, 30);
    Pomper();
    const int bord = f.Bord(1);
    DoubleCliquer(f.grille, bord, 10);
    Pomper();
    // Wide enough for "Ligne 10, 1", the widest text of the column.
    const int largeur = f.grille->GetColWidths(1);
    EXPECT_GT(largeur, f.grille->Canvas().TextWidth(u"Ligne 10, 1"));
    EXPECT_LT(largeur, 200);
    EXPECT_EQ(f.proprietaire.relachements, 0);
    EXPECT_FALSE(f.grille->IgnorerMouseUp());
    // The next click is heard again.
    const forms::TPoint m = f.Milieu(3, 4);
    Cliquer(f.grille, m.X, m.Y);
    EXPECT_EQ(f.proprietaire.relachements, 1);
  }
  FinaliserGrid();
}

TEST(SourisListe, UnClicSurUneCelluleLaRendCourante) {
  FicheSourisListe f(goColSizing);
  const forms::TPoint m = f.Milieu(3, 4);
  Cliquer(f.grille, m.X, m.Y);
  EXPECT_EQ(f.grille->Current(), (TListCoord{3, 4}));
  // Below the last row: nothing but the bookkeeping.
  Cliquer(f.grille, m.X, 250);
  EXPECT_EQ(f.grille->Current(), (TListCoord{3, 4}));
  EXPECT_EQ(f.grille->PointEnfoncement(), (forms::TPoint{-1, -1}));
}
