// The grid's scrolling (its top-left, bringing a cell into view, the wheel)
// and its window timers.
#include <algorithm>

#include "grid/core/NorvaneListe.h"
#include "platform/forms/core/Messages.h"
#include "platform/forms/core/WinApi.h"

using namespace forms;

void TNorvaneListe::MoveTopLeft(int left, int top) {
  const TListCoord ancien = FTopLeft;
  if (ancien.X == left && ancien.Y == top) return;
  FTopLeft = TListCoord{left, top};
  TopLeftMoved(ancien);
}

void TNorvaneListe::TopLeftMoved(const TListCoord& ancien) {
  PreTopLeftChanged(ancien, FTopLeft);
  Invalidate();
  TopLeftChanged();
}

void TNorvaneListe::ScrollToCell(const TListCoord& cellule) {
  TListDrawInfo info;
  CalcDrawInfo(info);
  const TListCoord c{std::max(cellule.X, FFixedCols), std::max(cellule.Y, FFixedRows)};
  if (LeftCol() <= c.X && c.X <= info.LastFullVisibleCol && TopRow() <= c.Y && c.Y <= info.LastFullVisibleRow)
    return;
  const TListCoord ancien = FTopLeft;
  const TListCoord max = CalcMaxTopLeft(cellule, info);
  if (HandleAllocated()) Update();
  if (c.X < LeftCol())
    FTopLeft.X = c.X;
  else if (c.X > info.LastFullVisibleCol)
    FTopLeft.X = max.X;
  if (c.Y < TopRow())
    FTopLeft.Y = c.Y;
  else if (c.Y > info.LastFullVisibleRow)
    FTopLeft.Y = max.Y;
  TopLeftMoved(ancien);
}

void TNorvaneListe::ScrollToColonne(const TListCoord& cellule) {
  if (!FOptions.Contains(goColSizing) || cellule.X == FColCount - 1) return;
  ScrollToCell(cellule);
  if (Parent()) Parent()->Invalidate();
}

void TNorvaneListe::Initialize() {
  if (FDestruction) return;
  const TListCoord origine{FFixedCols, FFixedRows};
  if (!(FTopLeft == origine)) {
    FTopLeft = origine;
    MoveCurrent(FFixedCols, FFixedRows, true);
    TopLeftChanged();
  }
  ReinitialiserRechercheSaisie();
}

void TNorvaneListe::MoveCurrent(int col, int row, bool moveAnchor) {
  if (col < 0 || col >= FColCount || row < 0 || row >= FRowCount || !SelectCell(col, row)) return;
  FCurrent = TListCoord{col, row};
  if (moveAnchor || !FOptions.Contains(goRangeSelect)) {
    FAnchor = FCurrent;
    // In row mode the anchor spans the whole row.
    if (!FOptions.Contains(goCellSelect)) FAnchor.X = FColCount - 1;
  }
}

bool TNorvaneListe::TimerActif(UINT_PTR id) const { return id < 32 && (FTimersActifs & (1u << id)) != 0; }

void TNorvaneListe::DefinirTimer(UINT_PTR id, unsigned periode) {
  ArreterTimer(id);
  SetTimer(Handle(), id, periode);
  if (id < 32) FTimersActifs |= 1u << id;
}

void TNorvaneListe::ArreterTimer(UINT_PTR id) {
  if (HandleAllocated()) KillTimer(Handle(), id);
  if (id < 32) FTimersActifs &= ~(1u << id);
}

unsigned TNorvaneListe::PeriodeFinRechercheSaisie(int longueurTapee) {
  return 1000u + 300u * static_cast<unsigned>(std::clamp(longueurTapee, 0, 5));
}

void TNorvaneListe::DemarrerFinRechercheSaisie(int longueurTapee) {
  FLongueurRechercheSaisie = longueurTapee;
  DefinirTimer(kTimerRechercheSaisie, PeriodeFinRechercheSaisie(longueurTapee));
}

void TNorvaneListe::WndProc(TMessage& message) {
  if (message.Msg == WM_TIMER) {
    TimerSurvenu(static_cast<UINT_PTR>(message.WParam));
    return;
  }
  // The arrows move the cursor and the characters feed the type-ahead search, not the dialog keys:
  // without the characters a typed letter would press the form's button or label of that mnemonic.
  if (message.Msg == WM_GETDLGCODE) {
    message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (FOptions.Contains(goTabs) ? DLGC_WANTTAB : 0);
    return;
  }
  if (MessageSouris(message)) return;
  TCustomControl::WndProc(message);
}

void TNorvaneListe::TimerSurvenu(UINT_PTR id) {
  switch (id) {
    case kTimerSurvol: {
      const TPoint p = GetCursorPos();
      const TPoint o = ClientOrigin();
      if (p.X >= o.X && p.X < o.X + Width() && p.Y >= o.Y && p.Y < o.Y + Height()) return;
      // The pointer left: the overlay controls of the cell it left go with the other overlays, and the
      // hover is forgotten (its timer stopped), so that coming back to the same cell lights it again.
      MasquerSurcouches();
      ReinitialiserSurvol();
      RestaurerFenetre();
      if (FParente) FParente->SourisQuitteGrille(p);
      break;
    }
    case kTimerClignotement:
      PeindreClignotement();
      break;
    case kTimerDefilementGlisser:
      if (GlisserAvecDefilement()) DefilerVersPoint(ScreenToClient(GetCursorPos()));
      break;
    case kTimerRechercheSaisie:
      ArreterTimer(kTimerRechercheSaisie);
      ReinitialiserRechercheSaisie();
      RestaurerFenetre();
      break;
    case kTimerToastCopie:
      ArreterTimer(kTimerToastCopie);
      MasquerToastListe();
      break;
    default:
      break;
  }
}

bool TNorvaneListe::MoletteVerticale(bool bas, TShiftState shift) {
  // A wheel notch closes a copy's toast at once.
  MasquerToastListe();
  if (shift.Contains(ssCtrl)) {
    ChangerTaillePolice(bas ? -1 : 1);
    return true;
  }
  if (!FParente || !FParente->AscenseurVerticalActif()) return false;
  if (bas) {
    if (TopRow() < MaxTopLeft().Y) MoveTopLeft(LeftCol(), TopRow() + 1);
  } else if (TopRow() > FFixedRows) {
    MoveTopLeft(LeftCol(), TopRow() - 1);
  }
  return true;
}

bool TNorvaneListe::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  if (TCustomControl::DoMouseWheelDown(shift, mousePos)) return true;
  if (FEditionEnCours) return false;
  return MoletteVerticale(true, shift);
}

bool TNorvaneListe::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  if (TCustomControl::DoMouseWheelUp(shift, mousePos)) return true;
  if (FEditionEnCours) return false;
  return MoletteVerticale(false, shift);
}

void TNorvaneListe::DefilerVersPoint(const TPoint& p) {
  TListDrawInfo info;
  CalcDrawInfo(info);
  const TRect interieur{info.FixedBoundaryX, info.FixedBoundaryY, info.GridBoundaryX, info.GridBoundaryY};
  const int ppi = CurrentPPI();
  const int bandeX = GetSystemMetrics(SM_CXVSCROLL, ppi), bandeY = GetSystemMetrics(SM_CYHSCROLL, ppi);
  const TRect exterieur{-bandeX, -bandeY, info.GridBoundaryX + bandeX, info.GridBoundaryY + bandeY};
  auto dans = [](const TRect& r, const TPoint& q) {
    return q.X >= r.Left && q.X < r.Right && q.Y >= r.Top && q.Y < r.Bottom;
  };
  if (!dans(exterieur, p) || dans(interieur, p)) return;
  const TListCoord max = CalcMaxTopLeft(TListCoord{FColCount - 1, FRowCount - 1}, info);
  TListCoord n = FTopLeft;
  if (info.LastVisibleCol != info.LastFullVisibleCol || LeftCol() != FFixedCols) {
    if (p.X < interieur.Left) --n.X;
    else if (p.X >= interieur.Right) ++n.X;
  }
  if (p.Y < interieur.Top) --n.Y;
  else if (p.Y >= interieur.Bottom) ++n.Y;
  n.X = std::clamp(n.X, FFixedCols, std::max(FFixedCols, max.X));
  n.Y = std::clamp(n.Y, FFixedRows, std::max(FFixedRows, max.Y));
  if (!(n == FTopLeft)) MoveTopLeft(n.X, n.Y);
}
