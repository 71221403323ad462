/*
 * Does the arithmetic for placing content on a page. A TBlocImpression is started with Reset,
 * given a cell height, then read through GetCellulesParNombre while AvancerLigneRef moves its
 * reference line down; positions are relative to that line and to the block's rectangle.
 * Separately, the code picks the grid for several copies on one sheet and looks up the rectangle
 * reserved for a page's number.
 */
#include "printing/engine/BlocImpression.h"

void TBlocImpression::Reset(forms::TCanvas* ACanvas, const forms::TRect& ARect) {
  Canvas = ACanvas;
  Rect = ARect;
  FTaille = {ARect.Width(), ARect.Height()};
  InitPositions();
  // Until SetHauteurCellule is called, one cell fills the block. The column model is dropped too,
  // so SetColonnes must come after Reset.
  FHauteurCellule = FTaille.cy;
  FColonnes = nullptr;
}

void TBlocImpression::InitPositions() {
  NumLigneRef = 0;
  PosLigneRef = 0;
  Reserve = 0;
}

void TBlocImpression::SetHauteurCellule(int32_t AValue) {
  // The free height is taken at this moment; later changes to Reserve or PosLigneRef don't update
  // it.
  FHauteurCellule = AValue == -1 ? FTaille.cy - Reserve - PosLigneRef : AValue;
}

int32_t TBlocImpression::NbLignesLibres() const {
  if (FHauteurCellule <= 0) return 0;
  // A height of 1000 with 100 reserved and 200 used leaves 700, which holds 5 cells of 120.
  return (FTaille.cy - Reserve - PosLigneRef) / FHauteurCellule;
}

void TBlocImpression::AvancerLigneRef(int32_t ADeltaLignes, bool ANumeroSuit) {
  PosLigneRef += ADeltaLignes * FHauteurCellule;
  // When the number follows, a given line number keeps its place on the page; otherwise the same
  // numbers are used again from the new position.
  if (ANumeroSuit) NumLigneRef += ADeltaLignes;
}

forms::TRect TBlocImpression::GetCellulesParNombre(int32_t ANumLigne, int32_t ANumCol, int32_t ANbLignes,
                                                   int32_t ANbCols) const {
  forms::TRect r;
  r.Top = Rect.Top + PosLigneRef + (ANumLigne - NumLigneRef) * FHauteurCellule;
  r.Bottom = r.Top + ANbLignes * FHauteurCellule;
  if (FColonnes == nullptr) {
    r.Left = Rect.Left;
    r.Right = Rect.Right;
  } else {
    r.Left = Rect.Left + FColonnes->OffsetColonne(ANumCol);
    r.Right = ANbCols < 0 ? Rect.Right : Rect.Left + FColonnes->OffsetColonne(ANumCol) + ANbCols;
  }
  return r;
}

// Counts between two grids take the larger one: 5 copies use 2 by 3 and leave a place empty.
// Outside 1 to 64 the grid stays 1 by 1.
std::pair<int, int> TRepartiteurBloc::RepartirBlocs(int n, forms::TPrinterOrientation AOrientation) const {
  std::pair<int, int> g{1, 1};
  if (n == 2) g = {1, 2};
  else if (n == 3) g = {1, 3};
  else if (n == 4) g = {2, 2};
  else if (n >= 5 && n <= 6) g = {2, 3};
  else if (n >= 7 && n <= 8) g = {2, 4};
  else if (n == 9) g = {3, 3};
  else if (n == 10) g = {2, 5};
  else if (n >= 11 && n <= 12) g = {3, 4};
  else if (n >= 13 && n <= 15) g = {3, 5};
  else if (n == 16) g = {4, 4};
  else if (n >= 17 && n <= 18) g = {3, 6};
  else if (n >= 19 && n <= 20) g = {4, 5};
  else if (n >= 21 && n <= 25) g = {5, 5};
  else if (n >= 26 && n <= 36) g = {6, 6};
  else if (n >= 37 && n <= 49) g = {7, 7};
  else if (n >= 50 && n <= 64) g = {8, 8};
  if (AOrientation == forms::poLandscape) std::swap(g.first, g.second);
  return g;
}

TRepartiteurBloc::TypeBytes TRepartiteurBloc::NbExactsPourRepartirBlocs() const {
  // The counts that fill their RepartirBlocs grid without an empty place; keep the two in step.
  return TypeBytes{1, 2, 3, 4, 6, 8, 9, 10, 12, 15, 16, 18, 20, 25, 36, 49, 64};
}

String TReservationRectsNumeroPage::StrPage() { return LoadResString(SStrPage); }

forms::TRect TReservationRectsNumeroPage::GetRectPageNumero(int32_t ANumeroPage) const {
  for (const auto& c : FCouples)
    if (c.first == ANumeroPage) return c.second;
  // The same empty rectangle as a page added but not yet filled; Contient tells them apart.
  return RectParDefaut();
}
