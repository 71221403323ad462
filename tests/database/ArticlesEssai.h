// Records and tables shared by the database test programs.
#pragma once

#include <cstdint>
#include <vector>

#include "database/articles/CustomXi.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

namespace nvtest {

// An article with a managed field (a string), a Boolean and a parent.
struct TypeFicheEssai {
  NV_FIELDS(TypeFicheEssai, (Ident, uint32_t), (Nom, String), (Valeur, int32_t), (Actif, bool), (Parent, uint32_t),
            (Rang, int32_t))
};

// An article of plain bytes only.
struct TypePointEssai {
  NV_FIELDS(TypePointEssai, (X, int32_t), (Y, int32_t))
};

inline TypeFicheEssai Fiche(const String& nom, int32_t valeur = 0, bool actif = false, uint32_t parent = 0) {
  TypeFicheEssai f;
  f.Nom = nom;
  f.Valeur = valeur;
  f.Actif = actif;
  f.Parent = parent;
  return f;
}

// The untyped table over one record type, with typed helpers for the tests.
template <class T>
class TTableEssai : public TCustomXi {
  NV_CLASSE(TTableEssai, TCustomXi);

 public:
  TTableEssai() : TCustomXi(TArticle<T>::DecrireContenu()) {}
  uint32_t Ajout(const T& a) { return Ajouter(&a); }
  bool Modif(uint32_t n, const T& a) { return Modifier(n, &a); }
  T Lu(uint32_t n) const {
    T a;
    Lire(n, &a);
    return a;
  }
  bool Suppr(std::initializer_list<uint32_t> numeros) {
    return SupprimerNumeros(std::span<const uint32_t>(numeros.begin(), numeros.size()));
  }
};

using TTableFiches = TTableEssai<TypeFicheEssai>;
using TTablePoints = TTableEssai<TypePointEssai>;

}  // namespace nvtest
