// Rights objects: what a session may do is decided by the rights objects that
// session fillers publish in its lasting extensions. A component asks the
// current session for the right's interface (ExtensionSession<I>): absent
// means not granted; present means granted as far as the object's answers say.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"

// The base of the rights objects, freed with their last reference.
class TDroit : public TObjetInterfacable {
  NV_CLASSE(TDroit, TObjetInterfacable);

 public:
  TDroit() : TObjetInterfacable(true) {}
};

// The 32 bytes of a functional rights set of 256 bits.
using TypeOctetsEnsembleDroits = std::array<uint8_t, 32>;

// A new array of 32 bytes holding a copy of the set's.
std::vector<uint8_t> EnsembleDroitsEnOctets(const TypeOctetsEnsembleDroits& AEnsemble);
void CopierEnsembleDroits(const TypeOctetsEnsembleDroits& ASource, TypeOctetsEnsembleDroits& ADestination);
