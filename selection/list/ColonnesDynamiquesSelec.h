// A source of dynamic columns for a selection list: besides what the column
// chooser asks of every source, it tells the list which content column a
// name it brings stands for, so that a chosen name the list did not know
// becomes one of its columns.
#pragma once

#include <cstdint>

#include "grid/columns/UtilitaireAffichageColonne.h"

struct IUtilitaireColonnesDynamiquesSelec : IUtilitaireAffichageColonneDynamique {
  NV_IID("{5B0E7C3A-2D41-4F96-8A17-C93E6D4B0F52}", IUtilitaireAffichageColonneDynamique);
  // False when the name is not one of this source's columns.
  virtual bool ColonneContenuDeNom(const String& ANom, int32_t& AColonne) = 0;
};
