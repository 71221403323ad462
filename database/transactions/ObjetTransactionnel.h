// Transactional objects: objects other than tables that take part in the
// transactions of a base, with the tables' cheap nesting.
//
// Opening a level only counts (`InitTrans`). A derived object that changes
// its state calls `AvantModification` first: when a level is pending, the
// object takes a snapshot of its state (`CreerEtat`, a copy of the fields
// that its classes declare), which also carries the levels still pending
// around it and the previous snapshot; the levels pending at that moment
// share the snapshot. `Commit` drops the innermost snapshot (or one share of
// it), `Rollback` puts the state it holds back through `AffecterEtat`. With
// no snapshot and no pending level, `Rollback` calls `RollbackSansSauvegarde`.
// Destruction rolls back until no level is open.
//
// A derived class gives its state by deriving `TEtatObjetTransactionnel`,
// overriding `CreerEtat` (calling its parent's to fill the parent's part)
// and `AffecterEtat` (restoring its own fields, then its parent's).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"

// The state of a transactional object when a level materialised.
class TEtatObjetTransactionnel {
 public:
  virtual ~TEtatObjetTransactionnel();
  // Levels opened around this one that share the snapshot.
  int32_t FNbTransEnAttente = 0;
  // The snapshot of the enclosing level.
  std::unique_ptr<TEtatObjetTransactionnel> FSauvegarde;
};

class TObjetTransactionnel : public TObjetInterfacable {
  NV_CLASSE(TObjetTransactionnel, TObjetInterfacable);

 public:
  explicit TObjetTransactionnel(bool libererAZero) : TObjetInterfacable(libererAZero) {}
  ~TObjetTransactionnel() override;

  // Called by Rollback when no level is pending and there is no snapshot.
  virtual void RollbackSansSauvegarde() {}
  // Called with a snapshot just before it is freed.
  virtual void LibererSauvegarde(TEtatObjetTransactionnel&) {}
  // Puts back the fields of the object's classes from a snapshot.
  virtual void AffecterEtat(const TEtatObjetTransactionnel&) {}
  virtual void Initialiser() {}
  virtual void InitTrans() { ++FNbTransEnAttente; }
  virtual void Commit();
  virtual void Rollback();

  bool EnTransaction() const { return FNbTransEnAttente > 0 || FSauvegarde != nullptr; }
  int32_t NbTransEnAttente() const { return FNbTransEnAttente; }

 protected:
  // Before a change: materialises the pending levels into one snapshot.
  void AvantModification();
  // A snapshot of the object's state; derived classes add their fields.
  virtual std::unique_ptr<TEtatObjetTransactionnel> CreerEtat() const;
  void AvantDestruction() override;

 private:
  void RollbackTout();

  int32_t FNbTransEnAttente = 0;
  std::unique_ptr<TEtatObjetTransactionnel> FSauvegarde;
};

// The transactional objects of a base (not owned), opened, committed and
// rolled back with every base transaction, in list order; empty entries are
// skipped.
class TListeObjetsTransactionnels : public std::vector<TObjetTransactionnel*> {
 public:
  void Initialiser();
  void InitTransaction();
  void Commit();
  void Rollback();
};
