/*
 * Measures how far the form would pass the zone's right and bottom edges, corrects x, y or both
 * accordingly, and trims the top last.
 */
#include "selection/popup/PlacementSelec.h"

#include <algorithm>

forms::TRect CalculerPlacementSelec(const forms::TRect& ARectControle, const forms::TRect& AZone, int32_t ALargeur,
                                    int32_t AHauteur) {
  int32_t x = ARectControle.Right + kEcartPlacementSelec;
  int32_t y = ARectControle.Bottom + kEcartPlacementSelec;
  const int32_t ox = x + ALargeur - AZone.Right;
  const int32_t oy = y + AHauteur - AZone.Bottom;
  if (ox > 0 && oy <= 0) {
    x -= ox;
  } else if (ox <= 0 && oy > 0) {
    y -= oy;
  } else if (ox > 0 && oy > 0) {
    if (AHauteur >= ALargeur) {
      // Above the control.
      y = std::max(AZone.Top, ARectControle.Top - AHauteur - kEcartPlacementSelec);
      x -= ox;
    } else {
      // Left of the control.
      x = std::max(AZone.Left, ARectControle.Left - ALargeur - kEcartPlacementSelec);
      y -= oy;
    }
  }
  int32_t hauteur = AHauteur;
  // With a zone top of 0, y at -30 and a height of 100, the form starts at 0 and is 70 high, so
  // its bottom edge does not move.
  if (y < AZone.Top) {
    hauteur = std::max(kHauteurMinPlacementSelec, hauteur - (AZone.Top - y));
    y = AZone.Top;
  }
  return forms::TRect{x, y, x + ALargeur, y + hauteur};
}
