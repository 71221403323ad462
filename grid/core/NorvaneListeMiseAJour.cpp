// Update batches and the drawn controls hosted in the grid's cells.
//
// Batches nest: a caller that opens a batch around code that opens and
// closes its own keeps its batch open until its own close, and the close of
// the outermost batch applies what waited (column widths, then row heights,
// then the column structure) and invalidates the grid once. A close without
// an open batch changes nothing.
#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/drawncontrols/NVDrawControls.h"
#include "drawing/painting/NVDpiScaling.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/graphics/Bitmap.h"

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

void TNorvaneListe::EnregistrerDrawControl(TDrawControl* controle, bool surcouche) {
  if (!controle || std::find(FDrawControls.begin(), FDrawControls.end(), controle) != FDrawControls.end()) return;
  controle->OnCanPaint = TDrawControl::TCanPaintEvent(this, &TNorvaneListe::PeutDessinerDrawControl);
  controle->OnCanMove = TDrawControl::TCanPaintEvent(this, &TNorvaneListe::DrawControlAffiche);
  controle->OnAfterPaint = TNotifyEvent(this, &TNorvaneListe::InvaliderDrawControl);
  controle->OnGetScale = TDrawControl::TGetScaleEvent(this, &TNorvaneListe::EchelleDrawControl);
  controle->OnGetFont = TNotifyEvent(this, &TNorvaneListe::PreparerPoliceDrawControl);
  FDrawControls.push_back(controle);
  if (surcouche) FDrawControlsSurcouches.push_back(controle);
}

TypeDrawCtrlKind TNorvaneListe::GenreDrawControl(const TDrawControl* controle) const {
  if (controle && controle->Owner() == this &&
      std::find(FDrawControlsSurcouches.begin(), FDrawControlsSurcouches.end(), controle) !=
          FDrawControlsSurcouches.end())
    return dckInnerCellsOverlay;
  // The panel's: by the image its fixed cells are drawn on.
  if (EstControlePanneau(controle) && OnSurfacesDrawControl)
    for (const TypeDrawCtrlKind genre : {dckFixedBottomCells, dckFixedRightCells}) {
      TCanvas* canvas = nullptr;
      TCanvas* canvasEcran = nullptr;
      TWinControl* proprietaire = nullptr;
      if (OnSurfacesDrawControl(genre, canvas, canvasEcran, proprietaire) && controle->UsesCanvas(canvas)) return genre;
    }
  return dckInnerCells;
}

bool TNorvaneListe::CanevasDrawControl(TypeDrawCtrlKind genre, TCanvas*& canvas, TCanvas*& canvasEcran,
                                       TWinControl*& proprietaire, bool& surcouche) {
  if (genre != dckInnerCells && genre != dckInnerCellsOverlay) return false;
  surcouche = genre == dckInnerCellsOverlay;
  // An overlay is never drawn into the image of the painting: copying that image back takes it away.
  canvas = surcouche ? &Canvas() : &FBitmap->Canvas();
  canvasEcran = &Canvas();
  proprietaire = this;
  return true;
}

bool TNorvaneListe::PeutDessinerDrawControl(TObject* sender) {
  const auto* controle = dynamic_cast<const TDrawControl*>(sender);
  if (!controle || FCanvasExport) return false;
  // The panel's fixed cells draw their controls into their own image.
  if (EstControlePanneau(controle)) return true;
  return controle->Owner() == this && !FPeintureEnCours && !FPeintureSuspendue;
}

bool TNorvaneListe::DrawControlAffiche(TObject* sender) {
  const auto* controle = dynamic_cast<const TDrawControl*>(sender);
  return controle && (controle->Owner() == this || EstControlePanneau(controle));
}

void TNorvaneListe::InvaliderDrawControl(TObject* sender) {
  const auto* controle = dynamic_cast<const TDrawControl*>(sender);
  // An overlay drew itself on the window: restoring the image would take it away again.
  if (controle && controle->Owner() == this && !EstSurcouche(controle)) RestaurerFenetre();
  // The panel shows its fixed cells' image again.
  if (EstControlePanneau(controle)) Parent()->Invalidate();
}

void TNorvaneListe::PreparerPoliceDrawControl(TObject* sender) {
  auto* controle = dynamic_cast<TDrawControl*>(sender);
  if (!controle) return;
  TCanvas* canvasControle = controle->GetDrawCanvas();
  if (!canvasControle) return;
  // Above the bottom of the title rows (the creation row is not one) a control takes the titles' look.
  int basTitres = 0;
  TListDrawInfo info;
  CalcFixedInfo(info, 0);
  for (int r = 0; r < NombreLignesTitre(); ++r)
    if (const int h = GetRowHeights(r); h > 0) basTitres += h + info.HorzLineWidth;
  // Its top only: its bounds would measure an automatic width, which prepares the font again.
  const bool titre = controle->Owner() == this && controle->GetPosition().Y < basTitres;
  if (titre)
    AppliquerPoliceTitre();
  else
    AppliquerPolice();
  const forms::TFont police = GetCanvasCourant()->Font();
  canvasControle->Font() = police;
  canvasControle->Font().SetColor(titre ? CouleurTexteTitre() : CouleurTexte(true));
}

void TNorvaneListe::MasquerDrawControlsCellules() {
  for (auto it = FDrawControls.rbegin(); it != FDrawControls.rend(); ++it)
    if (GenreDrawControl(*it) == dckInnerCells) (*it)->SetVisible(false);
}

void TNorvaneListe::RepeindreDrawControlsCellules() {
  for (TDrawControl* controle : FDrawControls) {
    if (GenreDrawControl(controle) != dckInnerCells || !controle->GetVisible()) continue;
    if (!Enabled()) controle->SetEnabled(false);
    controle->SetHot(false, FTailleCaractere);
  }
}

void TNorvaneListe::RafraichirDrawControlsChauds(const TPoint& point) {
  const TRect client{0, 0, Width(), Height()};
  for (TDrawControl* controle : FDrawControls) {
    if (GenreDrawControl(controle) != dckInnerCellsOverlay || !controle->GetVisible() || !controle->GetEnabled())
      continue;
    const TRect bornes = controle->GetBoundsRect();
    if (!client.Contains(TPoint{bornes.Left, bornes.Top})) continue;
    controle->SetHot(bornes.Contains(point), FTailleCaractere);
  }
}

int TNorvaneListe::HauteurLigneElements() const { return std::min(22, DefaultRowHeight()); }
int TNorvaneListe::TailleImage() const { return Echelle(HauteurLigneElements() - 2); }
int TNorvaneListe::MargeGlyphe(TypeArdelFontRatio ARatio) const {
  static constexpr int kMarges[4] = {1, 3, 4, 5};
  return kMarges[static_cast<int>(ARatio)] * CurrentPPI() / 96;
}
int TNorvaneListe::TailleGlyphe(TypeArdelFontRatio ARatio) const { return TailleImage() - 2 * MargeGlyphe(ARatio); }

TRect TNorvaneListe::PlacerDrawControl(TDrawControl* controle, const TRect& cellule, TTextAlign alignement,
                                       bool avecMarge, TVerticalAlignment alignementVertical) {
  const int margeTexte = Echelle(4);
  const int marge = avecMarge ? margeTexte : (controle->GetWithMargin() ? margeTexte / 2 : 0);
  const int petit = TailleGlyphe(rPetit);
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

  const int hauteur = std::min(TailleGlyphe(rGrand), controle->GetActualHeight());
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
