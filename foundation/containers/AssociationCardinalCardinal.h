// A sorted association from Cardinal to Cardinal with a default value (colour
// counts and colour replacement tables): storing the default value removes the
// key; keys iterate in ascending order. Values are plain numbers, never released.
#pragma once

#include <cstdint>

#include "foundation/containers/AssociationBase.h"

using TAssociationCardinalCardinal_BASE = TAssociation_BASE<uint32_t, uint32_t>;

class TAssociationCardinalCardinal : public TAssociationCardinalCardinal_BASE {
 public:
  // `libererAZero`: false for an association that its owner frees.
  TAssociationCardinalCardinal(uint32_t valeurDefaut, bool garderIndexValeurs, bool libererAZero = true);
};

extern template class nv_associations::TAssociationsTriees<uint32_t, uint32_t, 20>;
extern template class TAssociation_BASE<uint32_t, uint32_t>;
