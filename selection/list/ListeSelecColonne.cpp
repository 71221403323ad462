// What the selection list does for its grid columns while they paint and
// edit: the editable test of a cell, the merged rectangles, the fixed bottom
// rows, the hint zones of pictures and glyphs, and the first form of the
// cell edits the columns run (the content's own edit).
#include <algorithm>
#include <span>

#include "drawing/drawncontrols/NVDrawControls.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "grid/core/ControlesCellules.h"
#include "grid/core/InterfaceurListe.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"

using forms::TRect;

// Answers the grid's per-cell questions by going back and forth between two column numberings: the
// content's, used in the stored lists and in most parameters, and the grid's, needed for widths
// and cell rectangles. DefinirColonnesEditables stores the lists that EstCelluleEditable and
// DerniereColonneLigneCreation read later. The merge code measures outward from the cell being
// painted, while the title rectangle is a union of grid cells. The edit entry points return a
// failure value while no content is set, then find the cell's visible rectangle and pass it to a
// fuller overload.
bool TListeSelec::EstActive() const { return ControleEtParentsActifs(FGrille); }

// The tests run from the list as a whole down to the cell, so the content is asked about a lock
// only for a column already listed as editable. Either of the two edit options is enough.
bool TListeSelec::EstCelluleEditable(int32_t AColonne, int32_t ALigne) {
  if (!FContenu || !EstActive() || FOptions.Contains(cSelecLectureSeule)) return false;
  if (!FOptions.Contains(cSelecEditableDoubleClic) && !FOptions.Contains(cSelecEditableCrayon)) return false;
  if (std::find(FColonnesEditables.begin(), FColonnesEditables.end(), AColonne) == FColonnesEditables.end())
    return false;
  return !FContenu->EstCelluleVerrouillee(this, AColonne, ALigne);
}

void TListeSelec::DefinirColonnesEditables(const std::vector<int32_t>& AEditables,
                                           const std::vector<int32_t>& ALigneCreation) {
  FColonnesEditables = AEditables;
  FColonnesLigneCreation = ALigneCreation;
  // Columns of the creation row get the flag too, although EstCelluleEditable looks only in
  // FColonnesEditables. A column without list information is skipped.
  for (const std::vector<int32_t>* liste : {&AEditables, &ALigneCreation})
    for (int32_t colonne : *liste)
      if (TInfoColonneListeSelec* c = ColonneListe(colonne)) c->SetEditable(true);
}

// ARect comes in as the cell's own rectangle and leaves as the merged one, and AColonne becomes
// the first content column of the merge, so each cell of a merge leads to the same area and
// content. A whole-row merge wins over a column group; the row merge is then applied
// independently, so both directions can combine.
void TListeSelec::AppliquerFusions(const TypeOptionsAffichageCellule& AOptions, int32_t ALigne, TRect& ARect,
                                   int32_t& AColonne, bool ALigneBas) {
  if (FColonnesAffichees.empty()) return;
  const int32_t decalage = ALigneBas ? 1 : 0;
  if (AOptions.FusionLigneEntiere) {
    // The whole row, from the first displayed content column.
    const int32_t premiere = ColonneContenuVersColonneListe(FColonnesAffichees.front());
    const int32_t derniere = ColonneContenuVersColonneListe(FColonnesAffichees.back());
    const int32_t propre = ColonneContenuVersColonneListe(AColonne);
    int32_t gauche = ARect.Left, droite = ARect.Right;
    // Neighbours' widths are added up from the cell outward, each with one grid line. With widths
    // 50, 80, 60 and a line of 1, a middle cell spanning 51 to 131 grows to 0 and 192.
    for (int32_t c = propre - 1; c >= premiere; --c) gauche -= FGrille->GetColWidths(c) + LargeurLigne();
    for (int32_t c = propre + 1; c <= derniere; ++c) droite += FGrille->GetColWidths(c) + LargeurLigne();
    ARect.Left = gauche + decalage;
    ARect.Right = droite + decalage;
    AColonne = FColonnesAffichees.front();
  } else if (!AOptions.ColsContenuAFusionner.empty()) {
    // The group of columns that holds the cell, when the cell's column belongs to it.
    std::vector<int32_t> rangs;
    for (int32_t colonne : AOptions.ColsContenuAFusionner)
      if (EstColonneAffichee(colonne)) rangs.push_back(ColonneContenuVersColonneListe(colonne));
    // Sorting makes front and back the bounds of the group. Columns between them are covered even
    // when not listed: ranks 2 and 5 span 2 to 5, but a cell at rank 3 is not widened itself.
    std::sort(rangs.begin(), rangs.end());
    const int32_t propre = ColonneContenuVersColonneListe(AColonne);
    if (!rangs.empty() && std::find(rangs.begin(), rangs.end(), propre) != rangs.end()) {
      int32_t gauche = ARect.Left, droite = ARect.Right;
      for (int32_t c = propre - 1; c >= rangs.front(); --c) gauche -= FGrille->GetColWidths(c) + LargeurLigne();
      for (int32_t c = propre + 1; c <= rangs.back(); ++c) droite += FGrille->GetColWidths(c) + LargeurLigne();
      ARect.Left = gauche + decalage;
      ARect.Right = droite + decalage;
      AColonne = ColonneContenuDeColonneListe(rangs.front());
    }
  }
  // Equal bounds mean no row merge. ALigne does not count the fixed rows, hence the offset when
  // heights are read.
  const auto [premiere, derniere] = AOptions.RowsViewAFusionner;
  if (!ALigneBas && premiere != derniere && ALigne >= premiere && ALigne <= derniere) {
    int32_t haut = ARect.Top, bas = ARect.Bottom;
    const int32_t fixes = FGrille->FixedRows();
    for (int32_t l = ALigne - 1; l >= premiere; --l) haut -= FGrille->GetRowHeights(l + fixes) + LargeurLigne();
    for (int32_t l = ALigne + 1; l <= derniere; ++l) bas += FGrille->GetRowHeights(l + fixes) + LargeurLigne();
    ARect.Top = haut;
    ARect.Bottom = bas;
  }
}

// Measuring the two end rows is enough, as the union takes in whatever lies between. The result
// stays empty when no listed column yields a cell rectangle.
TRect TListeSelec::RectTitreFusionne(const std::vector<int32_t>& AColonnes, int32_t AHaut, int32_t ABas) {
  TRect r{};
  bool premier = true;
  // The creation row is a fixed row but not a title. With 3 fixed rows including it, titres is 2,
  // so ligne -2 reads grid row 0 and -1 reads row 1.
  const int32_t titres = FGrille->FixedRows() - (FOptions.Contains(cSelecAvecLigneNouveau) ? 1 : 0);
  for (int32_t colonne : AColonnes) {
    if (!EstColonneAffichee(colonne)) continue;
    const int32_t c = ColonneContenuVersColonneListe(colonne);
    for (int32_t ligne : {AHaut, ABas}) {
      const TRect cellule = FGrille->CellRect(c, ligne + titres, false);
      if (cellule.IsEmpty()) continue;
      if (premier) {
        r = cellule;
        premier = false;
      } else {
        r.Left = std::min(r.Left, cellule.Left);
        r.Top = std::min(r.Top, cellule.Top);
        r.Right = std::max(r.Right, cellule.Right);
        r.Bottom = std::max(r.Bottom, cellule.Bottom);
      }
    }
  }
  return r;
}

void TListeSelec::DefinirLignesBas(int32_t ANombre, const std::vector<int32_t>& AColonnesDebut) {
  // A negative count is stored as 0, and the grid receives that bounded value.
  FNbLignesTotaux = std::max(0, ANombre);
  FColonnesDebutTotaux.Assign(std::span<const int32_t>(AColonnesDebut.data(), AColonnesDebut.size()));
  FListeChoix->SetNombreLignesBas(FNbLignesTotaux);
  FListeChoix->SetNombreColonnesTitreBas(GetColonneDebutTotaux());
}

// One zone is kept per key pair and reused, its hint rewritten only when the text differs. A null
// result is not stored, so a later call tries again.
TDrawControl* TListeSelec::ZoneHint(int32_t ACle1, int32_t ACle2, const String& AHint) {
  const auto cle = std::make_pair(ACle1, ACle2);
  auto it = FZonesHint.find(cle);
  if (it != FZonesHint.end()) {
    if (it->second->GetHint() != AHint) it->second->SetHint(AHint);
    return it->second;
  }
  RefPtr<IDrawControlManager> fabrique = FGrille->DrawControlManager();
  if (!fabrique) return nullptr;
  // The space keeps names distinct: keys 1, 12 and 11, 2 would otherwise both read 112. The empty
  // delegate gives the zone no click action.
  TDrawControl* zone =
      fabrique->CreerZoneClic(IntToStr(ACle1) + u" " + IntToStr(ACle2), AHint, TDelegate<void(TObject*)>{}, dckInnerCells);
  if (zone) FZonesHint[cle] = zone;
  return zone;
}

// The grid's edit loop ends the owner's bracket (ListeChoixSurTerminerEdition).
int32_t TListeSelec::EditerCellule(int32_t AColonne, int32_t& ALigne) {
  if (!FContenu) return 0;
  const TRect rect = GetRectCelluleVisible(AColonne, ALigne);
  // This overload takes the row before the column, the reverse of the calling one.
  return EditerCellule(ALigne, AColonne, rect, false) ? 1 : 0;
}

bool TListeSelec::EditerCelluleCreation(int32_t AColonne) {
  if (!FContenu) return false;
  // The creation row is addressed as row -1.
  const TRect rect = GetRectCelluleVisible(AColonne, -1);
  return EditerLigneCreation(AColonne, rect, false);
}

// Returns the last entry in the order given, not the highest number: {4, 2} gives 2.
int32_t TListeSelec::DerniereColonneLigneCreation() const {
  return FColonnesLigneCreation.empty() ? -1 : FColonnesLigneCreation.back();
}

void TListeSelec::SignalerSelection() {
  // In pure edit mode the container is not told of selection changes.
  if (FContainer && !FOptions.Contains(cSelecEditionPure)) FContainer->SurChangementSelection(this);
}

void TListeSelec::AdapterHauteurLigne(int32_t ALigne) { AdapterHauteurLigne(ALigne, false, true); }
