// The class form of the sorted associations: a reference-counted small map
// with unique keys, a default value and a release hook for values.
//
// Guarantees:
// - A pair never holds the default value: storing the default value removes
//   the key; `GetValeur` of an absent key answers the default value.
// - Replacing a value never releases the old one.
// - When values are released, a value is released once it is held by no pair
//   any more: removing a key releases its value unless another key still holds
//   it, and `Vider` releases each distinct value once (in ascending value order
//   with a value index, else in slot order). So an object stored under two keys
//   is freed once.
// - One key iteration at a time (`PremiereClef`, `ClefSuivante`), in ascending
//   key order; changing the association during an iteration is not supported.
// - Destruction empties the association first, releasing values when asked to.
#pragma once

#include <cstdint>
#include <exception>
#include <set>
#include <vector>

#include "foundation/containers/AssociationsTriees.h"
#include "foundation/objects/ObjetInterfacable.h"

template <class K, class V>
class TAssociation_BASE : public TObjetInterfacable {
 public:
  using TypeAssocs = nv_associations::TAssociationsTriees<K, V, 20>;

  // Unique keys in every association of the system.
  TAssociation_BASE(const V& valeurDefaut, bool libererValeurs, bool garderIndexValeurs, bool libererAZero)
      : TObjetInterfacable(libererAZero),
        FLibererValeurs(libererValeurs),
        FValeurDefaut(valeurDefaut) {
    FAssocs.AvecLookupInverse = garderIndexValeurs;
  }
  ~TAssociation_BASE() override { ViderSansErreur(); }

  // Default value: removes the key if present. Otherwise adds the pair, or
  // replaces another value (the old one is not released).
  void SetValeur(const K& cle, const V& valeur) {
    int32_t pos;
    const bool present = FAssocs.ChercherCle(cle, pos);
    if (Egal(valeur, FValeurDefaut)) {
      if (present) Retirer(pos);
    } else if (!present) {
      FAssocs.Ajouter(pos, cle, valeur);
    } else if (!Egal(FAssocs.AssocALaPosition(pos).Valeur, valeur)) {
      FAssocs.Remplacer(pos, valeur);
    }
  }
  V GetValeur(const K& cle) const {
    int32_t pos;
    return FAssocs.ChercherCle(cle, pos) ? FAssocs.AssocALaPosition(pos).Valeur : FValeurDefaut;
  }
  bool Contient(const K& cle) const {
    int32_t pos;
    return FAssocs.ChercherCle(cle, pos);
  }
  int32_t NombreClefs() const { return FAssocs.NbAssocsIndexees; }
  // Slots of the pair array in use, holes included (holes are reused first).
  int32_t NombreSlotsUtilises() const { return FAssocs.NbAssocs; }

  // Starts the key iteration at the smallest key; false when empty.
  bool PremiereClef(K& cle) {
    FCurseurClef = -1;
    if (FAssocs.NbAssocsIndexees == 0) return false;
    FCurseurClef = 0;
    cle = FAssocs.AssocALaPosition(0).Cle;
    return true;
  }
  // The next key in ascending order; false past the last (the cursor is then
  // idle again) or when no iteration is under way.
  bool ClefSuivante(K& cle) {
    if (FCurseurClef < 0 || FCurseurClef + 1 >= FAssocs.NbAssocsIndexees) {
      FCurseurClef = -1;
      return false;
    }
    ++FCurseurClef;
    cle = FAssocs.AssocALaPosition(FCurseurClef).Cle;
    return true;
  }

  // Releases the values (when asked to), then empties the association. When a
  // release raises, the others are still released and the first exception is
  // raised again at the end.
  void Vider() {
    std::vector<V> aLiberer;
    if (FLibererValeurs) aLiberer = ValeursALiberer();
    FAssocs.Vider();
    FCurseurClef = -1;
    FCurseurValeur = -1;
    std::exception_ptr premiere;
    for (V& v : aLiberer) {
      try {
        LibererValeur(v);
      } catch (...) {
        if (!premiere) premiere = std::current_exception();
      }
    }
    if (premiere) std::rethrow_exception(premiere);
  }

  bool LibererValeurs() const { return FLibererValeurs; }
  bool GarderIndexValeurs() const { return FAssocs.AvecLookupInverse; }
  bool ClefsUniques() const { return FClefsUniques; }
  const V& ValeurDefaut() const { return FValeurDefaut; }

  // Releases a value that no pair holds any more; nothing here.
  virtual void LibererValeur(V& valeur) { (void)valeur; }

 protected:
  // The values are released while the whole object is still there.
  void AvantDestruction() override {
    TObjetInterfacable::AvantDestruction();
    Vider();
  }
  // For destructors, which cannot raise.
  void ViderSansErreur() noexcept {
    try {
      Vider();
    } catch (...) {
    }
  }

 private:
  static bool Egal(const V& a, const V& b) { return nv_associations::Ordre(a, b) == 0; }

  void Retirer(int32_t pos) {
    V ancienne = FAssocs.Retirer(pos, FValeurDefaut);
    // Another key may hold the same value (the same object): it stays held.
    if (FLibererValeurs && !Egal(ancienne, FValeurDefaut) && !FAssocs.ValeurPresente(ancienne))
      LibererValeur(ancienne);
  }

  std::vector<V> ValeursALiberer() const {
    std::vector<V> valeurs;
    if (FAssocs.AvecLookupInverse) {
      for (int32_t i = 0; i < FAssocs.NbAssocsIndexees; ++i) {
        const V& v = FAssocs.Assocs[FAssocs.IndexParValeur[i]].Valeur;
        if (!Egal(v, FValeurDefaut) && (valeurs.empty() || !Egal(valeurs.back(), v))) valeurs.push_back(v);
      }
    } else {
      auto ordre = [](const V& a, const V& b) { return nv_associations::Ordre(a, b) < 0; };
      std::set<V, decltype(ordre)> vues(ordre);
      for (int32_t slot = 0; slot < FAssocs.NbAssocs; ++slot) {
        const V& v = FAssocs.Assocs[slot].Valeur;
        if (!Egal(v, FValeurDefaut) && vues.insert(v).second) valeurs.push_back(v);
      }
    }
    return valeurs;
  }

  TypeAssocs FAssocs;
  int32_t FCurseurClef = -1;
  int32_t FCurseurValeur = -1;
  bool FClefsUniques = true;
  bool FLibererValeurs;
  V FValeurDefaut;
};
