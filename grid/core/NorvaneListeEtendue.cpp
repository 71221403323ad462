// The extent of the grid's scrolling rows from the running total of its row heights.
#include "grid/core/NorvaneListe.h"

int TNorvaneListe::EtendueLignesDefilantes(int AEpaisseurLigne) const {
  const TTotalEtendues t = FSommeHauteurs.Total(FRowHeights, FFixedRows, FRowCount, FDefaultRowHeight);
  if (t.Nombre <= 0) return 0;
  return static_cast<int>(t.Somme + (t.Nombre - 1) * static_cast<int64_t>(AEpaisseurLigne));
}
