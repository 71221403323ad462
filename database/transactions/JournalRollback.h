// Undo journals of the containers that take part in table transactions.
//
// A container that follows the transactions of a table (its article list,
// its free numbers, the ordered sets of its indexes) keeps its own journal
// instead of being copied: each change pushes the operation that undoes it,
// a rollback pops and applies the operations of the innermost level, a commit
// merges that level into the enclosing one. A level that clears the whole
// container keeps the old content once, as a restore operation (its "full
// backup"), and journals nothing more until it ends: the restore undoes
// everything that follows anyway.
//
// The journal knows nothing of the container: the container applies the
// operations handed back by `Rollback` without journalling them, and gives
// the release of a kept content (`TLiberationContenu`) when a restore
// operation is dropped. Operations are small fixed-size records kept on one
// stack; nothing locks.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/ResString.h"

NV_RESOURCESTRING(SAucuneTransactionOuverte, u"Erreur interne : aucune transaction ouverte");

enum TypeGenreRollback : uint8_t { opInsert, opDel, opMove, opRestore, opSet };

// One undo operation. By kind:
//   opInsert, opDel, opSet: Position (a position, or a rank in an ordered
//     set) and Valeur (a Cardinal, or the bits of a reference);
//   opMove: from Position to Position2;
//   opRestore: Position the kept count (-1 once released), Position2 the kept
//     capacity, Valeur the kept start offset, Contenu the kept content.
struct TypeOpRollback {
  TypeGenreRollback Genre = opInsert;
  int32_t Position = 0;
  int32_t Position2 = 0;
  uint64_t Valeur = 0;
  void* Contenu = nullptr;
};

class TJournalRollback {
 public:
  // Releases the content kept by a restore operation (`proprietaire` is the
  // container given at creation).
  using TLiberationContenu = void (*)(void* proprietaire, TypeOpRollback& op);

  TJournalRollback(TLiberationContenu liberation, void* proprietaire);
  TJournalRollback(const TJournalRollback&) = delete;
  TJournalRollback& operator=(const TJournalRollback&) = delete;
  // Ends every level: the contents still kept are released.
  ~TJournalRollback();

  // Opens a level above the current top of the stack.
  void InitNewTrans();
  int32_t NbTrans() const { return static_cast<int32_t>(FNiveaux.size()); }
  // Restore operations whose content is alive.
  int32_t NbBackups() const { return FNbBackups; }
  int32_t NbOps() const { return static_cast<int32_t>(FOps.size()); }
  // Operations journalled since the innermost level began.
  int32_t NbOpsNiveau() const {
    return FNiveaux.empty() ? 0 : static_cast<int32_t>(FOps.size()) - FNiveaux.back().PrevOp;
  }
  // The innermost level cleared the container: nothing more is journalled in it.
  bool AvecSauvegardeComplete() const { return !FNiveaux.empty() && FNiveaux.back().FullBackup >= 0; }
  // Whether a change made now must be journalled.
  bool Journalise() const { return !FNiveaux.empty() && FNiveaux.back().FullBackup < 0; }

  // Pushes an operation, unless the innermost level has a full backup.
  void AddOp(TypeGenreRollback genre, int32_t position, int32_t position2 = 0, uint64_t valeur = 0);
  // Pushes a restore operation keeping `contenu` and makes it the innermost
  // level's full backup. False, with nothing pushed, when the level already
  // has one: the caller then disposes of its content itself.
  bool AddRestore(int32_t count, int32_t capacite, uint64_t debut, void* contenu);

  // Merges the innermost level into the enclosing one: its operations now
  // belong to it; its full backup goes to the enclosing level, or is released
  // when that one has its own. A single level is ended (every operation
  // dropped, kept content released): the caller then frees the journal.
  void Commit();
  // Undoes the innermost level: operations above its full backup are dropped,
  // then each operation from the top down to the level's start is handed to
  // `appliquer` (a restore operation's content is then the caller's: it is
  // marked released), and the level ends.
  template <class F>
  void Rollback(F&& appliquer) {
    VerifierNiveau();
    SupprimerAuDessusSauvegarde();
    const int32_t debut = FNiveaux.back().PrevOp;
    for (int32_t i = static_cast<int32_t>(FOps.size()) - 1; i >= debut; --i) {
      TypeOpRollback& op = FOps[static_cast<size_t>(i)];
      if (op.Genre == opRestore) {
        if (op.Position < 0) continue;  // released: nothing to put back
        appliquer(op);
        MarquerLibere(op);
      } else {
        appliquer(op);
      }
    }
    FOps.resize(static_cast<size_t>(debut));
    FNiveaux.pop_back();
  }

 private:
  struct TypeNiveau {
    int32_t PrevOp;      // size of the operation stack when the level began
    int32_t FullBackup;  // index of the level's restore operation, or -1
  };

  void VerifierNiveau() const;
  // Releases the content of a restore operation still alive.
  void ReleaseBackup(TypeOpRollback& op);
  void MarquerLibere(TypeOpRollback& op);
  // Gives back every operation above the innermost level's full backup.
  void SupprimerAuDessusSauvegarde();

  std::vector<TypeOpRollback> FOps;
  std::vector<TypeNiveau> FNiveaux;
  int32_t FNbBackups = 0;
  TLiberationContenu FLiberation;
  void* FProprietaire;
};
