/*
 * Stores undo operations on one stack shared by all open levels, each level knowing only where its
 * part starts and where its restore operation lies, if it has one. Committing therefore merges
 * levels without moving operations. Contents kept by restore operations belong to the journal
 * until they are released or handed back by a rollback.
 */
#include "database/transactions/JournalRollback.h"

#include <cstdlib>

#include "platform/core/Exception.h"

TJournalRollback::TJournalRollback(TLiberationContenu liberation, void* proprietaire)
    : FLiberation(liberation), FProprietaire(proprietaire) {}

TJournalRollback::~TJournalRollback() {
  for (TypeOpRollback& op : FOps)
    if (op.Genre == opRestore) ReleaseBackup(op);
}

void TJournalRollback::VerifierNiveau() const {
  if (FNiveaux.empty()) throw EInvalidOperation(SAucuneTransactionOuverte);
}

void TJournalRollback::InitNewTrans() { FNiveaux.push_back({static_cast<int32_t>(FOps.size()), -1}); }

void TJournalRollback::AddOp(TypeGenreRollback genre, int32_t position, int32_t position2, uint64_t valeur) {
  if (!Journalise()) return;
  FOps.push_back({genre, position, position2, valeur, nullptr});
}

bool TJournalRollback::AddRestore(int32_t count, int32_t capacite, uint64_t debut, void* contenu) {
  VerifierNiveau();
  // A second restore would be useless: the first already returns to an earlier state of this
  // level.
  if (FNiveaux.back().FullBackup >= 0) return false;
  FOps.push_back({opRestore, count, capacite, debut, contenu});
  FNiveaux.back().FullBackup = static_cast<int32_t>(FOps.size()) - 1;
  ++FNbBackups;
  return true;
}

// A count of -1 marks a content already gone, so a repeated call does nothing.
void TJournalRollback::ReleaseBackup(TypeOpRollback& op) {
  if (op.Position < 0) return;
  if (FLiberation) FLiberation(FProprietaire, op);
  else std::free(op.Contenu);
  MarquerLibere(op);
}

void TJournalRollback::MarquerLibere(TypeOpRollback& op) {
  op.Position = -1;
  op.Contenu = nullptr;
  --FNbBackups;
}

// Needs an open level. With the backup at index 5 of 9 operations, 6 to 8 are dropped and the
// backup stays on top.
void TJournalRollback::SupprimerAuDessusSauvegarde() {
  const int32_t sauvegarde = FNiveaux.back().FullBackup;
  if (sauvegarde < 0) return;
  for (size_t i = static_cast<size_t>(sauvegarde) + 1; i < FOps.size(); ++i)
    if (FOps[i].Genre == opRestore) ReleaseBackup(FOps[i]);
  FOps.resize(static_cast<size_t>(sauvegarde) + 1);
}

void TJournalRollback::Commit() {
  VerifierNiveau();
  if (FNiveaux.size() == 1) {
    for (TypeOpRollback& op : FOps)
      if (op.Genre == opRestore) ReleaseBackup(op);
    FOps.clear();
    FNiveaux.clear();
    return;
  }
  // Copied, because pop_back destroys the entry that a reference would designate.
  const TypeNiveau courant = FNiveaux.back();
  FNiveaux.pop_back();
  TypeNiveau& englobant = FNiveaux.back();
  if (courant.FullBackup >= 0) {
    if (englobant.FullBackup >= 0) ReleaseBackup(FOps[static_cast<size_t>(courant.FullBackup)]);
    else englobant.FullBackup = courant.FullBackup;
  }
  // What the enclosing level's own restore will undo needs no operation.
  SupprimerAuDessusSauvegarde();
}
