// The list panel's side of the drawn controls placed in its fixed bottom rows
// and right columns: they lie on the image of those cells, in its
// coordinates; the panel finds the one under the mouse, hands it the press,
// the moves (it lights up, the panel takes its cursor) and the click on the
// release, and shows its hint.
#include <algorithm>

#include "drawing/drawncontrols/NVDrawControls.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/graphics/Bitmap.h"

using namespace forms;

TPoint TNVCustomSkinListe::OrigineControleFixe(const TDrawControl* AControle, TypeDrawCtrlKind* AGenre) const {
  if (FBitmapLignesBas && AControle->UsesCanvas(&FBitmapLignesBas->Canvas())) {
    if (AGenre) *AGenre = dckFixedBottomCells;
    return OrigineLignesBas();
  }
  if (AGenre) *AGenre = dckFixedRightCells;
  // The right columns stand beside the grid, from its top.
  const TRect g = FListe->BoundsRect();
  return TPoint{g.Right + 1, g.Top};
}

TDrawControl* TNVCustomSkinListe::ControleDessineEnPoint(int X, int Y, bool AInclureInactifs) {
  if (!FListe) return nullptr;
  for (TDrawControl* controle : FListe->DrawControls()) {
    if (controle->Owner() != this || !controle->GetVisible()) continue;
    if (!controle->GetEnabled() && !AInclureInactifs) continue;
    const TPoint o = OrigineControleFixe(controle);
    if (controle->GetBoundsRect().Contains(TPoint{X - o.X, Y - o.Y})) return controle;
  }
  return nullptr;
}

void TNVCustomSkinListe::RedessinerCellulesFixes() {
  FControleSurvole = nullptr;
  if (!HandleAllocated() || FLignesBas.empty() || !FBitmapLignesBas) return;
  const TPoint o = OrigineLignesBas();
  Canvas().Draw(o.X, o.Y, FBitmapLignesBas.get());
}

bool TNVCustomSkinListe::PresseControleFixe(TShiftState AShift, int X, int Y) {
  if (FListe)
    for (TDrawControl* controle : FListe->DrawControls())
      if (controle->Owner() == this && controle->IsMouseDown()) controle->ResetMouse();
  TDrawControl* controle = ControleDessineEnPoint(X, Y, false);
  if (!controle) return false;
  const TPoint o = OrigineControleFixe(controle);
  // The control draws its pressed look on the panel in its own coordinates.
  Canvas().MoveOrigin(o.X, o.Y);
  (void)AShift;
  controle->MouseDown(0, X - o.X, Y - o.Y);
  Canvas().MoveOrigin(-o.X, -o.Y);
  return true;
}

bool TNVCustomSkinListe::SurvolControleFixe(int X, int Y) {
  TDrawControl* controle = ControleDessineEnPoint(X, Y, true);
  if (FControleSurvole && !(FListe && std::find(FListe->DrawControls().begin(), FListe->DrawControls().end(),
                                                 FControleSurvole) != FListe->DrawControls().end()))
    FControleSurvole = nullptr;
  if (!controle) {
    if (FControleSurvole) {
      FControleSurvole->MouseLeave();
      RedessinerCellulesFixes();
    }
    return false;
  }
  const TPoint o = OrigineControleFixe(controle);
  Canvas().MoveOrigin(o.X, o.Y);
  if (controle != FControleSurvole) {
    if (FControleSurvole) FControleSurvole->MouseLeave();
    RedessinerCellulesFixes();
    FControleSurvole = controle;
    controle->MouseEnter();
  }
  controle->MouseMove(0, X - o.X, Y - o.Y);
  Canvas().MoveOrigin(-o.X, -o.Y);
  SetCursor(controle->GetCursorAt(X - o.X, Y - o.Y));
  return true;
}

void TNVCustomSkinListe::RelacheControleFixe(int X, int Y) {
  if (!FListe) return;
  if (TDrawControl* controle = ControleDessineEnPoint(X, Y, false); controle && controle->IsMouseDown()) {
    TypeDrawCtrlKind genre = dckFixedBottomCells;
    const TPoint o = OrigineControleFixe(controle, &genre);
    TListCoord cellule{-1, -1};
    CelluleLigneBasEnPoint(TPoint{X, Y}, cellule);
    Canvas().MoveOrigin(o.X, o.Y);
    controle->Click(X - o.X, Y - o.Y);
    Canvas().MoveOrigin(-o.X, -o.Y);
    NotifierDrawControlClick(controle, 0, cellule.X, genre);
  }
  // No pressed look is left behind.
  for (TDrawControl* controle : FListe->DrawControls())
    if (controle->Owner() == this && controle->IsMouseDown()) controle->ResetMouse();
}

bool TNVCustomSkinListe::HintControleFixe(THintInfo& AHint) {
  TDrawControl* controle = ControleDessineEnPoint(AHint.CursorPos.X, AHint.CursorPos.Y, true);
  if (!controle) return false;
  const TPoint o = OrigineControleFixe(controle);
  AHint.HintStr = FListe->FormaterHintHtml(controle->GetHintAt(AHint.CursorPos.X - o.X, AHint.CursorPos.Y - o.Y),
                                           TCtrlColors{}, TFontStyles{});
  return true;
}
