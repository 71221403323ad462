// TypeEnsemble<T>: the program's own sorted set, a value type kept in strictly
// ascending order of the class comparer of T, without two equal items.
//
// Guarantees:
// - Copies share their storage; every change first copies a shared storage
//   (copy on write).
// - Values arriving in ascending order are appended without a search; bulk
//   assignment switches from insertion to sort-and-deduplicate at 60 values
//   (3000 for types holding strings, interfaces or arrays).
// - Union (+) keeps the left operand's item of two equal ones; difference (−)
//   keeps the left items absent from the right.
// - Indexes are zero-based, −1 the last item; a bad index raises ERangeError.
// - One comparer per element type, replaceable once at start-up; sets of
//   String compare by the user locale's collation once
//   `InitialiserGenericsEnsemble` has run.
#pragma once

#include "foundation/containers/GenericsCommun.h"

template <class T>
class TypeEnsemble {
 public:
  // Iterates, in ascending order, the items present when it was created.
  class TIterateurFwd {
   public:
    TIterateurFwd() = default;
    TIterateurFwd(TTableauPartage<T> items, int32_t limite) : FItems(std::move(items)), FLimIndex(limite) {}
    bool MoveNext() const { return FIndexCourant != FLimIndex; }
    const T& GetCurrent() { return FItems[FIndexCourant++]; }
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

  // Below this number of values, `Assign` inserts them one by one.
  static constexpr int32_t SeuilAffectation = std::is_trivially_copyable_v<T> ? 60 : 3000;

  TypeEnsemble() = default;
  TypeEnsemble(const TypeEnsemble&) = default;
  TypeEnsemble& operator=(const TypeEnsemble&) = default;
  // A moved-from set is empty.
  TypeEnsemble(TypeEnsemble&& o) noexcept : FCount(std::exchange(o.FCount, 0)), FItems(std::move(o.FItems)) {}
  TypeEnsemble& operator=(TypeEnsemble&& o) noexcept {
    if (this != &o) {
      FCount = std::exchange(o.FCount, 0);
      FItems = std::move(o.FItems);
    }
    return *this;
  }
  TypeEnsemble(std::initializer_list<T> elements) { Assign(elements); }
  explicit TypeEnsemble(std::span<const T> elements) { Assign(elements); }

  // Replaces the comparer of all sets of T; allowed once, before any set of T holds items.
  static void ReassignComparator(std::shared_ptr<const IComparer<T>> comparateur) {
    Classe().Reaffecter(std::move(comparateur));
  }
  static const std::shared_ptr<const IComparer<T>>& Comparator() { return Classe().Comparateur(); }

  // Replaces the content by the distinct values.
  void Assign(std::initializer_list<T> elements) { Assign(std::span<const T>(elements.begin(), elements.size())); }
  void Assign(std::span<const T> elements) {
    if (elements.size() < static_cast<size_t>(SeuilAffectation)) AssignByInsertion(elements);
    else AssignBySortAndDedup(elements);
  }
  void AssignByInsertion(std::span<const T> elements) {
    int32_t n = Taille(elements.size());
    TypeEnsemble resultat;
    resultat.FItems = TTableauPartage<T>::Allouer(n);
    for (const T& v : elements) resultat.Add(v);
    *this = std::move(resultat);
  }
  void AssignBySortAndDedup(std::span<const T> elements) {
    int32_t n = Taille(elements.size());
    TTableauPartage<T> tableau = TTableauPartage<T>::Copie(elements.data(), n, n);
    T* e = tableau.Ecriture();
    const auto& classe = Classe();
    classe.Appliquer([&](auto cmp) { TriRapide(e, n, cmp); });
    int32_t count = n > 0 ? 1 : 0;
    for (int32_t i = 1; i < n; ++i)
      if (classe.Compare(e[i], e[count - 1]) != 0) {
        if (i != count) e[count] = std::move(e[i]);
        ++count;
      }
    for (int32_t i = count; i < n; ++i) e[i] = T();
    FItems = std::move(tableau);
    FCount = count;
  }

  void Clear() { FCount = 0; }
  bool IsEmpty() const { return FCount == 0; }
  int32_t Count() const { return FCount; }
  int32_t Capacity() const { return FItems.Length(); }

  // Adds the value unless an equal one is present; answers whether it was added.
  bool Add(const T& x) {
    Verifier();
    const auto& classe = Classe();
    int32_t pos = FCount;
    if (FCount > 0 && classe.Compare(x, FItems[FCount - 1]) <= 0) {
      if (Chercher(x, 0, pos)) return false;
    }
    Inserer(pos, x);
    return true;
  }
  // The union with the set of the values.
  void Add(std::initializer_list<T> valeurs) { Add(std::span<const T>(valeurs.begin(), valeurs.size())); }
  void Add(std::span<const T> valeurs) { *this = *this + TypeEnsemble(valeurs); }
  // The union with another set; answers how many items were new.
  int32_t Add(const TypeEnsemble& autre) {
    int32_t avant = FCount;
    *this = *this + autre;
    return FCount - avant;
  }

  // Deletes the equal item; false when absent.
  bool Remove(const T& x) {
    Verifier();
    int32_t pos;
    if (FCount == 0 || !Chercher(x, 0, pos)) return false;
    Delete(pos);
    return true;
  }
  void Remove(std::initializer_list<T> valeurs) { Remove(std::span<const T>(valeurs.begin(), valeurs.size())); }
  void Remove(std::span<const T> valeurs) { *this = *this - TypeEnsemble(valeurs); }
  // The difference with another set; answers how many items went.
  int32_t Remove(const TypeEnsemble& autre) {
    int32_t avant = FCount;
    *this = *this - autre;
    return avant - FCount;
  }

  // Removes by position (negative counts from the end) and answers the item.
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

  bool Contains(const T& x) const {
    Verifier();
    if (FCount == 0) return false;
    int32_t pos;
    return Chercher(x, 0, pos);
  }
  // True with the item's index when present, else false with the index where it would go.
  bool FindPos(const T& x, int32_t& pos) const {
    Verifier();
    return Chercher(x, 0, pos);
  }

  const T& GetValue(int32_t n) const {
    Verifier();
    return FItems[IndexDepuisFin(n, FCount)];
  }
  const T& operator[](int32_t n) const { return GetValue(n); }

  // Union: of two equal items only the left one is kept.
  friend TypeEnsemble operator+(const TypeEnsemble& a, const TypeEnsemble& b) { return Union(a, b); }
  // Difference: the items of a absent from b.
  friend TypeEnsemble operator-(const TypeEnsemble& a, const TypeEnsemble& b) { return Difference(a, b); }
  static TypeEnsemble Union(const TypeEnsemble& a, const TypeEnsemble& b) {
    a.Verifier();
    b.Verifier();
    const auto& classe = Classe();
    TypeEnsemble r;
    r.FItems = TTableauPartage<T>::Allouer(Taille(static_cast<size_t>(a.FCount) + static_cast<size_t>(b.FCount)));
    T* sortie = r.FItems.Ecriture();
    const T* x = a.FItems.data();
    const T* y = b.FItems.data();
    int32_t i = 0, j = 0, k = 0;
    while (i < a.FCount && j < b.FCount) {
      int32_t c = classe.Compare(x[i], y[j]);
      if (c < 0) {
        sortie[k++] = x[i++];
      } else if (c > 0) {
        sortie[k++] = y[j++];
      } else {
        sortie[k++] = x[i++];
        ++j;
      }
    }
    while (i < a.FCount) sortie[k++] = x[i++];
    while (j < b.FCount) sortie[k++] = y[j++];
    r.FCount = k;
    return r;
  }
  static TypeEnsemble Difference(const TypeEnsemble& a, const TypeEnsemble& b) {
    a.Verifier();
    b.Verifier();
    TypeEnsemble r;
    r.FItems = TTableauPartage<T>::Allouer(a.FCount);
    T* sortie = r.FItems.Ecriture();
    int32_t k = 0, debut = 0;
    for (int32_t i = 0; i < a.FCount; ++i) {
      int32_t pos;
      bool present = b.Chercher(a.FItems[i], debut, pos);
      debut = pos;  // later items lie at or after this place
      if (!present) sortie[k++] = a.FItems[i];
    }
    r.FCount = k;
    return r;
  }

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
  friend bool operator==(const TypeEnsemble& a, const TypeEnsemble& b) {
    b.Verifier();
    return a.IsEqual(b.FItems.Vue().first(static_cast<size_t>(b.FCount)));
  }

  TIterateurFwd GetEnumerator() const {
    Verifier();
    return TIterateurFwd(FItems, FCount);
  }
  TIterateurFwd begin() const { return GetEnumerator(); }
  std::default_sentinel_t end() const { return {}; }

  // A new array of the items in ascending order.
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
  static int32_t Taille(size_t n) {
    if (n > static_cast<size_t>(INT32_MAX)) LeverMemoireInsuffisante();
    return static_cast<int32_t>(n);
  }
  void Verifier() const {
    if (FCount != 0 && FItems.Vide()) LeverInitialisationManquante();
  }
  // Binary search from `debut`: true with the index when found, else false with the insertion index.
  bool Chercher(const T& x, int32_t debut, int32_t& pos) const {
    const T* e = FItems.data();
    return Classe().Appliquer([&](auto cmp) {
      pos = debut + BorneInferieure(e + debut, FCount - debut, x, cmp);
      return pos < FCount && cmp(e[pos], x) == 0;
    });
  }
  // Grows by the growth rule when full (else makes the storage private), shifts the tail, stores.
  void Inserer(int32_t pos, const T& valeur) {
    T x(valeur);  // the value may be one of our items
    if (FCount == FItems.Length()) FItems.Redimensionner(CapaciteCroissance(FCount), FCount);
    else FItems.Privatiser(FCount);
    T* e = FItems.Ecriture();
    for (int32_t i = FCount; i > pos; --i) e[i] = std::move(e[i - 1]);
    e[pos] = std::move(x);
    ++FCount;
  }

  int32_t FCount = 0;
  TTableauPartage<T> FItems;
};

// Start-up: gives the sets of String the user locale's collation,
// case-sensitive. Runs once; later calls do nothing.
void InitialiserGenericsEnsemble();
