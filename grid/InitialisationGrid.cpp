/*
 * Installs and withdraws the grid core's two factories, for the recording canvas and the cell
 * painter.
 */
#include "grid/InitialisationGrid.h"

#include "grid/core/CanevasEnregistrement.h"
#include "grid/core/PeintreCellulesGrille.h"
#include "grid/painting/CanvasExportCSV.h"
#include "grid/painting/PeintreCellules.h"

void InitialiserGrid() {
  DefinirFabriqueCanevasEnregistrement(&CreerCanvasExportCSV);
  DefinirFabriquePeintreCellules(&CreerPeintreCellules);
}

// A factory is withdrawn only while it is still the one set above, so a replacement installed
// since stays.
void FinaliserGrid() {
  if (FabriqueCanevasEnregistrement() == &CreerCanvasExportCSV) DefinirFabriqueCanevasEnregistrement(nullptr);
  if (FabriquePeintreCellules() == &CreerPeintreCellules) DefinirFabriquePeintreCellules(nullptr);
}
