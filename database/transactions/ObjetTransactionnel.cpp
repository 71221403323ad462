/*
 * Gives an object nested transactions by saving its state only when it first changes. Opened
 * levels are merely counted; AvantModification turns the count into one snapshot linked to the
 * previous one, and Commit or Rollback then ends one level at a time. The list passes each step to
 * its objects in order.
 */
#include "database/transactions/ObjetTransactionnel.h"

TEtatObjetTransactionnel::~TEtatObjetTransactionnel() = default;

TObjetTransactionnel::~TObjetTransactionnel() {
  // Normally done in AvantDestruction, where the derived state still exists;
  // here only the snapshots are left to free.
  while (FSauvegarde) FSauvegarde = std::move(FSauvegarde->FSauvegarde);
}

std::unique_ptr<TEtatObjetTransactionnel> TObjetTransactionnel::CreerEtat() const {
  return std::make_unique<TEtatObjetTransactionnel>();
}

void TObjetTransactionnel::AvantModification() {
  if (FNbTransEnAttente == 0) return;
  std::unique_ptr<TEtatObjetTransactionnel> etat = CreerEtat();
  // With three pending levels the snapshot carries 2: two commits lower it to 0 and the third
  // drops the snapshot.
  etat->FNbTransEnAttente = FNbTransEnAttente - 1;
  etat->FSauvegarde = std::move(FSauvegarde);
  FSauvegarde = std::move(etat);
  FNbTransEnAttente = 0;
}

void TObjetTransactionnel::Commit() {
  if (FNbTransEnAttente > 0) {
    --FNbTransEnAttente;
    return;
  }
  if (!FSauvegarde) return;
  if (FSauvegarde->FNbTransEnAttente > 0) {
    // The level shared its snapshot with enclosing ones: the changes are theirs now.
    --FSauvegarde->FNbTransEnAttente;
    return;
  }
  std::unique_ptr<TEtatObjetTransactionnel> copie = std::move(FSauvegarde);
  FSauvegarde = std::move(copie->FSauvegarde);
  LibererSauvegarde(*copie);
}

void TObjetTransactionnel::Rollback() {
  if (FNbTransEnAttente > 0) {
    --FNbTransEnAttente;
    return;
  }
  if (!FSauvegarde) {
    RollbackSansSauvegarde();
    return;
  }
  std::unique_ptr<TEtatObjetTransactionnel> copie = std::move(FSauvegarde);
  AffecterEtat(*copie);
  // The enclosing levels that shared the snapshot become pending again, as the state is back to
  // what they started from; the next change takes a new snapshot.
  FNbTransEnAttente = copie->FNbTransEnAttente;
  FSauvegarde = std::move(copie->FSauvegarde);
  LibererSauvegarde(*copie);
}

// Rollback is virtual: an override must still end one level per call, or this loop would not
// finish.
void TObjetTransactionnel::RollbackTout() {
  while (FNbTransEnAttente > 0 || FSauvegarde) Rollback();
}

void TObjetTransactionnel::AvantDestruction() {
  TObjetInterfacable::AvantDestruction();
  RollbackTout();
}

void TListeObjetsTransactionnels::Initialiser() {
  for (TObjetTransactionnel* o : *this)
    if (o) o->Initialiser();
}

void TListeObjetsTransactionnels::InitTransaction() {
  for (TObjetTransactionnel* o : *this)
    if (o) o->InitTrans();
}

void TListeObjetsTransactionnels::Commit() {
  for (TObjetTransactionnel* o : *this)
    if (o) o->Commit();
}

void TListeObjetsTransactionnels::Rollback() {
  for (TObjetTransactionnel* o : *this)
    if (o) o->Rollback();
}
