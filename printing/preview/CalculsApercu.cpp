/*
 * Computes zoom percentages and sheet counts for the preview from the arguments alone, with no
 * state kept between calls.
 */
#include "printing/preview/CalculsApercu.h"

#include <algorithm>
#include <cmath>

namespace apercu {

int ZoomApresMoins(int AZoom) { return AZoom < 40 ? ZoomMinimum : AZoom - 20; }

int ZoomApresPlus(int AZoom) { return AZoom > 220 ? ZoomMaximum : AZoom + 20; }

bool ZoomPlusPossible(int AZoom) { return AZoom < 221; }

bool ZoomMoinsPossible(int AZoom) { return AZoom > 39; }

int BornerZoom(int AZoom) { return std::clamp(AZoom, ZoomMinimum, ZoomMaximum); }

int ZoomAjuste(double ALargeurLibreMM, double AHauteurLibreMM, int ALargeurPageCMM, int AHauteurPageCMM,
               bool AAvecHauteur) {
  // A page without size cannot be fitted: the smallest zoom.
  if (ALargeurPageCMM <= 0 || (AAvecHauteur && AHauteurPageCMM <= 0)) return ZoomMinimum;
  double rapport = ALargeurLibreMM * 100.0 / ALargeurPageCMM;
  if (AAvecHauteur) rapport = std::min(rapport, AHauteurLibreMM * 100.0 / AHauteurPageCMM);
  // A 21000 x 29700 page in 150 x 200 mm gives ratios of 0.714 and 0.673; the smaller yields 67,
  // and less 1 that is 66.
  const double z = std::floor(rapport * 100.0) - 1.0;
  // Written negated so that a NaN also falls back to the minimum.
  if (!(z > ZoomMinimum)) return ZoomMinimum;
  if (z > ZoomMaximum) return ZoomMaximum;
  return static_cast<int>(z);
}

bool CourrierDepasseCinqFeuilles(int APages, bool ARectoVerso, bool AForcer) {
  int n = ARectoVerso ? (APages + 1) / 2 : APages;
  // Nine pages on both sides make 5 sheets, which still fits; forced, they become 6 and exceed.
  if (n > 5 || AForcer) ++n;
  return n > 5;
}

}  // namespace apercu
