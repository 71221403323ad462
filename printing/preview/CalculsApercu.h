// The arithmetic of the print preview, apart from its window: the zoom
// steps and their buttons' states, the fitted zooms, and whether a letter
// sent by post leaves room for the envelope frame.
#pragma once

#include <cstdint>

#include "printing/engine/OptionsImpression.h"

namespace apercu {

constexpr int ZoomMinimum = 20;
constexpr int ZoomMaximum = 240;

// The zoom after the minus button: below 40 the minimum, else 20 less.
int ZoomApresMoins(int AZoom);
// The zoom after the plus button: above 220 the maximum, else 20 more.
int ZoomApresPlus(int AZoom);
// Plus is offered below 221, minus above 39.
bool ZoomPlusPossible(int AZoom);
bool ZoomMoinsPossible(int AZoom);
// Brought into 20..240.
int BornerZoom(int AZoom);

// The zoom at which a page AHauteurMM x ALargeurMM (hundredths of a
// millimetre) fits a free area of AHauteurLibreMM x ALargeurLibreMM
// (millimetres): Trunc(min(h x 100 / height, w x 100 / width) x 100) - 1,
// kept within 20..240; AAvecHauteur false fits the width alone.
int ZoomAjuste(double ALargeurLibreMM, double AHauteurLibreMM, int ALargeurPageCMM, int AHauteurPageCMM,
               bool AAvecHauteur);

// True when a letter of APages pages takes more than five sheets: pages
// halved and rounded up when printed on both sides; the count grows by one
// past five or when AForcer (a cover page added).
bool CourrierDepasseCinqFeuilles(int APages, bool ARectoVerso, bool AForcer);

}  // namespace apercu
