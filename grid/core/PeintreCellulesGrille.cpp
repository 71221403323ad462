/*
 * Holds the maker of cell painters in one shared pointer: null until registered, replaced by each
 * later registration, returned unchecked.
 */
#include "grid/core/PeintreCellulesGrille.h"

#include "foundation/objects/JonctionsProcessus.h"

namespace {
TFabriquePeintreCellules gFabriquePeintreCellules = nullptr;
NV_JONCTION_PROCESSUS(gFabriquePeintreCellules, gFabriquePeintreCellules);
}

void DefinirFabriquePeintreCellules(TFabriquePeintreCellules fabrique) { gFabriquePeintreCellules = fabrique; }

TFabriquePeintreCellules FabriquePeintreCellules() { return gFabriquePeintreCellules; }
