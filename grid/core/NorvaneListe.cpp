/*
 * Lays out a grid control and keeps its column widths, row heights, fixed rows and columns, zoom
 * level and density consistent. A TListDrawInfo is computed afresh from the sizes, the fixed
 * counts and the scroll position, and hit testing, cell rectangles and scroll limits all read from
 * it. Sizes come from arrays that stay empty while every entry has the default, so the layout
 * reads them through GetColWidths and GetRowHeights. The size setters store the value first, then
 * either mark it in FMajEnAttente during a batch update or apply it at once. Zoomed row heights
 * derive from heights saved at level 1, so code that changes heights or the row count returns to
 * that level first.
 */
#include "grid/core/NorvaneListe.h"

#include <algorithm>
#include <cmath>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/drawncontrols/NVDrawControls.h"
#include "drawing/html/NVHTMLDocument.h"
#include "grid/core/PeintreCellulesGrille.h"
#include "drawing/painting/NVDpiScaling.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/Canvas.h"

using namespace forms;

namespace {

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int ArrondiListe(double v) { return static_cast<int>(std::lround(v)); }

// Scales by m/d in double, so the product v * m cannot overflow an int. 17 scaled by 120/96 is
// 21.25 and gives 21; a zero divisor leaves the value unchanged.
int MulDivListe(int v, int m, int d) {
  if (d == 0) return v;
  return static_cast<int>(std::lround(static_cast<double>(v) * m / d));
}

}  // namespace

TNorvaneListe::TNorvaneListe(TComponent* owner, IListeParente* parente)
    : TCustomControl(owner), FParente(parente), FBitmap(std::make_unique<TBitmap>(0, 0, pf32bit)) {
  InitListFont(&Font());
  AppliquerCouleursParDefaut();
  SetTabStop(true);
  SetBounds(Left(), Top(), FColCount * FDefaultColWidth, FRowCount * FDefaultRowHeight);
  // The character is measured from a copy of Font(), so this must follow InitListFont.
  MesurerCaractere();
  Initialize();
}

TNorvaneListe::~TNorvaneListe() {
  FDestruction = true;
  DetacherSelection();
  Destroying();
  // KillTimer needs the window, so the timers stop before DestroyHandle. The loop relies on
  // consecutive identifiers: a new timer must lie between these two bounds to be stopped here.
  if (HandleAllocated())
    for (UINT_PTR id = kTimerSurvol; id <= kTimerToastCopie; ++id)
      if (TimerActif(id)) KillTimer(Handle(), id);
  FTimersActifs = 0;
  DestroyHandle();
  std::vector<TDrawControl*> controles;
  // The list is emptied into a local one before the controls are freed, so code reached from Free
  // that touches FDrawControls finds it empty and cannot disturb the loop.
  controles.swap(FDrawControls);
  for (TDrawControl* controle : controles) controle->Free();
}

// The background follows the control colour in both modes, while title and frame colours take
// different shades of the same set in dark mode. These fields are only the fallback: the getters
// below prefer the colours of the cell painter when there is one.
void TNorvaneListe::AppliquerCouleursParDefaut() {
  const TColor fond = CouleurFondControle();
  SetColor(fond);
  FCouleurFond = fond;
  FFixedColor = fond;
  FCouleurLigne = 0xD8D8D8;
  FCouleurLigneFixe = 0xD8D8D8;
  const TJeuxCouleurs jeu = JeuCouleursStandard(jcOstra);
  const bool sombre = ModeSombreActif();
  FCouleurFondTitre = sombre ? jeu.CouleurSombre : fond;
  FCouleurTexteTitre = sombre ? clWhite : jeu.CouleurFoncee;
  FCouleurCadre = sombre ? jeu.CouleurClaire : jeu.CouleurFoncee;
  FCouleurLigneCreation = CouleurGrisPale();
  FCouleurIconeCreation = jeu.CouleurFoncee;
}

TColor TNorvaneListe::CouleurFondTitre() {
  const IPeintreCellules* peintre = PeintreCellules();
  return peintre ? peintre->CouleurFondTitre() : FCouleurFondTitre;
}

TColor TNorvaneListe::CouleurTexteTitre() {
  const IPeintreCellules* peintre = PeintreCellules();
  return peintre ? peintre->GetCouleurTexteTitre() : FCouleurTexteTitre;
}

TColor TNorvaneListe::CouleurCadre() {
  const IPeintreCellules* peintre = PeintreCellules();
  return peintre ? peintre->GetCouleurAccent() : FCouleurCadre;
}

TColor TNorvaneListe::CouleurIconeCreation() {
  const IPeintreCellules* peintre = PeintreCellules();
  return peintre ? peintre->CouleurCercleCaption() : FCouleurIconeCreation;
}

void TNorvaneListe::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Style |= WS_TABSTOP;
  // A plain assignment, so it replaces whatever class style the base call put there and must come
  // after it. CS_DBLCLKS is what makes Windows send double click messages to the window.
  params.WindowClassStyle = CS_DBLCLKS;
}

// Child controls with a window of their own are not repainted by invalidating this one, so they
// are invalidated separately.
void TNorvaneListe::Invalidate() {
  TCustomControl::Invalidate();
  InvalidateWindowedDescendants();
}

// ---- Own virtual operations

bool TNorvaneListe::SelectCell(int col, int row) { return FParente ? FParente->SelectCell(col, row) : true; }
void TNorvaneListe::TopLeftChanged() {
  if (FParente) FParente->TopLeftChanged();
}
void TNorvaneListe::RowCountChanging() {
  if (FParente) FParente->RowCountChanging();
}
void TNorvaneListe::RowCountChanged() {
  if (FParente) FParente->RowCountChanged();
}
void TNorvaneListe::PreTopLeftChanged(const TListCoord& ancien, const TListCoord& nouveau) {
  if (FParente) FParente->PreTopLeftChanged(ancien, nouveau);
}
bool TNorvaneListe::EditionPossible() {
  return FOstraOptions.Contains(AvecCreation) || FOstraOptions.Contains(AvecModification);
}
void TNorvaneListe::RowHeightsChanged() {
  if (FParente) FParente->RowHeightsChanged();
}

// ---- Layout

void TNorvaneListe::CalcDrawInfo(TListDrawInfo& info) { CalcDrawInfoXY(info, Width(), Height()); }

// Measures the fixed rows and columns, from which the scrolled area starts. A width of 0 means the
// control's current width. It also writes the display rectangles of the fixed columns, so a layout
// computation is not a pure read.
void TNorvaneListe::CalcFixedInfo(TListDrawInfo& info, int w) {
  if (w == 0) w = Width();
  info.VertLineWidth =
      (FOptions.Contains(goFixedVertLine) || FOptions.Contains(goVertLine)) ? FGridLineWidth : 0;
  info.HorzLineWidth =
      (FOptions.Contains(goFixedHorzLine) || FOptions.Contains(goHorzLine)) ? FGridLineWidth : 0;
  info.FixedBoundaryX = 0;
  info.LastVisibleCol = 0;
  for (int c = 0; c < FFixedCols; ++c) {
    const int x = info.FixedBoundaryX;
    info.FixedBoundaryX += GetColWidths(c) + info.VertLineWidth;
    if (info.FixedBoundaryX < w) ++info.LastVisibleCol;
    if (IColonneAffichage* colonne = ColonneAffichage(c)) colonne->RectAffichage() = TRect{x, 0, x + GetColWidths(c), Height()};
  }
  info.FixedBoundaryY = 0;
  for (int r = 0; r < FFixedRows; ++r) {
    const int h = GetRowHeights(r);
    // A row with no height takes no grid line either; otherwise each hidden row would shift the
    // following ones by one line width.
    if (h > 0) info.FixedBoundaryY += h + info.HorzLineWidth;
  }
  info.RightAreaBottom = info.FixedBoundaryY;
  // The limit lies one line width beyond the edge because each column's extent includes its
  // trailing line. With a width of 300 and a line of 1, a column ending at 301 still counts as
  // fully visible.
  info.RightAreaLeft = w + info.VertLineWidth;
}

// Walks the columns and rows from the scroll position until one overruns the given size.
// LastFullVisibleCol and LastFullVisibleRow start at the first scrolled column and row, so they
// hold an index even when that first one does not fit entirely.
void TNorvaneListe::CalcDrawInfoXY(TListDrawInfo& info, int w, int h) {
  info = TListDrawInfo{};
  CalcFixedInfo(info, w);
  info.GridExtentY = h;
  info.GridExtentX = w;
  info.GridBoundaryX = info.FixedBoundaryX;
  info.LastFullVisibleCol = LeftCol();
  info.FullVisBoundaryX = info.FullVisBoundaryY = 0;
  // Display columns out of view keep no rectangle: nothing is drawn for them at an old place.
  for (int c = FFixedCols; c < NombreColonnesAffichage(); ++c) FColonnesAffichage[static_cast<size_t>(c)]->RectAffichage() = TRect{};
  for (int c = LeftCol(); c < FColCount; ++c) {
    const int x = info.GridBoundaryX + GetColWidths(c) + info.VertLineWidth;
    if (IColonneAffichage* colonne = ColonneAffichage(c))
      colonne->RectAffichage() = TRect{info.GridBoundaryX, 0, info.GridBoundaryX + GetColWidths(c), Height()};
    // The first column that overruns ends the walk. It may become LastVisibleCol when part of it
    // shows, but LastFullVisibleCol stays on the column before it.
    if (x > info.RightAreaLeft) {
      if (info.RightAreaLeft - info.GridBoundaryX > info.HorzLineWidth) info.LastVisibleCol = c;
      info.GridBoundaryX = w;
      break;
    }
    info.GridBoundaryX = x;
    info.LastFullVisibleCol = info.LastVisibleCol = c;
    info.FullVisBoundaryX = x;
  }
  info.GridBoundaryY = info.FixedBoundaryY;
  info.LastFullVisibleRow = TopRow();
  for (int r = TopRow(); r < FRowCount; ++r) {
    const int hr = GetRowHeights(r);
    if (hr > 0) info.GridBoundaryY += hr + info.HorzLineWidth;
    // The same tolerance as for columns: the line under the last row may fall outside the height
    // without making that row partial.
    if (info.GridBoundaryY > h + info.HorzLineWidth) {
      info.GridBoundaryY = h;
      break;
    }
    info.LastFullVisibleRow = r;
    info.FullVisBoundaryY = info.GridBoundaryY;
  }
}

// Finds the cell under a point, or {-1, -1} when the point is outside the grid extent or past the
// last column or row. With a fixed column of 50, a line of 1 and scrolled columns of 100, x = 160
// skips the one ending at 152 and returns LeftCol() + 1.
TListCoord TNorvaneListe::CalcCoordFromPoint(int x, int y, const TListDrawInfo& info) {
  const TListCoord aucune{-1, -1};
  if (x < 0 || y < 0 || x > info.GridExtentX || y > info.GridExtentY) return aucune;
  int col = -1;
  {
    int debut = LeftCol(), position = info.FixedBoundaryX;
    int fin = FColCount - 1;
    // A point in the fixed area is searched from index 0 and position 0, since the scroll position
    // does not move those columns.
    if (x < info.FixedBoundaryX) {
      debut = 0;
      position = 0;
      fin = FFixedCols - 1;
    }
    for (int c = debut; c <= fin; ++c) {
      position += GetColWidths(c) + info.VertLineWidth;
      if (x < position) {
        col = c;
        break;
      }
    }
  }
  int row = -1;
  {
    int debut = TopRow(), position = info.FixedBoundaryY;
    int fin = FRowCount - 1;
    if (y < info.FixedBoundaryY) {
      debut = 0;
      position = 0;
      fin = FFixedRows - 1;
    }
    for (int r = debut; r <= fin; ++r) {
      const int h = GetRowHeights(r);
      // A hidden row leaves the position unchanged, so the test below cannot choose it.
      if (h > 0) position += h + info.HorzLineWidth;
      if (y < position) {
        row = r;
        break;
      }
      // Below the bottom edge nothing further can hold the point.
      if (position > info.GridExtentY) break;
    }
  }
  if (col < 0 || row < 0) return aucune;
  return TListCoord{col, row};
}

TListCoord TNorvaneListe::MouseCoord(int x, int y) {
  TListDrawInfo info;
  CalcDrawInfo(info);
  return CalcCoordFromPoint(x, y, info);
}

// Left edge of column n in client pixels. With visible set, 0 also stands for a column starting
// beyond the right edge, and callers test for it; only column 0 truly starts at 0. A scrolled
// column left of LeftCol() gives 0 as well.
int TNorvaneListe::PositionColonne(int n, const TListDrawInfo& info, bool visible) {
  int p = 0;
  if (n < FFixedCols) {
    for (int c = 0; c < n; ++c) p += GetColWidths(c) + info.VertLineWidth;
    return (visible && p > info.RightAreaLeft) ? 0 : p;
  }
  if (n > FColCount - 1)
    p = info.RightAreaLeft;
  else if (n < LeftCol())
    p = 0;
  else
    p = info.FixedBoundaryX;
  for (int c = LeftCol(); c < n; ++c) {
    p += GetColWidths(c) + info.VertLineWidth;
    if (visible && p > info.RightAreaLeft) return 0;
  }
  return p;
}

// Top edge of row n, with the same meaning of 0 as in PositionColonne: the row starts below the
// bottom edge when visible is set, or it is scrolled off above.
int TNorvaneListe::PositionLigne(int n, const TListDrawInfo& info, bool visible) {
  int p = 0;
  if (n < FFixedRows) {
    for (int r = 0; r < n; ++r) {
      const int h = GetRowHeights(r);
      if (h > 0) p += h + info.HorzLineWidth;
    }
    return (visible && p > info.GridExtentY) ? 0 : p;
  }
  p = n >= TopRow() ? info.FixedBoundaryY : 0;
  for (int r = TopRow(); r < n; ++r) {
    const int h = GetRowHeights(r);
    if (h > 0) p += h + info.HorzLineWidth;
    if (visible && p > info.GridExtentY) return 0;
  }
  return p;
}

// Converts a block of cells into pixels. g holds column and row indexes, both ends included, not
// coordinates. s stays empty when the block is inverted, entirely scrolled off, or, with visible
// set, beyond the first partly shown row or column.
void TNorvaneListe::BoxRect(TRect g, TRect& s, bool includeLine, bool visible) {
  s = TRect{};
  if (g.Right < g.Left || g.Bottom < g.Top) return;
  TListDrawInfo info;
  CalcDrawInfo(info);
  if (visible && (g.Left > info.LastFullVisibleCol + 1 || g.Top > info.LastFullVisibleRow + 1)) return;
  // A block starting among the scrolled off columns is cut to begin at LeftCol(). Blocks starting
  // in the fixed columns are left alone, as those stay on screen.
  if (g.Left >= FFixedCols && g.Left < LeftCol()) {
    if (g.Right < LeftCol()) return;
    g.Left = LeftCol();
  }
  if (g.Right > info.LastFullVisibleCol) {
    g.Right = info.LastFullVisibleCol;
    if (g.Right < FColCount - 1) ++g.Right;
    ++g.Right;
    if (PositionColonne(g.Right, info, visible) == 0) --g.Right;
  }
  if (g.Top >= FFixedRows && g.Top < TopRow()) {
    if (g.Bottom < TopRow()) return;
    g.Top = TopRow();
  }
  // Keeps the partly shown row after the last full one. If row 7 is the last full one and the
  // block ends at row 20, the end becomes 8, then returns to 7 when row 8 starts below the bottom
  // edge.
  if (visible && g.Bottom > info.LastFullVisibleRow) {
    g.Bottom = info.LastFullVisibleRow;
    if (g.Bottom < FRowCount - 1) ++g.Bottom;
    if (PositionLigne(g.Bottom, info, visible) == 0) --g.Bottom;
  }
  s.Left = PositionColonne(g.Left, info, visible);
  const int pr = PositionColonne(g.Right, info, visible);
  // A position of 0 means the last column is not displayed, so the first column alone gives the
  // width. When the block ends at column 0, both branches give the same result.
  s.Right = pr != 0 ? pr + GetColWidths(g.Right) : s.Left + GetColWidths(g.Left);
  if (includeLine) s.Right += info.VertLineWidth;
  s.Top = PositionLigne(g.Top, info, visible);
  const int pb = PositionLigne(g.Bottom, info, visible);
  s.Bottom = pb != 0 ? pb + GetRowHeights(g.Bottom) : s.Top + GetRowHeights(g.Top);
  if (includeLine) s.Bottom += info.HorzLineWidth;
  if (visible) {
    s.Bottom = std::min(s.Bottom, info.GridExtentY);
    s.Right = std::min(s.Right, info.GridExtentX);
  }
}

TRect TNorvaneListe::CellRect(int col, int row, bool visible) {
  TRect r;
  BoxRect(TRect{col, row, col, row}, r, false, visible);
  return r;
}

// A cell that is not displayed gives an empty rectangle placed at the client origin, not one of
// zeros: test its width and height, not its coordinates.
TRect TNorvaneListe::CellRectEcran(int col, int row, bool visible) {
  TRect r = CellRect(col, row, visible);
  const TPoint o = ClientOrigin();
  return TRect{r.Left + o.X, r.Top + o.Y, r.Right + o.X, r.Bottom + o.Y};
}

// Finds the furthest useful scroll position by filling the view backwards from coord. With a width
// of 300, a line of 1, a fixed boundary of 51 and columns of 100, the budget goes 299, 198, 97,
// -4: two columns fit, so the last but one becomes the leftmost. A last column too wide to fit is
// kept as the result.
TListCoord TNorvaneListe::CalcMaxTopLeft(const TListCoord& coord, const TListDrawInfo& info) {
  TListCoord resultat = coord;
  if (coord.X >= FFixedCols) {
    int budget = info.GridExtentX - info.VertLineWidth;
    for (int c = coord.X; c >= FFixedCols; --c) {
      budget -= GetColWidths(c) + info.VertLineWidth;
      if (budget < info.FixedBoundaryX) break;
      resultat.X = c;
    }
  }
  if (coord.Y >= FFixedRows) {
    int budget = info.GridExtentY + info.HorzLineWidth;
    for (int r = coord.Y; r >= FFixedRows; --r) {
      const int h = GetRowHeights(r);
      if (h > 0) budget -= h + info.HorzLineWidth;
      if (budget < info.FixedBoundaryY) break;
      resultat.Y = r;
    }
  }
  return resultat;
}

TListCoord TNorvaneListe::MaxTopLeft() {
  TListDrawInfo info;
  CalcDrawInfo(info);
  return CalcMaxTopLeft(TListCoord{FColCount - 1, FRowCount - 1}, info);
}

// The extents are at least 1, so paging still moves when a single row or column fills the view.
// With row 10 on top and row 19 the last full one, the row extent is 10.
TListCoord TNorvaneListe::CalcPageExtents(const TListDrawInfo& info) {
  return TListCoord{std::max(1, info.LastFullVisibleCol - LeftCol()),
                    std::max(1, info.LastFullVisibleRow - TopRow() + 1)};
}

// Includes the column after the last full one, so the width may exceed the control when that
// column is cut by the edge.
int TNorvaneListe::LargeurGrille(const TListDrawInfo& info) {
  int largeur = info.FixedBoundaryX;
  const int fin = std::min(FColCount - 1, info.LastFullVisibleCol + 1);
  for (int c = LeftCol(); c <= fin; ++c) largeur += GetColWidths(c) + info.VertLineWidth;
  return largeur;
}

// Empty arrays stay empty, since that means every size is the default. The cached sum of heights
// depends on the row count and is dropped in both cases.
void TNorvaneListe::RedimensionnerExtents(int anciennesColonnes, int anciennesLignes) {
  (void)anciennesColonnes;
  (void)anciennesLignes;
  if (!FColWidths.empty()) FixerNombreEtendues(FColWidths, FColCount, FDefaultColWidth);
  if (!FRowHeights.empty()) FixerNombreEtendues(FRowHeights, FRowCount, FDefaultRowHeight);
  FSommeHauteurs.Invalider();
}

void TNorvaneListe::ChangeSize(int newColCount, int newRowCount, bool reselectionner) {
  const int ancColonnes = FColCount, ancLignes = FRowCount;
  const bool lignesChangent = newRowCount != ancLignes;
  if (FParente) {
    FParente->RafraichirTableur();
    // Without a data link (none yet) the search closes, keeping its rows when their count stays.
    FParente->RelancerOuFermerRecherche(false, !lignesChangent);
  }
  // Must precede the new count: the heights saved for the zoom belong to the old rows and are put
  // back before the array is resized.
  if (lignesChangent) RetourNiveauZoom1();
  FColCount = newColCount;
  FRowCount = newRowCount;
  if (FFixedCols > newColCount) FFixedCols = newColCount;
  // The parent is told when FRowCount already has its new value but the height array still has its
  // old length; RowCountChanged follows once the array is resized.
  if (lignesChangent) RowCountChanging();
  if (FFixedRows > newRowCount) FFixedRows = newRowCount;
  try {
    RedimensionnerExtents(ancColonnes, ancLignes);
    Invalidate();
    if (lignesChangent) RowCountChanged();
    if (newColCount != ancColonnes && FParente) FParente->ColCountChanged();
    // The rows remembered before the data side changed them are selected again.
    if (reselectionner) RestaurerSelection();
  } catch (...) {
    // A failure puts both counts back and fits the arrays to them again. An EInvalidListOperation
    // raised meanwhile is swallowed so that the first exception is the one rethrown.
    FColCount = ancColonnes;
    FRowCount = ancLignes;
    try {
      RedimensionnerExtents(newColCount, newRowCount);
    } catch (const EInvalidListOperation&) {
    }
    Invalidate();
    throw;
  }
  Invalidate();
}

// The pointers are kept as given and nothing here frees them. CalcDrawInfoXY writes through each
// one from FFixedCols on, so these must be non-null and stay valid while they are in the list.
void TNorvaneListe::SetColonnesAffichage(std::vector<IColonneAffichage*> colonnes) {
  FColonnesAffichage = std::move(colonnes);
  Invalidate();
}

// ---- Dimensions

int TNorvaneListe::NombreLignesTitre() const {
  // The creation row is the last fixed row, below the titles: 3 fixed rows with creation leave 2
  // title rows, at indexes 0 and 1.
  return FOstraOptions.Contains(AvecCreation) ? FFixedRows - 1 : FFixedRows;
}

// Applies the zoom alone, for heights such as FHauteurTitre that ChangeScale already keeps at the
// control's density.
int TNorvaneListe::EchelleZoom(int v) const { return ArrondiListe(v * FRatioHauteur); }
// At the grid's own density: a list on a form of another screen than the main form's keeps its
// margins, pictures and drawn controls in proportion to its rows.
int TNorvaneListe::Echelle(int v) const { return ArrondiListe(ScaleByPPI(v, CurrentPPI()) * FRatioHauteur); }

int TNorvaneListe::GetColWidths(int col) const {
  // Slot 0 of the array holds the number of entries, so the width of column col is in slot col +
  // 1. An index outside the array gives the default width.
  if (!FColWidths.empty() && col >= 0 && col < FColCount && col < FColWidths[0]) return FColWidths[col + 1];
  return FDefaultColWidth;
}

// Title rows in automatic mode take their height from the title settings: a single title row, the
// two rows of a grouped title, or the last title row when sorts are active. Other cases fall
// through to the stored height, then to the default.
int TNorvaneListe::GetRowHeights(int row) const {
  if (row < FFixedRows) {
    const int t = NombreLignesTitre();
    if (row >= 0 && row < t && AutoHauteursTitre()) {
      if (t == 1) return EchelleZoom(FHauteurTitre);
      if (t == 2 && !FGroupes.empty()) return EchelleZoom(row == 0 ? FHauteurTitreGroupe : FHauteurTitre);
      if (FParente && FParente->NombreTris() > 0 && row == t - 1) return EchelleZoom(FHauteurTitre);
    }
  }
  if (!FRowHeights.empty() && row >= 0 && row < FRowCount && row < FRowHeights[0]) return FRowHeights[row + 1];
  return FDefaultRowHeight;
}

// Title heights count as automatic until one differs from the expected value. With a default
// height of 30 the expected value is 22 before scaling, so storing 40 for one title row makes them
// all manual.
bool TNorvaneListe::AutoHauteursTitre() const {
  if (FParente && FParente->HauteursTitreManuelles()) return false;
  if (FRowHeights.empty()) return true;
  const int attendue = Echelle(std::min(22, FDefaultRowHeight));
  const int t = NombreLignesTitre();
  for (int r = 0; r < t; ++r) {
    const int stockee = r < FRowHeights[0] ? FRowHeights[r + 1] : FDefaultRowHeight;
    if (stockee != attendue) return false;
  }
  return true;
}

void TNorvaneListe::SetColWidths(int col, int width) {
  if (col < 0 || col >= FColCount) throw EInvalidListOperation(SIndiceGrilleHorsLimites);
  if (FColWidths.empty()) FixerNombreEtendues(FColWidths, FColCount, FDefaultColWidth);
  // A width under the minimum is raised to it, so a column cannot be hidden by giving it 0 unless
  // the minimum is 0.
  FColWidths[col + 1] = std::max(width, FDefaultMinColWidth);
  if (EnMiseAJour()) {
    FMajEnAttente |= kMajLargeurs;
    return;
  }
  AppliquerLargeursColonnes();
  Invalidate();
}

void TNorvaneListe::SetRowHeights(int row, int height) {
  if (row < 0 || row >= FRowCount) throw EInvalidListOperation(SIndiceGrilleHorsLimites);
  if (FRowHeights.empty()) {
    FixerNombreEtendues(FRowHeights, FRowCount, FDefaultRowHeight);
    FSommeHauteurs.Invalider();
  }
  // Returning to level 1 writes the saved heights back, so it has to come before the new height is
  // stored or it would overwrite it.
  RetourNiveauZoom1();
  // The sum is adjusted from the old height to the new one, so the old value must still be in the
  // array.
  FSommeHauteurs.Changer(FRowHeights[row + 1], height);
  FRowHeights[row + 1] = height;
  if (EnMiseAJour()) {
    FMajEnAttente |= kMajHauteurs;
    return;
  }
  RowHeightsChanged();
  Invalidate();
}

void TNorvaneListe::SetDefaultColWidth(int value) {
  TEtendues().swap(FColWidths);
  FDefaultColWidth = std::max(value, FDefaultMinColWidth);
  if (EnMiseAJour()) {
    FMajEnAttente |= kMajLargeurs;
    return;
  }
  AppliquerLargeursColonnes();
  Invalidate();
}

void TNorvaneListe::SetDefaultRowHeight(int value) {
  // Dropping the individual heights makes every row follow the default again. It also leaves the
  // zoom reset below no rows to restore.
  TEtendues().swap(FRowHeights);
  FSommeHauteurs.Invalider();
  // Done before the assignment, because the reset may put the saved default height back. During a
  // zoom change the level is kept.
  if (!FZoomEnCours) RetourNiveauZoom1();
  FDefaultRowHeight = value;
  if (EnMiseAJour()) {
    FMajEnAttente |= kMajHauteurs;
    return;
  }
  RowHeightsChanged();
  Invalidate();
}

// Raises the widths below the new minimum: with 40, widths of 25 and 90 become 40 and 90. Lowering
// the minimum does not shrink any column.
void TNorvaneListe::SetDefaultMinColWidth(int value) {
  if (value == FDefaultMinColWidth) return;
  if (FColWidths.empty()) FixerNombreEtendues(FColWidths, FColCount, FDefaultColWidth);
  FDefaultMinColWidth = value;
  FDefaultColWidth = std::max(FDefaultColWidth, value);
  for (int i = 1; i <= NombreEtendues(FColWidths); ++i) FColWidths[i] = std::max(FColWidths[i], value);
  Invalidate();
}

void TNorvaneListe::SetColCount(int value) {
  if (value == FColCount) return;
  if (value == 0) FFixedCols = 0;
  if (value < 0) value = 1;
  // With no column at all there is no fixed one either (never a negative count).
  if (FFixedCols >= value) FFixedCols = std::max(0, value - 1);
  ChangeSize(value, FRowCount, true);
}

void TNorvaneListe::SetRowCount(int value) {
  if (value == FRowCount) return;
  // The list keeps at least one row, and unlike columns, all of its rows may be fixed.
  if (value <= 0) value = 1;
  if (value < FFixedRows) FFixedRows = value;
  ChangeSize(FColCount, value, true);
}

void TNorvaneListe::SetFixedCols(int value) {
  if (value == FFixedCols) return;
  FFixedCols = value;
  Initialize();
  Invalidate();
}

void TNorvaneListe::SetFixedRows(int value) {
  if (value == FFixedRows) return;
  FFixedRows = value;
  Initialize();
  Invalidate();
}

void TNorvaneListe::SetGridLineWidth(int value) {
  if (value == FGridLineWidth) return;
  FGridLineWidth = value;
  Invalidate();
}

void TNorvaneListe::SetCouleurLigneCreation(TColor value) {
  if (value == FCouleurLigneCreation) return;
  FCouleurLigneCreation = value;
  Invalidate();
}

void TNorvaneListe::SetOptions(const TListOptions& value) {
  if (value == FOptions) return;
  // Each selection mode keeps its own selection: the one of the mode left is emptied.
  if (value.Contains(goCellSelect) && !FOptions.Contains(goCellSelect)) FEnsembleSelection.Clear();
  if (!value.Contains(goCellSelect) && FOptions.Contains(goCellSelect)) FCellsSelection.clear();
  FOptions = value;
  Invalidate();
}

void TNorvaneListe::SetOstraOptions(const TOstraOptions& value) {
  if (value == FOstraOptions) return;
  TOstraOptions v = value;
  // SansSelection wins over AvecMultiSelec when both are requested.
  if (v.Contains(SansSelection)) v.Exclude(AvecMultiSelec);
  // With creation on and no fixed row, NombreLignesTitre would return -1, which is a further
  // reason to add the row.
  const bool ligneCreation = v.Contains(AvecCreation) && !FOstraOptions.Contains(AvecCreation) && FFixedRows == 0;
  FOstraOptions = v;
  // The creation row is a fixed row: the scrolled rows start below it (a top
  // left still on row 0 would show the creation row again as an empty row).
  if (ligneCreation) SetFixedRows(1);
}

void TNorvaneListe::SetLeftCol(int value) {
  if (value != LeftCol()) MoveTopLeft(value, TopRow());
}

void TNorvaneListe::SetTopRow(int value) {
  if (value != TopRow()) MoveTopLeft(LeftCol(), value);
}

// nombre counts the rows without the fixed ones, and ligne is numbered from 1 among them. With one
// fixed row, ligne 1 scrolls to row 1, the first below it; 0 or less leaves the position as
// ChangeSize left it.
void TNorvaneListe::InitialiserLignes(int nombre, int /*mode*/, int ligne) {
  ChangeSize(FColCount, nombre + FFixedRows, true);
  if (ligne > 0) SetTopRow(ligne + FFixedRows - 1);
}

// Text under two character heights gets one margin in total, taller text gets two. With a
// character of 14 and a margin of 4, a height of 14 gives 18 and a height of 28 gives 36.
// FTailleCaractere must be up to date, so the callers measure it beforehand.
int TNorvaneListe::HauteurAvecMarges(int hauteur) {
  AppliquerPolice();
  const int marge = Echelle(4);
  return hauteur < 2 * FTailleCaractere.cy ? hauteur + marge : hauteur + 2 * marge;
}

int TNorvaneListe::HauteurLigneTexte(int largeur, const String& texte) {
  // Measures at level 1, the level at which stored heights are saved. As a side effect, asking for
  // a text height ends any zoom in progress.
  RetourNiveauZoom1();
  MesurerCaractere();
  TCanvas* canvas = GetCanvasCourant();
  TRect r{0, 0, std::max(0, largeur - 2 * Echelle(4)), 0};
  // DT_CALCRECT draws nothing: it extends the bottom of the rectangle to hold the text wrapped at
  // the given width.
  canvas->DrawText(texte, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  return std::max(FDefaultRowHeight, HauteurAvecMarges(r.Height()));
}

// hauteur is set whatever the result. True means the layout raised no error and every node was
// fully visible. The content goes into the shared document, replacing what the previous user put
// there.
bool TNorvaneListe::MesurerHtml(int largeur, const String& html, int& hauteur) {
  // Laid out as the cells lay it: a row measured before the first paint took the document's own
  // margin and line spacing, 6 pixels more for four lines.
  SetHtmlCommun(html);
  THtmlDocument& document = DocumentHtmlCommun();
  document.PrepareDocument();
  TypeDrawErrors erreurs;
  // The very tall rectangle lets the width alone constrain the layout, so the height used is that
  // of the whole content.
  const TRect utilise = document.Draw(GetCanvasCourant(), TRect{0, 0, std::max(0, largeur - 2 * Echelle(4)), 65535},
                                      TypeDrawOptions{doCalcSize, doForceFontSize, doCompactMode}, erreurs);
  hauteur = std::max(FDefaultRowHeight, HauteurAvecMarges(utilise.Height()));
  if (!(erreurs == TypeDrawErrors{})) return false;
  for (const THtmlContent* noeud : document.FlatChildNodes)
    if (!noeud->FFullyVisible) return false;
  return true;
}

int TNorvaneListe::HauteurLigneHtml(int largeur, const String& html) {
  MesurerCaractere();
  int hauteur = 0;
  MesurerHtml(largeur, html, hauteur);
  return hauteur;
}

// ---- Font and zoom

void TNorvaneListe::AppliquerPolice() {
  TCanvas* c = GetCanvasCourant();
  c->Font() = Font();
  // Level 1 adds nothing to the size; level 3 adds 2.
  c->Font().SetSize(TaillePoliceNiveau(NiveauPoliceListe()) + FNiveauZoom - 1);
  c->Font().SetStyle(TFontStyles{});
}

void TNorvaneListe::AppliquerPoliceTitre() {
  AppliquerPolice();
  GetCanvasCourant()->Font().SetStyle(TFontStyles{fsBold});
}

void TNorvaneListe::MesurerCaractere() {
  AppliquerPolice();
  FTailleCaractere = GetCanvasCourant()->TextExtent(u"0");
}

// Changes the zoom by delta levels, kept within 1 to 6. New heights are computed from those saved
// at level 1, not from the current ones, so rounding errors do not build up over successive steps.
void TNorvaneListe::ChangerTaillePolice(int delta) {
  if (!FZoomAutorise || (FParente && FParente->ExportCSVMultiListes())) return;
  TCanvas* c = GetCanvasCourant();
  auto mesure = [&](int niveau) {
    c->Font() = Font();
    c->Font().SetSize(TaillePoliceNiveau(NiveauPoliceListe()) + niveau - 1);
    return c->TextExtent(u"0");
  };
  if (FNiveauZoom == 1) {
    AppliquerPolice();
    FRatioHauteur = FRatioLargeur = 1.0;
    // Rows below two lines of text with their margins count as single line rows. A character
    // height of 16 and a margin of 4 give a threshold of 40.
    FSeuilZoom = 2 * (ScaleToScreenPPI(4) + c->TextExtent(u"0").cy);
    FHauteursSauveesParLigne = !FRowHeights.empty();
    if (FHauteursSauveesParLigne)
      FHauteursSauvees.assign(FRowHeights.begin() + 1, FRowHeights.end());
    else
      FHauteursSauvees.assign(1, FDefaultRowHeight);
  }
  const int niveau = std::clamp(delta + FNiveauZoom, 1, 6);
  if (niveau == FNiveauZoom) return;
  FNiveauZoom = niveau;
  // While this is set, SetDefaultRowHeight does not return to level 1, so a parent calling it from
  // RowHeightsChanged does not cancel the zoom being applied. Both exits clear it.
  FZoomEnCours = true;
  try {
    const TSize t0 = mesure(1), t1 = mesure(niveau);
    FRatioHauteur = t0.cy > 0 ? static_cast<double>(t1.cy) / t0.cy : 1.0;
    // Wrapped text grows in line height and also in number of lines, so taller rows use the
    // product of both ratios. From a character of 8 by 16 to one of 10 by 20, the ratios are 1.25
    // and 1.5625: with a threshold of 40, a row of 24 becomes 30 and a row of 64 becomes 100.
    FRatioLargeur = t0.cx > 0 ? FRatioHauteur * t1.cx / t0.cx : FRatioHauteur;
    if (FHauteursSauveesParLigne) {
      const int n = std::min<int>(NombreEtendues(FRowHeights), static_cast<int>(FHauteursSauvees.size()));
      for (int i = 0; i < n; ++i) {
        const int s = FHauteursSauvees[i];
        FRowHeights[i + 1] = ArrondiListe(s * (s < FSeuilZoom ? FRatioHauteur : FRatioLargeur));
      }
      FSommeHauteurs.Invalider();
      RowHeightsChanged();
      Invalidate();
    } else {
      FDefaultRowHeight = ArrondiListe(FHauteursSauvees.front() * FRatioHauteur);
    }
  } catch (...) {
    FZoomEnCours = false;
    throw;
  }
  FZoomEnCours = false;
}

void TNorvaneListe::RetourNiveauZoom1() {
  if (FNiveauZoom == 1) return;
  // The level is set before the parent is notified, so a height setter called from
  // RowHeightsChanged finds level 1 and does not restore again.
  FNiveauZoom = 1;
  FRatioHauteur = FRatioLargeur = 1.0;
  if (FHauteursSauveesParLigne) {
    const int n = std::min<int>(NombreEtendues(FRowHeights), static_cast<int>(FHauteursSauvees.size()));
    for (int i = 0; i < n; ++i) FRowHeights[i + 1] = FHauteursSauvees[i];
    FSommeHauteurs.Invalider();
    RowHeightsChanged();
    Invalidate();
  } else if (!FHauteursSauvees.empty()) {
    FDefaultRowHeight = FHauteursSauvees.front();
  }
}

void TNorvaneListe::ChangeScale(int m, int d, bool isDpiChange) {
  TCustomControl::ChangeScale(m, d, isDpiChange);
  MettreAEchelleDrawControls(m, d);
  // One batch: the columns and the panel hear of the new sizes once; closed even when scaling fails.
  BeginUpdate();
  try {
    if (!FOptions.Contains(goRowSizing)) {
      // The saved heights are at the old density, so they are restored before scaling; a later
      // return from zoom would otherwise bring unscaled values back. From 96 to 144, a height of
      // 22 becomes 33.
      RetourNiveauZoom1();
      for (int i = 1; i <= NombreEtendues(FRowHeights); ++i) FRowHeights[i] = MulDivListe(FRowHeights[i], m, d);
      FSommeHauteurs.Invalider();
      FDefaultRowHeight = MulDivListe(FDefaultRowHeight, m, d);
      FHauteurTitre = MulDivListe(FHauteurTitre, m, d);
      FHauteurTitreGroupe = MulDivListe(FHauteurTitreGroupe, m, d);
      FMargeCellule = MulDivListe(FMargeCellule, m, d);
      // The heights were written directly, without the setters, so the pending change has to be
      // marked by hand for the end of the batch.
      FMajEnAttente |= kMajHauteurs;
    }
    // SetColWidths throws for an index outside the columns, hence the limit to the smaller of the
    // two counts. Inside the batch it only stores the width and marks the change.
    if (FOptions.Contains(goColSizing)) {
      // Widths the user may set are measured again at the new density, unless read from saved settings.
      for (int i = 0; i < std::min(FColCount, FColonnesAffichees.Count()); ++i)
        if (!FColonnesAffichees[i]->LargeurLuePersistance())
          SetColWidths(i, FColonnesAffichees[i]->GetLargeurDefaultAuDPI());
    } else {
      for (int i = 1; i <= NombreEtendues(FColWidths); ++i) FColWidths[i] = MulDivListe(FColWidths[i], m, d);
      FDefaultColWidth = MulDivListe(FDefaultColWidth, m, d);
      FMajEnAttente |= kMajLargeurs;
    }
    MesurerCaractere();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}
