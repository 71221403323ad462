/*
 * Stores and looks up named objects and interfaces in two separate maps, so one name can exist in
 * both. The raising getters delegate to the Try methods, which search the local map and then
 * recurse through the parent chain.
 */
#include "serialisation/formatters/ContexteSerialisation.h"

#include "platform/core/Exception.h"

TContexteSerialisation::TContexteSerialisation(RefPtr<IContexteSerialisation> parent)
    : TAvecInterfaces(true), FParent(std::move(parent)) {}

TContexteSerialisation::~TContexteSerialisation() = default;

TObjetInterfacable* TContexteSerialisation::GetObjet(StringView nom) {
  TObjetInterfacable* objet = nullptr;
  // The virtual call lets names answered by a subclass override work here too.
  if (!TryGetObjet(nom, objet)) throw Exception(SElementIntrouvable);
  return objet;
}

void TContexteSerialisation::SetObjet(StringView nom, TObjetInterfacable* objet) {
  if (!objet) {
    if (auto it = FObjets.find(nom); it != FObjets.end()) FObjets.erase(it);
    return;
  }
  // Only the raw pointer is kept, so the object must outlive its entry.
  FObjets.insert_or_assign(String(nom), objet);
}

RefPtr<IInterface> TContexteSerialisation::GetInterface(StringView nom) {
  RefPtr<IInterface> interface;
  if (!TryGetInterface(nom, interface)) throw Exception(SElementIntrouvable);
  return interface;
}

void TContexteSerialisation::SetInterface(StringView nom, IInterface* interface) {
  if (!interface) {
    if (auto it = FInterfaces.find(nom); it != FInterfaces.end()) FInterfaces.erase(it);
    return;
  }
  FInterfaces.insert_or_assign(String(nom), RefPtr<IInterface>(interface));
}

bool TContexteSerialisation::TryGetObjet(StringView nom, TObjetInterfacable*& objet) {
  if (auto it = FObjets.find(nom); it != FObjets.end()) {
    objet = it->second;
    return true;
  }
  // Without a parent, a miss leaves `objet` unchanged; callers must initialise it or test the
  // result.
  if (FParent) return FParent->TryGetObjet(nom, objet);
  return false;
}

bool TContexteSerialisation::TryGetInterface(StringView nom, RefPtr<IInterface>& interface) {
  // Unlike TryGetObjet, a miss here never leaves the caller's earlier reference in place.
  interface = nullptr;
  if (auto it = FInterfaces.find(nom); it != FInterfaces.end()) {
    interface = it->second;
    return true;
  }
  if (FParent) return FParent->TryGetInterface(nom, interface);
  return false;
}
