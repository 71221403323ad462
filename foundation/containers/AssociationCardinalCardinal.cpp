/*
 * Instantiates the uint32_t association templates once, to match the header's extern declarations,
 * and passes false for value release so the release hook is never called.
 */
#include "foundation/containers/AssociationCardinalCardinal.h"

template class nv_associations::TAssociationsTriees<uint32_t, uint32_t, 20>;
template class TAssociation_BASE<uint32_t, uint32_t>;

TAssociationCardinalCardinal::TAssociationCardinalCardinal(uint32_t valeurDefaut, bool garderIndexValeurs,
                                                           bool libererAZero)
    : TAssociationCardinalCardinal_BASE(valeurDefaut, false, garderIndexValeurs, libererAZero) {}
