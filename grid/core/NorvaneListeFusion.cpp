// Merged cells: a cell whose information asks for several columns covers
// them, the cells it covers are neither painted nor hit on their own. Spans
// belong to lists bound to a data contract; a recording canvas (copy,
// export) still gets every column's own cell.
#include <algorithm>

#include "grid/core/NorvaneListe.h"

using forms::TRect;

int TNorvaneListe::NombreColonnesFusion(const TListCoord& ACellule) {
  TypeInfoCumul cumul;
  TypeInfosCell infos;
  // A grouping row above the deepest level, or a cell only repeating the indentation, spans as
  // the grouping says; every other cell as its own information says.
  if (LireInfosCumul(ACellule.X, ACellule.Y, cumul, infos) &&
      (cumul.FLevel < cumul.FLevelMax || cumul.FCelluleCumul == ccRepetition))
    return infos.ColSpan;
  TypeInfosCell propres;
  if (InfosCellule(ACellule, propres)) return propres.ColSpan;
  return 0;
}

bool TNorvaneListe::ChercherFusion(const TListCoord& ACellule, TypeFusionCellule& ASpan, bool ADepuisDebutZone) {
  if (FCanvasExport) {
    ASpan = TypeFusionCellule{ACellule.X, ACellule.X, 1, false, TRect{}};
    return false;
  }
  return ChercherFusionColonnes(ACellule, ASpan, ADepuisDebutZone);
}

bool TNorvaneListe::ChercherFusionColonnes(const TListCoord& ACellule, TypeFusionCellule& ASpan,
                                           bool ADepuisDebutZone) {
  ASpan = TypeFusionCellule{ACellule.X, ACellule.X, 1, false, TRect{}};
  if (!FInterfaceur || ACellule.X < 0 || ACellule.X >= FColCount || ACellule.Y < FFixedRows ||
      ACellule.Y >= FRowCount)
    return false;
  const bool fixe = ACellule.X < FFixedCols;
  const int fin = ACellule.X;
  int debut = ACellule.X;
  if (ADepuisDebutZone) debut = fixe ? 0 : FFixedCols;
  for (int b = debut; b <= fin;) {
    const int e = NombreColonnesFusion(TListCoord{b, ACellule.Y});
    // 0 and 1 both mean a cell of its own.
    if (e > 1 && b + e - 1 >= ACellule.X) {
      int f = b + e - 1;
      bool coupee = false;
      if (f > FColCount - 1) {
        f = FColCount - 1;
        coupee = true;
      }
      // A fixed cell never reaches into the scrolling columns.
      if (fixe && f > FFixedCols - 1) {
        f = FFixedCols - 1;
        coupee = true;
      }
      TListDrawInfo info;
      CalcDrawInfo(info);
      // A span scrolled partly out of view starts at the edge of the scrolling area.
      TRect r;
      r.Left = (b >= FFixedCols && b < LeftCol()) ? info.FixedBoundaryX : PositionColonne(b, info, false);
      r.Right = PositionColonne(f, info, false) + GetColWidths(f);
      r.Top = PositionLigne(ACellule.Y, info, false);
      r.Bottom = r.Top + GetRowHeights(ACellule.Y);
      ASpan = TypeFusionCellule{b, f, e, coupee, r};
      return true;
    }
    b += std::max(1, e);
  }
  return false;
}

TRect TNorvaneListe::RectCelluleFusion(int ACol, int ARow, bool AVisible) {
  TRect r = CellRect(ACol, ARow, AVisible);
  TypeFusionCellule span;
  if (!ChercherFusion(TListCoord{ACol, ARow}, span, true)) return r;
  r.Left = span.Rect.Left;
  r.Right = span.Rect.Right;
  if (AVisible) {
    TListDrawInfo info;
    CalcDrawInfo(info);
    r.Right = std::min(r.Right, info.GridExtentX);
  }
  return r;
}

TListCoord TNorvaneListe::CelluleMaitre(const TListCoord& ACellule) {
  TypeFusionCellule span;
  if (ChercherFusion(ACellule, span, true)) return TListCoord{span.Premiere, ACellule.Y};
  return ACellule;
}
