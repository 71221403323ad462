// What the program's own generic containers share: the comparer interfaces, the
// default order and equality of an element type, and the shared storage.
//
// Guarantees:
// - `TComparerObjetsParRefs<T>::Default()` is a total order: numbers by value,
//   doubles in the total order of their bit patterns (so NaN has a fixed place),
//   strings by UTF-16 code units, pointers and interfaces by address, records
//   without padding by their bytes; two values compare equal exactly when they
//   are the same value. Other types specialise `TOrdreParDefaut<T>`.
// - `TTableauPartage<T>` is a reference-counted array: copying a handle shares
//   it. Its handles give read-only access; only the containers write to it, and
//   they copy it first when it is shared (copy on write). The count is atomic,
//   so copies of a container may live in other threads.
#pragma once

#include <atomic>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Strings.h"

struct GUID;
template <class T>
class RefPtr;

// ---------------------------------------------------------------------------
// Comparer interfaces: the platform's IComparer<T> and IEqualityComparer<T>.

template <class T>
class IComparer {
 public:
  virtual ~IComparer() = default;
  // Negative, zero or positive as a is below, equal to or above b.
  virtual int32_t Compare(const T& a, const T& b) const = 0;
};

template <class T>
class IEqualityComparer {
 public:
  virtual ~IEqualityComparer() = default;
  virtual bool Equals(const T& a, const T& b) const = 0;
  // Equal values hash equally.
  virtual int32_t GetHashCode(const T& v) const = 0;
};

// ---------------------------------------------------------------------------
// Failures shared by the containers (out of line: the texts live in the .cpp).

[[noreturn]] void LeverInitialisationManquante();        // EListError
[[noreturn]] void LeverErreurEtendue();                  // ERangeError
[[noreturn]] void LeverArgumentNonValide();              // EArgumentException
[[noreturn]] void LeverArgumentHorsLimites();            // EArgumentOutOfRangeException
[[noreturn]] void LeverReaffectationDouble();            // ENotSupportedException
[[noreturn]] void LeverDoublon();                        // EListError
[[noreturn]] void LeverMemoireInsuffisante();            // EOutOfMemory

// The capacity after growth when an item must be added to a full storage:
// 8 up to a count of 7, then count + count div 2 (8, 12, 18, 27, 40 ...).
inline int32_t CapaciteCroissance(int32_t count) {
  if (count <= 7) return 8;
  int64_t n = static_cast<int64_t>(count) + count / 2;
  if (n > INT32_MAX) {
    if (count == INT32_MAX) LeverMemoireInsuffisante();
    return INT32_MAX;
  }
  return static_cast<int32_t>(n);
}

// An index that counts from the end when negative (−1 is the last item),
// checked against 0..count−1.
inline int32_t IndexDepuisFin(int32_t n, int32_t count) {
  if (n < 0) n += count;
  if (n < 0 || n >= count) LeverErreurEtendue();
  return n;
}

// ---------------------------------------------------------------------------
// Default order and hash functions.

// Total order of doubles by bit pattern (see ComparerDoubles): −NaN, −inf,
// negative numbers, −0 = +0, positive numbers, +inf, +NaN.
int32_t OrdreTotalDoubles(double a, double b);

// Hashes of bytes and of numbers, spread over every bit, so that the low bits
// that pick a slot of a power-of-two table vary with every bit of the value.
//
// Bytes: sixteen at a time folded through one 64x64->128-bit multiply (the
// two halves of the product xored), a text of up to 16 bytes read as two
// overlapping words, and a last multiply by the length: a handful of
// multiplies for the short texts most keys are, inline, where a serial
// multiply-rotate per 8 bytes and a three-step finaliser cost a call and
// three times as long.
namespace nv_generics {
inline uint64_t Plier(uint64_t a, uint64_t b) {
  const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}
inline uint64_t Lire64(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline uint64_t Lire32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline constexpr uint64_t kSecret0 = 0xA0761D6478BD642Full, kSecret1 = 0xE7037ED1A0B428DBull,
                          kSecret2 = 0x8EBC6AF09C88C6E3ull;
}  // namespace nv_generics

inline uint32_t HacherOctets(const void* data, size_t size) {
  using namespace nv_generics;
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t graine = kSecret0 ^ Plier(size ^ kSecret2, kSecret1);
  uint64_t a, b;
  if (size <= 16) [[likely]] {
    if (size >= 4) {
      // Two overlapping reads cover 4 to 16 bytes without a loop.
      const size_t milieu = (size >> 3) << 2;
      a = (Lire32(p) << 32) | Lire32(p + milieu);
      b = (Lire32(p + size - 4) << 32) | Lire32(p + size - 4 - milieu);
    } else if (size > 0) {
      a = (uint64_t{p[0]} << 16) | (uint64_t{p[size >> 1]} << 8) | p[size - 1];
      b = 0;
    } else {
      a = b = 0;
    }
  } else {
    size_t reste = size;
    while (reste > 16) {
      graine = Plier(Lire64(p) ^ kSecret1, Lire64(p + 8) ^ graine);
      p += 16;
      reste -= 16;
    }
    // The last 16 bytes, overlapping the ones already folded when fewer remain.
    a = Lire64(p + reste - 16);
    b = Lire64(p + reste - 8);
  }
  return static_cast<uint32_t>(Plier(kSecret1 ^ size, Plier(a ^ kSecret1, b ^ graine)));
}
// Multiplicative (Fibonacci) hashing, high bits folded in first: one multiply,
// and sequential or strided values still spread over the slots.
inline uint32_t HacherNombre(uint64_t x) {
  x ^= x >> 32;
  return static_cast<uint32_t>((x * 0x9E3779B97F4A7C15ull) >> 32);
}

namespace nv_generics {
template <class T>
struct EstRefPtr : std::false_type {};
template <class T>
struct EstRefPtr<RefPtr<T>> : std::true_type {};

template <class T>
inline constexpr bool ParOctets = std::is_trivially_copyable_v<T> && std::has_unique_object_representations_v<T>;

template <class T>
concept TroisVoies = requires(const T& a, const T& b) { a <=> b; };
template <class T>
concept PlusPetit = requires(const T& a, const T& b) {
  { a < b } -> std::convertible_to<bool>;
};
template <class T>
concept EgalEtHache = requires(const T& a, const T& b) {
  { a == b } -> std::convertible_to<bool>;
  { std::hash<T>{}(a) } -> std::convertible_to<size_t>;
};
template <class T>
int32_t Signe(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}
}  // namespace nv_generics

// The default order of T; specialise it for a record whose bytes do not make
// its identity (padding, strings or arrays inside).
template <class T>
struct TOrdreParDefaut {
  static int32_t Comparer(const T& a, const T& b) {
    if constexpr (std::is_floating_point_v<T>) {
      return OrdreTotalDoubles(static_cast<double>(a), static_cast<double>(b));
    } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
      return nv_generics::Signe(a, b);
    } else if constexpr (std::is_pointer_v<T>) {
      return nv_generics::Signe(reinterpret_cast<uintptr_t>(a), reinterpret_cast<uintptr_t>(b));
    } else if constexpr (nv_generics::EstRefPtr<T>::value) {
      return nv_generics::Signe(reinterpret_cast<uintptr_t>(a.get()), reinterpret_cast<uintptr_t>(b.get()));
    } else if constexpr (std::is_same_v<T, String>) {
      int c = a.compare(b);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else if constexpr (nv_generics::ParOctets<T>) {
      int c = std::memcmp(&a, &b, sizeof(T));
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else if constexpr (nv_generics::TroisVoies<T>) {
      auto c = a <=> b;
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
      static_assert(nv_generics::PlusPetit<T>, "TOrdreParDefaut<T> must be specialised for this type");
      return nv_generics::Signe(a, b);
    }
  }
};

// The default equality and hash of T, used by the hash containers; specialise
// it for a record whose bytes do not make its identity.
template <class T>
struct TEgaliteParDefaut {
  static bool Egaux(const T& a, const T& b) {
    if constexpr (std::is_floating_point_v<T>) {
      return OrdreTotalDoubles(static_cast<double>(a), static_cast<double>(b)) == 0;
    } else if constexpr (nv_generics::EstRefPtr<T>::value) {
      return a.get() == b.get();
    } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T> ||
                         std::is_same_v<T, String>) {
      return a == b;
    } else if constexpr (nv_generics::ParOctets<T>) {
      return std::memcmp(&a, &b, sizeof(T)) == 0;
    } else {
      static_assert(nv_generics::EgalEtHache<T>, "TEgaliteParDefaut<T> must be specialised for this type");
      return a == b;
    }
  }
  static int32_t Hacher(const T& v) {
    uint32_t h;
    if constexpr (std::is_floating_point_v<T>) {
      double d = static_cast<double>(v);
      if (d == 0) d = 0;  // −0 and +0 are equal, so hash alike
      h = HacherNombre(std::bit_cast<uint64_t>(d));
    } else if constexpr (nv_generics::EstRefPtr<T>::value) {
      h = HacherNombre(reinterpret_cast<uintptr_t>(v.get()));
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
      h = HacherNombre(static_cast<uint64_t>(v));
    } else if constexpr (std::is_pointer_v<T>) {
      h = HacherNombre(reinterpret_cast<uintptr_t>(v));
    } else if constexpr (std::is_same_v<T, String>) {
      h = HacherOctets(v.data(), v.size() * sizeof(char16_t));
    } else if constexpr (nv_generics::ParOctets<T>) {
      if constexpr (sizeof(T) <= 8) {
        uint64_t x = 0;
        std::memcpy(&x, &v, sizeof(T));
        h = HacherNombre(x);
      } else {
        h = HacherOctets(&v, sizeof(T));
      }
    } else {
      h = static_cast<uint32_t>(std::hash<T>{}(v));
    }
    return static_cast<int32_t>(h);
  }
};

// ---------------------------------------------------------------------------
// Comparers of the default order and equality.

template <class T>
class TComparateurParDefaut final : public IComparer<T> {
 public:
  int32_t Compare(const T& a, const T& b) const override { return TOrdreParDefaut<T>::Comparer(a, b); }
};

template <class T>
class TEgaliteComparateurParDefaut final : public IEqualityComparer<T> {
 public:
  bool Equals(const T& a, const T& b) const override { return TEgaliteParDefaut<T>::Egaux(a, b); }
  int32_t GetHashCode(const T& v) const override { return TEgaliteParDefaut<T>::Hacher(v); }
};

// A comparer built from a function of two values returning −1, 0 or 1.
template <class T>
class TComparateurFonction final : public IComparer<T> {
 public:
  using Fonction = int32_t (*)(const T&, const T&);
  explicit TComparateurFonction(Fonction f) : f_(f) {}
  int32_t Compare(const T& a, const T& b) const override { return f_(a, b); }

 private:
  Fonction f_;
};

// The source of the default order of an element type; never instantiated.
template <class T>
class TComparerObjetsParRefs {
 public:
  TComparerObjetsParRefs() = delete;
  static const std::shared_ptr<const IComparer<T>>& Default() {
    static const std::shared_ptr<const IComparer<T>> instance = std::make_shared<TComparateurParDefaut<T>>();
    return instance;
  }
};

template <class T>
class TEgaliteObjetsParRefs {
 public:
  TEgaliteObjetsParRefs() = delete;
  static const std::shared_ptr<const IEqualityComparer<T>>& Default() {
    static const std::shared_ptr<const IEqualityComparer<T>> instance =
        std::make_shared<TEgaliteComparateurParDefaut<T>>();
    return instance;
  }
};

// The class-wide comparer of one container kind over T. The default order is
// called directly (no virtual call) while it is in place.
template <class T>
class TComparateurDeClasse {
 public:
  TComparateurDeClasse() : comparateur_(TComparerObjetsParRefs<T>::Default()) {}

  int32_t Compare(const T& a, const T& b) const {
    return parDefaut_ ? TOrdreParDefaut<T>::Comparer(a, b) : comparateur_->Compare(a, b);
  }
  // Calls f with a comparison callable chosen once, so that loops over many
  // comparisons inline the default order instead of testing for it each time.
  template <class F>
  decltype(auto) Appliquer(F&& f) const {
    if (parDefaut_) return f([](const T& a, const T& b) { return TOrdreParDefaut<T>::Comparer(a, b); });
    const IComparer<T>* c = comparateur_.get();
    return f([c](const T& a, const T& b) { return c->Compare(a, b); });
  }
  const std::shared_ptr<const IComparer<T>>& Comparateur() const { return comparateur_; }

  // Replaces the comparer once; a second call fails and keeps the first.
  void Reaffecter(std::shared_ptr<const IComparer<T>> comparateur) {
    if (dejaReaffecte_) LeverReaffectationDouble();
    if (!comparateur) LeverArgumentNonValide();
    parDefaut_ = comparateur == TComparerObjetsParRefs<T>::Default();
    comparateur_ = std::move(comparateur);
    dejaReaffecte_ = true;
  }
  bool DejaReaffecte() const { return dejaReaffecte_; }

 private:
  std::shared_ptr<const IComparer<T>> comparateur_;
  bool parDefaut_ = true;
  bool dejaReaffecte_ = false;
};

// The first index of the sorted e[0 .. n−1] whose item does not compare below
// x (n when none): a binary search without branches on the comparisons.
template <class T, class Cmp>
int32_t BorneInferieure(const T* e, int32_t n, const T& x, Cmp&& cmp) {
  if (n <= 0) return 0;
  const T* base = e;
  while (n > 1) {
    int32_t moitie = n / 2;
    base = cmp(base[moitie], x) < 0 ? base + moitie : base;
    n -= moitie;
  }
  return static_cast<int32_t>(base - e) + (cmp(*base, x) < 0 ? 1 : 0);
}

// ---------------------------------------------------------------------------
// The unstable sort of the list and the set: a quicksort around the middle
// item. Its loops are bounded by the range, so an inconsistent comparison
// cannot lead them out of it; a heap sort takes over past 2·log2(n) levels so
// that no input makes it quadratic.

namespace nv_generics {
template <class T, class Cmp>
void Tamiser(T* a, int32_t racine, int32_t n, Cmp& cmp) {
  T x = std::move(a[racine]);
  for (;;) {
    int32_t enfant = 2 * racine + 1;
    if (enfant >= n) break;
    if (enfant + 1 < n && cmp(a[enfant], a[enfant + 1]) < 0) ++enfant;
    if (cmp(x, a[enfant]) >= 0) break;
    a[racine] = std::move(a[enfant]);
    racine = enfant;
  }
  a[racine] = std::move(x);
}

template <class T, class Cmp>
void TriParTas(T* a, int32_t n, Cmp& cmp) {
  for (int32_t i = n / 2 - 1; i >= 0; --i) Tamiser(a, i, n, cmp);
  for (int32_t fin = n - 1; fin > 0; --fin) {
    std::swap(a[0], a[fin]);
    Tamiser(a, 0, fin, cmp);
  }
}

template <class T, class Cmp>
void TriRapideBorne(T* a, int32_t bas, int32_t haut, int profondeur, Cmp& cmp) {
  while (bas < haut) {
    if (profondeur-- <= 0) {
      TriParTas(a + bas, haut - bas + 1, cmp);
      return;
    }
    int32_t i = bas, j = haut;
    T pivot = a[bas + (haut - bas) / 2];
    do {
      while (i < haut && cmp(a[i], pivot) < 0) ++i;
      while (j > bas && cmp(a[j], pivot) > 0) --j;
      if (i <= j) {
        if (i != j) std::swap(a[i], a[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    // Recurse into the smaller side, loop on the larger one.
    if (j - bas < haut - i) {
      if (bas < j) TriRapideBorne(a, bas, j, profondeur, cmp);
      bas = i;
    } else {
      if (i < haut) TriRapideBorne(a, i, haut, profondeur, cmp);
      haut = j;
    }
  }
}
}  // namespace nv_generics

template <class T, class Cmp>
void TriRapide(T* a, int32_t n, Cmp&& cmp) {
  if (n < 2) return;
  int profondeur = 2 * (32 - std::countl_zero(static_cast<uint32_t>(n)));
  nv_generics::TriRapideBorne(a, 0, n - 1, profondeur, cmp);
}

// ---------------------------------------------------------------------------
// Shared storage.

template <class T>
class TypeListe;
template <class T>
class TypeEnsemble;
template <class TItem, class K>
class TTableHachage;

// A reference-counted array of T (the storage of the containers, and what
// `_ItemsByRef` hands out). Every slot holds a constructed value.
template <class T>
class TTableauPartage {
 public:
  TTableauPartage() = default;
  TTableauPartage(const TTableauPartage& o) : bloc_(o.bloc_) { Retenir(); }
  TTableauPartage(TTableauPartage&& o) noexcept : bloc_(std::exchange(o.bloc_, nullptr)) {}
  TTableauPartage& operator=(const TTableauPartage& o) {
    TTableauPartage(o).Echanger(*this);
    return *this;
  }
  TTableauPartage& operator=(TTableauPartage&& o) noexcept {
    TTableauPartage(std::move(o)).Echanger(*this);
    return *this;
  }
  ~TTableauPartage() { Relacher(); }

  int32_t Length() const { return bloc_ ? bloc_->longueur : 0; }
  bool Vide() const { return bloc_ == nullptr; }
  const T* data() const { return bloc_ ? Elements(bloc_) : nullptr; }
  const T& operator[](int32_t i) const { return Elements(bloc_)[i]; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + Length(); }
  std::span<const T> Vue() const { return {data(), static_cast<size_t>(Length())}; }
  // Whether another handle shares this storage.
  bool Partage() const { return bloc_ && bloc_->refs.load(std::memory_order_acquire) > 1; }
  bool MemeStockage(const TTableauPartage& o) const { return bloc_ == o.bloc_; }

  void Echanger(TTableauPartage& o) noexcept { std::swap(bloc_, o.bloc_); }

  // A private array of n value-initialised slots (none for n = 0).
  static TTableauPartage Allouer(int32_t n) {
    TTableauPartage t;
    if (n > 0) t.bloc_ = NouveauBloc(n, nullptr, 0, false);
    return t;
  }
  // A private array of `longueur` slots holding a copy of the first `count` values of `source`.
  static TTableauPartage Copie(const T* source, int32_t count, int32_t longueur) {
    TTableauPartage t;
    if (longueur > 0) t.bloc_ = NouveauBloc(longueur, const_cast<T*>(source), count, false);
    return t;
  }

 private:
  template <class U>
  friend class TypeListe;
  template <class U>
  friend class TypeEnsemble;
  template <class I, class K>
  friend class TTableHachage;

  struct Bloc {
    std::atomic<int32_t> refs;
    int32_t longueur;
  };
  static constexpr size_t kAlign = alignof(T) > alignof(Bloc) ? alignof(T) : alignof(Bloc);
  static constexpr size_t kDecalage = (sizeof(Bloc) + alignof(T) - 1) / alignof(T) * alignof(T);
  static constexpr bool kGrandAlignement = kAlign > __STDCPP_DEFAULT_NEW_ALIGNMENT__;

  static T* Elements(Bloc* b) { return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(b) + kDecalage); }

  // The values of `source` are moved when `deplacer` is set, else copied.
  static Bloc* NouveauBloc(int32_t longueur, T* source, int32_t count, bool deplacer) {
    if (longueur < 0 || static_cast<uint64_t>(longueur) > (SIZE_MAX - kDecalage) / sizeof(T))
      LeverMemoireInsuffisante();
    size_t taille = kDecalage + sizeof(T) * static_cast<size_t>(longueur);
    void* p;
    if constexpr (kGrandAlignement) p = ::operator new(taille, std::align_val_t(kAlign));
    else p = ::operator new(taille);
    Bloc* b = new (p) Bloc{{1}, longueur};
    T* e = Elements(b);
    int32_t i = 0;
    try {
      if (deplacer) {
        for (; i < count; ++i) new (e + i) T(std::move(source[i]));
      } else {
        for (; i < count; ++i) new (e + i) T(source[i]);
      }
      if constexpr (std::is_trivially_default_constructible_v<T>) {
        std::memset(static_cast<void*>(e + i), 0, sizeof(T) * static_cast<size_t>(longueur - i));
      } else {
        for (; i < longueur; ++i) new (e + i) T();
      }
    } catch (...) {
      std::destroy(e, e + i);
      Liberer(b);
      throw;
    }
    return b;
  }
  static void Liberer(Bloc* b) {
    b->~Bloc();
    if constexpr (kGrandAlignement) ::operator delete(static_cast<void*>(b), std::align_val_t(kAlign));
    else ::operator delete(static_cast<void*>(b));
  }
  void Retenir() {
    if (bloc_) bloc_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  void Relacher() {
    if (bloc_ && bloc_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      std::destroy(Elements(bloc_), Elements(bloc_) + bloc_->longueur);
      Liberer(bloc_);
    }
    bloc_ = nullptr;
  }

  // For the containers: writable slots of a storage that they made private
  // (null for an empty one, which has no block).
  T* Ecriture() { return bloc_ ? Elements(bloc_) : nullptr; }
  // Makes the storage private (a copy of its first `count` slots, same length) when it is shared.
  void Privatiser(int32_t count) {
    if (Partage()) *this = Copie(data(), count, Length());
  }
  // Sets the length to n keeping the first min(n, count) values; always private.
  void Redimensionner(int32_t n, int32_t count) {
    int32_t garde = count < n ? count : n;
    if (n <= 0) {
      Relacher();
    } else if (Partage()) {
      *this = Copie(data(), garde, n);
    } else {
      Bloc* b = NouveauBloc(n, bloc_ ? Elements(bloc_) : nullptr, garde, true);
      Relacher();
      bloc_ = b;
    }
  }

  Bloc* bloc_ = nullptr;
};
