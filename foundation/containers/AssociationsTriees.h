// The pattern shared by the sorted associations and mappings: a small map with
// unique keys kept as an array of key/value pairs (slots) plus an array of slot
// numbers sorted by key, searched by binary search, and optionally a second
// index sorted by value, then key. Removed pairs leave holes that later
// insertions reuse.
//
// Orders: Cardinal keys and values by unsigned value; strings by their UTF-16
// code units (no locale); objects by address.
//
// Every array is shared by copies of the structure and copied before any
// change while shared (copy on write): a copy, or an iterator holding an
// array, keeps seeing the state it was made from.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/Strings.h"

namespace nv_associations {

inline int32_t Ordre(uint32_t a, uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
inline int32_t Ordre(const String& a, const String& b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
template <class T>
int32_t Ordre(T* a, T* b) {
  const uintptr_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// A growable array shared by copies, copied before any change while shared.
// Its length is its capacity; the structure counts the slots in use.
template <class T>
class TTableauCopieSurEcriture {
 public:
  int32_t Longueur() const { return p_ ? static_cast<int32_t>(p_->size()) : 0; }
  const T& operator[](int32_t i) const { return (*p_)[static_cast<size_t>(i)]; }
  // Writable slots, private to this handle.
  T* Ecrire() {
    Privatiser();
    return p_->data();
  }
  void Redimensionner(int32_t longueur) {
    Privatiser();
    p_->resize(static_cast<size_t>(longueur));
  }
  bool Partage() const { return p_ && p_.use_count() > 1; }

 private:
  void Privatiser() {
    if (!p_) p_ = std::make_shared<std::vector<T>>();
    else if (p_.use_count() > 1) p_ = std::make_shared<std::vector<T>>(*p_);
  }
  std::shared_ptr<std::vector<T>> p_;
};

template <class K, class V>
struct TypeAssoc {
  K Cle;
  V Valeur;
};

// `Pas`: the slots and index entries added when an array is full.
template <class K, class V, int32_t Pas>
class TAssociationsTriees {
 public:
  using TypeAssocKV = TypeAssoc<K, V>;

  TTableauCopieSurEcriture<TypeAssocKV> Assocs;
  TTableauCopieSurEcriture<int32_t> Trous;  // first NbAssocs − NbAssocsIndexees are holes
  TTableauCopieSurEcriture<int32_t> IndexParCle;
  TTableauCopieSurEcriture<int32_t> IndexParValeur;  // kept when AvecLookupInverse
  int32_t NbAssocs = 0;                              // slots in use: live pairs and holes
  int32_t NbAssocsIndexees = 0;                      // live pairs
  bool AvecLookupInverse = false;

  int32_t NombreTrous() const { return NbAssocs - NbAssocsIndexees; }
  const TypeAssocKV& AssocALaPosition(int32_t pos) const { return Assocs[IndexParCle[pos]]; }

  // True with the position in the key index, or false with the position where the key belongs.
  bool ChercherCle(const K& cle, int32_t& pos) const {
    int32_t bas = 0, haut = NbAssocsIndexees - 1;
    while (haut >= bas) {
      const int32_t milieu = (bas + haut) / 2;
      const int32_t ordre = Ordre(cle, Assocs[IndexParCle[milieu]].Cle);
      if (ordre < 0) {
        haut = milieu - 1;
      } else if (ordre > 0) {
        bas = milieu + 1;
      } else {
        pos = milieu;
        return true;
      }
    }
    pos = bas;
    return false;
  }

  // The same in the value index (value, then key), over its first n entries.
  bool ChercherValeur(const V& valeur, const K& cle, int32_t n, int32_t& pos) const {
    int32_t bas = 0, haut = n - 1;
    while (haut >= bas) {
      const int32_t milieu = (bas + haut) / 2;
      const TypeAssocKV& a = Assocs[IndexParValeur[milieu]];
      int32_t ordre = Ordre(valeur, a.Valeur);
      if (ordre == 0) ordre = Ordre(cle, a.Cle);
      if (ordre < 0) {
        haut = milieu - 1;
      } else if (ordre > 0) {
        bas = milieu + 1;
      } else {
        pos = milieu;
        return true;
      }
    }
    pos = bas;
    return false;
  }

  // Whether a live pair holds the value.
  bool ValeurPresente(const V& valeur) const {
    if (AvecLookupInverse) {
      int32_t bas = 0, haut = NbAssocsIndexees - 1;
      while (haut >= bas) {
        const int32_t milieu = (bas + haut) / 2;
        const int32_t ordre = Ordre(valeur, Assocs[IndexParValeur[milieu]].Valeur);
        if (ordre == 0) return true;
        if (ordre < 0) haut = milieu - 1;
        else bas = milieu + 1;
      }
      return false;
    }
    for (int32_t i = 0; i < NbAssocsIndexees; ++i)
      if (Ordre(valeur, AssocALaPosition(i).Valeur) == 0) return true;
    return false;
  }

  // Adds a pair whose key is absent, at position `pos` of the key index.
  void Ajouter(int32_t pos, const K& cle, const V& valeur) {
    int32_t posValeur = 0;
    if (AvecLookupInverse) ChercherValeur(valeur, cle, NbAssocsIndexees, posValeur);
    int32_t slot;
    if (NombreTrous() > 0) {
      slot = Trous[NombreTrous() - 1];  // the last hole listed
    } else {
      if (NbAssocs == Assocs.Longueur()) Assocs.Redimensionner(NbAssocs + Pas);
      slot = NbAssocs++;
    }
    TypeAssocKV& a = Assocs.Ecrire()[slot];
    a.Cle = cle;
    a.Valeur = valeur;
    InsererDansIndex(IndexParCle, pos, slot);
    if (AvecLookupInverse) InsererDansIndex(IndexParValeur, posValeur, slot);
    ++NbAssocsIndexees;
  }

  // Replaces the value of the pair at position `pos` of the key index; the
  // value index follows the new value.
  void Remplacer(int32_t pos, const V& valeur) {
    const int32_t slot = IndexParCle[pos];
    if (AvecLookupInverse) {
      int32_t posValeur;
      const TypeAssocKV& a = Assocs[slot];
      if (ChercherValeur(a.Valeur, a.Cle, NbAssocsIndexees, posValeur))
        RetirerDeIndex(IndexParValeur, posValeur, NbAssocsIndexees);
      ChercherValeur(valeur, a.Cle, NbAssocsIndexees - 1, posValeur);
      Assocs.Ecrire()[slot].Valeur = valeur;
      InsererDansIndex(IndexParValeur, posValeur, slot, NbAssocsIndexees - 1);
    } else {
      Assocs.Ecrire()[slot].Valeur = valeur;
    }
  }

  // Removes the pair at position `pos` of the key index; its slot takes the
  // default value and becomes a hole. Answers the removed value.
  V Retirer(int32_t pos, const V& defaut) {
    const int32_t slot = IndexParCle[pos];
    if (AvecLookupInverse) {
      int32_t posValeur;
      const TypeAssocKV& a = Assocs[slot];
      if (ChercherValeur(a.Valeur, a.Cle, NbAssocsIndexees, posValeur))
        RetirerDeIndex(IndexParValeur, posValeur, NbAssocsIndexees);
    }
    RetirerDeIndex(IndexParCle, pos, NbAssocsIndexees);
    --NbAssocsIndexees;
    TypeAssocKV& a = Assocs.Ecrire()[slot];
    V ancienne = a.Valeur;
    a.Valeur = defaut;
    a.Cle = K{};
    const int32_t trous = NombreTrous();
    if (Trous.Longueur() < trous) Trous.Redimensionner(trous + 19);
    Trous.Ecrire()[trous - 1] = slot;
    return ancienne;
  }

  // No pair, no hole; the arrays keep their capacity.
  void Vider() {
    NbAssocs = 0;
    NbAssocsIndexees = 0;
  }

 private:
  // Inserts `slot` at `pos` among the first n entries, growing by Pas when full.
  static void InsererDansIndex(TTableauCopieSurEcriture<int32_t>& index, int32_t pos, int32_t slot, int32_t n) {
    if (n == index.Longueur()) index.Redimensionner(n + Pas);
    int32_t* e = index.Ecrire();
    std::memmove(e + pos + 1, e + pos, sizeof(int32_t) * static_cast<size_t>(n - pos));
    e[pos] = slot;
  }
  void InsererDansIndex(TTableauCopieSurEcriture<int32_t>& index, int32_t pos, int32_t slot) {
    InsererDansIndex(index, pos, slot, NbAssocsIndexees);
  }
  static void RetirerDeIndex(TTableauCopieSurEcriture<int32_t>& index, int32_t pos, int32_t n) {
    int32_t* e = index.Ecrire();
    std::memmove(e + pos, e + pos + 1, sizeof(int32_t) * static_cast<size_t>(n - pos - 1));
  }
};

}  // namespace nv_associations
