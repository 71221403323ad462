// Class references: the run-time identity of a class (its name and its
// parent's reference), what the class library gives every class.
//
// `ClasseDe<T>()` is the reference of class T. A class states its parent with
// `NV_CLASSE(TFoo, TParent)` in its body; a class that derives from a declared
// class without declaring itself does not compile when its reference is asked
// for, so a reference cannot drift from the class hierarchy. Undeclared
// classes hang directly under the root, "TObject". The form library and the
// object model share these references, so they live below both.
#pragma once

#include <type_traits>
#include <typeinfo>

#include "platform/core/Exception.h"
#include "platform/core/Strings.h"

class TClasse {
 public:
  TClasse(String nom, const TClasse* parent, const std::type_info* type)
      : FNom(std::move(nom)), FParent(parent), FType(type) {}
  TClasse(const TClasse&) = delete;
  TClasse& operator=(const TClasse&) = delete;

  // The class name as the system writes it ("TErreur").
  const String& Nom() const { return FNom; }
  // Empty for the root.
  const TClasse* Parent() const { return FParent; }
  // Empty for the root.
  const std::type_info* Type() const { return FType; }
  // True for this class and every class below it.
  bool HeriteDe(const TClasse* ancetre) const;

 private:
  String FNom;
  const TClasse* FParent;
  const std::type_info* FType;
};

// The root of every class hierarchy, "TObject".
const TClasse* ClasseRacine();
// The reference of a class already asked for through ClasseDe, found from a
// dynamic type (`typeid(*objet)`); empty when it never was.
const TClasse* ClasseDeType(const std::type_info& type);
// Records a class reference for ClasseDeType; used by ClasseDe.
const TClasse* InscrireClasse(const TClasse* classe);

// Inside a class body: the class and its parent class. Leaves access public.
#define NV_CLASSE(Classe, Parente) \
 public:                           \
  using ClasseDeclaree = Classe;   \
  using ClasseParente = Parente

template <class T>
const TClasse* ClasseDe() {
  if constexpr (requires { typename T::ClasseDeclaree; }) {
    static_assert(std::is_same_v<typename T::ClasseDeclaree, T>,
                  "this class derives from a declared class: declare it with NV_CLASSE");
    using Parente = typename T::ClasseParente;
    if constexpr (std::is_void_v<Parente>) {
      static const TClasse* classe = InscrireClasse(new TClasse(ClassNameOf(typeid(T)), ClasseRacine(), &typeid(T)));
      return classe;
    } else {
      static_assert(std::is_base_of_v<Parente, T>, "NV_CLASSE names a parent the class does not derive from");
      static const TClasse* classe =
          InscrireClasse(new TClasse(ClassNameOf(typeid(T)), ClasseDe<Parente>(), &typeid(T)));
      return classe;
    }
  } else {
    static const TClasse* classe = InscrireClasse(new TClasse(ClassNameOf(typeid(T)), ClasseRacine(), &typeid(T)));
    return classe;
  }
}

