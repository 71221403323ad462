// Extension dictionaries: the system's service locator. An object is published
// under the GUIDs of the interfaces it offers; code later fetches a service by
// the GUID of the interface it needs (`Get<T>`/`TryGet<T>` take `T::IID`).
//
// A dictionary holds one counted reference per GUID, to the basic interface
// the caller passed in; the same object may stand under several GUIDs.
// Removal is by reference identity: an object stored through two different
// interface references counts as two entries. A dictionary is not locked.
//
// The process-wide dictionary (`TSingletonDictionnaireExtensions`) belongs to
// the first thread that touches it: any use from another thread raises "On ne
// doit pas accéder aux extensions plusieurs threads." and changes nothing.
// Other threads receive the services they need from the owner thread.
#pragma once

#include <initializer_list>
#include <memory>
#include <span>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Exception.h"
#include "platform/core/Interface.h"

NV_RESOURCESTRING(SExtensionNonRecensee, u"Extension non recensée %s");
NV_RESOURCESTRING(SAccesExtensionsPlusieursThreads, u"On ne doit pas accéder aux extensions plusieurs threads.");

// A required extension is absent.
NV_EXCEPTION_CLASS(EExtensionNonSupportee_GraveNePasIgnorer, Exception);

class TDictionnaireExtensions {
 public:
  // The Boolean is accepted for the callers that pass it; it changes nothing.
  explicit TDictionnaireExtensions(bool AOrdreStrictSuppressions = false);
  TDictionnaireExtensions(const TDictionnaireExtensions&) = delete;
  TDictionnaireExtensions& operator=(const TDictionnaireExtensions&) = delete;
  virtual ~TDictionnaireExtensions();

  // Removes every entry whose stored reference is `extension` itself.
  virtual void SupprimerObjetExtension(IInterface* extension);
  // Publishes `extension` under `guid`; an empty extension is ignored; a GUID
  // already present raises EListError "Doublons non autorisés" (the first stays).
  virtual void AjouterExtension(const GUID& guid, IInterface* extension);
  // AjouterExtension for each GUID, first to last.
  virtual void AjouterExtensions(std::span<const GUID> guids, IInterface* extension);
  void AjouterExtensions(std::initializer_list<GUID> guids, IInterface* extension) {
    AjouterExtensions(std::span<const GUID>(guids.begin(), guids.size()), extension);
  }
  // Withdraws the reference stored under `guid` from all its GUIDs; an unknown
  // GUID is ignored.
  virtual void SupprimerExtension(const GUID& guid);

  bool EstVide() const;
  void Vider();
  bool Connait(const GUID& guid) const;

  // The stored object queried for `guid`'s interface: on success `*out` holds
  // it, counted. Never raises; false with `*out` empty when absent or refused.
  bool TryGetNonType(const GUID& guid, void** out);
  // As TryGetNonType, raising EExtensionNonSupportee_GraveNePasIgnorer
  // "Extension non recensée {GUID}" when it would answer false.
  void GetNonType(const GUID& guid, void** out);

  template <class T>
  bool TryGet(RefPtr<T>& out) {
    out = nullptr;
    void* trouve = nullptr;
    if (!TryGetNonType(T::IID, &trouve)) return false;
    out = RefPtr<T>::Adopt(static_cast<T*>(trouve));
    return true;
  }
  template <class T>
  RefPtr<T> Get() {
    void* trouve = nullptr;
    GetNonType(T::IID, &trouve);
    return RefPtr<T>::Adopt(static_cast<T*>(trouve));
  }

 private:
  struct Table;
  std::unique_ptr<Table> FExtensions;
};

// The one process-wide dictionary, created on first use and registered for
// early finalisation; used again after its finalisation, it comes back empty.
class TSingletonDictionnaireExtensions : public TClasseFinalisable {
 public:
  // Raises the "plusieurs threads" exception outside the owner thread.
  static TDictionnaireExtensions* GetDictionnaireExtensions(bool AOrdreStrictSuppressions = false);

  static void AjouterExtensions(std::span<const GUID> guids, IInterface* extension) {
    GetDictionnaireExtensions(false)->AjouterExtensions(guids, extension);
  }
  static void AjouterExtensions(std::initializer_list<GUID> guids, IInterface* extension) {
    GetDictionnaireExtensions(false)->AjouterExtensions(guids, extension);
  }
  static void SupprimerExtension(const GUID& guid) { GetDictionnaireExtensions(false)->SupprimerExtension(guid); }

  template <class T>
  static RefPtr<T> Get() { return GetDictionnaireExtensions(false)->template Get<T>(); }
  template <class T>
  static bool TryGet(RefPtr<T>& out) {
    out = nullptr;
    return GetDictionnaireExtensions(false)->TryGet(out);
  }

  // Frees the process-wide dictionary and forgets it.
  static void Finaliser();
  // With NORVANE_JOURNAL_EXTENSIONS_MANQUANTES=<file>, while switched on (the
  // program's main loop), each lookup of the process-wide dictionary that
  // finds nothing adds its GUID to that file.
  static void NoterExtensionsManquantes(bool AActif);
};
