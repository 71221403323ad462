// Sets as Cardinals, the form in which they travel in commands and calls:
// bit i of the Cardinal is member i of the set. Only the bits of the
// enumeration's values are kept, in both directions, so that a Cardinal from
// a newer peer never puts an unknown member into a set.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/core/TypeInfo.h"

namespace nv_ensembles {
// The bits of the members Min to Max, counted from the set's first byte.
template <class E, int Min, int Max>
constexpr uint32_t MasqueDe(const TSet<E, Min, Max>*) {
  constexpr int base = TSet<E, Min, Max>::Base;
  uint32_t masque = 0;
  for (int v = Min; v <= Max && v - base < 32; ++v) masque |= 1u << (v - base);
  return masque;
}
}  // namespace nv_ensembles

// S: a set type (TSet or one declared with NV_SET).
template <class S>
class TMethodesSetOf {
 public:
  static constexpr uint32_t Masque() { return nv_ensembles::MasqueDe(static_cast<const S*>(nullptr)); }
  static uint32_t EnsembleEnCardinal(const S& ensemble) {
    uint32_t valeur = 0;
    std::memcpy(&valeur, ensemble.Bytes(), Taille());
    return valeur & Masque();
  }
  static S CardinalEnEnsemble(uint32_t valeur) {
    valeur &= Masque();
    S ensemble;
    std::memcpy(ensemble.Bytes(), &valeur, Taille());
    return ensemble;
  }

 private:
  static constexpr size_t Taille() { return S::ByteSize < 4 ? static_cast<size_t>(S::ByteSize) : 4; }
};
