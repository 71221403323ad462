// Interfaced objects and finalisable classes: the base of nearly every object.
//
// A `TObjetInterfacable` is used through interfaces and freed by reference
// counting (plain, non-atomic counts: one thread at a time). It can be merged
// into a container object: once `AffecterConteneur` has run, every reference
// taken on the member counts on the container, and its queries may go to the
// container too. `TObjetInterfacableExtensible` lets other objects be attached
// to a host under interface GUIDs. `TClasseFinalisable` releases process-wide
// and per-thread singletons at shut-down, last registered first.
//
// Life of an object (C++ has no hook after the most-derived constructor):
// - create it with `New<T>(args...)` (a counted `RefPtr<T>`) or
//   `NewObject<T>(args...)` (a raw pointer, count 0, for an owner that frees it
//   or hands it to a container). Both run `ApresConstruction`, which marks the
//   object constructed; until then a release to 0 never destroys it. An object
//   made with a plain `new` is never constructed and so never frees itself,
//   until `LibererDesQuePossible`, which takes it as complete.
// - end it with `Free()` (or by the last release when it frees itself at zero),
//   never with `delete`: `Free` refuses a second destruction and a destruction
//   while references remain, with the system's "Erreur interne" texts.
//
// Declaring the interfaces of a class: derive from
// `TAvecInterfaces<Base, IUn, IDeux...>`; it answers the listed interfaces
// (with their parent interfaces) before those of `Base`, and routes the basic
// interface of every listed interface to the one counting of the object.
// The basic interface of an object, its identity for containers and
// dictionaries, is `InterfaceDeBase()`.
//
// Class references: `ClasseDe<T>()` is the run-time identity of class T (its
// name and its parent's reference), what the class library gives every class.
// A class states its parent with `NV_CLASSE(TFoo, TParent)` in its body; a
// class that derives from a declared class without declaring itself does not
// compile when its reference is asked for, so a reference cannot drift from
// the class hierarchy. Undeclared classes (the exceptions of the platform
// layer, for instance) hang directly under the root, "TObject".
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/core/Classe.h"
#include "platform/core/Exception.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SErreurDoubleDestruction, u"Erreur interne : double destruction d'un objet de classe %s.");
NV_RESOURCESTRING(SErreurDestructionObjetReference,
                  u"Erreur interne : tentative de destruction d'un objet de classe %s référencé comme interface.");

// An object that can be merged into a container.
struct IAvecConteneur : IInterface {
  NV_IID("{9F05F894-1D75-4419-9290-49726A62FAA8}", IInterface);
  // The container, counted, or empty.
  virtual RefPtr<IInterface> GetConteneur() = 0;
  // Attaches the object to `conteneur` (its basic interface, kept uncounted) for
  // good; false, with nothing changed, when a container is already attached.
  virtual bool AffecterConteneur(IInterface* conteneur, bool deleguerRequetes) = 0;
};

// A host to which extensions are attached under interface GUIDs.
struct IInterfaceExtensible : IInterface {
  NV_IID("{E9500582-8844-43F5-AF12-3923B0E5892D}", IInterface);
  // Attaches `extension` for `guid` with queries delegated to the host; false
  // when the GUID is taken, the extension lacks it or it is attached elsewhere.
  virtual bool AjouterExtension(const GUID& guid, const RefPtr<IAvecConteneur>& extension) = 0;
};

// ---------------------------------------------------------------------------
// Interfaced objects

class TObjetInterfacableExtensible;

class TObjetInterfacable : public IAvecConteneur {
  NV_CLASSE(TObjetInterfacable, void);

 public:
  // `libererAZero`: true for an object that lives through interface references,
  // false for one whose holder frees it explicitly.
  explicit TObjetInterfacable(bool libererAZero) : FLibererAZero(libererAZero) {}
  TObjetInterfacable(const TObjetInterfacable&) = delete;
  TObjetInterfacable& operator=(const TObjetInterfacable&) = delete;
  virtual ~TObjetInterfacable();

  // The basic interface: queries go to the container when delegated, else to
  // `TrouverInterface`. Add-reference and release count on the container once
  // attached.
  HRESULT QueryInterface(const GUID& iid, void** out) override;
  int32_t _AddRef() override;
  int32_t _Release() override;

  RefPtr<IInterface> GetConteneur() override;
  bool AffecterConteneur(IInterface* conteneur, bool deleguerRequetes) override;

  // The lookup of queries that are not delegated: clears `*out`, then answers
  // the object's own interfaces (counted).
  virtual bool TrouverInterface(const GUID& iid, void** out);

  // The object's identity as the basic interface, whatever it implements.
  IInterface* InterfaceDeBase() { return static_cast<IAvecConteneur*>(this); }

  // Destroys the object now (the class library's Free). Raises, leaving the
  // object whole, on a second destruction or while references remain.
  void Free();
  // Frees the object now if nothing holds it, else lets the last release free
  // it; an object made with a plain `new` included (it is then complete).
  void LibererDesQuePossible();

  // Run once by New/NewObject after the most-derived constructor; an override
  // calls the base first.
  virtual void ApresConstruction() { FConstruit = true; }

  int32_t CompteReferences() const { return FCompteReferences; }
  bool EstConstruit() const { return FConstruit; }
  bool EstEnDestruction() const { return FEnDestruction; }
  bool LibereAZero() const { return FLibererAZero; }
  bool DelegueRequetes() const { return FDeleguerRequetes; }

 protected:
  // Run by Free before the destructor: refuses a second destruction, then marks
  // the object as being destroyed so that references taken and dropped from
  // now on never destroy it again. An override calls the base first.
  virtual void AvantDestruction();

 private:
  friend class TObjetInterfacableExtensible;
  void OublierConteneur() { FConteneur = nullptr; FDeleguerRequetes = false; }

  int32_t FCompteReferences = 0;
  IInterface* FConteneur = nullptr;  // not counted
  bool FDeleguerRequetes = false;
  bool FLibererAZero;
  bool FConstruit = false;
  bool FEnDestruction = false;
};

// Creates a T, marks it constructed and answers it uncounted (count 0).
// A base that works faster knowing its object's own class (calling that
// class's overrides directly) declares a public member template
// `template <class TFinale> void ApresCreationTypee()`: run here with T,
// before ApresConstruction. An object made otherwise never has it run.
template <class T, class... A>
T* NewObject(A&&... args) {
  T* objet = new T(std::forward<A>(args)...);
  try {
    if constexpr (requires { objet->template ApresCreationTypee<T>(); }) objet->template ApresCreationTypee<T>();
    objet->ApresConstruction();
  } catch (...) {
    delete objet;
    throw;
  }
  return objet;
}

// Creates a T, marks it constructed and answers one counted reference to it.
template <class T, class... A>
RefPtr<T> New(A&&... args) {
  return RefPtr<T>(NewObject<T>(std::forward<A>(args)...));
}

// The interface table of a class: `class TFoo : public TAvecInterfaces<TBase, IUn, IDeux>`.
// The listed interfaces (and their parents) are answered before the base's;
// the basic interface itself always comes from the base, so that the object
// has one identity. Constructors of TBase are inherited.
template <class TBase, class... I>
class TAvecInterfaces : public TBase, public I... {
 public:
  using TBase::TBase;
  using Herite = TBase;

  HRESULT QueryInterface(const GUID& iid, void** out) override { return TBase::QueryInterface(iid, out); }
  int32_t _AddRef() override { return TBase::_AddRef(); }
  int32_t _Release() override { return TBase::_Release(); }

  bool TrouverInterface(const GUID& iid, void** out) override {
    *out = nullptr;
    if (!(iid == IInterface::IID) && (InterfaceCast<I>(this, iid, out) || ...)) return true;
    return TBase::TrouverInterface(iid, out);
  }
};

// A host whose extensions answer for it: after `AjouterExtension`, a query on
// the host finds the extension's interface, a query on the extension finds the
// host's and the other extensions', and the extension counts on the host.
// Extensions created to free themselves at zero are destroyed with the host;
// the others are detached from it and stay their owner's to free.
class TObjetInterfacableExtensible : public TAvecInterfaces<TObjetInterfacable, IInterfaceExtensible> {
  NV_CLASSE(TObjetInterfacableExtensible, TObjetInterfacable);

 public:
  explicit TObjetInterfacableExtensible(bool libererAZero);
  ~TObjetInterfacableExtensible() override;

  bool AjouterExtension(const GUID& guid, const RefPtr<IAvecConteneur>& extension) override;
  bool TrouverInterface(const GUID& iid, void** out) override;

 private:
  friend class TObjetInterfacable;
  // An attached extension is being destroyed: its entries go.
  void OublierExtension(IAvecConteneur* extension);

  struct TableExtensions;
  std::unique_ptr<TableExtensions> FExtensions;  // created on the first attachment
};

// The base of classes used only through class-level operations.
class TClasseNonInstanciable {
 public:
  TClasseNonInstanciable() = delete;
};

enum TypeGenreClasseFinalisable : uint8_t {
  cfFinalisationPrecoce = 0,
  cfFinalisationTardive = 1,
  cfFinalisationThread = 2,
};

// The holders of singletons. A finalisable class is a type deriving from this
// one with a static `Finaliser()` that releases its singleton; it registers
// with `Recenser<C>(genre)` when it creates the singleton (a plain function
// may be registered too). Lists run last registered first; an exception from a
// finaliser is discarded; a finaliser may register again (its class then runs
// next), but after more than 100 such growths a list is left as it stands.
class TClasseFinalisable : public TClasseNonInstanciable {
 public:
  using TypeFinaliseur = void (*)();

  static void Recenser(TypeFinaliseur finaliseur, TypeGenreClasseFinalisable genre);
  template <class C>
  static void Recenser(TypeGenreClasseFinalisable genre) { Recenser(&C::Finaliser, genre); }

  // Early: the early list, then the calling thread's. Late: the early list,
  // the calling thread's, then the late list. Thread: the calling thread's only.
  static void FinaliserTout(TypeGenreClasseFinalisable genre);

  // The last step of program shut-down: the late finalisation, then the lists
  // (the exiting thread's, the late one and the early one) are discarded
  // without calling anything.
  static void FinaliserFinProgramme();

  // Number of classes waiting in a list (the thread kind: the calling thread's).
  static size_t NombreRecenses(TypeGenreClasseFinalisable genre);
};
