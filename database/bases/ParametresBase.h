// The parameter objects of a base: groups of settings of the whole base (the
// password rules of the user base, for instance), stored with it and changed
// through setters that share one protocol.
//
// A setter of a derived class:
//
//   void TParametresMotsDePasse::SetTailleMin(int32_t ATailleMin) {
//     if (ATailleMin == FTailleMin) return;       // nothing changes, nothing is saved
//     PreparerModification();                      // hooks told, former values saved
//     FTailleMin = ATailleMin;
//     if (!ModificationAutorisee())                // else the persistence marked the base modified
//       NotifierModification(1, {CreerParametreInteger(ATailleMin, u"ATailleMin")}, false);
//   }
//
// `PreparerModification` saves the current values (through `EcrireRollback`)
// into the current base transaction and every enclosing one that has no copy
// yet, under "InfoRollback_" and the class name; a rollback reads them back
// (`LireRollback`). A committed transaction keeps nothing: the enclosing ones
// hold their own copies, so that rolling the outer one back after an inner
// commit restores the values from before the outer one.
// `NotifierModification` hands the change to the persistence, which records
// it as an "MP" command; replaying that command calls `AppliquerModification`
// with the same code and the named values.
//
// The object is created by its base (`TBaseXi::AjouterParametres`), which
// gives it the publisher, the extension dictionary and the cipher provider,
// and frees it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "communication/security/Type_SensibiliteDonnees.h"
#include "database/bases/I_TransactionBase.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "serialisation/calls/CustomParametre.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FormatsSerialisation.h"

class TDictionnaireExtensions;
class TDictionnaireParametres;
class TParametresBase;
class TPublisherParametresBase;

// Told before each change of a parameter object.
struct IHookModificationParametresBase : IInterface {
  NV_IID("{3BA54C7B-0069-4883-85C4-18EDE078FCCB}", IInterface);
  virtual void SurModificationParametres(TParametresBase* AParametres) = 0;
};

// The modification controller that the persistence sets on a parameter object.
struct IPersistanceParametresBase : IInterface {
  NV_IID("{E25F78D3-38F2-4D94-B5E2-A00BF4532350}", IInterface);
  // Whether the change may stand as a plain change; when it answers true it
  // has marked the base modified.
  virtual bool ModificationAutorisee(TParametresBase* AParametres) = 0;
  // Records the change (the setter's code, its named values) as an "MP" command.
  virtual void NotifierModification(TParametresBase* AParametres, int32_t ACode,
                                    std::span<const RefPtr<ICustomParametre>> AValeurs, bool AOption) = 0;
};

class TParametresBase
    : public TAvecInterfaces<TObjetInterfacable, IFSRollbackTransaction, IFSPersistanceParametresBase> {
  NV_CLASSE(TParametresBase, TObjetInterfacable);

 public:
  // Freed by its base.
  TParametresBase() : TAvecInterfaces(false) {}

  // ---- Virtual operations

  // Writes, respectively reads back, every parameter value.
  virtual void EcrireElements(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void LireElements(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  // Reading a base file; derived classes read older layouts here.
  virtual void LirePersistance(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
    LireElements(AFormateur, AFormat);
  }
  // The values a rollback needs.
  virtual void EcrireRollback(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
    EcrireElements(AFormateur, AFormat);
  }
  virtual void LireRollback(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
    LireElements(AFormateur, AFormat);
  }
  // Replays an "MP" command: the setter of `ACode` with its value found by name.
  virtual void AppliquerModification(int32_t ACode, const TDictionnaireParametres& AParametres) = 0;

  // ---- The setters' protocol

  // Tells the hooks, then saves the current values into the open transactions
  // that have no copy yet (innermost first, up to the first that has one).
  void PreparerModification();
  // The controller's answer; true without a controller.
  bool ModificationAutorisee();
  // Hands the change to the controller; nothing without one.
  void NotifierModification(int32_t ACode, std::span<const RefPtr<ICustomParametre>> AValeurs, bool AOption);
  void NotifierModification(int32_t ACode, std::initializer_list<RefPtr<ICustomParametre>> AValeurs, bool AOption) {
    NotifierModification(ACode, std::span<const RefPtr<ICustomParametre>>(AValeurs.begin(), AValeurs.size()), AOption);
  }

  // "InfoRollback_" followed by the class name.
  String NomInfoRollback() const;
  // The class name, as notifications and commands name the object.
  String NomClasse() const;

  // ---- Set by the base and the persistence

  void AffecterBase(TPublisherParametresBase* APublisher, TDictionnaireExtensions* AExtensions,
                    RefPtr<IFournisseurChiffreurs> AChiffreurs);
  void SetBaseTrans(RefPtr<IBaseTrans> ABaseTrans) { FBaseTrans = std::move(ABaseTrans); }
  const RefPtr<IBaseTrans>& GetBaseTrans() const { return FBaseTrans; }
  void SetPersistance(RefPtr<IPersistanceParametresBase> APersistance) { FPersistance = std::move(APersistance); }
  const RefPtr<IPersistanceParametresBase>& GetPersistance() const { return FPersistance; }
  void AjouterHook(RefPtr<IHookModificationParametresBase> AHook) { FHooks.push_back(std::move(AHook)); }
  TPublisherParametresBase* Publisher() const { return FPublisher; }
  TDictionnaireExtensions* Extensions() const { return FExtensions; }
  const RefPtr<IFournisseurChiffreurs>& FournisseurChiffreurs() const { return FChiffreurs; }

  // ---- The format interfaces

  void SerialiserElements(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    EcrireElements(AFormateur, AFormat);
  }
  void DeserialiserElements(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    LireElements(AFormateur, AFormat);
  }
  void DeserialiserPersistance(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    LirePersistance(AFormateur, AFormat);
  }
  void SerialiserRollback(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    EcrireRollback(AFormateur, AFormat);
  }
  void DeserialiserRollback(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    LireRollback(AFormateur, AFormat);
  }

 private:
  RefPtr<IBaseTrans> FBaseTrans;
  TDictionnaireExtensions* FExtensions = nullptr;
  RefPtr<IFournisseurChiffreurs> FChiffreurs;
  std::vector<RefPtr<IHookModificationParametresBase>> FHooks;
  RefPtr<IPersistanceParametresBase> FPersistance;
  TPublisherParametresBase* FPublisher = nullptr;
};

// The values of a parameter object before the first change inside one
// transaction, written at creation and read back by its rollback.
class TInfosRollbackParametresBase : public TInfosTransactionSupplementaire {
 public:
  TInfosRollbackParametresBase(String ANom, TParametresBase* AParametres);
  ~TInfosRollbackParametresBase() override;

  // Writes the object's current values (its rollback form).
  void SerialiserParametres();
  // Reads them back into the object, whatever the simulation case.
  void Rollback(TypeCasSimuRollback AEtaitSimulation) override;

 private:
  TParametresBase* FParametres;  // the base's
  TBinaryFormatter FFormateur;   // over its own memory stream, texts in UTF-8
};
