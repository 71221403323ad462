// Meta-information and instanciators: the registry through which a type
// written as a name is found again and an object of it created when reading.
//
// Every serialisable type has one meta-information object, found by GUID or by
// name. A class is known under its class name in upper case ("TERREUR" for
// `TErreur`), with its parent's meta-information; names are looked up without
// regard to case. A factory (`IInstanciateur`) is attached to a class's
// meta-information as an extension; a reader finds the meta-information by
// name, queries it for `IInstanciateur` and asks for a new instance.
//
// Registration: each library's registration function, called by `main` in the
// program's unit order, declares its classes with `RecenserClasse<TFoo>()`
// (the class carries `NV_CLASSE(TFoo, TParent)`, see ObjetInterfacable.h) and
// its value types with `TSingletonMetaInfo::GetMetaInfo(guid, u"NOM")`.
//
// The registry is guarded by one recursive lock; code that runs lookups
// concurrently brackets them with Entrer/SortirSectionCritique, since the
// meta-information objects themselves count their references without locking.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Guid.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

struct IMetaInfoClasse;

struct IMetaInfo : IInterfaceExtensible {
  NV_IID("{BD0B6898-ECD0-4D46-A6B3-E849B318AFCF}", IInterfaceExtensible);
  virtual String GetNom() = 0;
};

struct IMetaInfoClasse : IMetaInfo {
  NV_IID("{1032C9E9-1AF3-4EB9-BB34-476839E930CA}", IMetaInfo);
  virtual const TClasse* GetClasse() = 0;
  // Empty for the root class.
  virtual RefPtr<IMetaInfoClasse> GetMetaInfoClasseParent() = 0;
};

// Implemented by every serialisable object and exception: the meta-information
// of the object's own class.
struct IAvecMetaInfoClasse : IInterface {
  NV_IID("{754F21B9-99BF-4CA4-99E3-26A933E11CAA}", IInterface);
  virtual RefPtr<IMetaInfoClasse> GetMetaInfoClasse() = 0;
};

struct ICacheGuid : IInterface {
  NV_IID("{47298CCE-EEB3-4DE8-9E02-82E05759F2D2}", IInterface);
  virtual GUID GetGuid() = 0;
  virtual void SetGuid(const GUID& guid) = 0;
  virtual int32_t GetEntier() = 0;
  virtual void SetEntier(int32_t entier) = 0;
};

struct IInstanciateur : IInterface {
  NV_IID("{5449CB8D-ED4A-4D07-BB78-D8E2E1175E9C}", IInterface);
  // A new object as its basic interface, not counted yet (count 0, as a freshly
  // created object), or empty. The caller counts it or frees it; the concrete
  // object is reached with dynamic_cast.
  virtual IInterface* Instancier() = 0;
  // A new object's basic interface, counted, or empty.
  virtual RefPtr<IInterface> InstancierInterface() = 0;
};

// The meta-information of a type registered by GUID (integer 1), and the base
// of class meta-information (empty GUID, integer 0).
class TMetaInfo : public TAvecInterfaces<TObjetInterfacableExtensible, ICacheGuid, IAvecMetaInfoClasse, IMetaInfo> {
  NV_CLASSE(TMetaInfo, TObjetInterfacableExtensible);

 public:
  TMetaInfo(const GUID& guid, int32_t entier, String nom);

  String GetNom() override { return FNom; }
  bool AjouterExtension(const GUID& guid, const RefPtr<IAvecConteneur>& extension) override {
    return TObjetInterfacableExtensible::AjouterExtension(guid, extension);
  }

  GUID GetGuid() override { return FGuid; }
  void SetGuid(const GUID& guid) override { FGuid = guid; }
  int32_t GetEntier() override { return FEntier; }
  void SetEntier(int32_t entier) override { FEntier = entier; }

  // The class meta-information of this object's own class.
  RefPtr<IMetaInfoClasse> GetMetaInfoClasse() override;

 private:
  GUID FGuid;
  int32_t FEntier;
  String FNom;
};

class TMetaInfoClasse : public TAvecInterfaces<TMetaInfo, IMetaInfoClasse> {
  NV_CLASSE(TMetaInfoClasse, TMetaInfo);

 public:
  TMetaInfoClasse(String nom, const TClasse* classe, RefPtr<IMetaInfoClasse> parent);

  String GetNom() override { return TMetaInfo::GetNom(); }
  bool AjouterExtension(const GUID& guid, const RefPtr<IAvecConteneur>& extension) override {
    return TMetaInfo::AjouterExtension(guid, extension);
  }
  const TClasse* GetClasse() override { return FClasse; }
  RefPtr<IMetaInfoClasse> GetMetaInfoClasseParent() override { return FParent; }
  RefPtr<IMetaInfoClasse> GetMetaInfoClasse() override;

 private:
  const TClasse* FClasse;
  RefPtr<IMetaInfoClasse> FParent;  // counted: a class keeps its ancestors' meta-information alive
};

// The registry itself; the process-wide one is reached through TSingletonMetaInfo.
class TListeMetaInfo {
 public:
  TListeMetaInfo();
  TListeMetaInfo(const TListeMetaInfo&) = delete;
  TListeMetaInfo& operator=(const TListeMetaInfo&) = delete;
  ~TListeMetaInfo();

  // The meta-information of `guid`, created when absent under `ANom` and each
  // of `AAutresNoms`; when present, the names given are ignored.
  RefPtr<IMetaInfo> GetMetaInfo(const GUID& guid, const String& ANom, std::span<const String> AAutresNoms = {});
  // The meta-information of `classe`, created with its ancestors' when absent;
  // empty for an empty class.
  RefPtr<IMetaInfoClasse> GetMetaInfoClasse(const TClasse* classe);
  // The single meta-information registered under `nom` (any case); empty when
  // the name is unknown or ambiguous.
  RefPtr<IMetaInfo> GetMetaInfoParNom(StringView nom);

 private:
  struct Tables;
  std::unique_ptr<Tables> FTables;
};

class TSingletonMetaInfo : public TClasseFinalisable {
 public:
  static void EntrerSectionCritique();
  static void SortirSectionCritique();

  static RefPtr<IMetaInfo> GetMetaInfo(const GUID& guid, const String& ANom, std::span<const String> AAutresNoms = {});
  static RefPtr<IMetaInfo> GetMetaInfo(const GUID& guid, const String& ANom, std::initializer_list<String> AAutresNoms) {
    return GetMetaInfo(guid, ANom, std::span<const String>(AAutresNoms.begin(), AAutresNoms.size()));
  }
  static RefPtr<IMetaInfoClasse> GetMetaInfoClasse(const TClasse* classe);
  static RefPtr<IMetaInfo> GetMetaInfoParNom(StringView nom);

  // Frees the registry; a later lookup starts a new, empty one.
  static void Finaliser();
};

// Holds the registry's section for a scope.
class TSectionMetaInfo {
 public:
  TSectionMetaInfo() { TSingletonMetaInfo::EntrerSectionCritique(); }
  ~TSectionMetaInfo() { TSingletonMetaInfo::SortirSectionCritique(); }
  TSectionMetaInfo(const TSectionMetaInfo&) = delete;
  TSectionMetaInfo& operator=(const TSectionMetaInfo&) = delete;
};

// The factory of one class, attached to its meta-information.
class TCustomInstanciateur : public TAvecInterfaces<TObjetInterfacable, IInstanciateur> {
  NV_CLASSE(TCustomInstanciateur, TObjetInterfacable);

 public:
  explicit TCustomInstanciateur(const TClasse* classe) : TAvecInterfaces(true), FClasse(classe) {}

  // The class whose instances this factory creates.
  const TClasse* GetClasseInstanciee() const { return FClasse; }

  IInterface* Instancier() override = 0;
  // Instancier's object, counted; empty when it made none.
  RefPtr<IInterface> InstancierInterface() override;

 private:
  const TClasse* FClasse;
};

// The factory of an interfaced class built by its constructor without argument.
template <class T>
class TInstanciateur : public TCustomInstanciateur {
  NV_CLASSE(TInstanciateur, TCustomInstanciateur);

 public:
  TInstanciateur() : TCustomInstanciateur(ClasseDe<T>()) {}
  IInterface* Instancier() override { return NewObject<T>()->InterfaceDeBase(); }
};

// Declares class T: its meta-information (with its ancestors'), and its factory
// `TInst` unless one is attached already. Answers the meta-information.
template <class T, class TInst = TInstanciateur<T>>
RefPtr<IMetaInfoClasse> RecenserClasse() {
  RefPtr<IMetaInfoClasse> meta = TSingletonMetaInfo::GetMetaInfoClasse(ClasseDe<T>());
  if (!QueryRef<IInstanciateur>(meta)) meta->AjouterExtension(IInstanciateur::IID, New<TInst>());
  return meta;
}

// The storage size in bytes of a set over ordinals [ordinalMin, ordinalMax]
// (taken as unsigned 32-bit values). With `arrondir`, a size below 8 is
// rounded up to 1, 2, 4 or 8.
constexpr uint32_t TailleEnsemble(uint32_t ordinalMin, uint32_t ordinalMax, bool arrondir) {
  uint32_t taille = (ordinalMax >> 3) - (ordinalMin >> 3) + 1;
  if (arrondir && taille < 8) {
    uint32_t puissance = 1;
    while (puissance < taille) puissance <<= 1;
    taille = puissance;
  }
  return taille;
}

// Option-declaration attributes: the dynamic options of an administered server
// publish an option field with its description, and name their set of options.
class DeclOption {
 public:
  explicit DeclOption(String description) : FDescription(std::move(description)) {}
  virtual ~DeclOption() = default;
  const String& Description() const { return FDescription; }

 protected:
  String FDescription;
};

class DeclNomOptions : public DeclOption {
 public:
  using DeclOption::DeclOption;
};

class TNVFactoryGUID : public TClasseNonInstanciable {
 public:
  // A new random GUID in its 38-character text form.
  static String CreateGUID();
};
