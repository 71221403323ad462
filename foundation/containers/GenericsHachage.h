// The slot table shared by THashMap and THashSet: open addressing over 0 or
// a power of two (at least 4) slots, with one tag byte per slot beside them:
// 0 for an empty slot, else 0x80 and seven high bits of the key's hash.
//
// Tables of 4, 8 and 16 slots are at most three quarters used and searched
// one tag at a time from the key's slot onwards. From 32 slots a table is at
// most seven eighths used (the tags make its longer probes cheap) and
// searched sixteen tags at a time: the group at the key's slot, then the
// groups 16, 48, 96 ... slots further (the triangular numbers of groups,
// which visit every group of a power-of-two table once), reading a slot only
// when its tag matches. A miss thus costs one cache line of tags, seldom
// two, instead of a run of slots. The first 16 tags are repeated after the
// last one so that a group read near the end wraps around without a test.
//
// A slot keeps the hash of its key when comparing two keys costs more than
// comparing two hashes (strings, GUIDs, records); numbers, enumerations and
// pointers, hashed in a multiply, keep nothing beside themselves, so that a
// map of 64-bit keys and values has 16-byte slots.
//
// The table is copied before any change when shared (copy on write); a rebuilt
// table is always private.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/containers/GenericsCommun.h"

namespace nv_generics {
// Keys compared at once, whose hash is worth computing again rather than keeping.
template <class K>
inline constexpr bool CleSimple = std::is_arithmetic_v<K> || std::is_enum_v<K> || std::is_pointer_v<K>;
}  // namespace nv_generics

// TItem: a struct with `K Key` (and `int32_t HashCode` unless the key is
// simple), then whatever the container keeps beside the key.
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
        FGrowThreshold(std::exchange(o.FGrowThreshold, 0)),
        FMasque(std::exchange(o.FMasque, 0)) {}
  TTableHachage& operator=(TTableHachage&& o) noexcept {
    if (this != &o) {
      FItems = std::move(o.FItems);
      FEtiquettes = std::move(o.FEtiquettes);
      FCount = std::exchange(o.FCount, 0);
      FGrowThreshold = std::exchange(o.FGrowThreshold, 0);
      FMasque = std::exchange(o.FMasque, 0);
    }
    return *this;
  }

  int32_t Count() const { return FCount; }
  bool IsEmpty() const { return FCount == 0; }
  // The number of slots (0 before the first insertion).
  int32_t Capacity() const { return FItems.Length(); }

 protected:
  static constexpr bool kGardeHash = !nv_generics::CleSimple<K>;
  // A simple key is passed in a register, also to the out-of-line searches.
  using TCle = std::conditional_t<nv_generics::CleSimple<K>, K, const K&>;

  // The hash of a key: the class hash (plus 1, kept to 31 bits, where the
  // slot keeps it, so that it is never −1).
  static int32_t Hacher(TCle key) {
    if constexpr (kGardeHash)
      return static_cast<int32_t>((static_cast<uint32_t>(TEgaliteParDefaut<K>::Hacher(key)) + 1u) & 0x7FFFFFFFu);
    else
      return TEgaliteParDefaut<K>::Hacher(key);
  }
  // The hash of the key an occupied slot holds.
  static int32_t HashDe(const TItem& item) {
    if constexpr (kGardeHash) return item.HashCode;
    else return Hacher(item.Key);
  }
  // (Chercher checks as well, where there is no table.)
  void Verifier() const {
    if (FCount != 0 && FItems.Vide()) LeverInitialisationManquante();
  }
  // The tag of a hash: never 0 (an empty slot).
  static uint8_t Etiquette(int32_t h) { return static_cast<uint8_t>(0x80u | (static_cast<uint32_t>(h) >> 24)); }
  // The tags a table of `longueur` slots keeps: one per slot, then the first
  // kGroupe repeated (tables of fewer slots than a group are searched one tag
  // at a time and repeat nothing).
  static constexpr int32_t kGroupe = 16;
  static int32_t NombreEtiquettes(int32_t longueur) { return longueur >= kGroupe ? longueur + kGroupe : longueur; }
  // The most entries a table of `longueur` slots holds before it doubles.
  static int32_t Seuil(int32_t longueur) {
    return longueur <= kGroupe ? longueur / 2 + longueur / 4 : longueur - longueur / 8;
  }

  // Bit j set when tag j of the group at `groupe` is 0 (the empty ones), or
  // equal to `etiquette` (the matching ones).
  struct TMasquesGroupe {
    uint32_t Vides, Egales;
  };
  [[gnu::always_inline]] static TMasquesGroupe LireGroupe(const uint8_t* groupe, uint8_t etiquette) {
#if defined(__SSE2__)
    const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(groupe));
    return {static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(g, _mm_setzero_si128()))),
            static_cast<uint32_t>(_mm_movemask_epi8(
                _mm_cmpeq_epi8(g, _mm_set1_epi32(static_cast<int>(etiquette * 0x01010101u)))))};
#else
    TMasquesGroupe m{0, 0};
    for (int32_t j = 0; j < kGroupe; ++j) {
      m.Vides |= static_cast<uint32_t>(groupe[j] == 0) << j;
      m.Egales |= static_cast<uint32_t>(groupe[j] == etiquette) << j;
    }
    return m;
#endif
  }

  // The slot of the key, or the complement of the empty slot where it would go
  // (−1 as well when there is no table).
  [[gnu::always_inline]] int32_t Chercher(const K& key, int32_t h) const {
    if (FMasque == 0) [[unlikely]]
      return ChercherUnParUn(key, h);
    const uint32_t masque = FMasque;
    const TItem* e = TTableauPartage<TItem>::Elements(FItems.bloc_);
    const uint8_t* etiquettes = TTableauPartage<uint8_t>::Elements(FEtiquettes.bloc_);
    const uint8_t etiquette = Etiquette(h);
    uint32_t i = static_cast<uint32_t>(h) & masque;
    for (uint32_t pas = 0;;) {
      TMasquesGroupe m = LireGroupe(etiquettes + i, etiquette);
      // Past the first empty slot of the group the key cannot be (nothing is
      // ever removed, so the key went to the first empty slot on its way):
      // a matching tag there ends the search unread (16: no empty slot).
      const uint32_t premierVide = static_cast<uint32_t>(__builtin_ctz(m.Vides | (1u << kGroupe)));
      while (m.Egales) {
        const uint32_t k = static_cast<uint32_t>(__builtin_ctz(m.Egales));
        if (k > premierVide) break;
        const uint32_t j = (i + k) & masque;
        if (MemeCle(e[j], key, h)) [[likely]]
          return static_cast<int32_t>(j);
        m.Egales &= m.Egales - 1;
      }
      if (m.Vides) [[likely]]
        return ~static_cast<int32_t>((i + premierVide) & masque);
      pas += kGroupe;
      i = (i + pas) & masque;
    }
  }
  // The slot holding the key, or null: Chercher for a read.
  [[gnu::always_inline]] const TItem* Trouver(TCle key) const {
    const int32_t h = Hacher(key);
    if (FMasque == 0) [[unlikely]] {
      const int32_t slot = ChercherUnParUn(key, h);
      return slot >= 0 ? FItems.data() + slot : nullptr;
    }
    const uint32_t masque = FMasque;
    const TItem* e = TTableauPartage<TItem>::Elements(FItems.bloc_);
    const uint8_t* etiquettes = TTableauPartage<uint8_t>::Elements(FEtiquettes.bloc_);
    const uint8_t etiquette = Etiquette(h);
    uint32_t i = static_cast<uint32_t>(h) & masque;
    for (uint32_t pas = 0;;) {
      TMasquesGroupe m = LireGroupe(etiquettes + i, etiquette);
      // Past the first empty slot of the group the key cannot be (see
      // Chercher): those tags are dropped, without a branch, so that a miss
      // seldom reads a slot.
      m.Egales &= (m.Vides & (0u - m.Vides)) - 1;
      while (m.Egales) {
        const uint32_t k = static_cast<uint32_t>(__builtin_ctz(m.Egales));
        const TItem* item = e + ((i + k) & masque);
        if (MemeCle(*item, key, h)) [[likely]]
          return item;
        m.Egales &= m.Egales - 1;
      }
      if (m.Vides) [[likely]]
        return nullptr;
      pas += kGroupe;
      i = (i + pas) & masque;
    }
  }
  // The same in a table of fewer slots than a group, or none.
  [[gnu::noinline]] int32_t ChercherUnParUn(TCle key, int32_t h) const {
    const int32_t longueur = FItems.Length();
    if (longueur == 0) {
      Verifier();
      return -1;
    }
    const TItem* e = FItems.data();
    const uint8_t* etiquettes = FEtiquettes.data();
    const uint8_t etiquette = Etiquette(h);
    const uint32_t masque = static_cast<uint32_t>(longueur) - 1;
    for (uint32_t i = static_cast<uint32_t>(h) & masque;; i = (i + 1) & masque) {
      const uint8_t t = etiquettes[i];
      if (t == 0) return ~static_cast<int32_t>(i);
      if (t == etiquette && MemeCle(e[i], key, h)) return static_cast<int32_t>(i);
    }
  }
  // The first empty slot on the way of hash h, in a table of `longueur` slots
  // that has one; searched in Chercher's order, but one tag at a time: a
  // rebuilt table is filled slot after nearby slot, and a group read just
  // after one of its tags was written would wait for that write.
  static uint32_t PremierVide(const uint8_t* etiquettes, int32_t longueur, int32_t h) {
    const uint32_t masque = static_cast<uint32_t>(longueur) - 1;
    uint32_t i = static_cast<uint32_t>(h) & masque;
    if (longueur < kGroupe) {
      while (etiquettes[i] != 0) i = (i + 1) & masque;
      return i;
    }
    for (uint32_t pas = 0;;) {
      for (uint32_t k = 0; k < static_cast<uint32_t>(kGroupe); ++k)
        if (etiquettes[(i + k) & masque] == 0) return (i + k) & masque;
      pas += kGroupe;
      i = (i + pas) & masque;
    }
  }
  // Whether the slot, whose tag matched, holds the key: simple keys are
  // compared at once, other keys only when the whole hash matches.
  static bool MemeCle(const TItem& slot, TCle key, int32_t h) {
    if constexpr (kGardeHash)
      return slot.HashCode == h && TEgaliteParDefaut<K>::Egaux(slot.Key, key);
    else
      return TEgaliteParDefaut<K>::Egaux(slot.Key, key);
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
    if constexpr (kGardeHash) item.HashCode = h;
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
  // A new table of n empty slots, each entry placed again by its hash.
  void Reconstruire(int32_t n) {
    if (n == FItems.Length()) return;
    if (n < 0) LeverMemoireInsuffisante();
    TTableauPartage<TItem> nouveau = TTableauPartage<TItem>::Allouer(n);
    TTableauPartage<uint8_t> etiquettes = TTableauPartage<uint8_t>::Allouer(NombreEtiquettes(n));  // zeros: empty
    TItem* e = nouveau.Vide() ? nullptr : nouveau.Ecriture();
    uint8_t* t = etiquettes.Vide() ? nullptr : etiquettes.Ecriture();
    if constexpr (kGardeHash)
      for (int32_t i = 0; i < n; ++i) e[i].HashCode = -1;
    bool deplacer = !FItems.Partage();  // nobody else sees the old table: its entries may move
    TItem* source = FItems.Vide() ? nullptr : FItems.Ecriture();
    const uint8_t* anciennes = FEtiquettes.data();
    for (int32_t j = 0; j < FItems.Length(); ++j) {
      if (anciennes[j] == 0) continue;
      TItem& item = source[j];
      const int32_t h = HashDe(item);
      const uint32_t i = PremierVide(t, n, h);
      PoserEtiquette(t, n, static_cast<int32_t>(i), Etiquette(h));
      if (deplacer) e[i] = std::move(item);
      else e[i] = item;
    }
    FItems = std::move(nouveau);
    FEtiquettes = std::move(etiquettes);
    FGrowThreshold = Seuil(n);
    FMasque = n >= kGroupe ? static_cast<uint32_t>(n) - 1 : 0;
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
  // Slots − 1 when searched by groups (16 slots or more), else 0.
  uint32_t FMasque = 0;
};

// Steps through the occupied slots of a table from slot 0 upwards. As the
// system's enumerators, it starts before the first slot: MoveNext, then
// Current. For C++ iteration, begin() has already moved to the first entry.
template <class TItem>
class TEnumerateurSlots {
 public:
  TEnumerateurSlots() = default;
  TEnumerateurSlots(TTableauPartage<TItem> items, TTableauPartage<uint8_t> etiquettes)
      : FItems(std::move(items)), FEtiquettes(std::move(etiquettes)) {}
  bool MoveNext() {
    do ++FIndex;
    while (FIndex < FItems.Length() && FEtiquettes[FIndex] == 0);
    return FIndex < FItems.Length();
  }
  const TItem& Slot() const { return FItems[FIndex]; }
  bool operator!=(std::default_sentinel_t) const { return FIndex < FItems.Length(); }
  bool operator==(std::default_sentinel_t) const { return FIndex >= FItems.Length(); }

 private:
  TTableauPartage<TItem> FItems;
  TTableauPartage<uint8_t> FEtiquettes;  // 0: an empty slot
  int32_t FIndex = -1;
};
