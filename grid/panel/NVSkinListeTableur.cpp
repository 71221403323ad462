// The list panel's spreadsheet-and-statistics mode: the grid selects
// rectangles of cells, the panel paints row numbers left of the grid and
// column letters above it, clicks and drags on those headers select whole
// rows or columns, and the statistics form beside the list gets the selected
// cells. The mode is on exactly while the statistics form is open; without a
// statistics factory in the program the mode is never offered.
#include <algorithm>
#include <set>

#include "drawing/painting/NVDrawShapes.h"
#include "drawing/painting/NVDrawText.h"
#include "grid/columns/InfoColonne.h"
#include "grid/core/TypeInfosCell.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "grid/panel/NVSkinListeColonnesStatistiques.h"
#include "platform/core/Format.h"
#include "platform/forms/Menus.h"
#include "platform/forms/core/FormsApplication.h"

using namespace forms;

NV_RESOURCESTRING(SNiveauStatistiques, u"Niveau %d");
// Once the mode was entered or left, the entry's caption loses the developer prefix.
NV_RESOURCESTRING(SEntreeActiverTableur, u"Activer le mode \"Tableur et statistiques\"");
NV_RESOURCESTRING(SEntreeQuitterTableur, u"Quitter le mode \"Tableur et statistiques\"");

namespace {

// The hourglass while a header click or drag is handled; the cursor comes back after.
class TSablierTableur {
 public:
  // The cursor shown before is kept and put back by the destructor, so every return path restores
  // it. Nested uses unwind in order, each one giving back what it found.
  TSablierTableur() : FAncien(Screen()->Cursor()) { Screen()->SetCursor(crHourGlass); }
  ~TSablierTableur() { Screen()->SetCursor(FAncien); }
  // A copy would restore the cursor a second time, at its own end of scope.
  TSablierTableur(const TSablierTableur&) = delete;
  TSablierTableur& operator=(const TSablierTableur&) = delete;

 private:
  TCursor FAncien;
};

}  // namespace

// ---- Names

String TNVCustomSkinListe::LibelleColonneTableur(int32_t ACol) {
  // A to Z, then AA to ZZ and on, as spreadsheets name their columns.
  if (ACol < 0) return String();
  String lettres;
  // Counted from 1 and in 64 bits, so the largest column index does not overflow. Column 0 gives n
  // = 1, remainder 0, "A". Column 27 gives n = 28: remainder 1 is "B", n becomes 1, remainder 0
  // puts "A" before it, hence "AB".
  int64_t n = static_cast<int64_t>(ACol) + 1;
  while (n > 0) {
    const int64_t reste = (n - 1) % 26;
    lettres.insert(lettres.begin(), static_cast<char16_t>(u'A' + reste));
    // The n - 1 is what makes this numbering work without a zero digit: for column 25, n = 26
    // gives "Z" and then 0, which ends the loop, where a plain n / 26 would add a spurious "A".
    n = (n - 1) / 26;
  }
  return lettres;
}

String TNVCustomSkinListe::LibelleLigneTableur(int32_t ARow) const {
  // Grid rows count the title rows, the shown numbers do not: with 2 fixed rows, grid row 2 is
  // labelled 1.
  return IntToStr(ARow - FListe->FixedRows() + 1);
}

String TNVCustomSkinListe::NomCelluleListe(const TNorvaneListe& AListe, const TListCoord& APos) {
  // Column letters then data row number: with 1 fixed row, the cell X 2, Y 5 is named "C5".
  return LibelleColonneTableur(APos.X) + IntToStr(APos.Y - AListe.FixedRows() + 1);
}

std::vector<String> TNVCustomSkinListe::NomsNiveauxListe() {
  std::vector<String> noms;
  // Nine default names, "Niveau 1" to "Niveau 9"; those with a button are then replaced by its
  // hint.
  for (int i = 0; i < 9; ++i) noms.push_back(Format(LoadResString(SNiveauStatistiques), {i + 1}));
  const int niveaux = FNombreNiveaux;
  for (int slot = 0; slot < kNombreBoutonsNiveaux; ++slot) {
    const TNVSkinListeBoutonImage* b = FAscenseurV->BoutonNiveau(slot);
    if (!b) continue;
    // The tags run opposite to the names: with 3 levels, tag 0 gives index 2, the third name, and
    // tag 2 gives index 0. The range test drops a button whose tag falls outside the nine names.
    const int64_t index = static_cast<int64_t>(niveaux) - b->Tag() - 1;
    if (index >= 0 && index <= 8) noms[static_cast<size_t>(index)] = b->Hint();
  }
  return noms;
}

// ---- Entering and leaving

void TNVCustomSkinListe::BasculerModeTableur(TObject* ASender) {
  if (FModeTableur)
    FermerStatistiques(ASender);
  else
    OuvrirStatistiques();
}

void TNVCustomSkinListe::OuvrirStatistiques() {
  // Without a statistics factory the mode is not offered (the menu entry stays hidden).
  if (FFicheStats || IsDestroying() || !GInstanciateurStatistiquesListe) return;
  // Entered before the form is created, because this call builds the statistics source that the
  // factory receives.
  ActiverModeTableur();
  if (!FModeTableur) return;
  if (TMenuItem* e = FAscenseurV->EntreeModeTableur()) e->SetCaption(LoadResString(SEntreeQuitterTableur));
  RefPtr<IFicheStats> fiche = GInstanciateurStatistiquesListe->Instancier(this, FSourceStats.get());
  forms::TCustomForm* f = fiche ? fiche->GetFiche() : nullptr;
  if (!f) {
    // No form came: the mode is on only with its form.
    FermerStatistiques(this);
    return;
  }
  // Stored only once a real form exists, since a non-null value blocks both a second opening and
  // DesactiverModeTableur.
  FFicheStats = fiche;
  // Beside the list: its top-left corner at the panel's top-right corner.
  const forms::TPoint coin = ClientToScreen(forms::TPoint{Width(), 0});
  f->SetBounds(coin.X, coin.Y, f->Width(), f->Height());
  // Closing the form by its own means must also end the mode, so its close event leads to the same
  // path as the menu entry.
  f->OnClose = forms::TCloseEvent(this, &TNVCustomSkinListe::FicheStatsFermee);
  f->Show();
}

void TNVCustomSkinListe::FicheStatsFermee(TObject* ASender, forms::TCloseAction&) { FermerStatistiques(ASender); }

void TNVCustomSkinListe::FermerStatistiques(TObject* /*ASender*/) {
  if (FFicheStats) {
    // Cleared first: the form may be closing itself, and is freed once its pending messages are handled.
    const RefPtr<IFicheStats> fiche = FFicheStats;
    // DesactiverModeTableur refuses to run while this member is set, so it has to be null before
    // the end of this method. The local reference keeps the object alive until its form has been
    // dealt with.
    FFicheStats = nullptr;
    if (forms::TCustomForm* f = fiche->GetFiche()) {
      // Detached so that the form can no longer call back into this method.
      f->OnClose = nullptr;
      f->Release();
    }
  }
  // Without a form the mode can only have been entered directly: it is left all the same, so that
  // the callers that must end it (the column settings, a new data side) do.
  if (!FModeTableur) return;
  if (FAscenseurV)
    if (TMenuItem* e = FAscenseurV->EntreeModeTableur()) e->SetCaption(LoadResString(SEntreeActiverTableur));
  DesactiverModeTableur();
}

void TNVCustomSkinListe::ActiverModeTableur() {
  // A second entry must stop here: it would save the already altered options as the ones to
  // restore.
  if (FModeTableur || !FListe) return;
  FSourceStats = New<TGenStatsObjectListe>(FListe);
  // Set before the options change and the realignment, so that whatever these calls trigger
  // already sees the mode as on.
  FModeTableur = true;
  FListe->BeginUpdate();
  // Both option sets are saved whole and put back whole on leaving, so an option changed while the
  // mode is on is lost when it ends.
  FOptionsAvantTableur = FListe->Options();
  FOstraOptionsAvantTableur = FListe->OstraOptions();
  TListOptions options = FOptionsAvantTableur;
  options.Include(goRangeSelect);
  options.Include(goCellSelect);
  FListe->SetOptions(options);
  TOstraOptions ostra = FOstraOptionsAvantTableur;
  ostra.Exclude(SansSelection);
  ostra.Include(AvecMultiSelec);
  ostra.Include(AvecSelectionFixedCol);
  FListe->SetOstraOptions(ostra);
  FListe->EndUpdate();
  // A negative coordinate means no header has been clicked yet; a drag then extends nothing.
  FAncreTableur = TListCoord{-1, -1};
  FCelluleFixeSurvolee = TListCoord{-1, -1};
  Realigner();
  SurFinRedimensionnement();
}

void TNVCustomSkinListe::DesactiverModeTableur() {
  // The form must be let go first, through FermerStatistiques; otherwise it would stay open over a
  // source that is gone.
  if (!FModeTableur || FFicheStats) return;
  FModeTableur = false;
  FSourceStats = nullptr;
  FCellulesStatistiques.clear();
  EffacerStatsColonnes();
  // The panel's own state is dropped in all cases, but the grid is left untouched when the panel
  // is being destroyed.
  if (IsDestroying() || !FListe) return;
  FListe->DefinirRectanglesClignotants({});
  FListe->SetOptions(FOptionsAvantTableur);
  FListe->SetOstraOptions(FOstraOptionsAvantTableur);
  FAncreTableur = TListCoord{-1, -1};
  FCelluleFixeSurvolee = TListCoord{-1, -1};
  Realigner();
  SurFinRedimensionnement();
}

// ---- Statistics

void TNVCustomSkinListe::EffacerStatsColonnes() {
  if (IsDestroying() || !FListe) return;
  for (TAbstractInfoColonneBase* colonne : FListe->ColonnesOrdreCreation().Elements()) {
    // Emptied, not freed: the statistics source gathers a column again into the same list.
    if (auto* c = dynamic_cast<TAbstractInfoColonne*>(colonne); c && c->StatInfosCell()) c->StatInfosCell()->clear();
    colonne->Selected = false;
    colonne->SetHighlighted(false);
  }
}

void TNVCustomSkinListe::ReinitialiserStatistiques() {
  // Done even outside the mode: the columns' gathered values and selection marks are cleared
  // whether or not there is a form or a source.
  EffacerStatsColonnes();
  if (!FModeTableur) return;
  if (FFicheStats) FFicheStats->Reinitialiser();
  if (FSourceStats) FSourceStats->Vider();
  FCellulesStatistiques.clear();
}

void TNVCustomSkinListe::DebutSelectionTableur() {
  ReinitialiserStatistiques();
  // The form is told of the new selection only after everything gathered for the former one has
  // been emptied.
  if (FModeTableur && FFicheStats) FFicheStats->SignalerSelection();
}

void TNVCustomSkinListe::RafraichirTableur() {
  // Shift with a moving key starts a selection; a change of the rows or of the size starts over.
  if (FModeTableur && FListe->GridState() == gsSelecting)
    DebutSelectionTableur();
  else
    ReinitialiserStatistiques();
}

void TNVCustomSkinListe::TransmettreStatistiques() {
  if (!FModeTableur) return;
  std::vector<TypeInfosCell> cellules;
  cellules.reserve(FListe->CellsSelection().size());
  for (const TListCoord& c : FListe->CellsSelection()) {
    TypeInfosCell infos;
    // A cell without information still takes its place as an empty entry, so the list keeps one
    // entry for each selected cell, in the same order. The reset discards anything a failed call
    // may have filled in.
    if (!FListe->InfosCellule(c, infos)) infos = TypeInfosCell();
    // The statistics name the range and find the columns by the cells' places.
    infos.DefaultsProps(FListe->CellRect(c.X, c.Y, false), TPoint{c.X, c.Y});
    cellules.push_back(std::move(infos));
  }
  FCellulesStatistiques = std::move(cellules);
  // The source receives the new cells before the form is refreshed, otherwise the form would be
  // refreshed on the former selection.
  if (FSourceStats) FSourceStats->SetCellules(-1, FCellulesStatistiques);
  if (FFicheStats) FFicheStats->Actualiser();
}

// ---- Headers

bool TNVCustomSkinListe::EstDansCoinTableur(int X, int Y) {
  if (!FModeTableur) return false;
  const int hautDonnees = FListe->CellRect(FListe->LeftCol(), FListe->FixedRows(), false).Top;
  // X and Y are in the panel's coordinates while CellRect answers in the list's, hence the list's
  // top added to the row's.
  return X < FListe->Left() && Y < FListe->Top() + hautDonnees;
}

void TNVCustomSkinListe::PeindreEntetesTableur() {
  if (!FModeTableur || !FListe || !HandleAllocated() || IsDestroying()) return;
  TCanvas& c = Canvas();
  c.Lock();
  const int L = FListe->GridLineWidth();
  const int gauche = FListe->Left();
  const int haut = FListe->Top();
  const int droiteGrille = FListe->BoundsRect().Right;
  const int basGrille = FListe->BoundsRect().Bottom;
  const int fixes = FListe->FixedRows();
  // Row numbers start under the last title row, one grid line lower; without title rows they start
  // one grid line below the top of the list.
  const int y0 = haut + (fixes > 0 ? FListe->CellRect(FListe->LeftCol(), fixes - 1, false).Bottom : 0) + L;
  const int x0 = gauche + L;
  // With another kind of painter the cast gives null and the standard system colours are used
  // instead.
  auto* peintre = dynamic_cast<TPeintreCellules*>(FListe->PeintreCellules());
  const TColor texte = peintre ? peintre->CouleurTexteEtat(TListOstraDrawState{gdFixed}, clBlack) : clBlack;
  const TColor fond = peintre ? peintre->CouleurFondEtat(TListOstraDrawState{gdFixed}) : clBtnFace;
  const TColor selection = peintre ? peintre->CouleurFondEtat(TListOstraDrawState{gdSelected}) : clHighlight;
  const int M = BorderWidth();
  // The list's font is applied to its canvas first, as the next line copies it from there; the
  // text colour is set after the copy, which would overwrite it.
  FListe->AppliquerPolice();
  c.Font() = FListe->GetCanvasCourant()->Font();
  c.Font().SetColor(texte);
  c.Pen().Color = FListe->CouleurLigne();
  c.Pen().Width = 1;
  c.Pen().Style = psSolid;
  c.Brush().Style = bsSolid;
  c.Brush().Color = fond;
  auto entete = [&](const TRect& r, const String& libelle) {
    // The selection strips below leave another colour in the brush, so each header sets its
    // background again.
    c.Brush().Color = fond;
    c.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    // A clear brush keeps the text from painting its own background over the frame just drawn.
    c.Brush().Style = bsClear;
    DrawTextFitted(c, r, libelle, 2, TTextDrawOptions{tdoSingleLine}, clNone);  // centred
    c.Brush().Style = bsSolid;
  };
  // The corner.
  c.Rectangle(M, 0, gauche - M, y0 - L);
  // Gathered once as sets: each header then needs one lookup instead of a walk through all the
  // selected cells.
  std::set<int32_t> lignes;
  std::set<int32_t> colonnes;
  for (const TListCoord& s : FListe->CellsSelection()) {
    lignes.insert(s.Y);
    colonnes.insert(s.X);
  }
  TListDrawInfo info;
  FListe->CalcDrawInfo(info);
  int y = y0;
  // One row beyond the last full one, so that a row cut by the bottom edge also gets its number,
  // without passing the last row.
  const int derniereLigne = std::min(info.LastFullVisibleRow + 1, FListe->RowCount() - 1);
  for (int r = FListe->TopRow(); r <= derniereLigne; ++r) {
    const int h = FListe->GetRowHeights(r);
    // A row without height is skipped and y stays put, so the next number remains level with its
    // row.
    if (h <= 0) continue;
    TRect rect{M, y, gauche - M, std::min(y + h, basGrille)};
    if (rect.Top >= basGrille) break;
    entete(rect, LibelleLigneTableur(r));
    if (lignes.contains(r)) {
      c.Brush().Color = selection;
      c.FillRect(TRect{gauche - 2, rect.Top, gauche, rect.Bottom});
    }
    // The headers follow the grid's own spacing: a row of height 20 at y = 30 with a line of 1
    // ends at 50, and the next starts at 51.
    y = rect.Bottom + L;
  }
  int x = x0;
  // Fixed columns do not scroll and are lettered first; x then carries on with the first scrolled
  // column, so the letters skip those hidden by scrolling.
  for (int col = 0; col < FListe->FixedCols(); ++col) {
    const TRect rect{x, M, x + FListe->GetColWidths(col), haut};
    entete(rect, LibelleColonneTableur(col));
    x = rect.Right + L;
  }
  const int derniereColonne = std::min(info.LastVisibleCol + 1, FListe->ColCount() - 1);
  for (int col = FListe->LeftCol(); col <= derniereColonne && x < droiteGrille; ++col) {
    const int w = FListe->GetColWidths(col);
    if (w <= 0) continue;
    const TRect rect{x, M, std::min(x + w, droiteGrille), haut};
    entete(rect, LibelleColonneTableur(col));
    if (colonnes.contains(col)) {
      c.Brush().Color = selection;
      c.FillRect(TRect{rect.Left, haut - 2, rect.Right, haut});
    }
    x = rect.Right + L;
  }
  c.Unlock();
}

void TNVCustomSkinListe::SelectionnerLigneTableur(int32_t ALigne, TShiftState AShift) {
  const int32_t colonnes = FListe->ColCount();
  const auto& selection = FListe->CellsSelection();
  // Worked on as a copy, handed back whole through DefinirCellsSelection, so the grid's selection
  // is not altered while it is being read.
  std::vector<TListCoord> cellules(selection.begin(), selection.end());
  auto ligneEntiere = [&] {
    for (int32_t col = 0; col < colonnes; ++col) cellules.push_back(TListCoord{col, ALigne});
  };
  if (AShift.Contains(ssCtrl)) {
    // The row is toggled: its cells go, from the last entry back; once a whole row went, another
    // row's entry ends the walk.
    const bool presente = selection.Contains(TListCoord{0, ALigne});
    int32_t retirees = 0;
    for (size_t i = cellules.size(); i-- > 0;) {
      if (cellules[i].Y == ALigne) {
        cellules.erase(cellules.begin() + static_cast<std::ptrdiff_t>(i));
        ++retirees;
      } else if (retirees >= colonnes) {
        break;
      }
    }
    // Whether the row was selected is judged by its first cell alone, before the removal. If only
    // cells 1 and 2 of it were selected, they have just been taken out and the whole row is added,
    // without duplicates.
    if (!presente) ligneEntiere();
    FListe->DefinirCellsSelection(cellules);
  } else if (AShift.Contains(ssShift) && !selection.empty()) {
    // The range starts from the row of the first entry in the selection, whichever row was clicked
    // last, and spans all columns.
    FListe->SelectionnerPlageCellules(TListCoord{0, selection.front().Y}, TListCoord{colonnes - 1, ALigne});
    NotifierSelection();
  } else {
    cellules.clear();
    ligneEntiere();
    FListe->DefinirCellsSelection(cellules);
  }
}

bool TNVCustomSkinListe::CliquerEntetesTableur(TShiftState AShift, int X, int Y) {
  if (!FModeTableur) return false;
  const int gauche = FListe->Left();
  const int haut = FListe->Top();
  const bool coin = EstDansCoinTableur(X, Y);
  // True means the click is consumed. A click inside the grid is left to the caller, and before
  // the hourglass is shown.
  if (!coin && Y >= haut && X >= gauche) return false;
  TSablierTableur sablier;
  // Handled before the column headers, because the top of the corner also lies above the grid.
  if (coin) {
    FListe->ToutSelectionner();
    return true;
  }
  if (Y < haut) {
    // The list's left edge is subtracted as MouseCoord expects the list's own coordinates; only
    // the column is wanted, so any height within the list's first row serves.
    const int32_t col = FListe->MouseCoord(X - gauche, 0).X;
    // Stored even when no column was hit: the negative X then keeps a following drag from
    // selecting.
    FAncreTableur = TListCoord{col, 0};
    // The clicked header counts as already hovered, so a drag begins only when the pointer reaches
    // another cell.
    FCelluleFixeSurvolee = FAncreTableur;
    if (col < 0) return true;
    if (AShift.Contains(ssCtrl)) {
      TAbstractInfoColonneBase* colonne = FListe->ColonneAffichee(col + 1);
      // Ctrl inverts the column's present state and leaves the other columns to their own.
      FListe->SelectionnerColonne(col, !(colonne && colonne->Selected));
      NotifierSelection();
    } else if (AShift.Contains(ssShift)) {
      // Shift extends from the leftmost selected column in display order: with columns 2 and 5
      // selected, a click on 7 asks for 2 to 7. With none selected, the clicked column is taken
      // alone.
      int32_t premiere = -1;
      for (int32_t i = 0; i < FListe->NombreColonnesAffichage() && premiere < 0; ++i)
        if (TAbstractInfoColonneBase* colonne = FListe->ColonneAffichee(i + 1); colonne && colonne->Selected)
          premiere = i;
      if (premiere >= 0)
        FListe->SelectionnerPlageColonnes(premiere, col);
      else
        FListe->SelectionnerColonneUnique(col);
    } else {
      FListe->SelectionnerColonneUnique(col);
    }
    return true;
  }
  const int32_t ligne = FListe->MouseCoord(0, Y - haut).Y;
  FAncreTableur = TListCoord{0, ligne};
  FCelluleFixeSurvolee = FAncreTableur;
  // Beside the title rows or below the last row the click is consumed but selects nothing.
  if (ligne < FListe->FixedRows() || ligne >= FListe->RowCount()) return true;
  SelectionnerLigneTableur(ligne, AShift);
  return true;
}

bool TNVCustomSkinListe::SurvolEntetesTableur(TShiftState AShift, int X, int Y) {
  if (!FModeTableur) return false;
  const int gauche = FListe->Left();
  const int haut = FListe->Top();
  auto* peintre = dynamic_cast<TPeintreCellules*>(FListe->PeintreCellules());
  // The fallback is converted to a plain RGB value, since a system colour is only an index and
  // cannot be blended.
  const TColor couleur = peintre ? peintre->CouleurSelectionListe() : ColorToRGB(clHighlight);
  const bool bouton = AShift.Contains(ssLeft);
  if (!bouton && EstDansCoinTableur(X, Y)) {
    // The pair -2, -2 stands for the corner, distinct from -1, -1 for nothing hovered. The
    // highlight is drawn only on entering, as a translucent layer repeated at each move would grow
    // darker.
    if (!(FCelluleFixeSurvolee == TListCoord{-2, -2})) {
      FListe->RestaurerImage();
      TRect r = FListe->ClientRect();
      r.Top = FListe->CellRect(FListe->LeftCol(), FListe->TopRow(), false).Top;
      DrawTranslucentRect(FListe->Canvas(), 30, r, couleur, couleur);
    }
    FCelluleFixeSurvolee = TListCoord{-2, -2};
    return true;
  }
  TListCoord cellule;
  if (Y < haut)
    cellule = TListCoord{FListe->MouseCoord(X - gauche, 0).X, 0};
  else if (X < gauche)
    cellule = TListCoord{0, FListe->MouseCoord(0, Y - haut).Y};
  else
    cellule = FListe->MouseCoord(X - gauche, Y - haut);
  // Moves within the same cell stop here, so neither the highlight nor a drag's selection is
  // redone at each mouse message.
  if (cellule.X < 0 || cellule.Y < 0 || cellule == FCelluleFixeSurvolee) return false;
  if (bouton) {
    FListe->SetGridState(gsSelecting);
    // Each new cell reached by the drag starts the statistics over before the range is selected
    // again from the anchor.
    DebutSelectionTableur();
    TSablierTableur sablier;
    if (FAncreTableur.X >= 0 && FAncreTableur.Y >= 0) {
      // A column header leaves an anchor with Y at 0, so any other Y means a row header. A drag
      // from row 3 to row 6 selects every column of rows 3 to 6.
      if (FAncreTableur.Y != 0)
        FListe->SelectionnerPlageCellules(TListCoord{0, FAncreTableur.Y}, TListCoord{FListe->ColCount() - 1, cellule.Y});
      else
        FListe->SelectionnerPlageColonnes(FAncreTableur.X, cellule.X);
    }
  } else {
    FListe->SetGridState(gsNormal);
    FListe->RestaurerImage();
    TRect r = FListe->CellRect(cellule.X, cellule.Y, false);
    r.Right += FListe->GridLineWidth();
    r.Bottom += FListe->GridLineWidth();
    // From a column header the highlight runs down the whole column, and from a row header along
    // the whole row; over the grid it covers the single cell and its lines.
    if (Y < haut) r.Bottom = Height();
    if (X < gauche) r.Right = Width();
    DrawTranslucentRect(FListe->Canvas(), 30, r, couleur, couleur);
  }
  FCelluleFixeSurvolee = cellule;
  return true;
}
