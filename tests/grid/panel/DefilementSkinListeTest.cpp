// The scroll mapping of the list panel's bars: each gesture of a scroll bar
// gives the pixel position and the grid's first visible row or column, over
// items of different sizes where hidden items (size 0) take no room; then the
// same gestures on a panel's vertical bar move the grid and the bar together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using forms::TScrollCode;

namespace {

// A title of 30, then 20 rows of 22, lines of 1, a grid 200 high: fixed 31, page 169,
// total 20 x 22 + 19 = 459 on a scroll bar of maximum 459 and page 169.
TAxeDefilement AxeEssaiDefilement(int premier, std::vector<int> cachees = {}) {
  TAxeDefilement a;
  a.F = 1;
  a.T = premier;
  a.N = 21;
  a.E = 200;
  a.L = 1;
  a.Taille = [cachees](int i) {
    if (i == 0) return 30;
    for (int c : cachees)
      if (c == i) return 0;
    return 22;
  };
  a.Maximum = 459;
  a.PageSize = 169;
  return a;
}

}  // namespace

TEST(DefilementSkinListe, GestesSurUnAxe) {
  struct Cas {
    const char* nom;
    int premier;
    std::vector<int> cachees;
    TScrollCode code;
    int positionDonnee;
    int position;
    int nouveauPremier;
  };
  const std::vector<Cas> cas = {
      {"ligne suivante", 1, {}, forms::scLineDown, 0, 23, 2},
      // From a hidden row: the next row of non-zero size is the one scrolled past.
      {"ligne suivante depuis une ligne cachee", 2, {2}, forms::scLineDown, 0, 46, 4},
      {"ligne suivante au-dela", 21, {}, forms::scLineDown, 7, 7, -1},
      {"ligne precedente", 4, {}, forms::scLineUp, 0, 46, 3},
      {"ligne precedente par-dessus une cachee", 4, {3}, forms::scLineUp, 0, 23, 2},
      {"ligne precedente en haut", 1, {}, forms::scLineUp, 5, 0, 1},
      // The rows above the view fit in one page: to the top.
      {"page precedente dans la premiere page", 5, {}, forms::scPageUp, 0, 0, 1},
      {"page precedente", 15, {}, forms::scPageUp, 0, 161, 8},
      {"page suivante", 1, {}, forms::scPageDown, 0, 184, 8},
      // Past the last full page: to the end.
      {"page suivante vers la fin", 5, {}, forms::scPageDown, 0, 291, 14},
      {"debut", 9, {}, forms::scTop, 50, 0, 1},
      {"fin", 1, {}, forms::scBottom, 0, 291, 14},
      {"glisser", 1, {}, forms::scTrack, 100, 92, 5},
      {"glisser dans la premiere ligne", 3, {}, forms::scTrack, 10, 0, 1},
      // Dragged to the very end: the last page fully in view.
      {"glisser au bout", 1, {}, forms::scTrack, 300, 291, 14},
      {"position", 1, {}, forms::scPosition, 240, 230, 11},
      {"fin du geste", 4, {}, forms::scEndScroll, 69, 69, -1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    int position = c.positionDonnee;
    EXPECT_EQ(CalculerDefilement(AxeEssaiDefilement(c.premier, c.cachees), c.code, position), c.nouveauPremier);
    EXPECT_EQ(position, c.position);
  }
}

TEST(DefilementSkinListe, EtendueTotaleSansLesCachees) {
  EXPECT_EQ(AxeEssaiDefilement(1).EtendueTotale(), 459);
  EXPECT_EQ(AxeEssaiDefilement(1, {3, 4}).EtendueTotale(), 459 - 2 * 23);
  EXPECT_EQ(AxeEssaiDefilement(1, {3}).Pas(3), 0);
  EXPECT_EQ(AxeEssaiDefilement(1, {3}).Pas(2), 23);
  EXPECT_EQ(AxeEssaiDefilement(1).Pas(21), 0);
}

TEST(DefilementSkinListe, BarreVerticaleDuPanneau) {
  essai_police::ChargerPoliceArdelFontEssai();
  auto* fiche = new forms::TForm(nullptr);
  fiche->SetBounds(100, 100, 500, 400);
  auto* liste = new TNVSkinListe(fiche);
  liste->SetParent(fiche);
  liste->SetBounds(0, 0, 400, 300);
  liste->SetColCount(3);
  liste->SetRowCount(41);
  liste->SetRowHeights(2, 0);
  TNVAscenseurVListe* barre = liste->AscenseurV();
  TNVScrollBar* sb = barre->ScrollBar();
  // 40 rows of 22 and their lines, one hidden: the range; the page: what the grid shows below its titles.
  EXPECT_TRUE(sb->Enabled());
  EXPECT_EQ(sb->Max(), 39 * 22 + 38);
  TListDrawInfo info;
  liste->Liste()->CalcDrawInfo(info);
  EXPECT_EQ(sb->PageSize(), liste->Liste()->Height() - info.FixedBoundaryY);
  // Line down twice: the hidden row 2 is passed over.
  int position = sb->Position();
  barre->Defiler(forms::scLineDown, position);
  EXPECT_EQ(liste->Liste()->TopRow(), 2);
  barre->Defiler(forms::scLineDown, position);
  EXPECT_EQ(liste->Liste()->TopRow(), 4);
  EXPECT_EQ(position, 2 * 23);
  EXPECT_EQ(sb->Position(), 2 * 23);
  // Page up within the first page: the top.
  barre->Defiler(forms::scPageUp, position);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(liste->Liste()->TopRow(), liste->FixedRows());
  EXPECT_EQ(sb->Position(), 0);
  // To the end and back to the top by the grid: the bar follows.
  barre->Defiler(forms::scBottom, position);
  EXPECT_GT(liste->Liste()->TopRow(), 20);
  liste->Liste()->SetTopRow(1);
  EXPECT_EQ(sb->Position(), 0);
  // Few rows: nothing to scroll, the scroll bar is disabled.
  liste->SetRowCount(3);
  EXPECT_FALSE(sb->Enabled());
  delete fiche;
}
