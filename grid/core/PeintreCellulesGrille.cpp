#include "grid/core/PeintreCellulesGrille.h"

namespace {
TFabriquePeintreCellules gFabriquePeintreCellules = nullptr;
}

void DefinirFabriquePeintreCellules(TFabriquePeintreCellules fabrique) { gFabriquePeintreCellules = fabrique; }

TFabriquePeintreCellules FabriquePeintreCellules() { return gFabriquePeintreCellules; }
