// The slot table shared by THashMap and THashSet: open addressing with linear
// probing over 0 or a power of two (at least 4) slots, each slot keeping the
// hash of its key (−1 marks an empty slot), at most three quarters used.
//
// Beside the slots, one tag byte per slot: 0 for an empty slot, else 0x80 and
// seven high bits of the hash. A search runs over the tags, sixteen at a time
// where the processor allows, and reads a slot only when its tag matches, so
// a miss costs one or two cache lines of tags instead of a run of 24- to
// 48-byte slots. The first 16 tags are repeated after the last one so that a
// group read near the end wraps around without a test.
//
// The table is copied before any change when shared (copy on write); a rebuilt
// table is always private and places every entry by its stored hash, so no key
// is hashed twice.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        FEtiquettes(std::move(o.FEtiquettes)),
        FCount(std::exchange(o.FCount, 0)),
        FGrowThreshold(std::exchange(o.FGrowThreshold, 0)) {}
  TTableHachage& operator=(TTableHachage&& o) noexcept {
    if (this != &o) {
      FItems = std::move(o.FItems);
      FEtiquettes = std::move(o.FEtiquettes);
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
  // The tag of a stored hash: never 0 (an empty slot).
  static uint8_t Etiquette(int32_t h) { return static_cast<uint8_t>(0x80u | (static_cast<uint32_t>(h) >> 24)); }
  // The tags a table of `longueur` slots keeps: one per slot, then the first
  // kGroupe repeated (tables of fewer slots than a group are searched one tag
  // at a time and repeat nothing).
  static constexpr int32_t kGroupe = 16;
  static int32_t NombreEtiquettes(int32_t longueur) { return longueur >= kGroupe ? longueur + kGroupe : longueur; }

  // The slot of the key, or the complement of the empty slot where it would go
  // (−1 as well when there is no table).
  int32_t Chercher(const K& key, int32_t h) const {
    const int32_t longueur = FItems.Length();
    if (longueur == 0) return -1;
    const TItem* e = FItems.data();
    const uint8_t* etiquettes = FEtiquettes.data();
    const uint8_t etiquette = Etiquette(h);
    const uint32_t masque = static_cast<uint32_t>(longueur) - 1;
    uint32_t i = static_cast<uint32_t>(h) & masque;
#if defined(__SSE2__)
    if (longueur >= kGroupe) {
      const __m128i cherchee = _mm_set1_epi8(static_cast<char>(etiquette));
      const __m128i vide = _mm_setzero_si128();
      for (;;) {
        const __m128i groupe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(etiquettes + i));
        const uint32_t vides = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(groupe, vide)));
        uint32_t egales = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(groupe, cherchee)));
        // Past the first empty slot the key cannot be (nothing is ever
        // removed): those tags are dropped, without a branch (no empty slot:
        // the mask keeps all sixteen).
        egales &= (vides & (0u - vides)) - 1;
        while (egales) {
          const uint32_t j = (i + static_cast<uint32_t>(__builtin_ctz(egales))) & masque;
          if (MemeCle(e[j], key, h)) return static_cast<int32_t>(j);
          egales &= egales - 1;
        }
        if (vides) return ~static_cast<int32_t>((i + static_cast<uint32_t>(__builtin_ctz(vides))) & masque);
        i = (i + kGroupe) & masque;
      }
    }
#endif
    for (;;) {
      const uint8_t t = etiquettes[i];
      if (t == 0) return ~static_cast<int32_t>(i);
      if (t == etiquette && MemeCle(e[i], key, h)) return static_cast<int32_t>(i);
      i = (i + 1) & masque;
    }
  }
  // Whether the slot, whose tag matched, holds the key: numbers and pointers
  // are compared at once, other keys only when the whole hash matches.
  static bool MemeCle(const TItem& slot, const K& key, int32_t h) {
    if constexpr (std::is_arithmetic_v<K> || std::is_enum_v<K> || std::is_pointer_v<K>)
      return TEgaliteParDefaut<K>::Egaux(slot.Key, key);
    else
      return slot.HashCode == h && TEgaliteParDefaut<K>::Egaux(slot.Key, key);
  }
  // The slot to write, the table made private first.
  TItem& SlotEcrit(int32_t slot) {
    FItems.Privatiser(FItems.Length());
    return FItems.Ecriture()[slot];
  }
  // The empty slot `slot` taken by an entry of hash h, the table and its tags
  // made private first; the caller stores the key (and value) in it.
  TItem& SlotOccupe(int32_t slot, int32_t h) {
    FEtiquettes.Privatiser(FEtiquettes.Length());
    uint8_t* etiquettes = FEtiquettes.Ecriture();
    PoserEtiquette(etiquettes, FItems.Length(), slot, Etiquette(h));
    TItem& item = SlotEcrit(slot);
    item.HashCode = h;
    return item;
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
    FEtiquettes = TTableauPartage<uint8_t>();
    DemanderCapacite(0);
    FGrowThreshold = 0;
  }
  // A new table of n empty slots, each entry placed again by its stored hash.
  void Reconstruire(int32_t n) {
    if (n == FItems.Length()) return;
    if (n < 0) LeverMemoireInsuffisante();
    TTableauPartage<TItem> nouveau = TTableauPartage<TItem>::Allouer(n);
    TTableauPartage<uint8_t> etiquettes = TTableauPartage<uint8_t>::Allouer(NombreEtiquettes(n));  // zeros: empty
    TItem* e = nouveau.Vide() ? nullptr : nouveau.Ecriture();
    uint8_t* t = etiquettes.Vide() ? nullptr : etiquettes.Ecriture();
    for (int32_t i = 0; i < n; ++i) e[i].HashCode = -1;
    uint32_t masque = static_cast<uint32_t>(n) - 1;
    bool deplacer = !FItems.Partage();  // nobody else sees the old table: its entries may move
    TItem* source = FItems.Vide() ? nullptr : FItems.Ecriture();
    for (int32_t j = 0; j < FItems.Length(); ++j) {
      TItem& item = source[j];
      if (item.HashCode == -1) continue;
      uint32_t i = static_cast<uint32_t>(item.HashCode) & masque;
      while (t[i] != 0) i = (i + 1) & masque;
      PoserEtiquette(t, n, static_cast<int32_t>(i), Etiquette(item.HashCode));
      if (deplacer) e[i] = std::move(item);
      else e[i] = item;
    }
    FItems = std::move(nouveau);
    FEtiquettes = std::move(etiquettes);
    FGrowThreshold = n / 2 + n / 4;
  }

 private:
  static void PoserEtiquette(uint8_t* etiquettes, int32_t longueur, int32_t slot, uint8_t etiquette) {
    etiquettes[slot] = etiquette;
    if (longueur >= kGroupe && slot < kGroupe) etiquettes[longueur + slot] = etiquette;
  }

 protected:
  TTableauPartage<TItem> FItems;
  TTableauPartage<uint8_t> FEtiquettes;  // NombreEtiquettes(FItems.Length()) tags, shared as FItems is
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
