// THashMap<K,V>: the program's own hash map, a value type over a table of
// slots with a tag byte each (GenericsHachage.h).
//
// Guarantees:
// - Copies share their table; every change first copies a shared table (copy
//   on write), so a change never shows in another copy or an enumeration.
// - The table holds 0 or a power of two (at least 4) slots: the first
//   insertion makes 4 slots, the fourth key grows the table to 8, the
//   seventh to 16, the thirteenth to 32; from 32 slots the table doubles when
//   seven eighths are used (the 29th key makes 64 slots, the 57th 128).
// - Entries are never removed one by one: the map is filled, queried,
//   enumerated and cleared.
// - A missing key is no error: reads give the default value of V.
// - Keys are compared by the class equality of K (`TEgaliteParDefaut<K>`:
//   numbers, enumerations, GUIDs and pointers by value, strings by content).
//   The order of enumeration follows the slots: no order to rely on.
#pragma once

#include "foundation/containers/GenericsHachage.h"

// A slot: the key's hash as well, unless the key is simple (GenericsHachage.h).
template <class K, class V, bool = nv_generics::CleSimple<K>>
struct THashMapItem {
  int32_t HashCode = -1;
  K Key{};
  V Value{};
};
template <class K, class V>
struct THashMapItem<K, V, true> {
  K Key{};
  V Value{};
};

template <class K, class V>
class THashMap : public TTableHachage<THashMapItem<K, V>, K> {
  using Base = TTableHachage<THashMapItem<K, V>, K>;

 public:
  using TItem = THashMapItem<K, V>;

  // The entries (slot, key and value) of a table.
  class TPairEnumerator : public TEnumerateurSlots<TItem> {
   public:
    using TEnumerateurSlots<TItem>::TEnumerateurSlots;
    const TItem& Current() const { return this->Slot(); }
    const TItem& operator*() const { return this->Slot(); }
    TPairEnumerator& operator++() {
      this->MoveNext();
      return *this;
    }
  };
  class TKeyEnumerator : public TEnumerateurSlots<TItem> {
   public:
    using TEnumerateurSlots<TItem>::TEnumerateurSlots;
    const K& Current() const { return this->Slot().Key; }
    const K& operator*() const { return this->Slot().Key; }
    TKeyEnumerator& operator++() {
      this->MoveNext();
      return *this;
    }
  };
  // A snapshot of the table and count whose enumerator yields the keys.
  class TKeyCollection {
   public:
    explicit TKeyCollection(const THashMap& map)
        : FItems(map.FItems), FEtiquettes(map.FEtiquettes), FCount(map.FCount) {}
    int32_t Count() const { return FCount; }
    TKeyEnumerator GetEnumerator() const { return TKeyEnumerator(FItems, FEtiquettes); }
    TKeyEnumerator begin() const {
      TKeyEnumerator e(FItems, FEtiquettes);
      e.MoveNext();
      return e;
    }
    std::default_sentinel_t end() const { return {}; }
    std::vector<K> ToArray() const {
      std::vector<K> r;
      r.reserve(static_cast<size_t>(FCount));
      for (const K& k : *this) r.push_back(k);
      return r;
    }

   private:
    TTableauPartage<TItem> FItems;
    TTableauPartage<uint8_t> FEtiquettes;
    int32_t FCount;
  };

  THashMap() = default;

  // Adds the entry unless the key is present; answers whether it was added.
  bool TryAdd(const K& key, const V& value) {
    this->Verifier();
    this->GrandirSiPlein();  // first, even when the key turns out to be present
    int32_t h = Base::Hacher(key);
    int32_t slot = this->Chercher(key, h);
    if (slot >= 0) return false;
    Stocker(~slot, h, key, value);
    return true;
  }
  // Adds the entry; a present key raises EListError "Doublons non autorisés".
  void Add(const K& key, const V& value) {
    if (!TryAdd(key, value)) LeverDoublon();
  }
  // Adds the entry, or replaces the value of the present key.
  void AddOrSetValue(const K& key, const V& value) {
    this->Verifier();
    int32_t h = Base::Hacher(key);
    int32_t slot = this->Chercher(key, h);
    if (slot >= 0) {
      V v(value);  // the value may live in our own table
      this->SlotEcrit(slot).Value = std::move(v);
      return;
    }
    if (this->FCount >= this->FGrowThreshold) {
      this->GrandirSiPlein();
      slot = this->Chercher(key, h);
    }
    Stocker(~slot, h, key, value);
  }

  // True with the value when present; false with the default value of V otherwise.
  bool TryGetValue(const K& key, V& value) const {
    const V* trouve = Find(key);
    value = trouve ? *trouve : V();
    return trouve != nullptr;
  }
  // The value, or the default value of V when absent; never fails for a missing key.
  V GetItem(const K& key) const {
    const V* trouve = Find(key);
    return trouve ? *trouve : V();
  }
  V operator[](const K& key) const { return GetItem(key); }
  // The present value, or nullptr; valid until the next change of the map.
  const V* Find(const K& key) const {
    const TItem* item = this->Trouver(key);
    return item ? &item->Value : nullptr;
  }
  bool ContainsKey(const K& key) const { return this->Trouver(key) != nullptr; }

  // Empties the map; a copy taken before keeps its entries.
  void Clear() { this->Vider(); }

  TKeyCollection Keys() const { return TKeyCollection(*this); }
  TPairEnumerator GetEnumerator() const {
    this->Verifier();
    return TPairEnumerator(this->FItems, this->FEtiquettes);
  }
  TPairEnumerator begin() const {
    TPairEnumerator e = GetEnumerator();
    e.MoveNext();
    return e;
  }
  std::default_sentinel_t end() const { return {}; }

 private:
  void Stocker(int32_t slot, int32_t h, const K& key, const V& value) {
    K k(key);  // key or value may live in our own table
    V v(value);
    TItem& item = this->SlotOccupe(slot, h);
    item.Key = std::move(k);
    item.Value = std::move(v);
    ++this->FCount;
  }
};
