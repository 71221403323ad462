// THashSet<T>: the program's own hash set, by the same scheme as THashMap:
// a value type over a table of slots with a tag byte each, copy on write,
// never removing single keys.
//
// Guarantees: as THashMap (4, 8, 16 ... slots, three quarters used up to 16,
// seven eighths from 32); a set created from n values is sized once for
// 1.5·n keys.
#pragma once

#include "foundation/containers/GenericsHachage.h"

// A slot: the key's hash as well, unless the key is simple (GenericsHachage.h).
template <class T, bool = nv_generics::CleSimple<T>>
struct THashSetItem {
  int32_t HashCode = -1;
  T Key{};
};
template <class T>
struct THashSetItem<T, true> {
  T Key{};
};

template <class T>
class THashSet : public TTableHachage<THashSetItem<T>, T> {
  using Base = TTableHachage<THashSetItem<T>, T>;

 public:
  using TItem = THashSetItem<T>;

  class TEnumerator : public TEnumerateurSlots<TItem> {
   public:
    using TEnumerateurSlots<TItem>::TEnumerateurSlots;
    const T& Current() const { return this->Slot().Key; }
    const T& operator*() const { return this->Slot().Key; }
    TEnumerator& operator++() {
      this->MoveNext();
      return *this;
    }
  };

  THashSet() = default;
  THashSet(std::initializer_list<T> elements) : THashSet(std::span<const T>(elements.begin(), elements.size())) {}
  // The set of the values, each kept once; the table is sized once, for 1.5·n.
  explicit THashSet(std::span<const T> elements) {
    if (elements.size() > static_cast<size_t>(1 << 29)) LeverMemoireInsuffisante();
    int32_t n = static_cast<int32_t>(elements.size());
    this->DemanderCapacite(n + n / 2);
    for (const T& v : elements) {
      int32_t h = Base::Hacher(v);
      int32_t slot = this->Chercher(v, h);
      if (slot < 0) Stocker(~slot, h, v);
    }
  }

  // Adds the key unless present; answers whether it was added.
  bool Add(const T& key) {
    this->Verifier();
    this->GrandirSiPlein();
    int32_t h = Base::Hacher(key);
    int32_t slot = this->Chercher(key, h);
    if (slot >= 0) return false;
    Stocker(~slot, h, key);
    return true;
  }
  bool Contains(const T& key) const { return this->Trouver(key) != nullptr; }
  // Empties the set; a copy taken before keeps its keys.
  void Clear() { this->Vider(); }

  TEnumerator GetEnumerator() const {
    this->Verifier();
    return TEnumerator(this->FItems, this->FEtiquettes);
  }
  TEnumerator begin() const {
    TEnumerator e = GetEnumerator();
    e.MoveNext();
    return e;
  }
  std::default_sentinel_t end() const { return {}; }
  std::vector<T> ToArray() const {
    std::vector<T> r;
    r.reserve(static_cast<size_t>(this->FCount));
    for (const T& k : *this) r.push_back(k);
    return r;
  }

 private:
  void Stocker(int32_t slot, int32_t h, const T& key) {
    T k(key);
    THashSetItem<T>& item = this->SlotOccupe(slot, h);
    item.Key = std::move(k);
    ++this->FCount;
  }
};
