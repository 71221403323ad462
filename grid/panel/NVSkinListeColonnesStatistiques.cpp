/*
 * Gives the statistics access to a grid: its displayed columns, sort names, cell names, level
 * names and cell contents, and shows results back on it. Cells are gathered column by column into
 * storage held by the column itself, so a later request reuses them. Whatever depends on the panel
 * goes through the grid's parent, and each such method copes with a grid that has none.
 * Highlighting and cell frames act directly on the grid's display.
 */
#include "grid/panel/NVSkinListeColonnesStatistiques.h"

#include "grid/columns/InfoColonne.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "platform/core/Format.h"

namespace {

NV_RESOURCESTRING(SNomNiveauStatistiques, u"Niveau %d");

// Growing 10, 10, 20, 20 by 1 gives 9, 9, 21, 21.
forms::TRect GrandirRect(const forms::TRect& R, int d) {
  return forms::TRect{R.Left - d, R.Top - d, R.Right + d, R.Bottom + d};
}

}  // namespace

TGenStatsObjectListe::TGenStatsObjectListe(TNorvaneListe* AListe) : FListe(AListe) {}

// Null when there is no grid or when its parent is not a list panel; callers must test it.
TNVCustomSkinListe* TGenStatsObjectListe::Panneau() const {
  return FListe ? dynamic_cast<TNVCustomSkinListe*>(FListe->ListeParente()) : nullptr;
}

// The result says that the column is displayed, not that cells were gathered: a shown column
// without statistics storage also returns true.
bool TGenStatsObjectListe::ChargerColonne(TAbstractInfoColonneBase* AColonne) {
  if (!FListe || !AColonne) return false;
  const int32_t col = FListe->ColonnesAffichees().IndexOf(AColonne);
  if (col < 0) return false;
  auto* colonne = dynamic_cast<TAbstractInfoColonne*>(AColonne);
  if (!colonne || !colonne->StatInfosCell()) return true;
  std::vector<TypeInfosCell>& cellules = *colonne->StatInfosCell();
  // A column already gathered is left as it is.
  if (!cellules.empty()) return true;
  FListe->CollecterInfosColonne(col, iceStat);
  const std::vector<TypeInfosCell>& collectees = FListe->InfosCellColonne();
  // Only the data rows: the title rows hold no value.
  for (size_t r = static_cast<size_t>(std::max(0, FListe->FixedRows())); r < collectees.size(); ++r) {
    cellules.push_back(collectees[r]);
    // Each cell at its place: the statistics match a label cell to a value cell by its row.
    const int32_t ligne = static_cast<int32_t>(r);
    cellules.back().DefaultsProps(FListe->CellRect(col, ligne, false), forms::TPoint{col, ligne});
  }
  colonne->FStatTypeCell = FListe->GenreDominant();
  return true;
}

void TGenStatsObjectListe::GetColonnes(std::vector<TAbstractInfoColonneBase*>& AColonnes, String& ANomColonneTri1,
                                       String& ANomColonneTri2) {
  AColonnes.clear();
  ANomColonneTri1.clear();
  ANomColonneTri2.clear();
  if (!FListe) return;
  for (int32_t i = 0; i < FListe->ColonnesAffichees().Count(); ++i) AColonnes.push_back(FListe->ColonnesAffichees()[i]);
  if (TNVCustomSkinListe* panneau = Panneau()) {
    ANomColonneTri1 = panneau->GetNomColonneTri(1);
    ANomColonneTri2 = panneau->GetNomColonneTri(2);
  }
}

String TGenStatsObjectListe::NomCellule(const forms::TPoint& APos) {
  // The names the panel's headers show.
  if (!FListe) return String();
  return TNVCustomSkinListe::NomCelluleListe(*FListe, TListCoord{APos.X, APos.Y});
}

TAbstractInfoColonneBase* TGenStatsObjectListe::GetColonne(int32_t AIndex) {
  return FListe ? FListe->GetColonne(AIndex) : nullptr;
}

void TGenStatsObjectListe::GetNomsNiveaux(std::vector<String>& ANoms) {
  // The level names are taken from the panel only if it has its vertical scroll bar.
  if (TNVCustomSkinListe* panneau = Panneau(); panneau && panneau->AscenseurV()) {
    ANoms = panneau->NomsNiveauxListe();
    return;
  }
  // A grid without its panel has no level buttons: the default names.
  ANoms.clear();
  // Gives "Niveau 1" to "Niveau 9".
  for (int32_t i = 0; i < 9; ++i) ANoms.push_back(Format(LoadResString(SNomNiveauStatistiques), {i + 1}));
}

void TGenStatsObjectListe::MarquerColonnes(TAbstractInfoColonneBase* AColonne,
                                           TAbstractInfoColonneBase* AColonneSurlignee) {
  if (!FListe) return;
  for (int32_t i = 0; i < FListe->ColonnesAffichees().Count(); ++i)
    FListe->ColonnesAffichees()[i]->SetHighlighted(false);
  // The displayed columns were all cleared just before, so a single one stands out. A null
  // argument simply removes the highlight.
  if (AColonneSurlignee) AColonneSurlignee->SetHighlighted(true);
  // A column already selected is not selected again, which leaves the present selection alone.
  if (AColonne && !AColonne->Selected) {
    const int32_t col = FListe->ColonnesAffichees().IndexOf(AColonne);
    if (col >= 0) FListe->SelectionnerColonneUnique(col);
  }
  FListe->Invalidate();
}

void TGenStatsObjectListe::CadrerCellule(forms::TCanvas& ACanvas, const forms::TRect& ARect,
                                         forms::TColor ACouleurCadre) {
  const forms::TRect A = GrandirRect(ARect, 1);
  // V runs from the top of the canvas down to the cell and H from its left edge. For a cell at
  // 100, 40, 160, 60, A is 99, 39, 161, 61, V starts at 99, 0 and H at 0, 39.
  forms::TRect V = A;
  V.Top = 0;
  forms::TRect H = A;
  H.Left = 0;
  auto cadre = [&ACanvas](const forms::TRect& R, forms::TColor couleur) {
    ACanvas.Brush().Color = couleur;
    ACanvas.FrameRect(R);
  };
  cadre(V, ACouleurCadre);
  cadre(H, ACouleurCadre);
  cadre(GrandirRect(V, 1), forms::clWhite);
  cadre(GrandirRect(H, 1), forms::clWhite);
  // The frames around the cell come last, so that they cover the lines of the two bands where they
  // cross.
  cadre(A, forms::clWhite);
  cadre(GrandirRect(A, 1), ACouleurCadre);
  cadre(GrandirRect(A, 2), ACouleurCadre);
  cadre(GrandirRect(A, 3), forms::clWhite);
}

void TGenStatsObjectListe::MontrerCellules(const std::vector<forms::TPoint>& ACellules) {
  if (!FListe) return;
  // Repainting first wipes the frames of an earlier call; done later, it would erase the new ones.
  FListe->Repaint();
  bool premiere = true;
  for (const forms::TPoint& p : ACellules) {
    // Only the first cell is scrolled to, and before any rectangle is computed, since scrolling
    // moves the cells.
    if (premiere) FListe->ScrollToCell(TListCoord{p.X, p.Y});
    premiere = false;
    if (forms::TCanvas* canvas = FListe->GetCanvasCourant())
      CadrerCellule(*canvas, FListe->CellRect(p.X, p.Y, false), FListe->CouleurCadre());
  }
  FListe->MontrerTamponStatistiques();
}
