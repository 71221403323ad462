// The grid's selection: the set of selected data rows (row mode), the list of
// selected cells (cell mode) and whole columns; which cells may be selected;
// single, range, toggle and select-all; the click rules; the remembering of
// the selection across a change of the rows (by keys, else by articles); and
// the selection by article keys that the data side reaches through
// ISelectionManager.
#include <algorithm>

#include "grid/core/NorvaneListe.h"
#include "grid/core/TypeInfoColonne.h"

using namespace forms;

namespace {

// The grid's answer to the data side's selection by keys.
class TGestionnaireSelectionListe : public TAvecInterfaces<TObjetInterfacable, ISelectionManager> {
  NV_CLASSE(TGestionnaireSelectionListe, TObjetInterfacable);

 public:
  explicit TGestionnaireSelectionListe(TNorvaneListe* AListe) : TAvecInterfaces(true), FListe(AListe) {}
  // The manager is reference-counted and can be held elsewhere after the grid is gone. Once
  // detached, Interfaceur() gives null, so the key lookups answer 0 or empty and the selecting
  // calls do nothing.
  void Detacher() { FListe = nullptr; }

  void SelectionnerParCle(uint32_t AValeur) override {
    if (IInterfaceurListe* i = Interfaceur()) SelectionnerUne(i->LigneDeCle(AValeur));
  }
  void SelectionnerLignesDeCle(std::span<const uint32_t> ACle) override {
    // Interfaceur() is non-null only while FListe is set, so FListe needs no test of its own.
    // Unlike the single-row calls, an empty result here still clears the selection.
    if (IInterfaceurListe* i = Interfaceur()) FListe->SelectionnerLignes(i->LignesDeCle(ACle));
  }
  void SelectionnerParCles(std::span<const uint32_t> ACle) override {
    if (IInterfaceurListe* i = Interfaceur()) SelectionnerUne(i->LigneDeCles(ACle));
  }
  void SelectionnerLignesDeCles(std::span<const std::vector<uint32_t>> ACles) override {
    if (IInterfaceurListe* i = Interfaceur()) FListe->SelectionnerLignes(i->LignesDeCles(ACles));
  }
  uint32_t CleSelectionnee() override {
    IInterfaceurListe* i = Interfaceur();
    return i && FListe->NombreLignesSelectionnees() > 0 ? i->CleDeLigne(FListe->LigneSelectionnee(1)) : 0;
  }
  std::vector<uint32_t> ClesSelectionnees() override {
    IInterfaceurListe* i = Interfaceur();
    return i ? i->ClesDeLignes(FListe->EnsembleSelection().Items()) : std::vector<uint32_t>{};
  }
  std::vector<uint32_t> ClesCompletesSelectionnee() override {
    IInterfaceurListe* i = Interfaceur();
    return i && FListe->NombreLignesSelectionnees() > 0 ? i->ClesCompletesDeLigne(FListe->LigneSelectionnee(1))
                                                         : std::vector<uint32_t>{};
  }
  std::vector<std::vector<uint32_t>> ClesCompletesSelectionnees() override {
    IInterfaceurListe* i = Interfaceur();
    return i ? i->ClesCompletesDeLignes(FListe->EnsembleSelection().Items())
             : std::vector<std::vector<uint32_t>>{};
  }
  void MemoriserSelectionParCles() override {
    // This call and the restoring one do not pass through Interfaceur(), so they must test FListe
    // themselves.
    if (FListe) FListe->MemoriserSelection();
  }
  void RestaurerSelectionParCles() override {
    if (FListe) FListe->RestaurerSelection();
  }

 private:
  IInterfaceurListe* Interfaceur() const { return FListe ? FListe->Interfaceur() : nullptr; }
  void SelectionnerUne(uint32_t ALigne) {
    // 0 means that the key matched no row: the present selection is then kept rather than emptied.
    if (ALigne == 0) return;
    const int32_t lignes[] = {static_cast<int32_t>(ALigne)};
    FListe->SelectionnerLignes(lignes);
  }
  // Not owned; set to null by Detacher() when the grid lets go of its manager.
  TNorvaneListe* FListe;
};

// Clears every display column's flag; whether one was set.
bool EffacerSelectionColonnesListe(const TTableInfoColonneOrdonnee& AColonnes) {
  // The loop never stops at the first flag found, because the remaining columns must be cleared
  // too; each flag is read before it is reset.
  bool avecSelection = false;
  for (int32_t i = 0; i < AColonnes.Count(); ++i) {
    avecSelection = avecSelection || AColonnes[i]->Selected;
    AColonnes[i]->Selected = false;
  }
  return avecSelection;
}

}  // namespace

bool TNorvaneListe::TGridCellsSelection::Contains(const TListCoord& cellule) const {
  return std::find(begin(), end(), cellule) != end();
}

bool TNorvaneListe::TGridCellsSelection::ContainsY(int32_t ligne) const {
  return std::any_of(begin(), end(), [ligne](const TListCoord& c) { return c.Y == ligne; });
}

RefPtr<ISelectionManager> TNorvaneListe::GestionnaireSelection() {
  // Made at the first request and kept, so the identity test in SetInterfaceur can tell whether
  // the binding is still this grid's.
  if (!FGestionnaireSelection) FGestionnaireSelection = RefPtr<ISelectionManager>(NewObject<TGestionnaireSelectionListe>(this));
  return FGestionnaireSelection;
}

void TNorvaneListe::SetInterfaceur(IInterfaceurListe* interfaceur) {
  if (FInterfaceur.get() == interfaceur) return;
  // Unbound only while it is still bound to this grid: another grid may have bound it since.
  if (FInterfaceur && FGestionnaireSelection && FInterfaceur->GetSelectionManager() == FGestionnaireSelection)
    DelierInterfaceur(*FInterfaceur);
  // Replaced only after the unbinding above, which needs the previous one, and before the binding
  // below, which uses the new one.
  FInterfaceur = interfaceur;
  if (FInterfaceur)
    LierInterfaceur(*FInterfaceur, {{this, &TNorvaneListe::SurModificationTable},
                                    {this, &TNorvaneListe::SurDestructionTable},
                                    DrawControlManager(),
                                    GestionnaireSelection()});
  // The parent is not told while FDestruction is set.
  if (FParente && !FDestruction) FParente->InterfaceurChange();
}

void TNorvaneListe::SurModificationTable(std::span<const uint32_t> /*ANumeros*/, TypeGenreModificationXi AGenre) {
  // A replaced article may still match: the search runs again; other changes close it.
  if (FParente && FParente->RechercheVisible()) FParente->RelancerOuFermerRecherche(AGenre == gmxModification, false);
  // The keys are read by row number, so the remembering relies on the rows still being readable
  // when the emptying is announced. RestaurerSelection later finds them again by those keys.
  if (AGenre == gmxVidage && FInterfaceur && FInterfaceur->AvecCles()) MemoriserSelection();
  if (FParente) FParente->RafraichirTableur();
}

void TNorvaneListe::SurDestructionTable(TCustomXi* /*ATable*/) { SetInterfaceur(nullptr); }

void TNorvaneListe::DetacherSelection() {
  // Unbinding comes first, while the manager is still attached to the grid; cutting its back
  // pointer afterwards leaves other holders with an inert object.
  SetInterfaceur(nullptr);
  if (auto* g = dynamic_cast<TGestionnaireSelectionListe*>(FGestionnaireSelection.get())) g->Detacher();
}

// ---- Selectability

bool TNorvaneListe::SelectionnableSansRequete(const TListCoord& cellule, bool verifierColonnesFixes, bool& decide) {
  // Every return but the last is final. Only when no rule settles the matter does decide become
  // false, leaving the answer to the caller.
  decide = true;
  // Spreadsheet mode comes before the options and the fixed-area tests: there, even a fixed row or
  // column qualifies as long as its row has a height.
  if (FParente && FParente->ModeTableur())
    return cellule.Y >= 0 && cellule.Y < FRowCount && GetRowHeights(cellule.Y) > 0;
  if (FOstraOptions.Contains(SansSelection)) return false;
  if (cellule.Y < FFixedRows || cellule.Y >= FRowCount || GetRowHeights(cellule.Y) == 0) return false;
  if (verifierColonnesFixes && cellule.X < FFixedCols && !FOstraOptions.Contains(AvecSelectionFixedCol)) return false;
  uint32_t numero = 0;
  TypeInfoCumul infos;
  // A row that has cumul information is settled by its own option, and the parent is not asked
  // about it.
  if (FInterfaceur && ArticleDeLigne(cellule.Y, numero, false) && FInterfaceur->GetInfosCumul(numero, infos))
    return infos.OptionsCumul.Contains(ocSelectionnable);
  decide = false;
  return true;
}

bool TNorvaneListe::EstSelectionnable(const TListCoord& cellule, bool verifierColonnesFixes) {
  bool decide = false;
  const bool r = SelectionnableSansRequete(cellule, verifierColonnesFixes, decide);
  if (decide) return r;
  // Only undecided cells reach the parent's query; without a parent they are selectable.
  return FParente ? FParente->RequeteSelection(cellule) : true;
}

bool TNorvaneListe::EstSurlignable(const TListCoord& cellule, bool verifierColonnesFixes) {
  bool decide = false;
  // The undecided case counts as true here, so highlighting never triggers the parent's selection
  // query.
  return SelectionnableSansRequete(cellule, verifierColonnesFixes, decide);
}

bool TNorvaneListe::ArticleDeLigne(int32_t ligne, uint32_t& numero, bool arborescentSeulement) {
  numero = 0;
  if (ligne < FFixedRows || ligne >= FRowCount) return false;
  if (FInterfaceur) {
    if (arborescentSeulement && !FInterfaceur->GetArborescent()) return false;
    // Grid rows count from 0 with the fixed rows included, data rows from 1: with two fixed rows,
    // grid row 2 gives data row 1 and grid row 6 gives data row 5.
    numero = NumeroALaLigneInterfaceur(FInterfaceur.get(), ligne - FFixedRows + 1);
    return numero > 0;
  }
  if (arborescentSeulement) return false;
  return FParente && FParente->NumeroArticleDeLigne(ligne, numero) && numero > 0;
}

// ---- Rows

void TNorvaneListe::RafraichirSelection() {
  if (FParente)
    FParente->NotifierSelection();
  else
    Invalidate();
}

void TNorvaneListe::DefinirSelection(const TypeEnsemble<uint32_t>& lignes) {
  TypeEnsemble<uint32_t> nouvelle;
  // The set holds data row numbers from 1. Row 0 and rows of zero height are dropped, but
  // selectability is not checked: callers that need it filter beforehand.
  for (uint32_t l : lignes)
    if (l > 0 && GetRowHeights(static_cast<int>(l) + FFixedRows - 1) != 0) nouvelle.Add(l);
  if (!(nouvelle == FEnsembleSelection)) FEnsembleSelection = nouvelle;
  EffacerSelectionColonnesListe(FColonnesAffichees);
  FCellsSelection.clear();
  // Sent even when the set is unchanged, since cells or column flags may have been cleared.
  RafraichirSelection();
}

bool TNorvaneListe::SelectionnerLigne(int32_t n) {
  const int32_t ligne = n + FFixedRows - 1;
  // The fixed-column test is switched off because the current column, used only to form a cell,
  // may itself be a fixed one.
  if (n <= 0 || ligne >= FRowCount || !EstSelectionnable(TListCoord{FCurrent.X, ligne}, false)) return false;
  FEnsembleSelection.Add(static_cast<uint32_t>(n));
  FCellsSelection.clear();
  // The row is added to those already selected and becomes current. Nobody is notified here;
  // SelectionnerLignes does that once after its loop.
  MoveCurrent(FCurrent.X, ligne, false);
  return true;
}

bool TNorvaneListe::DeselectionnerLigne(int32_t n) {
  return n > 0 && FEnsembleSelection.Remove(static_cast<uint32_t>(n));
}

void TNorvaneListe::SelectionnerLignes(std::span<const int32_t> lignes) {
  FEnsembleSelection.Clear();
  FCellsSelection.clear();
  // Refused rows are skipped silently, and the current row ends on the last accepted one.
  for (int32_t n : lignes)
    if (n > 0) SelectionnerLigne(n);
  RafraichirSelection();
}

void TNorvaneListe::ViderSelection() {
  DefinirSelection(TypeEnsemble<uint32_t>());
  // The row just above the first data row, so that no data row stays current: with one fixed row
  // this gives 0.
  FCurrent.Y = FFixedRows - 1;
}

void TNorvaneListe::ToutSelectionner() {
  if (!FOstraOptions.Contains(AvecMultiSelec) || FOstraOptions.Contains(SansSelection)) return;
  FEnsembleSelection.Clear();
  FCellsSelection.clear();
  for (int32_t r = FFixedRows; r < FRowCount; ++r) {
    if (FOptions.Contains(goCellSelect)) {
      for (int32_t c = 0; c < FColCount; ++c) {
        // In cell mode the kind given by the parent decides, and only column and cell kinds are
        // taken. Row mode instead tests one cell per row, in the first column that is not fixed.
        const TypeCellSelectKind genre = FParente ? FParente->GenreSelectionCellule(c, r) : ctkCell;
        if (genre == ctkCol || genre == ctkCell) FCellsSelection.push_back(TListCoord{c, r});
      }
    } else if (EstSelectionnable(TListCoord{FFixedCols, r}, true)) {
      FEnsembleSelection.Add(static_cast<uint32_t>(r - FFixedRows + 1));
    }
  }
  RafraichirSelection();
}

uint32_t TNorvaneListe::LigneSelectionnee(int32_t i) const {
  // The index counts from 1, and 0 is returned outside the range; it can serve as "no row" because
  // data rows also start at 1.
  if (i < 1 || i > FEnsembleSelection.Count()) return 0;
  return FEnsembleSelection[i - 1];
}

void TNorvaneListe::RendreSelectionVisible() {
  if (FEnsembleSelection.IsEmpty()) return;
  TListDrawInfo info;
  CalcDrawInfo(info);
  for (uint32_t l : FEnsembleSelection) {
    const int32_t r = static_cast<int32_t>(l) + FFixedRows - 1;
    // One selected row fully in view is enough to leave the scrolling alone. Otherwise the first
    // of the set is brought in, with the left column unchanged.
    if (r >= TopRow() && r <= info.LastFullVisibleRow) return;
  }
  ScrollToCell(TListCoord{LeftCol(), static_cast<int32_t>(FEnsembleSelection[0]) + FFixedRows - 1});
}

void TNorvaneListe::SelectionnerPlageLignes(const TListCoord& cellule) {
  if (FEnsembleSelection.IsEmpty()) return;
  // The anchor is a data row number, 0 for none. If it has left the selection, the first selected
  // row takes its place.
  if (FAnchorRow == 0 || !FEnsembleSelection.Contains(FAnchorRow)) FAnchorRow = FEnsembleSelection[0];
  // With one fixed row and the anchor at 3, a click on grid row 6 covers data rows 3 to 6, and one
  // on grid row 2 covers 2 to 3. The lower bound of 1 below keeps fixed rows out.
  const int32_t fin = cellule.Y - FFixedRows + 1;
  const int32_t de = std::min(static_cast<int32_t>(FAnchorRow), fin);
  const int32_t a = std::max(static_cast<int32_t>(FAnchorRow), fin);
  TypeEnsemble<uint32_t> nouvelle;
  for (int32_t n = std::max(1, de); n <= a; ++n)
    if (EstSelectionnable(TListCoord{cellule.X, n + FFixedRows - 1}, true)) nouvelle.Add(static_cast<uint32_t>(n));
  if (nouvelle == FEnsembleSelection) return;
  DefinirSelection(nouvelle);
  if (FParente) FParente->RequeteSelectionBloc();
}

void TNorvaneListe::SelectionnerLigneUnique(const TListCoord& cellule) {
  // Tested before anything changes, so a refused row leaves the previous selection standing.
  if (cellule.Y < FFixedRows || !EstSelectionnable(cellule, true)) return;
  DefinirSelection(TypeEnsemble<uint32_t>{static_cast<uint32_t>(cellule.Y - FFixedRows + 1)});
  MoveCurrent(cellule.X, cellule.Y, false);
}

// ---- Cells and columns

void TNorvaneListe::SelectionnerCellule(TListCoord cellule) {
  cellule = CelluleMaitre(cellule);
  FEnsembleSelection.Clear();
  EffacerSelectionColonnesListe(FColonnesAffichees);
  const int32_t premiereColonne = FOstraOptions.Contains(AvecSelectionFixedCol) ? 0 : FFixedCols;
  if (cellule.X < premiereColonne || cellule.Y < FFixedRows || !EstSelectionnable(cellule, true)) return;
  // When the cell is already the only one selected, the list is left as it is.
  if (FCellsSelection.size() != 1 || !FCellsSelection.Contains(cellule)) {
    FCellsSelection.clear();
    FCellsSelection.push_back(cellule);
  }
  MoveCurrent(cellule.X, cellule.Y, false);
  RafraichirSelection();
}

void TNorvaneListe::SelectionnerPlageCellules(const TListCoord& de, const TListCoord& vers) {
  // -1 marks the absence of a cell. The loops below stop only on equality with the target, so both
  // ends must be real coordinates.
  if (de.X == -1 || de.Y == -1 || vers.X == -1 || vers.Y == -1) return;
  FEnsembleSelection.Clear();
  EffacerSelectionColonnesListe(FColonnesAffichees);
  // From AFrom's corner towards ATo's, row by row.
  const int32_t pasY = vers.Y >= de.Y ? 1 : -1;
  const int32_t pasX = vers.X >= de.X ? 1 : -1;
  TGridCellsSelection nouvelle;
  // The end tests follow the body, so the target is included in either direction. From column 4,
  // row 2 to column 2, row 3, the order is 4, 3, 2 on row 2, then the same on row 3. The starting
  // cell thus stays at the front if selectable, where SelectionnerAuClic takes the origin of the
  // next Shift range.
  for (int32_t r = de.Y;; r += pasY) {
    for (int32_t c = de.X;; c += pasX) {
      const TListCoord cellule{c, r};
      if (!nouvelle.Contains(cellule) && EstSelectionnable(cellule, true)) nouvelle.push_back(cellule);
      if (c == vers.X) break;
    }
    if (r == vers.Y) break;
  }
  // The comparison depends on order: the same cells reached from another corner count as a new
  // selection.
  if (static_cast<const std::vector<TListCoord>&>(nouvelle) == FCellsSelection) return;
  FCellsSelection = std::move(nouvelle);
  RafraichirSelection();
  if (FParente) FParente->RequeteSelectionBloc();
}

void TNorvaneListe::SelectionnerColonne(int32_t col, bool selectionner) {
  // Grid columns count from 0, displayed columns from 1.
  TAbstractInfoColonneBase* colonne = ColonneAffichee(col + 1);
  if (!colonne || colonne->Selected == selectionner) return;
  if (!selectionner) {
    // Removes every selected cell of the column, including those picked one by one.
    std::erase_if(FCellsSelection, [col](const TListCoord& c) { return c.X == col; });
  } else {
    for (int32_t r = FFixedRows; r < FRowCount; ++r)
      if (!FCellsSelection.Contains(TListCoord{col, r})) FCellsSelection.push_back(TListCoord{col, r});
  }
  colonne->Selected = selectionner;
}

void TNorvaneListe::SelectionnerColonneUnique(int32_t col) {
  FCellsSelection.clear();
  FEnsembleSelection.Clear();
  // The flags must be cleared first: SelectionnerColonne returns at once for a column already
  // flagged, which would leave the emptied cell list without its cells.
  EffacerSelectionColonnesListe(FColonnesAffichees);
  SelectionnerColonne(col, true);
  RafraichirSelection();
}

void TNorvaneListe::SelectionnerPlageColonnes(int32_t de, int32_t vers) {
  FEnsembleSelection.Clear();
  const int32_t bas = std::min(de, vers), haut = std::max(de, vers);
  // Columns outside the range go through the same call to be deselected. From 4 to 2, columns 2 to
  // 4 end up selected and the others lose their flag and their cells.
  for (int32_t i = 0; i < FColonnesAffichees.Count(); ++i) SelectionnerColonne(i, i >= bas && i <= haut);
  RafraichirSelection();
}

void TNorvaneListe::ViderSelectionColonnes() {
  // The cells go only if a column was selected, so a selection made of single cells survives.
  if (EffacerSelectionColonnesListe(FColonnesAffichees)) FCellsSelection.clear();
}

// ---- Clicks

bool TNorvaneListe::SelectionnerAuClic(const TListCoord& celluleCliquee, TShiftState shift) {
  // A click on a merged cell selects its first cell.
  const TListCoord cellule = FOptions.Contains(goCellSelect) ? CelluleMaitre(celluleCliquee) : celluleCliquee;
  if ((cellule.X < FFixedCols && !FOstraOptions.Contains(AvecSelectionFixedCol)) || cellule.Y < FFixedRows ||
      cellule.Y >= FRowCount || cellule.X >= FColCount)
    return false;
  // The current cell moves before selectability is examined, so it follows the click even onto a
  // cell that is then refused.
  MoveCurrent(cellule.X, cellule.Y, false);
  const bool multi = FOstraOptions.Contains(AvecMultiSelec);
  const bool dragMulti = FOstraOptions.Contains(AvecDragMulti);
  if (!FOptions.Contains(goCellSelect)) {
    const auto n = static_cast<uint32_t>(cellule.Y - FFixedRows + 1);
    const bool selectionnee = FEnsembleSelection.Contains(n);
    if (shift.Contains(ssShift) && multi) {
      SelectionnerPlageLignes(cellule);
    } else if (shift.Contains(ssCtrl) && (multi || selectionnee)) {
      // Changed on a copy, since DefinirSelection filters the rows and compares the result with
      // the present set.
      TypeEnsemble<uint32_t> copie = FEnsembleSelection;
      if (selectionnee) {
        copie.Remove(n);
      } else if (EstSelectionnable(cellule, true)) {
        copie.Add(n);
        // The row added with Ctrl becomes the anchor of the next Shift range.
        FAnchorRow = n;
      }
      DefinirSelection(copie);
    } else if (!dragMulti || !selectionnee) {
      // With multiple dragging, a plain click on a selected row does not come here, so the whole
      // selection stays available for the drag. Without multiple selection, Ctrl on an unselected
      // row does come here and selects it alone.
      SelectionnerLigneUnique(cellule);
    }
    return true;
  }
  if (multi) {
    if (shift.Contains(ssShift)) {
      if (FCellsSelection.empty())
        SelectionnerCellule(cellule);
      else
        SelectionnerPlageCellules(FCellsSelection.front(), cellule);
    } else if (shift.Contains(ssCtrl)) {
      const auto it = std::find(FCellsSelection.begin(), FCellsSelection.end(), cellule);
      if (it != FCellsSelection.end())
        FCellsSelection.erase(it);
      else if (EstSelectionnable(cellule, true))
        FCellsSelection.push_back(cellule);
      RafraichirSelection();
    } else if (!dragMulti || !FCellsSelection.Contains(cellule)) {
      SelectionnerCellule(cellule);
    }
  } else if (shift.Contains(ssCtrl)) {
    // With single selection, Ctrl empties the selection whichever cell was clicked.
    FCellsSelection.clear();
    RafraichirSelection();
  } else {
    SelectionnerCellule(cellule);
  }
  return true;
}

// ---- Remembering across a change of the rows

void TNorvaneListe::MemoriserSelection() {
  if (!FInterfaceur) return;
  FCorrespondanceLignes.clear();
  FClesSelection.clear();
  std::vector<int32_t> lignes;
  // Rows and cells are both reduced to grid rows, each listed once, so one map serves both modes.
  for (uint32_t n : FEnsembleSelection) lignes.push_back(static_cast<int32_t>(n) + FFixedRows - 1);
  for (const TListCoord& c : FCellsSelection)
    if (std::find(lignes.begin(), lignes.end(), c.Y) == lignes.end()) lignes.push_back(c.Y);
  FSelectionParArticles = !FInterfaceur->AvecCles();
  for (int32_t ligne : lignes) {
    if (!FSelectionParArticles) {
      FClesSelection.push_back(FInterfaceur->ClesCompletesDeLigne(static_cast<uint32_t>(ligne - FFixedRows + 1)));
      // With keys, the map holds the position of the row's keys in FClesSelection; without them,
      // it holds the article number itself. FSelectionParArticles tells which, and must stay in
      // step with the map until the restoring.
      FCorrespondanceLignes[ligne] = static_cast<uint32_t>(FClesSelection.size() - 1);
    } else {
      uint32_t numero = 0;
      // A row without an article gets no entry and is therefore dropped on restoring.
      if (ArticleDeLigne(ligne, numero, false)) FCorrespondanceLignes[ligne] = numero;
    }
  }
  FSelectionMemorisee = true;
}

void TNorvaneListe::RestaurerSelection() {
  if (!FSelectionMemorisee) return;
  // Each remembering serves once: a second restoring without a new one does nothing.
  FSelectionMemorisee = false;
  // The new grid row of a remembered one; -1 when its row is gone.
  const auto nouvelleLigne = [this](uint32_t valeur, size_t position) -> int32_t {
    uint32_t donnee = 0;
    if (!FSelectionParArticles) {
      if (position < FClesSelection.size()) donnee = FInterfaceur ? FInterfaceur->LigneDeCles(FClesSelection[position]) : 0;
    } else {
      const int32_t l = LigneDuNumeroInterfaceur(FInterfaceur.get(), valeur);
      donnee = l > 0 ? static_cast<uint32_t>(l) : 0;
    }
    return donnee > 0 ? static_cast<int32_t>(donnee) + FFixedRows - 1 : -1;
  };
  // The cell list still holds the old coordinates: it supplies the columns, while the map supplies
  // the new rows. It must therefore not be altered between remembering and restoring.
  if (FCellsSelection.empty()) {
    TypeEnsemble<uint32_t> nouvelle;
    for (const auto& [ligne, valeur] : FCorrespondanceLignes) {
      // The same value is passed twice because it is either an article number or a position; the
      // lambda uses the one that fits the mode.
      const int32_t r = nouvelleLigne(valeur, valeur);
      if (r >= FFixedRows && r < FRowCount && EstSelectionnable(TListCoord{0, r}, false))
        nouvelle.Add(static_cast<uint32_t>(r - FFixedRows + 1));
    }
    // Assigned directly, without RafraichirSelection: the parent is not notified of a restored
    // selection, only the repaint at the end is requested.
    FEnsembleSelection = nouvelle;
  } else {
    TGridCellsSelection cellules;
    for (const TListCoord& c : FCellsSelection) {
      const auto it = FCorrespondanceLignes.find(c.Y);
      if (it == FCorrespondanceLignes.end()) continue;
      // With one fixed row, a cell in column 2 of old row 4 whose keys are now at data row 7
      // becomes column 2, row 7. A vanished row gives -1, which the range test below rejects.
      const int32_t r = nouvelleLigne(it->second, it->second);
      const TListCoord nouvelle{c.X, r};
      if (r >= FFixedRows && r < FRowCount && EstSelectionnable(nouvelle, false) && !cellules.Contains(nouvelle))
        cellules.push_back(nouvelle);
    }
    FCellsSelection = std::move(cellules);
  }
  FCorrespondanceLignes.clear();
  FClesSelection.clear();
  Invalidate();
}
