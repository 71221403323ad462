// A small sorted map from Cardinal keys to strings with value semantics (the
// menu of lock delays: seconds → label, listed in key order).
//
// Guarantees:
// - Keys are unique; `Keys` lists them in ascending key order (or, when the
//   mapping keeps its value index, in value order on request), forward or
//   reverse.
// - Copies share their arrays; a change copies a shared array first, so a
//   change never shows in another copy or in an iterator made before it.
// - Any string, the empty one included, is stored; `GetValue` of an absent key
//   is the empty string.
// - A default-constructed mapping is empty and usable (no value index).
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>

#include "foundation/containers/AssociationsTriees.h"
#include "platform/core/Strings.h"

class TIterateurMappingClef;

class TMappingCardinalString {
 public:
  using TypeAssocs = nv_associations::TAssociationsTriees<uint32_t, String, 10>;

  TMappingCardinalString() = default;
  static TMappingCardinalString Create(bool AAvecLookupInverse);
  // Sets whether the value index is kept, then empties the mapping.
  void Init(bool AAvecLookupInverse);
  // Empties the mapping; the arrays keep their capacity.
  void Clear();

  // Replaces the value of a present key, else adds the pair.
  void SetValue(uint32_t ACle, const String& AValeur);
  String GetValue(uint32_t ACle) const;
  int32_t Count() const { return FAssocs.NbAssocsIndexees; }
  bool AvecLookupInverse() const { return FAssocs.AvecLookupInverse; }

  // A new iterator over the keys, owned by the caller: in value order when
  // `ATriParValeur` and the value index is kept, else in key order; from the
  // last when `AReverse`. It sees the mapping as it is now.
  std::unique_ptr<TIterateurMappingClef> Keys(bool ATriParValeur, bool AReverse) const;

 private:
  friend class TIterateurMapping;
  TypeAssocs FAssocs;
};

class TIterateurMapping {
 public:
  TIterateurMapping(const TMappingCardinalString& AMapping, bool ATriParValeur, bool AReverse);
  virtual ~TIterateurMapping() = default;

  // Steps to the next entry; false once past the last.
  bool MoveNext();

 protected:
  using TypeAssoc = TMappingCardinalString::TypeAssocs::TypeAssocKV;
  const TypeAssoc& Courante() const { return FAssocs[FIndex[FIndexCourant]]; }

  nv_associations::TTableauCopieSurEcriture<int32_t> FIndex;  // shared with the mapping
  int32_t FLimIndex;
  int32_t FIndexCourant;
  bool FReverse;
  nv_associations::TTableauCopieSurEcriture<TypeAssoc> FAssocs;  // shared with the mapping
};

class TIterateurMappingClef : public TIterateurMapping {
 public:
  using TIterateurMapping::TIterateurMapping;

  TIterateurMappingClef& GetEnumerator() { return *this; }
  // The key of the current entry (after a MoveNext that answered true).
  uint32_t GetCurrent() const { return Courante().Cle; }

  // C++ iteration over an iterator held by the caller: for (uint32_t cle : *it).
  class Curseur {
   public:
    Curseur(TIterateurMappingClef* it, bool valide) : it_(it), valide_(valide) {}
    uint32_t operator*() const { return it_->GetCurrent(); }
    Curseur& operator++() {
      valide_ = it_->MoveNext();
      return *this;
    }
    bool operator==(std::default_sentinel_t) const { return !valide_; }

   private:
    TIterateurMappingClef* it_;
    bool valide_;
  };
  Curseur begin() { return Curseur(this, MoveNext()); }
  std::default_sentinel_t end() { return {}; }
};

// C++ iteration straight over what `Keys` answers, which the loop then owns:
// for (uint32_t cle : mapping.Keys(false, false)).
inline TIterateurMappingClef::Curseur begin(const std::unique_ptr<TIterateurMappingClef>& it) { return it->begin(); }
inline std::default_sentinel_t end(const std::unique_ptr<TIterateurMappingClef>&) { return {}; }

extern template class nv_associations::TAssociationsTriees<uint32_t, String, 10>;
