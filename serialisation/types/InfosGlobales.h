// Process-wide registries answering, for a type description and a size, the
// comparer, the serialiser and the text representation of that type.
//
// Each registry is used as a class. `GetInfo` computes a type's entry once per
// process and keeps it, null included; a type that has an entry (pre-registered
// or registered by `Enregistrer`) is never computed from its attributes. The
// dictionaries are created with their pre-registered entries on first use and
// live until the process ends; entries are only added or replaced. Lookups take
// the registry's own lock, so that the dictionaries stay whole; the comparers
// handed out count their references without locking, like every object here,
// so a comparer is used by one thread at a time.
//
// Fallbacks, for a type without an entry or an attribute, read and write
// exactly the type's own storage (its description's size) and keep its
// signedness: a 2-byte signed integer orders -1 before 1. A type whose size
// no basic function fits gets none.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "serialisation/types/AttributsTypes.h"
#include "serialisation/types/ComparateursNonTypes.h"
#include "serialisation/types/SerialiseursTypes.h"

// Derivee gives `static T Calculer(const TTypeInfo*, int32_t)` and
// `static std::vector<std::pair<const TTypeInfo*, T>> EntreesInitiales()`.
template <class T, class Derivee>
class TSingletonInfosGlobales {
 public:
  using TypeInfoGlobale = T;

  // The entry of `ATypeInfo`, computed and kept on first request. The
  // description's own size decides the width; `ASize`, the caller's idea of
  // it, is not needed to choose (the description always carries it).
  static T GetInfo(const TTypeInfo* ATypeInfo, int32_t ASize);
  // Sets (or replaces) the entry of `ATypeInfo`.
  static void Enregistrer(const TTypeInfo* ATypeInfo, T AInfo);
  // True when `ATypeInfo` has an entry, null or not.
  static bool Contient(const TTypeInfo* ATypeInfo);

 protected:
  TSingletonInfosGlobales() = default;
};

class TInfosGlobalesComparateurs
    : public TSingletonInfosGlobales<RefPtr<IComparateurNonType>, TInfosGlobalesComparateurs> {
 public:
  static RefPtr<IComparateurNonType> Calculer(const TTypeInfo* ATypeInfo, int32_t ASize);
  static std::vector<std::pair<const TTypeInfo*, RefPtr<IComparateurNonType>>> EntreesInitiales();
};

class TInfosGlobalesSerialiseurs : public TSingletonInfosGlobales<TSerialiseur_, TInfosGlobalesSerialiseurs> {
 public:
  static TSerialiseur_ Calculer(const TTypeInfo* ATypeInfo, int32_t ASize);
  static std::vector<std::pair<const TTypeInfo*, TSerialiseur_>> EntreesInitiales();
};

class TInfosGlobalesStringRepr : public TSingletonInfosGlobales<TypeClasseStringRepr, TInfosGlobalesStringRepr> {
 public:
  static TypeClasseStringRepr Calculer(const TTypeInfo* ATypeInfo, int32_t ASize);
  static std::vector<std::pair<const TTypeInfo*, TypeClasseStringRepr>> EntreesInitiales() { return {}; }
};
