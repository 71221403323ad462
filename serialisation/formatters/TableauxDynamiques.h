// How generic code reaches a dynamic array it knows only by its type
// description: its construction in and destruction from caller storage, its
// length, its elements' storage and a resize.
//
// A dynamic array is a `std::vector<T>`; its description says the element
// type and size but not how to resize it, which reading needs. The operations
// are recorded per description, once, by `TypeInfoSerialisable<T>()`, which
// answers `TypeInfo<T>()` after recording the operations of T if it is a
// vector (and of its element type, for arrays of arrays). The typed
// conveniences of the formatters go through it, so `Ecrire(tableau)` just
// works; code that hands a vector's description to `Write` / `Read` itself
// takes it from `TypeInfoSerialisable`. A description without recorded
// operations is refused by the formatters like one without element type.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include "platform/core/TypeInfo.h"

struct TOperationsTableauDynamique {
  // Builds an empty vector in `stockage` (sizeof and alignof of any std::vector).
  void (*Construire)(void* stockage);
  // Ends the vector built there; the storage may be reused after.
  void (*Detruire)(void* tableau);
  int64_t (*Longueur)(const void* tableau);
  const void* (*Elements)(const void* tableau);
  void* (*ElementsModifiables)(void* tableau);
  // New elements are value-initialised.
  void (*Redimensionner)(void* tableau, int64_t longueur);
};

// The operations recorded for `type`, or null.
const TOperationsTableauDynamique* OperationsTableauDynamique(const TTypeInfo* type);
// Records the operations of `type`; the first record of a description stays.
void RecenserOperationsTableauDynamique(const TTypeInfo* type, const TOperationsTableauDynamique* operations);

namespace nv_tableaux {
template <class T>
struct EstVecteur : std::false_type {};
template <class T, class A>
struct EstVecteur<std::vector<T, A>> : std::true_type {};

template <class V>
struct Operations {
  using E = typename V::value_type;
  static void Construire(void* s) { new (s) V(); }
  static void Detruire(void* t) { static_cast<V*>(t)->~V(); }
  static int64_t Longueur(const void* t) { return static_cast<int64_t>(static_cast<const V*>(t)->size()); }
  static const void* Elements(const void* t) { return static_cast<const V*>(t)->data(); }
  static void* ElementsModifiables(void* t) { return static_cast<V*>(t)->data(); }
  static void Redimensionner(void* t, int64_t n) { static_cast<V*>(t)->resize(static_cast<size_t>(n)); }
  static constexpr TOperationsTableauDynamique Table{&Construire, &Detruire,           &Longueur,
                                                     &Elements,   &ElementsModifiables, &Redimensionner};
};
}  // namespace nv_tableaux

// An open array in a call frame: its first element and its high index (−1
// when empty). Generated proxies pass their `const std::vector<T>&` this way;
// the serving side hands the callee a vector copied from it.
struct TypeTableauOuvert {
  void* Adresse = nullptr;
  int64_t Haut = -1;
};

template <class T>
TypeTableauOuvert TableauOuvertDe(const std::vector<T>& v) {
  return {const_cast<T*>(v.data()), static_cast<int64_t>(v.size()) - 1};
}

template <class T>
std::vector<T> VecteurDeTableauOuvert(const TypeTableauOuvert& o) {
  const T* premier = static_cast<const T*>(o.Adresse);
  if (!premier || o.Haut < 0) return {};
  return std::vector<T>(premier, premier + o.Haut + 1);
}

// TypeInfo<T>(), with the operations of T recorded when T is a vector.
template <class T>
const TTypeInfo* TypeInfoSerialisable() {
  if constexpr (nv_tableaux::EstVecteur<T>::value) {
    using E = typename T::value_type;
    static_assert(sizeof(T) == sizeof(std::vector<unsigned char>) && alignof(T) == alignof(std::vector<unsigned char>),
                  "parameter storage holds any vector in the room of a std::vector");
    static_assert(!std::is_same_v<E, bool>,
                  "std::vector<bool> has no element storage: use std::vector<uint8_t> for Booleans");
    static const TTypeInfo* info = [] {
      TypeInfoSerialisable<E>();
      const TTypeInfo* t = TypeInfo<T>();
      RecenserOperationsTableauDynamique(t, &nv_tableaux::Operations<T>::Table);
      return t;
    }();
    return info;
  } else {
    return TypeInfo<T>();
  }
}
