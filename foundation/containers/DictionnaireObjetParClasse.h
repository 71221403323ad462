// A registry of one object per class, optionally owning the objects (for
// example one personalisation object per class for a user).
//
// Guarantees:
// - The lookup is by exact class: an object registered for a parent class is
//   not found for a derived class.
// - A class is registered once; a second registration raises EListError
//   "Doublons non autorisés" and changes nothing.
// - Owned objects are freed by `Vider` and by the destructor, the last
//   registered first; an object that is a `TObjetInterfacable` is freed with
//   `Free`, any other with `delete`.
// - No locking: the dictionary belongs to one owner used by one thread.
#pragma once

#include <cstdint>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/ResString.h"

NV_RESOURCESTRING(SClasseNonRecensee, u"Classe non recensée %s");

class TDictionnaireObjetParClasse {
 public:
  using TypeLiberateur = void (*)(void* objet);

  // `AGetPermissif`: lookups of an unregistered class answer nothing instead of raising.
  explicit TDictionnaireObjetParClasse(bool AGetPermissif);
  TDictionnaireObjetParClasse(const TDictionnaireObjetParClasse&) = delete;
  TDictionnaireObjetParClasse& operator=(const TDictionnaireObjetParClasse&) = delete;
  virtual ~TDictionnaireObjetParClasse();

  // Registers `objet` (a C, or an object of a class derived from C) under the
  // class C; with `ATenirObjet` the dictionary owns it.
  template <class C, class O>
    requires std::is_base_of_v<C, O>
  void EnregistrerObjet(O* objet, bool ATenirObjet) {
    EnregistrerObjetNonType(typeid(C), static_cast<C*>(objet), &Liberer<C, O>, ATenirObjet);
  }
  // When the dictionary owns the class's object: frees it if
  // `ALibererSiProprietaire`, and forgets the ownership; then removes the class.
  // An unregistered class is ignored.
  void DeEnregistrerObjet(const std::type_info& classe, bool ALibererSiProprietaire);
  template <class C>
  void DeEnregistrerObjet(bool ALibererSiProprietaire) {
    DeEnregistrerObjet(typeid(C), ALibererSiProprietaire);
  }
  // The object registered for the class (as the C* it was registered as). When
  // none: nothing if the dictionary or the call is permissive, else an
  // Exception "Classe non recensée %s" with the class name.
  void* Get_(const std::type_info& classe, bool AGetPermissif = false) const;
  template <class C>
  C* Get_(bool AGetPermissif = false) const {
    return static_cast<C*>(Get_(typeid(C), AGetPermissif));
  }
  bool Contient(const std::type_info& classe) const { return FDictionnaire.contains(classe); }
  int32_t Count() const { return static_cast<int32_t>(FDictionnaire.size()); }
  bool GetPermissif() const { return FGetPermissif; }

  // Frees the owned objects, the last registered first, removing each from
  // the map; then forgets the others. When freeing raises, the rest are still
  // freed and the first exception is raised again at the end.
  void Vider();

 private:
  struct TypeEntree {
    void* Objet;
    TypeLiberateur Liberateur;
  };

  template <class C, class O>
  static void Liberer(void* objet) {
    O* o = static_cast<O*>(static_cast<C*>(objet));
    if constexpr (requires { o->Free(); }) o->Free();
    else delete o;
  }
  void EnregistrerObjetNonType(const std::type_info& classe, void* objet, TypeLiberateur liberateur, bool tenir);

  std::unordered_map<std::type_index, TypeEntree> FDictionnaire;
  std::vector<std::type_index> FLiberationListeClass;  // owned classes, in registration order
  bool FGetPermissif;
};

// The variant that other units pass around as an extension holder.
class TDictionnaireObjetParClasseEx : public TDictionnaireObjetParClasse {
 public:
  using TDictionnaireObjetParClasse::TDictionnaireObjetParClasse;
};
