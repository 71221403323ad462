// Where the pop-up selection form opens, as a pure function over rectangles:
// below and right of its control, slid back inside the work area, above or
// left of the control near both edges, cut to the room at the top.
#include <gtest/gtest.h>

#include "selection/popup/PlacementSelec.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

using forms::TRect;

TEST(PlacementSelec, TableDesCas) {
  const TRect zone{0, 0, 1000, 800};
  struct Cas {
    const char* nom;
    TRect controle;
    int largeur, hauteur;
    TRect attendu;
  };
  const Cas cas[] = {
      // Room enough: right + 5, bottom + 5.
      {"libre", {100, 100, 200, 120}, 250, 240, {205, 125, 455, 365}},
      // Near the right edge: slides left just enough.
      {"bord droit", {900, 100, 960, 120}, 250, 240, {750, 125, 1000, 365}},
      // Near the bottom: slides up just enough.
      {"bord bas", {100, 700, 200, 720}, 250, 240, {205, 560, 455, 800}},
      // Both, at least as high as wide: above the control, slid left.
      {"coin, haute", {900, 700, 960, 720}, 250, 300, {750, 395, 1000, 695}},
      // Both, square counts as high: above.
      {"coin, carree", {900, 700, 960, 720}, 200, 200, {800, 495, 1000, 695}},
      // Both, wider than high: left of the control, slid up.
      {"coin, large", {900, 700, 960, 720}, 300, 100, {595, 700, 895, 800}},
      // Left of the control but no room: the work area's left edge.
      {"coin, large sans place", {100, 700, 960, 720}, 990, 100, {0, 700, 990, 800}},
      // Above the control with no room above: the work area's top, height kept when it fits.
      {"coin, haute sans place", {900, 150, 960, 170}, 250, 700, {750, 0, 1000, 700}},
      // Taller than the work area near the bottom: cut to the room, from the top.
      {"trop haute", {100, 100, 200, 120}, 250, 900, {205, 0, 455, 800}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(CalculerPlacementSelec(c.controle, zone, c.largeur, c.hauteur), c.attendu);
  }
}

TEST(PlacementSelec, HauteurCoupeeJamaisSousVingtPixels) {
  struct Cas {
    const char* nom;
    TRect zone, controle;
    int hauteur;
    TRect attendu;
  };
  const Cas cas[] = {
      // Slid up by 125 above a top at 300: cut by 50, the form fills the work area.
      {"coupee", {0, 300, 1000, 400}, {100, 350, 200, 370}, 150, {205, 300, 455, 400}},
      // Slid up, still inside: not cut.
      {"entiere", {0, 300, 1000, 400}, {100, 350, 200, 370}, 90, {205, 310, 455, 400}},
      // A work area 10 pixels high: the form keeps 20.
      {"vingt", {0, 300, 1000, 310}, {100, 300, 200, 302}, 50, {205, 300, 455, 320}},
      // A control above the work area: cut to 20 at the top.
      {"controle au-dessus", {0, 300, 1000, 400}, {100, 100, 200, 120}, 150, {205, 300, 455, 320}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(CalculerPlacementSelec(c.controle, c.zone, 250, c.hauteur), c.attendu);
  }
}

TEST(PlacementSelec, ZoneDecaleeDuSecondEcran) {
  // A work area that does not start at 0 (a second screen to the right).
  const TRect zone{1920, 0, 2880, 1040};
  EXPECT_EQ(CalculerPlacementSelec(TRect{2800, 500, 2850, 520}, zone, 200, 100), (TRect{2680, 525, 2880, 625}));
  EXPECT_EQ(CalculerPlacementSelec(TRect{2800, 1000, 2850, 1020}, zone, 200, 100),
            (TRect{2595, 940, 2795, 1040}));
}

}  // namespace
