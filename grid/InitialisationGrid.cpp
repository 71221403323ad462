#include "grid/InitialisationGrid.h"

#include "grid/core/CanevasEnregistrement.h"
#include "grid/painting/CanvasExportCSV.h"

void InitialiserGrid() { DefinirFabriqueCanevasEnregistrement(&CreerCanvasExportCSV); }

void FinaliserGrid() {
  if (FabriqueCanevasEnregistrement() == &CreerCanvasExportCSV) DefinirFabriqueCanevasEnregistrement(nullptr);
}
