// The grid's start-up registration (the recording canvas and the cell
// painter) for a test's time, withdrawn after it: a test program's later
// tests (the pictures of lists drawn without the painter among them) find
// the process as the test found it, whatever order the tests run in.
#pragma once

#include "grid/InitialisationGrid.h"

namespace essai_grille {

struct GrilleInitialisee {
  GrilleInitialisee() { InitialiserGrid(); }
  ~GrilleInitialisee() { FinaliserGrid(); }
  GrilleInitialisee(const GrilleInitialisee&) = delete;
  GrilleInitialisee& operator=(const GrilleInitialisee&) = delete;
};

}  // namespace essai_grille
