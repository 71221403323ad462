#include "grid/core/CanevasEnregistrement.h"

namespace {
TFabriqueCanevasEnregistrement gFabriqueCanevasEnregistrement = nullptr;
}

void DefinirFabriqueCanevasEnregistrement(TFabriqueCanevasEnregistrement fabrique) {
  gFabriqueCanevasEnregistrement = fabrique;
}

TFabriqueCanevasEnregistrement FabriqueCanevasEnregistrement() { return gFabriqueCanevasEnregistrement; }
