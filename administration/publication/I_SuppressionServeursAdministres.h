// What a managed entity needs of the set of administered servers to have
// itself removed: the set sits above the entities and publishes this in the
// extension dictionary. `AConfirmer` asks the user first and, for a local
// server, offers to remove its Windows service too.
#pragma once

#include <vector>

#include "platform/core/Interface.h"

class TGestionServeurAdministreSignale;

struct ISuppressionServeursAdministres : IInterface {
  NV_IID("{6A3F1C92-5D07-4E8B-B1A4-0C9E27D58F31}", IInterface);
  // The entities of the set, in the order they were added.
  virtual std::vector<TGestionServeurAdministreSignale*> GetServeurs() = 0;
  virtual void SupprimerServeur(TGestionServeurAdministreSignale* AEntite, bool AConfirmer) = 0;
};
