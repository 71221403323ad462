// Serialisation contexts: what objects being read back need and the bytes do
// not carry (the peer of a call, the base being rebuilt, the store of login
// tokens), handed to the formatter by the code that drives the reading.
//
// A context holds objects (not owned) and interfaces (counted) by name; names
// compare exactly, case included. A context made with a parent answers from
// its own entries first, then from its parent's; setting or removing a name
// never touches the parent, so a child's entry hides the parent's and removing
// it makes the parent's visible again. Names in use: "Interlocuteur",
// "MemorisationJetonLogin", "NetBase", "BaseXi".
#pragma once

#include <map>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(SElementIntrouvable, u"Elément introuvable");

struct IContexteSerialisation : IInterface {
  NV_IID("{665A926C-FCCC-4A68-93AB-744271BB08A1}", IInterface);
  // The object under `nom`, here or in an ancestor; raises "Elément introuvable".
  virtual TObjetInterfacable* GetObjet(StringView nom) = 0;
  // Registers or replaces; a null object removes the name.
  virtual void SetObjet(StringView nom, TObjetInterfacable* objet) = 0;
  // The interface under `nom`, here or in an ancestor; raises "Elément introuvable".
  virtual RefPtr<IInterface> GetInterface(StringView nom) = 0;
  // Registers or replaces; a null interface removes the name.
  virtual void SetInterface(StringView nom, IInterface* interface) = 0;
  virtual bool TryGetObjet(StringView nom, TObjetInterfacable*& objet) = 0;
  virtual bool TryGetInterface(StringView nom, RefPtr<IInterface>& interface) = 0;
};

class TContexteSerialisation : public TAvecInterfaces<TObjetInterfacable, IContexteSerialisation> {
  NV_CLASSE(TContexteSerialisation, TObjetInterfacable);

 public:
  // Frees itself at its last release; `parent` may be null.
  explicit TContexteSerialisation(RefPtr<IContexteSerialisation> parent = nullptr);
  ~TContexteSerialisation() override;

  TObjetInterfacable* GetObjet(StringView nom) final;
  void SetObjet(StringView nom, TObjetInterfacable* objet) final;
  RefPtr<IInterface> GetInterface(StringView nom) final;
  void SetInterface(StringView nom, IInterface* interface) final;
  bool TryGetInterface(StringView nom, RefPtr<IInterface>& interface) final;
  // The one operation subclasses override (the article base and the user base
  // answer some names themselves); an override asks the base class last.
  bool TryGetObjet(StringView nom, TObjetInterfacable*& objet) override;

  // The object under `nom` as a T, or null when absent or of another class.
  template <class T>
  T* TryGetObjetDe(StringView nom) {
    TObjetInterfacable* objet = nullptr;
    return TryGetObjet(nom, objet) ? dynamic_cast<T*>(objet) : nullptr;
  }

 private:
  std::map<String, TObjetInterfacable*, std::less<>> FObjets;
  std::map<String, RefPtr<IInterface>, std::less<>> FInterfaces;
  RefPtr<IContexteSerialisation> FParent;
};
