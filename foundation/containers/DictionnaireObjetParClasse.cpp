/*
 * Keeps one object per class in a map, beside a list of the classes whose objects must be freed
 * here. That list alone decides ownership. Removal and emptying both take a class out of the two
 * containers before calling its stored release function, so code run by a destructor sees a
 * consistent registry.
 */
#include "foundation/containers/DictionnaireObjetParClasse.h"

#include <algorithm>
#include <exception>

#include "foundation/containers/GenericsCommun.h"
#include "platform/core/Exception.h"

TDictionnaireObjetParClasse::TDictionnaireObjetParClasse(bool AGetPermissif) : FGetPermissif(AGetPermissif) {}

TDictionnaireObjetParClasse::~TDictionnaireObjetParClasse() {
  try {
    Vider();
  } catch (...) {
    // A destructor cannot raise; every owned object has been freed or tried.
  }
}

void TDictionnaireObjetParClasse::EnregistrerObjetNonType(const std::type_info& classe, void* objet,
                                                          TypeLiberateur liberateur, bool tenir) {
  // try_emplace leaves an existing entry untouched, so a duplicate raises before the ownership
  // list changes, and the new object is not freed.
  if (!FDictionnaire.try_emplace(classe, TypeEntree{objet, liberateur}).second) LeverDoublon();
  if (tenir) {
    try {
      FLiberationListeClass.push_back(classe);
    } catch (...) {
      // Undoes the map entry when the list cannot grow; otherwise the class would stay registered
      // with its ownership lost.
      FDictionnaire.erase(classe);
      throw;
    }
  }
}

void TDictionnaireObjetParClasse::DeEnregistrerObjet(const std::type_info& classe, bool ALibererSiProprietaire) {
  auto entree = FDictionnaire.find(classe);
  if (entree == FDictionnaire.end()) return;
  // Copied because the erase destroys the entry while its release function is still needed.
  const TypeEntree e = entree->second;
  FDictionnaire.erase(entree);
  auto tenu = std::find(FLiberationListeClass.begin(), FLiberationListeClass.end(), std::type_index(classe));
  if (tenu == FLiberationListeClass.end()) return;
  FLiberationListeClass.erase(tenu);
  // Removed before it is freed: a destructor that looks the class up again
  // finds nothing rather than a dying object.
  if (ALibererSiProprietaire) e.Liberateur(e.Objet);
}

void* TDictionnaireObjetParClasse::Get_(const std::type_info& classe, bool AGetPermissif) const {
  auto entree = FDictionnaire.find(classe);
  if (entree != FDictionnaire.end()) return entree->second.Objet;
  if (FGetPermissif || AGetPermissif) return nullptr;
  throw Exception(SClasseNonRecensee, ClassNameOf(classe));
}

void TDictionnaireObjetParClasse::Vider() {
  std::exception_ptr premiere;
  // The list is read afresh on each turn, so a destructor may register or remove classes
  // meanwhile; an owned object it adds is freed too.
  while (!FLiberationListeClass.empty()) {
    const std::type_index classe = FLiberationListeClass.back();
    FLiberationListeClass.pop_back();
    auto entree = FDictionnaire.find(classe);
    if (entree == FDictionnaire.end()) continue;
    const TypeEntree e = entree->second;
    FDictionnaire.erase(entree);
    try {
      e.Liberateur(e.Objet);
    } catch (...) {
      if (!premiere) premiere = std::current_exception();
    }
  }
  FDictionnaire.clear();
  // Raised only after both containers have been emptied.
  if (premiere) std::rethrow_exception(premiere);
}
