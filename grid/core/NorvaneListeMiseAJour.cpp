// Update batches and the drawn controls hosted in the grid's cells.
//
// Batches nest: a caller that opens a batch around code that opens and
// closes its own keeps its batch open until its own close, and the close of
// the outermost batch applies what waited (column widths, then row heights,
// then the column structure) and invalidates the grid once. A close without
// an open batch changes nothing.
#include <algorithm>

#include "drawing/drawncontrols/NVDrawControls.h"
#include "drawing/painting/NVDpiScaling.h"
#include "grid/core/NorvaneListe.h"

using namespace forms;

bool TNorvaneListe::BeginUpdate() {
  if (FNiveauMiseAJour++ > 0) return false;
  FMajEnAttente = 0;
  return true;
}

void TNorvaneListe::EndUpdate() {
  if (FNiveauMiseAJour == 0) {
    FMajEnAttente = 0;
    return;
  }
  if (--FNiveauMiseAJour > 0 || FApplicationMisesAJour) return;
  AppliquerMisesAJour();
}

void TNorvaneListe::InvaliderHorsMiseAJour() {
  if (!EnMiseAJour()) Invalidate();
}

void TNorvaneListe::AppliquerMisesAJour() {
  // The batch stays open while it is applied: what the application changes again (the structure
  // sets the widths) joins this pass instead of opening another.
  FApplicationMisesAJour = true;
  ++FNiveauMiseAJour;
  try {
    // Three passes at most: widths set by the structure are synchronised in the next.
    for (int passe = 0; passe < 3 && FMajEnAttente != 0; ++passe) {
      const uint8_t attente = FMajEnAttente;
      FMajEnAttente = 0;
      if (attente & kMajLargeurs) AppliquerLargeursColonnes();
      if (attente & kMajHauteurs) RowHeightsChanged();
      if (attente & kMajStructure) {
        ActualiserColonnes();
        if (!FDestruction) MoveTopLeft(FFixedCols, FFixedRows);
      }
    }
  } catch (...) {
    FApplicationMisesAJour = false;
    --FNiveauMiseAJour;
    FMajEnAttente = 0;
    throw;
  }
  FApplicationMisesAJour = false;
  --FNiveauMiseAJour;
  FMajEnAttente = 0;
  Invalidate();
}

// ---- Drawn controls

void TNorvaneListe::EnregistrerDrawControl(TDrawControl* controle) {
  if (!controle || std::find(FDrawControls.begin(), FDrawControls.end(), controle) != FDrawControls.end()) return;
  controle->OnGetScale = TDrawControl::TGetScaleEvent(this, &TNorvaneListe::EchelleDrawControl);
  FDrawControls.push_back(controle);
}

namespace {

// The side of a glyph of the smallest ratio: the picture size of a cell less a margin of 5 (at 96 PPI) on
// each side.
int TailleGlyphePetitPlacement(const TNorvaneListe& grille) {
  const int tailleImage = grille.Echelle(std::min(22, grille.DefaultRowHeight()) - 2);
  return tailleImage - 2 * ScaleByPPI(5, grille.CurrentPPI());
}

// The side of a glyph of the largest ratio (a margin of 1 at 96 PPI).
int TailleGlypheGrandPlacement(const TNorvaneListe& grille) {
  const int tailleImage = grille.Echelle(std::min(22, grille.DefaultRowHeight()) - 2);
  return tailleImage - 2 * ScaleByPPI(1, grille.CurrentPPI());
}

}  // namespace

TRect TNorvaneListe::PlacerDrawControl(TDrawControl* controle, const TRect& cellule, TTextAlign alignement,
                                       bool avecMarge, TVerticalAlignment alignementVertical) {
  const int margeTexte = Echelle(4);
  const int marge = avecMarge ? margeTexte : (controle->GetWithMargin() ? margeTexte / 2 : 0);
  const int petit = TailleGlyphePetitPlacement(*this);
  if (controle->GetActualWidth() < petit) controle->SetWidth(petit);
  if (controle->GetActualHeight() < petit) controle->SetHeight(petit);

  int largeur = cellule.Width() - 2 * marge;
  const int automatique = controle->AutoWidth();
  largeur = std::min(largeur, automatique > 0 ? automatique : controle->GetActualWidth());
  int x = cellule.Left + marge;
  if (alignement == taRightJustify)
    x = cellule.Right - largeur - marge;
  else if (alignement == taCenter)
    x = cellule.Left + (cellule.Width() - largeur) / 2;

  const int hauteur = std::min(TailleGlypheGrandPlacement(*this), controle->GetActualHeight());
  const int margeV = controle->GetWithMargin() ? margeTexte / 2 : 0;
  int y = cellule.Top + margeV;
  if (alignementVertical == taAlignBottom)
    y = cellule.Bottom - hauteur - margeV;
  else if (alignementVertical == taVerticalCenter)
    y = cellule.Top + (cellule.Height() - hauteur) / 2;

  const TRect rect{x, y, x + largeur, y + hauteur};
  controle->SetVisible(true);
  controle->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
  return rect;
}

TDrawControl* TNorvaneListe::DrawControlEn(const TPoint& point, bool inactifsAussi) {
  for (TDrawControl* controle : FDrawControls) {
    if (controle->Owner() != this || !controle->GetVisible()) continue;
    if (!controle->GetEnabled() && !inactifsAussi) continue;
    if (controle->GetBoundsRect().Contains(point)) return controle;
  }
  return nullptr;
}
