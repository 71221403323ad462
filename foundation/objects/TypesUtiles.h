// Dynamic arrays of the program: building them from a list of values, deep
// copies, joining, and the generic `TDynArray` helpers (append with a separate
// count, reversal, concatenation).
//
// Arrays are C++ values here (`std::vector`): each has one holder, so a copy is
// always independent and the reference count of a non-empty array is 1.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"

std::vector<String> TableauDeChaines(std::initializer_list<String> valeurs);
std::vector<uint32_t> TableauDeCardinaux(std::initializer_list<uint32_t> valeurs);
// A new array whose every string is an independent copy.
std::vector<String> CopierTableauChaines(const std::vector<String>& tableau);
// 0 for an empty array, else 1 (its one holder).
template <class T>
int CompteurReferencesTableau(const std::vector<T>& tableau) {
  return tableau.empty() ? 0 : 1;
}
// The non-empty strings joined by `separateur` (none before the first).
String JoindreNonVides(std::span<const String> chaines, StringView separateur);

class TDynArray : public TClasseNonInstanciable {
 public:
  // Appends to an array kept with a separate count: when the count has reached
  // the length, the length becomes 8 (count 0) or twice the count; the element
  // goes at the count, which then goes up by 1.
  template <class T>
  static void Ajouter(std::vector<T>& tableau, int& nombre, const T& element) {
    if (nombre < 0) nombre = 0;
    if (static_cast<size_t>(nombre) >= tableau.size()) tableau.resize(nombre == 0 ? 8 : 2 * static_cast<size_t>(nombre));
    tableau[static_cast<size_t>(nombre)] = element;
    ++nombre;
  }

  template <class T>
  static std::vector<T> Creer(std::span<const T> valeurs) {
    return std::vector<T>(valeurs.begin(), valeurs.end());
  }
  template <class T>
  static std::vector<T> Creer(std::initializer_list<T> valeurs) {
    return std::vector<T>(valeurs);
  }

  // A new array with the elements in reverse order.
  template <class T>
  static std::vector<T> Inverser(std::span<const T> valeurs) {
    return std::vector<T>(valeurs.rbegin(), valeurs.rend());
  }
  template <class T>
  static std::vector<T> Inverser(const std::vector<T>& valeurs) {
    return std::vector<T>(valeurs.rbegin(), valeurs.rend());
  }

  // The first one's elements followed by the second one's.
  template <class T>
  static std::vector<T> Concatener(std::span<const T> premier, std::span<const T> second) {
    std::vector<T> r;
    r.reserve(premier.size() + second.size());
    r.insert(r.end(), premier.begin(), premier.end());
    r.insert(r.end(), second.begin(), second.end());
    return r;
  }
  template <class T>
  static std::vector<T> Concatener(const std::vector<T>& premier, const std::vector<T>& second) {
    return Concatener(std::span<const T>(premier), std::span<const T>(second));
  }
};
