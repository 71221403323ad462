// The slot table shared by THashMap and THashSet: open addressing with linear
// probing over 0 or a power of two (at least 4) slots, each slot keeping the
// hash of its key (−1 marks an empty slot), at most three quarters used.
//
// The table is copied before any change when shared (copy on write); a rebuilt
// table is always private and places every entry by its stored hash, so no key
// is hashed twice.
#pragma once

#include "foundation/containers/GenericsCommun.h"

// TItem: a struct with `int32_t HashCode` (−1 when empty) and `K Key`, then
// whatever the container keeps beside the key.
template <class TItem, class K>
class TTableHachage {
 public:
  TTableHachage() = default;
  TTableHachage(const TTableHachage&) = default;
  TTableHachage& operator=(const TTableHachage&) = default;
  // A moved-from table is empty, with no slot.
  TTableHachage(TTableHachage&& o) noexcept
      : FItems(std::move(o.FItems)),
        FCount(std::exchange(o.FCount, 0)),
        FGrowThreshold(std::exchange(o.FGrowThreshold, 0)) {}
  TTableHachage& operator=(TTableHachage&& o) noexcept {
    if (this != &o) {
      FItems = std::move(o.FItems);
      FCount = std::exchange(o.FCount, 0);
      FGrowThreshold = std::exchange(o.FGrowThreshold, 0);
    }
    return *this;
  }

  int32_t Count() const { return FCount; }
  bool IsEmpty() const { return FCount == 0; }
  // The number of slots (0 before the first insertion).
  int32_t Capacity() const { return FItems.Length(); }

 protected:
  // The stored hash of a key: the class hash plus 1, kept to 31 bits, so never −1.
  static int32_t Hacher(const K& key) {
    return static_cast<int32_t>((static_cast<uint32_t>(TEgaliteParDefaut<K>::Hacher(key)) + 1u) & 0x7FFFFFFFu);
  }
  void Verifier() const {
    if (FCount != 0 && FItems.Vide()) LeverInitialisationManquante();
  }
  // The slot of the key, or the complement of the empty slot where it would go
  // (−1 as well when there is no table).
  int32_t Chercher(const K& key, int32_t h) const {
    int32_t longueur = FItems.Length();
    if (longueur == 0) return -1;
    const TItem* e = FItems.data();
    uint32_t masque = static_cast<uint32_t>(longueur) - 1;
    uint32_t i = static_cast<uint32_t>(h) & masque;
    for (;;) {
      const TItem& slot = e[i];
      if (slot.HashCode == -1) return ~static_cast<int32_t>(i);
      if (slot.HashCode == h && TEgaliteParDefaut<K>::Egaux(slot.Key, key)) return static_cast<int32_t>(i);
      i = (i + 1) & masque;
    }
  }
  // The slot to write, the table made private first.
  TItem& SlotEcrit(int32_t slot) {
    FItems.Privatiser(FItems.Length());
    return FItems.Ecriture()[slot];
  }
  void GrandirSiPlein() {
    if (FCount < FGrowThreshold) return;
    int32_t longueur = FItems.Length();
    Reconstruire(longueur == 0 ? 4 : (longueur > INT32_MAX / 2 ? -1 : longueur * 2));
  }
  // Room for n entries: the smallest power of two not below n and 4 (none for 0).
  void DemanderCapacite(int32_t n) {
    if (n < FCount) LeverArgumentHorsLimites();
    int32_t longueur = 0;
    if (n > 0) {
      if (n > (1 << 30)) LeverMemoireInsuffisante();
      longueur = 4;
      while (longueur < n) longueur *= 2;
    }
    Reconstruire(longueur);
  }
  // Drops the table (a copy sharing it keeps it) and the count.
  void Vider() {
    FCount = 0;
    FItems = TTableauPartage<TItem>();
    DemanderCapacite(0);
    FGrowThreshold = 0;
  }
  // A new table of n empty slots, each entry placed again by its stored hash.
  void Reconstruire(int32_t n) {
    if (n == FItems.Length()) return;
    if (n < 0) LeverMemoireInsuffisante();
    TTableauPartage<TItem> nouveau = TTableauPartage<TItem>::Allouer(n);
    TItem* e = nouveau.Vide() ? nullptr : nouveau.Ecriture();
    for (int32_t i = 0; i < n; ++i) e[i].HashCode = -1;
    uint32_t masque = static_cast<uint32_t>(n) - 1;
    bool deplacer = !FItems.Partage();  // nobody else sees the old table: its entries may move
    TItem* source = FItems.Vide() ? nullptr : FItems.Ecriture();
    for (int32_t j = 0; j < FItems.Length(); ++j) {
      TItem& item = source[j];
      if (item.HashCode == -1) continue;
      uint32_t i = static_cast<uint32_t>(item.HashCode) & masque;
      while (e[i].HashCode != -1) i = (i + 1) & masque;
      if (deplacer) e[i] = std::move(item);
      else e[i] = item;
    }
    FItems = std::move(nouveau);
    FGrowThreshold = n / 2 + n / 4;
  }

  TTableauPartage<TItem> FItems;
  int32_t FCount = 0;
  int32_t FGrowThreshold = 0;  // the count at which the next insertion first doubles the table
};

// Steps through the occupied slots of a table from slot 0 upwards. As the
// system's enumerators, it starts before the first slot: MoveNext, then
// Current. For C++ iteration, begin() has already moved to the first entry.
template <class TItem>
class TEnumerateurSlots {
 public:
  TEnumerateurSlots() = default;
  explicit TEnumerateurSlots(TTableauPartage<TItem> items) : FItems(std::move(items)) {}
  bool MoveNext() {
    do ++FIndex;
    while (FIndex < FItems.Length() && FItems[FIndex].HashCode == -1);
    return FIndex < FItems.Length();
  }
  const TItem& Slot() const { return FItems[FIndex]; }
  bool operator!=(std::default_sentinel_t) const { return FIndex < FItems.Length(); }
  bool operator==(std::default_sentinel_t) const { return FIndex >= FItems.Length(); }

 private:
  TTableauPartage<TItem> FItems;
  int32_t FIndex = -1;
};
