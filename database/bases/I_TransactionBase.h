// The transactions of a base as its tables, parameter objects and
// persistence see them.
//
// A base's transaction provider (`IBaseTrans`, given to the base through
// `TSetupBaseXi`) starts base transactions, gives and sets the current one,
// answers whether the base holds its changes back, and holds the event
// manager through which transactions tell their subscribers when they start,
// commit and roll back (`TEvenementTransaction`). A base transaction
// (`ITransactionBase`, TransactionBaseMemoire.h) nests in its parent and
// keeps participants (supplementary information objects, under their names:
// each is told `Rollback` when its transaction rolls back and `Commit` when
// it commits, and is freed with it) and post-commit treatments. The
// parameter objects of a base keep their former values there
// (ParametresBase.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Delegate.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

class TGestionnaireInvocateursMultiples;

NV_RESOURCESTRING(STransactionBaseDistanteImpossible,
                  u"Il est impossible de démarrer une transaction sur une base distante.");

// How a rollback ends a transaction with respect to a simulation.
NV_ENUM(TypeCasSimuRollback, cRollbackHorsSimu, cRollbackRestantSimu, cRollBackSortieSimu);

class TInfosTransactionSupplementaire {
 public:
  explicit TInfosTransactionSupplementaire(String ANom) : FNom(std::move(ANom)) {}
  TInfosTransactionSupplementaire(const TInfosTransactionSupplementaire&) = delete;
  TInfosTransactionSupplementaire& operator=(const TInfosTransactionSupplementaire&) = delete;
  virtual ~TInfosTransactionSupplementaire() = default;

  const String& Nom() const { return FNom; }
  // The transaction holding the information rolls back.
  virtual void Rollback(TypeCasSimuRollback AEtaitSimulation) = 0;
  // It commits; nothing here.
  virtual void Commit() {}

 protected:
  String FNom;
};

// A treatment run once its transaction committed.
class TTraitementPostCommit {
 public:
  explicit TTraitementPostCommit(String ANom) : FNom(std::move(ANom)) {}
  TTraitementPostCommit(const TTraitementPostCommit&) = delete;
  TTraitementPostCommit& operator=(const TTraitementPostCommit&) = delete;
  virtual ~TTraitementPostCommit() = default;

  const String& Nom() const { return FNom; }
  virtual void Executer() = 0;

 protected:
  String FNom;
};

using TypeInfosTransaction = std::vector<std::unique_ptr<TInfosTransactionSupplementaire>>;

struct ITransactionBase;

NV_ENUM(TypeEvenementTransaction, evtTransactionDebut, evtTransactionCommit, evtTransactionRollback);
using TEvenementTransaction = TDelegate<void(ITransactionBase*, TypeEvenementTransaction)>;

struct ITransactionBase : IInterface {
  NV_IID("{99025382-DC3A-4560-88E1-B93AA7EA58A0}", IInterface);
  // 0 for an outermost transaction, the parent's plus one otherwise.
  virtual int32_t GetProfondeur() = 0;
  virtual void Rollback() = 0;
  virtual void Commit() = 0;
  // A transaction (not a simulation) started by the owner; it becomes the current one.
  virtual RefPtr<ITransactionBase> DemarrerSousTransaction() = 0;
  // Keeps the participants (the transaction's from now on); how many were added.
  virtual int32_t AjouterInfosTransaction(TypeInfosTransaction AInfos) = 0;
  // The first participant of that name, none otherwise.
  virtual TInfosTransactionSupplementaire* ChercherInfosTransaction(StringView ANom) = 0;
  virtual void AjouterTraitementPostCommit(std::unique_ptr<TTraitementPostCommit> ATraitement) = 0;
  virtual TTraitementPostCommit* ChercherTraitementPostCommit(StringView ANom) = 0;
  // Empty for the outermost.
  virtual RefPtr<ITransactionBase> GetTransactionParente() = 0;
  virtual bool EstSimulation() = 0;
};

struct IBaseTrans : IInterface {
  NV_IID("{5AE9AA72-F546-42E2-B8DA-6B76F7EDC987}", IInterface);
  // A new transaction nested in the current one; without the simulation flag
  // a remote base raises "Il est impossible de démarrer une transaction sur
  // une base distante.".
  virtual RefPtr<ITransactionBase> DemarrerTransaction(bool ASimulation) = 0;
  // The innermost open transaction; empty when none is open.
  virtual RefPtr<ITransactionBase> GetTransactionCourante() = 0;
  virtual void SetTransactionCourante(ITransactionBase* ATransaction) = 0;
  // The base holds its changes back: notifications wait.
  virtual bool ChangementsRetenus() = 0;
  // The event manager of the transactions' subscribers; none when there is none.
  virtual TGestionnaireInvocateursMultiples* GetInvocateurs() = 0;
};
