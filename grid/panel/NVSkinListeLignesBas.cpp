// The fixed rows under the grid of the list panel: they do not scroll
// vertically and follow the grid's columns horizontally (totals, summaries).
// Each column paints its own cells of these rows; the leading columns of each
// row may be merged into one title cell. The rows are painted into a bitmap
// that the panel draws under the grid; the cells' rectangles are kept so that
// the mouse reaches them.
#include <algorithm>
#include <cmath>

#include "drawing/painting/NVDpiScaling.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/graphics/Bitmap.h"

using namespace forms;

namespace {

// Halves go away from zero: 22.5 gives 23.
int ArrondiLignesBas(double AValeur) { return static_cast<int>(std::lround(AValeur)); }

bool RectVideLignesBas(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

}  // namespace

// ---- A bottom row

TNVCustomSkinListe::TypeFixedBottomRow::TypeFixedBottomRow(TNVCustomSkinListe* ASkinListe)
    : FNorvaneListe(ASkinListe->Liste()), FSkinListe(ASkinListe) {}

int TNVCustomSkinListe::TypeFixedBottomRow::RowHeight() const {
  const TNorvaneListe& g = *FNorvaneListe;
  // The default height follows the grid's at each call, so nothing needs updating here when the
  // zoom changes. A height set by hand uses the height ratio below the grid's zoom threshold and
  // the width ratio from it upwards: 30 with a ratio of 1.5 gives 45. Only that height then goes
  // through ScaleToScreenPPI, so SetRowHeight expects an unscaled value.
  if (FDefaultRowHeight) return ArrondiLignesBas(g.DefaultRowHeight() * g.RatioHauteur());
  const double ratio = FRowHeight < g.SeuilZoom() ? g.RatioHauteur() : g.RatioLargeur();
  return ScaleToScreenPPI(ArrondiLignesBas(FRowHeight * ratio));
}

void TNVCustomSkinListe::TypeFixedBottomRow::SetRowHeight(int AValeur) {
  // Once cleared, RowHeight reads FRowHeight, and AppliquerHauteurParDefautLignesBas no longer
  // touches this row.
  FDefaultRowHeight = false;
  FRowHeight = AValeur;
  FSkinListe->Realigner();
}

// ---- The rows of the panel

void TNVCustomSkinListe::SetNombreLignesBas(int ANombre) {
  // A negative count removes all rows. Rows are added and removed at the end, so those that stay
  // keep their height and their address.
  ANombre = std::max(0, ANombre);
  while (static_cast<int>(FLignesBas.size()) < ANombre) FLignesBas.push_back(std::make_unique<TypeFixedBottomRow>(this));
  while (static_cast<int>(FLignesBas.size()) > ANombre) FLignesBas.pop_back();
  ActiverExportCSV();
  // New rows start without cells; this gives them one per column and realigns the panel.
  AjusterCellulesLignesBas();
}

// The row stays owned by FLignesBas: the pointer is valid until SetNombreLignesBas removes that
// row. An index out of range gives null.
TNVCustomSkinListe::TypeFixedBottomRow* TNVCustomSkinListe::LigneBas(int AIndex) const {
  return AIndex >= 0 && AIndex < static_cast<int>(FLignesBas.size()) ? FLignesBas[static_cast<size_t>(AIndex)].get()
                                                                       : nullptr;
}

void TNVCustomSkinListe::SetNombreColonnesTitreBas(int ANombre) {
  FNombreColonnesTitreBas = std::max(0, ANombre);
  Realigner();
}

int TNVCustomSkinListe::HauteurLignesBas() const {
  int somme = 0;
  for (const auto& ligne : FLignesBas) somme += ligne->RowHeight();
  return somme;
}

// Keeps one cell per grid column in each row. It has to follow a change in the number of columns,
// because PeindreLignesBas does not resize the cells and paints no further than they go.
void TNVCustomSkinListe::AjusterCellulesLignesBas() {
  const size_t colonnes = static_cast<size_t>(std::max(0, FListe->ColCount()));
  for (const auto& ligne : FLignesBas) ligne->Cells.resize(colonnes);
  Realigner();
}

void TNVCustomSkinListe::AppliquerHauteurParDefautLignesBas() {
  if (FLignesBas.empty()) return;
  for (const auto& ligne : FLignesBas)
    if (ligne->FDefaultRowHeight) ligne->FRowHeight = FListe->DefaultRowHeight();
  Invalidate();
}

// The drawing of the bitmap, the cell rectangles and the controls placed on these rows share this
// origin, so a change here moves the image and the mouse zones together. Outside spreadsheet mode
// a grid 200 high puts the rows at y 201, and x is 0 with horizontal lines or 1 without.
TPoint TNVCustomSkinListe::OrigineLignesBas() const {
  const TRect g = FListe->BoundsRect();
  if (FModeTableur) return TPoint{g.Left - 1, g.Top + g.Height() + 1};
  const TListOptions& o = FListe->Options();
  const int x = o.Contains(goFixedHorzLine) || o.Contains(goHorzLine) ? 0 : 1;
  return TPoint{x, g.Height() + 1};
}

// ---- Painting into the bitmap

void TNVCustomSkinListe::PeindreLignesBas() {
  if (FLignesBas.empty()) {
    // The bitmap is emptied but not released: drawn controls may hold its canvas, and
    // OrigineControleFixe recognises them by it.
    if (FBitmapLignesBas) FBitmapLignesBas->SetSize(0, 0);
    return;
  }
  if (!FBitmapLignesBas) FBitmapLignesBas = std::make_shared<TBitmap>();
  TListDrawInfo info;
  FListe->CalcDrawInfo(info);
  const int colonnes = FListe->ColCount();
  if (colonnes == 0) return;
  TPeintreCellules* peintre = PeintreCellulesDe(*FListe);
  const int titre = FNombreColonnesTitreBas;
  // True when no value column is on screen: with 3 title columns and column 1 the last visible,
  // the loop never reaches column 3. The last visible column then draws the title in its place.
  const bool partiel = info.LastVisibleCol < titre;
  const int trait = FListe->GridLineWidth();
  int bw = info.GridBoundaryX + trait;
  if (info.LastFullVisibleCol != colonnes - 1) bw += 1;
  bw = std::clamp(bw, 0, 65535);
  FBitmapLignesBas->SetSize(bw, std::clamp(HauteurLignesBas(), 0, 65535));
  TCanvas& c = FBitmapLignesBas->Canvas();
  // The grid paints into the bitmap meanwhile: the columns draw with its current canvas.
  TCanvas* avant = FListe->CanvasExport();
  FListe->SetCanvasExport(&c);
  // Puts back the previous canvas on leaving the method, even if a column's drawing throws;
  // otherwise the grid would go on painting into this bitmap. The previous one is kept, not
  // assumed null, since an export may have set it.
  struct Retour {
    TNorvaneListe* grille;
    TCanvas* canvas;
    ~Retour() { grille->SetCanvasExport(canvas); }
  } retour{FListe, avant};
  FListe->AppliquerPolice();
  // Copied once the grid's font is applied, and set again before each column, so a font changed by
  // one column does not reach the next.
  const TFont police = c.Font();
  const TColor ligneCouleur = FListe->CouleurLigne();

  int y = 0;
  for (size_t i = 0; i < FLignesBas.size(); ++i) {
    TypeFixedBottomRow& ligne = *FLignesBas[i];
    const int hauteur = ligne.RowHeight();
    bool titreEnAttente = titre > 0;
    int x = 0;
    // Old rectangles are cleared first: a column scrolled out of view must not answer the mouse at
    // its former place.
    for (TypeFixedCell& cellule : ligne.Cells) cellule = TypeFixedCell{};
    const int derniere = std::min(info.LastVisibleCol, static_cast<int>(ligne.Cells.size()) - 1);
    for (int j = 0; j <= derniere; ++j) {
      TypeFixedCell& cellule = ligne.Cells[static_cast<size_t>(j)];
      // Without a painter the columns between the fixed ones and the first scrolled one are
      // skipped: with 1 fixed column and LeftCol at 4, these are 1, 2 and 3. A skipped column does
      // not advance x, so the next one closes up against the fixed ones.
      const bool affichee = peintre ? peintre->EstColonneAffichee(info, j)
                                    : !(j >= FListe->FixedCols() && j < FListe->LeftCol()) && j <= info.LastVisibleCol;
      if (!affichee) continue;
      // Neighbouring boxes overlap by one line so that they share their border. At x 0, with a
      // width of 50 and a line of 1, the box ends at 52 and the next starts at 51. The cell's
      // rectangle, taken inside the borders, runs from 1 to 51 and keeps the full 50.
      TRect boite{x, y, x + FListe->GetColWidths(j) + 2 * trait, y + hauteur + trait};
      const int suivante = x + FListe->GetColWidths(j) + trait;
      if (j >= titre || (partiel && j == info.LastVisibleCol)) {
        boite.Right = std::min(boite.Right, bw);
        if (TAbstractInfoColonneBase* colonne = FListe->GetColonne(j)) {
          TListOstraDrawState etat;
          if (titreEnAttente || j < FListe->FixedCols())
            etat = TListOstraDrawState{gdFixed, gdNotEditable};
          else if (!colonne->GetEditable())
            etat = TListOstraDrawState{gdNotEditable};
          const TColor fond = peintre ? peintre->CouleurFondEtat(etat) : FListe->CouleurFond();
          c.Pen().Color = ligneCouleur;
          c.Pen().Width = std::max(1, trait);
          c.Font() = police;
          cellule.Rect = TRect{boite.Left + trait, boite.Top + trait, boite.Right - trait, boite.Bottom - trait};
          if (titreEnAttente) {
            // The title starts at the left of its last column or at 0, whichever is smaller, so it
            // may begin off screen when the grid has scrolled. It ends where the first value cell
            // starts.
            const int gaucheTitre = std::min(0, FListe->CellRect(titre - 1, 0, false).Left);
            const TRect boiteTitre{gaucheTitre, boite.Top, cellule.Rect.Left, boite.Bottom};
            if (boiteTitre.Left > 0) {
              c.Brush().Style = bsSolid;
              c.Brush().Color = FListe->CouleurFond();
              c.FillRect(TRect{0, boite.Top, boiteTitre.Left, boite.Bottom});
            }
            // There is no value cell to show: its rectangle is made empty at the right edge, so
            // the mouse cannot hit it and the shift at the end passes over it.
            if (partiel) {
              cellule.Rect.Left = bw;
              cellule.Rect.Right = bw;
            }
            c.Brush().Style = bsSolid;
            c.Brush().Color = fond;
            c.Rectangle(boiteTitre);
            cellule.TitleRect =
                TRect{boiteTitre.Left + trait, boiteTitre.Top + trait, boiteTitre.Right - trait, boiteTitre.Bottom - trait};
          }
          if (!partiel) {
            c.Brush().Style = bsSolid;
            c.Brush().Color = fond;
            c.Rectangle(boite);
          }
          // With a clear brush, the text the columns write does not paint over the background just
          // laid down.
          c.Brush().Style = bsClear;
          if (titreEnAttente) {
            // The title goes out once per row, before the value of the same column. The column
            // number passed to both calls counts from the first column after the title: with 2
            // title columns, column 5 is told 3.
            colonne->DessinerFixedBottomRowTitre(j - titre, static_cast<int32_t>(i), cellule.TitleRect, etat);
            titreEnAttente = false;
          }
          colonne->DessinerFixedBottomRow(j - titre, static_cast<int32_t>(i), cellule.Rect, etat);
        }
      }
      // Nothing further is seen beyond the grid's right edge; columns after it keep the blank
      // cells set above.
      if (FListe->Width() < suivante) break;
      x = suivante;
    }
    y += hauteur;
  }
  // In the panel's client coordinates from now on.
  const TPoint o = OrigineLignesBas();
  for (const auto& ligne : FLignesBas)
    for (TypeFixedCell& cellule : ligne->Cells) {
      if (!RectVideLignesBas(cellule.Rect)) cellule.Rect = cellule.Rect.Offset(o.X, o.Y);
      if (!RectVideLignesBas(cellule.TitleRect)) cellule.TitleRect = cellule.TitleRect.Offset(o.X, o.Y);
    }
}

// ---- The mouse

TAbstractInfoColonneBase* TNVCustomSkinListe::CelluleLigneBasEnPoint(const TPoint& APoint, TListCoord& ACoord) {
  const int titre = FNombreColonnesTitreBas;
  for (size_t i = 0; i < FLignesBas.size(); ++i) {
    const std::vector<TypeFixedCell>& cellules = FLignesBas[i]->Cells;
    // The title is tried before the cells of its row and answers for the last title column: with 2
    // title columns, X is 1 and the column returned is column 1 of the grid.
    if (static_cast<int>(cellules.size()) > titre && titre > 0 &&
        cellules[static_cast<size_t>(titre)].TitleRect.Contains(APoint)) {
      ACoord = TListCoord{titre - 1, static_cast<int32_t>(i)};
      return FListe->GetColonne(titre - 1);
    }
    for (size_t j = 0; j < cellules.size(); ++j)
      if (cellules[j].Rect.Contains(APoint)) {
        // The coordinate uses the numbering given to the drawing methods, while the column is
        // looked up by its grid index: with 2 title columns, cell 5 gives X 3 and column 5.
        ACoord = TListCoord{static_cast<int32_t>(j) - titre, static_cast<int32_t>(i)};
        return FListe->GetColonne(static_cast<int>(j));
      }
  }
  // Outside the cells the result is null and both coordinates are -1, which overwrites whatever
  // the caller had.
  ACoord = TListCoord{-1, -1};
  return nullptr;
}

void TNVCustomSkinListe::SourisLignesBas(int X, int Y) {
  // Starts from the normal cursor, so leaving the cells drops the one a column had asked for.
  TCursor curseur = FNormalCursor;
  TListCoord coord;
  if (TAbstractInfoColonneBase* colonne = CelluleLigneBasEnPoint(TPoint{X, Y}, coord)) {
    // The column's cursor stays while the mouse remains in its cell.
    FCelluleFixeSurvolee = coord;
    curseur = colonne->GetFixedBottomCursor(X, Y, coord.X, coord.Y);
  } else {
    FCelluleFixeSurvolee = TListCoord{-1, -1};
  }
  SetCursor(curseur);
}

// True means that a cell was hit, whatever its column did with the double click.
bool TNVCustomSkinListe::DoubleClicLignesBas(int X, int Y) {
  TListCoord coord;
  TAbstractInfoColonneBase* colonne = CelluleLigneBasEnPoint(TPoint{X, Y}, coord);
  if (!colonne) return false;
  colonne->DoubleClickFixedBottomRow(coord.X, coord.Y);
  return true;
}

String TNVCustomSkinListe::HintLignesBas(int X, int Y) {
  TListCoord coord;
  TAbstractInfoColonneBase* colonne = CelluleLigneBasEnPoint(TPoint{X, Y}, coord);
  // The column is asked with the row number only, so its hint cannot depend on where in the cell
  // the mouse is.
  return colonne ? colonne->HintFixedBottomRow(coord.Y) : String();
}

// ---- The panel-hosted kinds of drawn controls

bool TNVCustomSkinListe::SurfacesDrawControl(TypeDrawCtrlKind AGenre, TCanvas*& ACanvas, TCanvas*& ACanvasEcran,
                                             TWinControl*& AProprietaire) {
  std::shared_ptr<TBitmap>& bitmap = AGenre == dckFixedBottomCells ? FBitmapLignesBas : FBitmapColonnesDroite;
  // Other kinds are refused before a bitmap is created, and the three outputs stay untouched.
  if (AGenre != dckFixedBottomCells && AGenre != dckFixedRightCells) return false;
  // A control may be placed before the first painting, so the bitmap is created here if needed.
  // PeindreLignesBas then reuses the same object, which keeps the canvas handed out here valid.
  if (!bitmap) bitmap = std::make_shared<TBitmap>();
  ACanvas = &bitmap->Canvas();
  ACanvasEcran = &Canvas();
  AProprietaire = this;
  return true;
}
