// A grid over a test owner, not shown, whose off-screen bitmap (300 x 120)
// a cell painter of its own draws on: the painters' tests start from it.
#pragma once

#include <memory>

#include "grid/painting/PeintreCellules.h"
#include "platform/forms/graphics/Bitmap.h"
#include "tests/grid/ProprietaireEssai.h"

namespace essai_grille {

struct GrilleAvecPeintre {
  std::unique_ptr<TNorvaneListe> grille;
  std::unique_ptr<TPeintreCellules> peintre;
  GrilleAvecPeintre(TProprietaireEssai& proprietaire, int hauteurLigne) {
    grille = std::make_unique<TNorvaneListe>(nullptr, &proprietaire);
    proprietaire.grille = grille.get();
    grille->SetDefaultRowHeight(hauteurLigne);
    grille->SetBounds(0, 0, 300, 120);
    grille->BitmapHorsEcran().SetSize(300, 120);
    peintre = std::make_unique<TPeintreCellules>(*grille);
  }
  forms::TCanvas& Canvas() { return grille->BitmapHorsEcran().Canvas(); }
};

}  // namespace essai_grille
