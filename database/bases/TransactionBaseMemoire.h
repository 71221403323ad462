// One level of a transaction on a whole in-memory base: at its start every
// table of the base opens a level and the base's transactional objects start
// a transaction (`TypeTransactionBaseXi`); its commit merges them into the
// level below, its rollback brings them back. Each level keeps its
// participants (told of its commit or rollback, in the order they were
// added) and its post-commit treatments, and tells the subscribers of its
// owner's event manager when it starts, commits and rolls back.
//
// Nesting: a new transaction becomes the owner's current one and remembers
// the previous one as its parent; ending it makes the parent current again.
// Ending a transaction while a nested one is still open is a fault of the
// caller: the nested transactions and this one are rolled back, a trace goes
// to the debugger ("oubli de fermeture de commit ou rollback transaction
// %p"), and `Exception` "GestionOubliFinTransaction" is raised, so that the
// caller's commit never happens by halves.
//
// A simulation (a transaction started with the simulation flag, or any
// transaction nested in one) is rolled back in the end: its participants are
// told how (`TypeCasSimuRollback`).
//
// A transaction is created whole with `New` (its start runs once it is whole,
// so that a derived class takes part in it). Destroying a transaction that
// was neither committed nor rolled back forgets its levels without telling
// anybody. Transactions are used from the thread that owns the base.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "database/bases/BaseXi.h"
#include "database/bases/I_TransactionBase.h"

NV_RESOURCESTRING(SGestionOubliFinTransaction, u"GestionOubliFinTransaction");

class TTransactionBaseMemoire : public TAvecInterfaces<TObjetInterfacable, ITransactionBase> {
  NV_CLASSE(TTransactionBaseMemoire, TObjetInterfacable);

 public:
  TTransactionBaseMemoire(RefPtr<IBaseTrans> AProprietaire, TBaseXi* ABase, bool ASimulation);
  ~TTransactionBaseMemoire() override;
  // The start: the parent, the depth, the simulation case, the levels, the
  // owner's current transaction, then evtTransactionDebut.
  void ApresConstruction() override;

  // ---- ITransactionBase

  int32_t GetProfondeur() override { return FProfondeur; }
  void Rollback() override;
  void Commit() override;
  RefPtr<ITransactionBase> DemarrerSousTransaction() override;
  int32_t AjouterInfosTransaction(TypeInfosTransaction AInfos) override;
  TInfosTransactionSupplementaire* ChercherInfosTransaction(StringView ANom) override;
  void AjouterTraitementPostCommit(std::unique_ptr<TTraitementPostCommit> ATraitement) override;
  TTraitementPostCommit* ChercherTraitementPostCommit(StringView ANom) override;
  RefPtr<ITransactionBase> GetTransactionParente() override { return FParent; }
  bool EstSimulation() override { return FCasSimulation != cRollbackHorsSimu; }

  TypeCasSimuRollback CasSimulation() const { return FCasSimulation; }
  const RefPtr<IBaseTrans>& Proprietaire() const { return FProprietaire; }

 protected:
  // The levels rolled back, evtTransactionRollback, every participant's Rollback.
  virtual void AnnulerTransactionBase();
  // The levels committed, evtTransactionCommit, every participant's Commit.
  virtual void ValiderTransactionBase();
  virtual void ExecuterTraitementsPostCommit();
  // The parent becomes the owner's current transaction.
  virtual void RestaurerTransactionParente();

  void Signaler(TypeEvenementTransaction AEvenement);

 private:
  // Returns when this transaction is the innermost open one; otherwise see
  // the top of this file.
  void GestionOubliFinTransaction();

  int32_t FProfondeur = 0;
  RefPtr<IBaseTrans> FProprietaire;
  RefPtr<ITransactionBase> FParent;
  TypeTransactionBaseXi FTransactionBase;
  TypeInfosTransaction FInfos;
  std::vector<std::unique_ptr<TTraitementPostCommit>> FTraitements;
  TypeCasSimuRollback FCasSimulation = cRollbackHorsSimu;
  TBaseXi* FBase;
  bool FSimulationDemandee;
};
