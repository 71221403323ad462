// The grid's side of the spreadsheet mode: the mouse state and the cell
// selection the panel's headers set, and the key release that hands the
// selected cells to the statistics before the panel's shortcuts.
#include "grid/core/ListeParente.h"
#include "grid/core/NorvaneListe.h"

void TNorvaneListe::DefinirCellsSelection(const std::vector<TListCoord>& cellules) {
  TGridCellsSelection nouvelle;
  nouvelle.reserve(cellules.size());
  for (const TListCoord& c : cellules)
    if (!nouvelle.Contains(c)) nouvelle.push_back(c);
  FEnsembleSelection.Clear();
  FCellsSelection = std::move(nouvelle);
  RafraichirSelection();
}

void TNorvaneListe::KeyUp(uint16_t& key, forms::TShiftState shift) {
  TCustomControl::KeyUp(key, shift);
  if (!FParente) return;
  if (FParente->ModeTableur()) {
    if (FGridState != gsSelecting) FParente->TransmettreStatistiques();
    FGridState = gsNormal;
  }
  FParente->TraiterRaccourci(key, shift);
}
