/*
 * Checks that an indexed collection and its sorted variant return to their earlier content when
 * nested transaction levels are rolled back. The tests open a level with InitTrans, change the
 * collection, then close the level with Commit or Rollback, and compare the content read back
 * through Contenu with literals or saved copies. Several also look at the journal, counting its
 * operations and backups to check that a clear or a long run of changes is kept as one copy.
 * Levels close innermost first, and a committed level's changes remain undoable by the level
 * around it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "database/transactions/CollectionTransactionnelle.h"
#include "platform/core/Exception.h"

namespace {

// Reads through Count and the index operator, so it checks the current order without touching the
// journal. It serves TEnsemble_Transactionnel too.
std::vector<uint32_t> Contenu(const TCollection_Transactionnelle<uint32_t>& c) {
  std::vector<uint32_t> v;
  for (int32_t i = 0; i < c.Count(); ++i) v.push_back(c[i]);
  return v;
}

void Remplir(TCollection_Transactionnelle<uint32_t>& c, std::initializer_list<uint32_t> valeurs) {
  for (uint32_t v : valeurs) c.Add(v);
}

TEST(CollectionTransactionnelle, InsertDeleteMoveSetInALevelRollBackToTheExactOrder) {
  TCollection_Transactionnelle<uint32_t> c;
  Remplir(c, {10, 20, 30, 40, 50});
  c.InitTrans();
  c.Insert(0, 5);
  c.Insert(3, 25);
  EXPECT_EQ(c.Delete(6), 50u);
  // Move's second index is the place once the element has been taken out: from {5, 10, 20, 25, 30,
  // 40}, removing 5 and putting it back at 4 gives {10, 20, 25, 30, 5, 40}.
  c.Move(0, 4);
  EXPECT_EQ(c.Set(1, 99), 20u);
  c.Add(60);
  // Set replaced 20 at index 1 of that moved order, so undoing the steps in any order but the
  // reverse one would hit the wrong positions.
  EXPECT_EQ(Contenu(c), (std::vector<uint32_t>{10, 99, 25, 30, 5, 40, 60}));
  c.Rollback();
  EXPECT_EQ(Contenu(c), (std::vector<uint32_t>{10, 20, 30, 40, 50}));
  EXPECT_EQ(c.NbTrans(), 0);
  // The journal exists only while a level is open; code that reads it after the last Commit or
  // Rollback gets null.
  EXPECT_EQ(c.Journal(), nullptr);
}

TEST(CollectionTransactionnelle, AClearKeepsTheWholeArrayOnceAndJournalsNothingAfter) {
  TCollection_Transactionnelle<uint32_t> c;
  Remplir(c, {1, 2, 3});
  c.InitTrans();
  c.Clear();
  c.Add(7);
  c.Add(8);
  ASSERT_NE(c.Journal(), nullptr);
  EXPECT_EQ(c.Journal()->NbOps(), 1);  // the restore only: the two inserts are not undone one by one
  EXPECT_EQ(c.Journal()->NbBackups(), 1);
  c.Rollback();
  EXPECT_EQ(Contenu(c), (std::vector<uint32_t>{1, 2, 3}));
}

TEST(CollectionTransactionnelle, TwoClearsInOneLevelKeepTheFirstContent) {
  TCollection_Transactionnelle<uint32_t> c;
  Remplir(c, {1, 2, 3});
  c.InitTrans();
  c.Clear();
  Remplir(c, {4, 5});
  c.Clear();
  Remplir(c, {6});
  // The second Clear sees {4, 5}, content born inside the level. Keeping it would be useless,
  // since the rollback has to reach {1, 2, 3}.
  EXPECT_EQ(c.Journal()->NbBackups(), 1);
  c.Rollback();
  EXPECT_EQ(Contenu(c), (std::vector<uint32_t>{1, 2, 3}));
}

TEST(CollectionTransactionnelle, AClearCommittedIntoTheEnclosingLevelIsUndoneWithItsEarlierChanges) {
  TCollection_Transactionnelle<uint32_t> c;
  Remplir(c, {1, 2, 3});
  c.InitTrans();
  c.Add(5);
  c.InitTrans();
  c.Clear();
  c.Add(9);
  c.Commit();
  EXPECT_EQ(Contenu(c), (std::vector<uint32_t>{9}));
  // The inner Clear met {1, 2, 3, 5}. Once it is committed outward, the outer rollback has to
  // bring back that array and also take out the 5 added before it.
  c.Rollback();
  EXPECT_EQ(Contenu(c), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(c.Journal(), nullptr);
}

TEST(CollectionTransactionnelle, AnInnerClearIsDroppedWhenTheEnclosingLevelKeepsItsOwn) {
  TCollection_Transactionnelle<uint32_t> c;
  Remplir(c, {1, 2});
  c.InitTrans();
  c.Clear();
  c.Add(3);
  c.InitTrans();
  c.Clear();
  c.Add(4);
  // The inner Clear removed {3}, which the outer level itself had added after its own clear. The
  // outer copy {1, 2} is enough, so one backup remains after the merge.
  c.Commit();
  EXPECT_EQ(c.Journal()->NbBackups(), 1);
  c.Rollback();
  EXPECT_EQ(Contenu(c), (std::vector<uint32_t>{1, 2}));
}

TEST(CollectionTransactionnelle, ALevelWithManyChangesKeepsOneCopyAndRollsBackExactly) {
  TCollection_Transactionnelle<uint32_t> c;
  for (uint32_t v = 0; v < 100; ++v) c.Add(v);
  const std::vector<uint32_t> avant = Contenu(c);
  c.InitTrans();
  // A change in the outer level before the inner one opens, so that the final rollback must go
  // past the inner copy, where index 0 holds 500, back to 0.
  c.Set(0, 500);
  c.InitTrans();
  for (int32_t i = 0; i < 1000; ++i) {
    // Each pass inserts one element and deletes one, so the count goes from 100 to 101 and back;
    // the modulo keeps the three indexes in range.
    c.Insert(i % (c.Count() + 1), 1000 + static_cast<uint32_t>(i));
    c.Set(i % c.Count(), 7);
    c.Delete((i * 7) % c.Count());
  }
  // The limit is 1 + 64 + 12 + 2 = 79 operations, while the loop makes 3000 changes: the journal
  // must stop growing with the number of changes.
  EXPECT_LE(c.Journal()->NbOps(), 1 + 64 + 100 / 8 + 2);
  EXPECT_EQ(c.Journal()->NbBackups(), 1);
  const std::vector<uint32_t> interieur = Contenu(c);
  c.Commit();  // the copy now belongs to the outer level
  EXPECT_EQ(Contenu(c), interieur);
  c.Rollback();
  EXPECT_EQ(Contenu(c), avant);
  EXPECT_EQ(c.Journal(), nullptr);
}

TEST(CollectionTransactionnelle, CommitOrRollbackWithoutALevelIsRefused) {
  TCollection_Transactionnelle<uint32_t> c;
  EXPECT_THROW(c.Commit(), EInvalidOperation);
  EXPECT_THROW(c.Rollback(), EInvalidOperation);
  c.InitTrans();
  c.Commit();
  // A closed level can't be closed twice: after one InitTrans and one Commit, the collection is
  // back to refusing.
  EXPECT_THROW(c.Commit(), EInvalidOperation);
}

TEST(EnsembleTransactionnel, StaysSortedAndARepeatChangesAndJournalsNothing) {
  TEnsemble_Transactionnel e;
  for (uint32_t v : {30u, 10u, 20u, 40u, 5u}) EXPECT_TRUE(e.Add(v));
  e.InitTrans();
  EXPECT_FALSE(e.Add(20));
  // The journal is already there once the level is open, even with no change made, so it can be
  // read here without a null check.
  EXPECT_EQ(e.Journal()->NbOps(), 0);
  EXPECT_FALSE(e.Remove(21));
  EXPECT_TRUE(e.Remove(5));
  EXPECT_TRUE(e.Add(25));
  EXPECT_EQ(Contenu(e), (std::vector<uint32_t>{10, 20, 25, 30, 40}));
  int32_t pos;
  EXPECT_TRUE(e.Chercher(25, pos));
  EXPECT_EQ(pos, 2);
  EXPECT_FALSE(e.Chercher(26, pos));
  // When the value is absent, pos receives the place where it would go: 26 falls after 10, 20 and
  // 25, hence 3.
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(e.NombreInferieurs(100), 5);
  e.Rollback();
  EXPECT_EQ(Contenu(e), (std::vector<uint32_t>{5, 10, 20, 30, 40}));
  TEnsemble_Transactionnel vide;
  EXPECT_FALSE(vide.Remove(1));
}

// Uses pointer elements: the rollback must give back the same addresses, both for the replaced
// entry and for the deleted one.
TEST(CollectionTransactionnelle, ReferencesComeBackToo) {
  int a = 0, b = 0, d = 0;
  TCollection_Transactionnelle<void*> c;
  c.Add(&a);
  c.Add(&b);
  c.InitTrans();
  c.Set(0, &d);
  c.Delete(1);
  c.Rollback();
  ASSERT_EQ(c.Count(), 2);
  EXPECT_EQ(c[0], &a);
  EXPECT_EQ(c[1], &b);
}

// Random changes in random nested levels, checked against copies of the
// content taken when each level opened.
TEST(CollectionTransactionnelle, RandomNestedLevelsMatchTheirSnapshots) {
  // The fixed seed, with plain modulo instead of a library distribution, replays the same sequence
  // on each run, so a failing tour and étape can be reproduced.
  std::mt19937 alea(12345);
  for (int tour = 0; tour < 30; ++tour) {
    TCollection_Transactionnelle<uint32_t> c;
    std::vector<uint32_t> modele;
    std::vector<std::vector<uint32_t>> instantanes;
    for (int etape = 0; etape < 400; ++etape) {
      // Draws fall through when their condition fails: on an empty model, 30 to 69 end up in the
      // Clear branch, and 83 to 99 do nothing when no level is open.
      const int choix = static_cast<int>(alea() % 100);
      const int32_t n = static_cast<int32_t>(modele.size());
      if (choix < 30) {
        // n + 1 allows insertion at the end and avoids a modulo by zero when the model is empty.
        const int32_t pos = static_cast<int32_t>(alea() % static_cast<uint32_t>(n + 1));
        const uint32_t v = alea() % 1000;
        c.Insert(pos, v);
        modele.insert(modele.begin() + pos, v);
      } else if (choix < 50 && n > 0) {
        const int32_t pos = static_cast<int32_t>(alea() % static_cast<uint32_t>(n));
        EXPECT_EQ(c.Delete(pos), modele[static_cast<size_t>(pos)]);
        modele.erase(modele.begin() + pos);
      } else if (choix < 60 && n > 0) {
        const int32_t de = static_cast<int32_t>(alea() % static_cast<uint32_t>(n));
        const int32_t vers = static_cast<int32_t>(alea() % static_cast<uint32_t>(n));
        c.Move(de, vers);
        const uint32_t v = modele[static_cast<size_t>(de)];
        modele.erase(modele.begin() + de);
        // The erase comes first, so vers is an index in the shortened vector; its greatest value,
        // n - 1, is then the end and still valid.
        modele.insert(modele.begin() + vers, v);
      } else if (choix < 70 && n > 0) {
        const int32_t pos = static_cast<int32_t>(alea() % static_cast<uint32_t>(n));
        // Values from 5000 up differ from the inserted ones, which stay below 1000, and differ at
        // each step, so a wrongly restored element shows.
        c.Set(pos, 5000 + static_cast<uint32_t>(etape));
        modele[static_cast<size_t>(pos)] = 5000 + static_cast<uint32_t>(etape);
      } else if (choix < 73) {
        c.Clear();
        modele.clear();
      } else if (choix < 83) {
        c.InitTrans();
        instantanes.push_back(modele);
      } else if (choix < 91 && !instantanes.empty()) {
        c.Commit();
        // A commit drops only the innermost snapshot and leaves modele alone; the enclosing
        // snapshot still describes what an outer rollback must give.
        instantanes.pop_back();
      } else if (!instantanes.empty()) {
        c.Rollback();
        modele = instantanes.back();
        instantanes.pop_back();
      }
      ASSERT_EQ(Contenu(c), modele) << "tour " << tour << ", étape " << etape;
    }
    // Levels left open at the end are unwound innermost first, each against its own snapshot.
    while (!instantanes.empty()) {
      c.Rollback();
      modele = instantanes.back();
      instantanes.pop_back();
      ASSERT_EQ(Contenu(c), modele);
    }
  }
}

}  // namespace
