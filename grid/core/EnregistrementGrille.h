// The recording canvas of one pass of the grid over its cells (a copy, a
// measure, a collection): made by the registered maker, installed as the
// grid's export canvas, and removed however the pass ends.
#pragma once

#include <memory>

#include "grid/core/CanevasEnregistrement.h"
#include "grid/core/NorvaneListe.h"

struct TEnregistrementGrille {
  TNorvaneListe& grille;
  std::unique_ptr<ICanevasEnregistrement> canevas;
  // With `policeGrille` the canvas measures in the grid's font.
  TEnregistrementGrille(TNorvaneListe& g, TModeEnregistrement mode, bool policeGrille = false) : grille(g) {
    if (const TFabriqueCanevasEnregistrement fabrique = FabriqueCanevasEnregistrement())
      canevas = fabrique(*g.GetCanvasCourant(), g.Echelle(4), g.Echelle(2), mode);
    if (!canevas) return;
    if (policeGrille) canevas->Canevas().Font() = g.Font();
    grille.SetCanvasExport(&canevas->Canevas());
  }
  ~TEnregistrementGrille() {
    if (canevas) grille.SetCanvasExport(nullptr);
  }
  TEnregistrementGrille(const TEnregistrementGrille&) = delete;
  TEnregistrementGrille& operator=(const TEnregistrementGrille&) = delete;
};
