// Serialisable objects: objects written through a formatter and re-created by
// a reader that knows nothing but the name under which their class is
// registered.
//
// A serialisable class derives from `TObjetSerialisable` (or a descendant),
// declares itself with `NV_OBJET_SERIALISABLE(TClasse, TParente)` in its body,
// has a constructor taking the Boolean `AAvecLiberation` (whether it frees
// itself at its last release), and overrides `Serialiser` / `Deserialiser` to
// write and read its fields in one fixed order:
//
//   class TPoint : public TObjetSerialisable {
//     NV_OBJET_SERIALISABLE(TPoint, TObjetSerialisable);
//    public:
//     explicit TPoint(bool AAvecLiberation = true) : TObjetSerialisable(AAvecLiberation) {}
//     void Serialiser(IFormatter* f, TypeClasseFormatSerialisation) override { f->EcrireInteger(X); }
//     void Deserialiser(IFormatter* f, TypeClasseFormatSerialisation) override { X = f->LireInteger(); }
//     int32_t X = 0;
//   };
//
// and is declared at start-up with `DeclarerClasseSerialisable<TPoint>()`: its
// meta-information "TPOINT" then carries the instantiators that readers use.
//
// Class-level operations are static templates resolved on the class given, so
// a class overrides one by declaring its own: `GetMetaInfo<T>()` (the
// meta-information, declared on first use), `DeclarerMetaInfo<T>(meta)`
// (attaches the instantiators), `CreerInstance<T>(AAvecLiberation)` (the
// virtual constructor readers call).
#pragma once

#include "foundation/objects/MetaInfo.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "serialisation/formatters/FormatsSerialisation.h"

NV_RESOURCESTRING(SClasseSerialisableNonDeclaree,
                  u"Erreur interne : la classe %s ne se déclare pas comme objet sérialisable.");

class TObjetSerialisable;

// Creates an instance of one class; the flag says whether it frees itself at
// its last release.
using TypeCreateurObjetSerialisable = TObjetSerialisable* (*)(bool AAvecLiberation);

struct IInstanciateurObjetSerialisable : IInterface {
  NV_IID("{A664AAF8-770B-407F-A93F-BDA33DEF5137}", IInterface);
  // A new instance, count 0.
  virtual TObjetSerialisable* InstancierObjet(bool AAvecLiberation) = 0;
};

// Both instantiators of a serialisable class: `Instancier` creates an object
// that does not free itself at zero (the reader takes it over).
class TInstanciateurObjetSerialisable
    : public TAvecInterfaces<TCustomInstanciateur, IInstanciateurObjetSerialisable> {
  NV_CLASSE(TInstanciateurObjetSerialisable, TCustomInstanciateur);

 public:
  TInstanciateurObjetSerialisable(const TClasse* classe, TypeCreateurObjetSerialisable createur)
      : TAvecInterfaces(classe), FCreateur(createur) {}

  IInterface* Instancier() override;
  TObjetSerialisable* InstancierObjet(bool AAvecLiberation) override;

 private:
  TypeCreateurObjetSerialisable FCreateur;
};

class TObjetSerialisable : public TAvecInterfaces<TObjetInterfacable, IFSTout, IAvecMetaInfoClasse> {
  NV_CLASSE(TObjetSerialisable, TObjetInterfacable);

 public:
  explicit TObjetSerialisable(bool AAvecLiberation) : TAvecInterfaces(AAvecLiberation) {}

  // The object's state, through the formatter's typed operations; nothing here.
  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

  // The meta-information of the object's own class. Raises an internal error
  // for a class that derives from a serialisable one without declaring itself,
  // instead of writing its parent's name.
  RefPtr<IMetaInfoClasse> GetMetaInfoClasse() override;

  // Class-level operations (see the top of this file).
  template <class T>
  static RefPtr<IMetaInfoClasse> GetMetaInfo();
  template <class T>
  static void DeclarerMetaInfo(const RefPtr<IMetaInfoClasse>& meta);
  template <class T>
  static TObjetSerialisable* CreerInstance(bool AAvecLiberation) {
    return NewObject<T>(AAvecLiberation);
  }

 protected:
  // GetMetaInfo of the object's class; written by NV_OBJET_SERIALISABLE.
  virtual RefPtr<IMetaInfoClasse> MetaInfoDeLaClasse();
};

// In the body of a serialisable class: its parent, and the link from its
// instances to its class-level GetMetaInfo. Leaves access public.
#define NV_OBJET_SERIALISABLE(Classe, Parente)                                     \
  NV_CLASSE(Classe, Parente);                                                      \
                                                                                   \
 protected:                                                                        \
  RefPtr<IMetaInfoClasse> MetaInfoDeLaClasse() override {                          \
    return Classe::template GetMetaInfo<Classe>();                                 \
  }                                                                                \
                                                                                   \
 public:

template <class T>
RefPtr<IMetaInfoClasse> TObjetSerialisable::GetMetaInfo() {
  TSectionMetaInfo section;
  RefPtr<IMetaInfoClasse> meta = TSingletonMetaInfo::GetMetaInfoClasse(ClasseDe<T>());
  if (!QueryRef<IInstanciateur>(meta)) T::template DeclarerMetaInfo<T>(meta);
  return meta;
}

template <class T>
void TObjetSerialisable::DeclarerMetaInfo(const RefPtr<IMetaInfoClasse>& meta) {
  TypeCreateurObjetSerialisable createur = &T::template CreerInstance<T>;
  meta->AjouterExtension(IInstanciateur::IID, New<TInstanciateurObjetSerialisable>(ClasseDe<T>(), createur));
  meta->AjouterExtension(IInstanciateurObjetSerialisable::IID,
                         New<TInstanciateurObjetSerialisable>(ClasseDe<T>(), createur));
}

// Declares serialisable class T (its meta-information and instantiators), as
// module initialisations do; answers the meta-information.
template <class T>
RefPtr<IMetaInfoClasse> DeclarerClasseSerialisable() {
  return T::template GetMetaInfo<T>();
}

// Declares IInstanciateurObjetSerialisable in the registry. Part of the
// library's registration.
void RecenserObjetSerialisable();
