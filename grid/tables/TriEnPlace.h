// An in-place sort for a comparer under which no two elements are equivalent
// (ties broken by a unique number): the one order a stable sort would give,
// without the stable sort's second buffer of the size of the range, whose
// fresh pages cost as much as the sort itself on a million rows.
//
// The comparer is a table's own code: every step checks its indexes against
// the range's bounds, so a comparer that is not a strict order gives a wrong
// order of the same elements, never a read or write outside the range.
// Quicksort (median of three), a heap sort past 2 log2(n) levels, insertion
// sort on short ranges.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <span>
#include <utility>

namespace tri_en_place {

template <class T, class Avant>
void Insertion(T* debut, T* fin, Avant& avant) {
  for (T* i = debut + 1; i < fin; ++i) {
    T v = std::move(*i);
    T* j = i;
    for (; j > debut && avant(v, *(j - 1)); --j) *j = std::move(*(j - 1));
    *j = std::move(v);
  }
}

template <class T, class Avant>
void Introsort(T* debut, T* fin, int profondeur, Avant& avant) {
  constexpr std::ptrdiff_t kCourt = 24;
  while (fin - debut > kCourt) {
    if (profondeur-- == 0) {
      std::make_heap(debut, fin, avant);
      std::sort_heap(debut, fin, avant);
      return;
    }
    // The median of three put first: the pivot.
    T* a = debut + 1;
    T* m = debut + (fin - debut) / 2;
    T* z = fin - 1;
    if (avant(*m, *a)) std::iter_swap(a, m);
    if (avant(*z, *m)) {
      std::iter_swap(m, z);
      if (avant(*m, *a)) std::iter_swap(a, m);
    }
    std::iter_swap(debut, m);
    // Both scans stop at the range's ends whatever the comparer answers.
    T* i = debut;
    T* j = fin;
    for (;;) {
      do ++i;
      while (i < fin && avant(*i, *debut));
      do --j;
      while (j > debut && avant(*debut, *j));
      if (i >= j) break;
      std::iter_swap(i, j);
    }
    std::iter_swap(debut, j);
    // The shorter side first: the stack stays within log2(n) frames.
    if (j - debut < fin - j) {
      Introsort(debut, j, profondeur, avant);
      debut = j + 1;
    } else {
      Introsort(j + 1, fin, profondeur, avant);
      fin = j;
    }
  }
  Insertion(debut, fin, avant);
}

}  // namespace tri_en_place

// Sorts `a` by `avant` (true when the first comes before the second).
template <class T, class Avant>
void TrierEnPlaceBorne(std::span<T> a, Avant avant) {
  if (a.size() < 2) return;
  const int profondeur = 2 * static_cast<int>(std::bit_width(a.size()));
  tri_en_place::Introsort(a.data(), a.data() + a.size(), profondeur, avant);
}
