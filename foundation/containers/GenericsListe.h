// TypeListe<T>: the program's own list, a value type in insertion order.
//
// Guarantees:
// - Copies share their storage; every change first copies a shared storage
//   (copy on write), so a change never shows in another copy, an iterator or
//   an array handed out by `_ItemsByRef`.
// - The list remembers whether its items are known to be in non-decreasing
//   order of the class comparer of T (`Unsorted()` false); lookups then use a
//   binary search from 8 items on.
// - Indexes are zero-based; where an index may count from the end, −1 is the
//   last item. A bad index raises ERangeError and leaves the list unchanged.
// - Not-found results are −(Count + 1).
// - One comparer per element type, shared by every list of T, replaceable once
//   at start-up (`ReassignComparator`); lists of String compare by the user
//   locale's collation once `InitialiserGenericsListe` has run.
#pragma once

#include "foundation/containers/GenericsCommun.h"

template <class T>
class TypeListe {
 public:
  // Iterates the items present when it was created, first to last.
  class TIterateurFwd {
   public:
    TIterateurFwd() = default;
    TIterateurFwd(TTableauPartage<T> items, int32_t limite) : FItems(std::move(items)), FLimIndex(limite) {}
    // Answers whether an item remains; moves nothing.
    bool MoveNext() const { return FIndexCourant != FLimIndex; }
    // The item at the current position, then steps past it.
    const T& GetCurrent() { return FItems[FIndexCourant++]; }
    // C++ iteration.
    const T& operator*() const { return FItems[FIndexCourant]; }
    TIterateurFwd& operator++() {
      ++FIndexCourant;
      return *this;
    }
    bool operator!=(std::default_sentinel_t) const { return FIndexCourant != FLimIndex; }
    bool operator==(std::default_sentinel_t) const { return FIndexCourant == FLimIndex; }

   private:
    TTableauPartage<T> FItems;
    int32_t FLimIndex = 0;
    int32_t FIndexCourant = 0;
  };

  TypeListe() = default;
  TypeListe(const TypeListe&) = default;
  TypeListe& operator=(const TypeListe&) = default;
  // A moved-from list is empty.
  TypeListe(TypeListe&& o) noexcept
      : FCount(std::exchange(o.FCount, 0)), FUnsorted(std::exchange(o.FUnsorted, false)), FItems(std::move(o.FItems)) {}
  TypeListe& operator=(TypeListe&& o) noexcept {
    if (this != &o) {
      FCount = std::exchange(o.FCount, 0);
      FUnsorted = std::exchange(o.FUnsorted, false);
      FItems = std::move(o.FItems);
    }
    return *this;
  }
  TypeListe(std::initializer_list<T> elements) { Assign(elements); }
  explicit TypeListe(std::span<const T> elements) { Assign(elements); }
  explicit TypeListe(const std::vector<T>& elements) { Assign(elements); }
  explicit TypeListe(const TTableauPartage<T>& elements) { Assign(elements); }

  // Replaces the comparer of all lists of T; allowed once, before any list of T holds items.
  static void ReassignComparator(std::shared_ptr<const IComparer<T>> comparateur) {
    Classe().Reaffecter(std::move(comparateur));
  }
  static const std::shared_ptr<const IComparer<T>>& Comparator() { return Classe().Comparateur(); }

  // From an open array: Clear, then Append of each value (the order flag is worked out).
  void Assign(std::initializer_list<T> elements) { Assign(std::span<const T>(elements.begin(), elements.size())); }
  void Assign(std::span<const T> elements) {
    Clear();
    Append(elements);
  }
  // From a dynamic array: a private copy, not known sorted (the order is not checked).
  void Assign(const std::vector<T>& elements) { AssignTableau(elements.data(), elements.size()); }
  void Assign(const TTableauPartage<T>& elements) { AssignTableau(elements.data(), elements.Length()); }

  void Clear() {
    FCount = 0;
    FUnsorted = false;
  }
  // Makes the capacity at least `capacite`; a negative capacity raises EArgumentException.
  void Grow(int32_t capacite) {
    if (capacite < 0) LeverArgumentNonValide();
    Verifier();
    if (FItems.Length() < capacite) FItems.Redimensionner(capacite, FCount);
  }
  // Cuts the capacity down to the count.
  void Shrink() {
    Verifier();
    if (FItems.Length() > FCount) FItems.Redimensionner(FCount, FCount);
  }

  int32_t Count() const { return FCount; }
  bool IsEmpty() const { return FCount == 0; }
  int32_t Capacity() const { return FItems.Length(); }
  // True unless the items are known to be in the class order.
  bool Unsorted() const { return FUnsorted; }

  const T& GetValue(int32_t n) const {
    Verifier();
    return FItems[IndexDepuisFin(n, FCount)];
  }
  const T& operator[](int32_t n) const { return GetValue(n); }
  // Replaces an item; a known-sorted list becomes unsorted when the new item breaks the order.
  void SetValue(int32_t n, const T& x) {
    Verifier();
    n = IndexDepuisFin(n, FCount);
    FItems.Privatiser(FCount);
    Stocker(n, x);
  }

  void Append(const T& x) {
    Verifier();
    if (FCount == FItems.Length()) {
      T copie(x);  // x may be one of our items
      FItems.Redimensionner(CapaciteCroissance(FCount), FCount);
      FItems.Ecriture()[FCount] = std::move(copie);
    } else {
      FItems.Privatiser(FCount);
      FItems.Ecriture()[FCount] = x;
    }
    ++FCount;
    if (!FUnsorted && FCount >= 2 && Classe().Compare(FItems[FCount - 1], FItems[FCount - 2]) < 0) FUnsorted = true;
  }
  void Append(std::initializer_list<T> valeurs) { Append(std::span<const T>(valeurs.begin(), valeurs.size())); }
  void Append(std::span<const T> valeurs) {
    if (valeurs.empty()) return;
    Verifier();
    int64_t besoin = static_cast<int64_t>(FCount) + static_cast<int64_t>(valeurs.size());
    if (besoin > INT32_MAX) LeverMemoireInsuffisante();
    TTableauPartage<T> garde;  // keeps our storage alive when the values are our own items
    if (!FItems.Vide() && valeurs.data() >= FItems.begin() && valeurs.data() < FItems.end()) garde = FItems;
    if (FItems.Length() < besoin) FItems.Redimensionner(CapaciteCroissance(static_cast<int32_t>(besoin)), FCount);
    for (const T& v : valeurs) Append(v);
  }
  void Append(const TypeListe& autre) {
    autre.Verifier();
    TTableauPartage<T> items = autre.FItems;  // stays alive even when autre is this list
    Append(items.Vue().first(static_cast<size_t>(autre.FCount)));
  }

  // Inserts before position `pos` (0..Count; negative counts from the end).
  void Insert(int32_t pos, const T& valeur) {
    Verifier();
    T x(valeur);  // the value may be one of our items
    if (pos < 0) pos += FCount;
    if (pos < 0 || pos > FCount) LeverErreurEtendue();
    if (FCount == FItems.Length()) FItems.Redimensionner(CapaciteCroissance(FCount), FCount);
    else FItems.Privatiser(FCount);
    T* e = FItems.Ecriture();
    for (int32_t i = FCount; i > pos; --i) e[i] = std::move(e[i - 1]);
    ++FCount;
    Stocker(pos, x);
  }
  // Takes the item at `pos1` out and puts it at `pos2`; the list becomes unsorted.
  void MovePos(int32_t pos1, int32_t pos2) {
    if (pos1 == pos2) return;
    Verifier();
    pos1 = IndexDepuisFin(pos1, FCount);
    pos2 = IndexDepuisFin(pos2, FCount);
    FItems.Privatiser(FCount);
    T* e = FItems.Ecriture();
    T x = std::move(e[pos1]);
    if (pos1 < pos2) {
      for (int32_t i = pos1; i < pos2; ++i) e[i] = std::move(e[i + 1]);
    } else {
      for (int32_t i = pos1; i > pos2; --i) e[i] = std::move(e[i - 1]);
    }
    e[pos2] = std::move(x);
    FUnsorted = true;
  }
  // Removes one item and answers it; the order flag is kept.
  T Delete(int32_t pos) {
    Verifier();
    pos = IndexDepuisFin(pos, FCount);
    FItems.Privatiser(FCount);
    T* e = FItems.Ecriture();
    T x = std::move(e[pos]);
    for (int32_t i = pos; i < FCount - 1; ++i) e[i] = std::move(e[i + 1]);
    --FCount;
    e[FCount] = T();
    return x;
  }
  // Deletes the first (or, from the end, the last) equal item; answers its index or the not-found result.
  int32_t RemoveOnce(const T& x, bool depuisFin = false) {
    int32_t i = depuisFin ? LastIndexOf(x) : IndexOf(x);
    if (i >= 0) Delete(i);
    return i;
  }
  // Removes every equal item; answers how many went.
  int32_t RemoveAll(const T& x) {
    Verifier();
    const auto& classe = Classe();
    TypeListe reste;
    for (int32_t i = 0; i < FCount; ++i)
      if (classe.Compare(FItems[i], x) != 0) reste.Append(FItems[i]);
    int32_t retires = FCount - reste.FCount;
    *this = std::move(reste);
    return retires;
  }
  void RemoveEvery(std::initializer_list<T> valeurs, bool depuisFin = false) {
    RemoveEvery(std::span<const T>(valeurs.begin(), valeurs.size()), depuisFin);
  }
  void RemoveEvery(std::span<const T> valeurs, bool depuisFin = false) {
    for (const T& v : valeurs) RemoveOnce(v, depuisFin);
  }

  // The first equal item (binary search when known sorted with 8 items or more).
  int32_t IndexOf(const T& x) const {
    Verifier();
    const auto& classe = Classe();
    const T* e = FItems.data();
    if (FUnsorted || FCount < 8) {
      for (int32_t i = 0; i < FCount; ++i)
        if (classe.Compare(e[i], x) == 0) return i;
      return ~FCount;
    }
    // The first item not below x: the first of several equal items.
    return classe.Appliquer([&](auto cmp) {
      int32_t i = BorneInferieure(e, FCount, x, cmp);
      return i < FCount && cmp(e[i], x) == 0 ? i : ~FCount;
    });
  }
  int32_t LastIndexOf(const T& x) const {
    Verifier();
    const auto& classe = Classe();
    for (int32_t i = FCount - 1; i >= 0; --i)
      if (classe.Compare(FItems[i], x) == 0) return i;
    return ~FCount;
  }
  bool Contains(const T& x) const { return IndexOf(x) >= 0; }

  bool IsEqual(std::initializer_list<T> valeurs) const {
    return IsEqual(std::span<const T>(valeurs.begin(), valeurs.size()));
  }
  bool IsEqual(std::span<const T> valeurs) const {
    Verifier();
    if (valeurs.size() != static_cast<size_t>(FCount)) return false;
    const auto& classe = Classe();
    for (int32_t i = 0; i < FCount; ++i)
      if (classe.Compare(FItems[i], valeurs[i]) != 0) return false;
    return true;
  }
  friend bool operator==(const TypeListe& a, const TypeListe& b) {
    a.Verifier();
    b.Verifier();
    return a.IsEqual(b.FItems.Vue().first(static_cast<size_t>(b.FCount)));
  }

  // Sorts by the class comparer (unstable); the list is then known sorted.
  void SortInPlace() {
    if (FCount < 2 || !FUnsorted) return;
    PreparerTri();
    Classe().Appliquer([this](auto cmp) { TriRapide(FItems.Ecriture(), FCount, cmp); });
    FUnsorted = false;
  }
  // Sorts by `comparaison` (a callable of two items answering −, 0, +); the
  // list is then unsorted as far as the class order goes.
  template <class Comparaison>
  void SortInPlace(Comparaison&& comparaison) {
    if (FCount < 2) return;
    PreparerTri();
    TriRapide(FItems.Ecriture(), FCount, comparaison);
    FUnsorted = true;
  }

  TIterateurFwd GetEnumerator() const {
    Verifier();
    return TIterateurFwd(FItems, FCount);
  }
  TIterateurFwd begin() const { return GetEnumerator(); }
  std::default_sentinel_t end() const { return {}; }

  // A new array holding exactly the items.
  std::vector<T> Items() const {
    Verifier();
    return std::vector<T>(FItems.data(), FItems.data() + FCount);
  }
  // The storage itself, cut to the count (shared, read-only).
  TTableauPartage<T> _ItemsByRef() {
    Verifier();
    if (FItems.Length() != FCount) FItems.Redimensionner(FCount, FCount);
    return FItems;
  }

 private:
  static TComparateurDeClasse<T>& Classe() {
    static TComparateurDeClasse<T> etat;
    return etat;
  }
  void Verifier() const {
    if (FCount != 0 && FItems.Vide()) LeverInitialisationManquante();
  }
  void AssignTableau(const T* source, size_t n) {
    if (n > static_cast<size_t>(INT32_MAX)) LeverMemoireInsuffisante();
    FItems = TTableauPartage<T>::Copie(source, static_cast<int32_t>(n), static_cast<int32_t>(n));
    FCount = static_cast<int32_t>(n);
    FUnsorted = true;
  }
  // Stores at n (storage already private) and keeps the order flag true to the items.
  void Stocker(int32_t n, const T& x) {
    T* e = FItems.Ecriture();
    e[n] = x;
    if (!FUnsorted) {
      const auto& classe = Classe();
      if ((n > 0 && classe.Compare(x, e[n - 1]) < 0) || (n < FCount - 1 && classe.Compare(x, e[n + 1]) > 0))
        FUnsorted = true;
    }
  }
  void PreparerTri() {
    Verifier();
    if (FItems.Length() != FCount) FItems.Redimensionner(FCount, FCount);
    else FItems.Privatiser(FCount);
  }

  int32_t FCount = 0;
  bool FUnsorted = false;
  TTableauPartage<T> FItems;
};

// Start-up: gives the lists of String the user locale's collation,
// case-sensitive. Runs once; later calls do nothing.
void InitialiserGenericsListe();
