/*
 * Keeps one maker function in a file-local pointer that starts null; the last registration wins,
 * passing null clears it, and callers must test the result.
 */
#include "grid/core/CanevasEnregistrement.h"

#include "foundation/objects/JonctionsProcessus.h"

namespace {
TFabriqueCanevasEnregistrement gFabriqueCanevasEnregistrement = nullptr;
NV_JONCTION_PROCESSUS(gFabriqueCanevasEnregistrement, gFabriqueCanevasEnregistrement);
}

void DefinirFabriqueCanevasEnregistrement(TFabriqueCanevasEnregistrement fabrique) {
  gFabriqueCanevasEnregistrement = fabrique;
}

TFabriqueCanevasEnregistrement FabriqueCanevasEnregistrement() { return gFabriqueCanevasEnregistrement; }
