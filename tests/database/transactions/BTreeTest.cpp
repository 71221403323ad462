#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "database/transactions/BTree.h"
#include "platform/core/Exception.h"

namespace {

std::vector<uint32_t> Items(const BTreeSet& s) { return s.GetItems(); }

std::vector<uint32_t> Plage(uint32_t de, uint32_t a) {
  std::vector<uint32_t> v;
  for (uint32_t i = de; i <= a; ++i) v.push_back(i);
  return v;
}

class TEnsembleCompte : public BTreeSet {
 public:
  using BTreeSet::BTreeSet;
  int32_t Changements = 0;

 protected:
  void Changement() override { ++Changements; }
};

TEST(BTreeSet, NthElementOutsideTheSetIsZeroAndEqualValuesAreRefused) {
  BTreeSet s(2);
  for (uint32_t v : {5u, 3u, 9u}) EXPECT_TRUE(s.Add(v));
  EXPECT_EQ(s.FindNThElement(0), 0u);
  EXPECT_EQ(s.FindNThElement(4), 0u);
  EXPECT_EQ(s.FindNThElement(1), 3u);
  EXPECT_EQ(s.FindNThElement(3), 9u);
  EXPECT_FALSE(s.Add(5));
  EXPECT_EQ(s.Count(), 3);
  EXPECT_TRUE(s.Contains(9));
  EXPECT_FALSE(s.Remove(4));
  EXPECT_TRUE(s.Remove(3));
  EXPECT_EQ(Items(s), (std::vector<uint32_t>{5, 9}));
}

TEST(BTreeSet, ValuesInOrderGoAtTheEndAndTheGreatestIsStillRefusedTwice) {
  BTreeSet s(2);
  std::vector<uint32_t> attendu;
  for (uint32_t v = 10; v <= 400; v += 10) {
    EXPECT_TRUE(s.Add(v));
    attendu.push_back(v);
    EXPECT_FALSE(s.Add(v));  // the greatest, again
  }
  EXPECT_TRUE(s.Add(15));
  EXPECT_TRUE(s.Add(401));
  attendu.insert(attendu.begin() + 1, 15);
  attendu.push_back(401);
  EXPECT_EQ(Items(s), attendu);
  EXPECT_EQ(s.Count(), static_cast<int32_t>(attendu.size()));
  // In a level, an addition at the end rolls back like any other.
  s.InitTrans();
  EXPECT_TRUE(s.Add(500));
  s.Rollback();
  EXPECT_EQ(Items(s), attendu);
}

TEST(BTreeSet, RemovingTheLastElementsOfATwoLevelTreeMakesALeafTheRootAgain) {
  BTreeSet s(2);  // at most 3 keys a node
  for (uint32_t v = 1; v <= 6; ++v) s.Add(v);
  ASSERT_FALSE(s.Racine()->isLeaf());
  for (uint32_t v = 1; v <= 5; ++v) s.Remove(v);
  EXPECT_TRUE(s.Racine()->isLeaf());
  EXPECT_EQ(Items(s), (std::vector<uint32_t>{6}));
}

TEST(BTreeSet, AdditionsInALevelRollBackToAnEmptySet) {
  BTreeSet s(32);
  s.InitTrans();
  for (uint32_t v = 1; v <= 100; ++v) s.Add(v);
  s.Rollback();
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.NbTrans(), 0);
}

TEST(BTreeSet, AClearOfAThousandRollsBackAtOnceInOrder) {
  BTreeSet s(32);
  for (uint32_t v = 1000; v >= 1; --v) s.Add(v);
  s.InitTrans();
  s.Clear();
  s.Add(7);
  EXPECT_EQ(s.Journal()->NbOps(), 1);
  s.Rollback();
  EXPECT_EQ(Items(s), Plage(1, 1000));
}

TEST(BTreeSet, AnInsertOfLevelOneAndADeleteOfLevelTwoAreBothUndone) {
  BTreeSet s(2);
  for (uint32_t v : {10u, 20u, 30u}) s.Add(v);
  s.InitTrans();
  s.Add(15);
  s.InitTrans();
  s.Remove(20);
  s.Commit();
  EXPECT_EQ(Items(s), (std::vector<uint32_t>{10, 15, 30}));
  s.Rollback();
  EXPECT_EQ(Items(s), (std::vector<uint32_t>{10, 20, 30}));
}

TEST(BTreeSet, TheChangeNoticeComesBeforeEveryChangeAndRollback) {
  TEnsembleCompte s(2);
  s.Add(1);
  s.Add(2);
  EXPECT_EQ(s.Changements, 2);
  s.Add(2);  // refused: no change
  EXPECT_EQ(s.Changements, 2);
  s.InitTrans();
  s.Remove(1);
  s.Rollback();
  s.Clear();
  EXPECT_EQ(s.Changements, 5);
}

TEST(BTreeSet, RanksAndInsertionsByRankFollowTheOrder) {
  BTreeSet s(2);
  for (uint32_t v = 10; v <= 200; v += 10) s.Add(v);
  LeafNodeRef ref = s.FindNodeRef(70);
  ASSERT_TRUE(ref.found);
  EXPECT_EQ(s.Rang(ref), 7);
  EXPECT_EQ(s.SupprimerAuRang(7), 70u);
  s.InsererAuRang(7, 70);
  s.InsererAuRang(s.Count() + 1, 1000);
  EXPECT_EQ(s.FindNThElement(s.Count()), 1000u);
  EXPECT_THROW(s.InsererAuRang(0, 1), ERangeError);
  EXPECT_THROW(s.SupprimerAuRang(s.Count() + 1), ERangeError);
}

TEST(BTreeSet, ALevelWithManyChangesKeepsACopyOfTheTreeAndRollsBackExactly) {
  BTreeSet s(4);
  for (uint32_t v = 1; v <= 5000; ++v) s.Add(v * 2);
  s.InitTrans();
  s.Remove(2);
  s.InitTrans();
  for (uint32_t v = 1; v <= 2000; ++v) {
    s.Remove(v * 4);
    s.Add(v * 4 + 1);
  }
  EXPECT_LE(s.Journal()->NbOps(), 1 + 64 + 5000 / 32 + 2);
  EXPECT_EQ(s.Journal()->NbBackups(), 1);
  s.Rollback();
  EXPECT_FALSE(s.Contains(2));
  EXPECT_EQ(s.Count(), 4999);
  EXPECT_TRUE(s.Contains(4));
  EXPECT_FALSE(s.Contains(5));
  s.Rollback();
  std::vector<uint32_t> attendu;
  for (uint32_t v = 1; v <= 5000; ++v) attendu.push_back(v * 2);
  EXPECT_EQ(Items(s), attendu);
  // The copy is a whole tree: ranks and steps across leaves still work.
  EXPECT_EQ(s.FindNThElement(2500), 5000u);
  LeafNodeRef ref = s.FindNodeRef(5000);
  EXPECT_EQ(s.Rang(ref), 2500);
  ASSERT_TRUE(ref.Next());
  EXPECT_EQ(ref.Value(), 5002u);
}

TEST(BTreeSet, CommitOrRollbackWithoutALevelIsRefused) {
  BTreeSet s(4);
  EXPECT_THROW(s.Commit(), EInvalidOperation);
  EXPECT_THROW(s.Rollback(), EInvalidOperation);
}

int32_t Decroissant(uint32_t a, uint32_t b) { return a > b ? -1 : (a < b ? 1 : 0); }

// Every invariant of the set's tree: keys in the set's order, a node's keys
// within the degree's bounds (the root's from one), subtree sizes, parents,
// separators (the smallest key under the child on their right), each level's
// nodes linked left to right, every leaf on one level.
void VerifierArbre(const BTreeSet& s) {
  const TreeParams& p = s.Params();
  const Node* racine = s.Racine();
  ASSERT_EQ(racine->pParent, nullptr);
  std::vector<const Node*> niveau{racine};
  while (!niveau.empty()) {
    std::vector<const Node*> suivant;
    for (size_t i = 0; i < niveau.size(); ++i) {
      const Node* n = niveau[i];
      ASSERT_EQ(n->pLeft, i == 0 ? nullptr : niveau[i - 1]);
      ASSERT_EQ(n->pRight, i + 1 == niveau.size() ? nullptr : niveau[i + 1]);
      ASSERT_LE(n->keysCount, p.maxkeys);
      ASSERT_GE(n->keysCount, n != racine ? p.minkeys : n->isLeaf() ? 0 : 1);
      for (int32_t k = 1; k < n->keysCount; ++k) ASSERT_LT(p.comparer(n->keys()[k - 1], n->keys()[k]), 0);
      if (n->isLeaf()) {
        ASSERT_EQ(n->size, n->keysCount);
        continue;
      }
      int32_t somme = 0;
      for (int32_t c = 0; c <= n->keysCount; ++c) {
        const Node* enfant = n->children[c];
        ASSERT_EQ(enfant->pParent, n);
        somme += enfant->size;
        if (c > 0) ASSERT_EQ(n->keys()[c - 1], enfant->GetMin());
        suivant.push_back(enfant);
      }
      ASSERT_EQ(n->size, somme);
    }
    for (const Node* n : suivant) ASSERT_EQ(n->isLeaf(), suivant.front()->isLeaf());
    niveau = std::move(suivant);
  }
}

// Values appended in one pass make the same set as one insertion each: a
// sound tree at every size around the nodes' bounds, which then takes
// additions, removals, ranks and steps as any other; in a level, or on a set
// that holds values, they are inserted one by one (rolled back as such).
TEST(BTreeSet, ValuesAppendedInOnePassMakeASoundTree) {
  std::mt19937 alea(31);
  for (int32_t degre : {2, 3, 32}) {
    for (uint32_t taille :
         {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 62u, 63u, 64u, 65u, 127u, 128u, 129u, 1000u, 4033u, 20000u}) {
      SCOPED_TRACE(testing::Message() << "degre " << degre << ", taille " << taille);
      const bool decroissant = taille % 2 == 1;
      BTreeSet s(degre, decroissant ? NodeComparer(&Decroissant) : NodeComparer(&CompareCardinaux));
      std::vector<uint32_t> valeurs;
      for (uint32_t i = 1; i <= taille; ++i) valeurs.push_back(decroissant ? 3 * (taille - i + 1) : 3 * i);
      s.AjouterEnFin(valeurs);
      VerifierArbre(s);
      ASSERT_EQ(Items(s), valeurs);
      ASSERT_EQ(s.Count(), static_cast<int32_t>(taille));
      for (uint32_t i = 0; i < taille; ++i) {
        ASSERT_EQ(s.FindNThElement(static_cast<int32_t>(i) + 1), valeurs[i]);
        LeafNodeRef ref = s.FindNodeRef(valeurs[i]);
        ASSERT_TRUE(ref.found);
        ASSERT_EQ(s.Rang(ref), static_cast<int32_t>(i) + 1);
        if (i + 1 < taille) {
          ASSERT_TRUE(ref.Next());
          ASSERT_EQ(ref.Value(), valeurs[i + 1]);
        }
      }
      // Then changes as ever, against a model.
      std::set<uint32_t> modele(valeurs.begin(), valeurs.end());
      for (int etape = 0; etape < 300; ++etape) {
        const uint32_t v = alea() % (3 * taille + 10);
        if (alea() % 2) ASSERT_EQ(s.Add(v), modele.insert(v).second);
        else ASSERT_EQ(s.Remove(v), modele.erase(v) == 1);
      }
      VerifierArbre(s);
      std::vector<uint32_t> attendus(modele.begin(), modele.end());
      if (decroissant) std::reverse(attendus.begin(), attendus.end());
      ASSERT_EQ(Items(s), attendus);
    }
  }
  // In a level: one insertion each, rolled back to the set the level began with.
  BTreeSet s(2);
  s.InitTrans();
  s.AjouterEnFin(Plage(1, 50));
  VerifierArbre(s);
  EXPECT_GT(s.Journal()->NbOps(), 0);
  s.Rollback();
  EXPECT_EQ(s.Count(), 0);
  // On values already there: after them.
  s.Add(1);
  s.AjouterEnFin(Plage(2, 40));
  VerifierArbre(s);
  EXPECT_EQ(Items(s), Plage(1, 40));
  // Cleared in a level, the set keeps its old tree for the rollback and is
  // built in one pass: the rollback gives the old tree back.
  s.InitTrans();
  s.Clear();
  s.AjouterEnFin(Plage(100, 400));
  VerifierArbre(s);
  EXPECT_EQ(Items(s), Plage(100, 400));
  s.Rollback();
  VerifierArbre(s);
  EXPECT_EQ(Items(s), Plage(1, 40));
}

// Random changes in random nested levels, with a comparer of its own and the
// smallest degree (many splits and merges), against snapshots of a std::set.
TEST(BTreeSet, RandomNestedLevelsMatchTheirSnapshots) {
  std::mt19937 alea(777);
  for (int tour = 0; tour < 20; ++tour) {
    BTreeSet s(2, NodeComparer(&Decroissant));
    std::set<uint32_t, std::greater<uint32_t>> modele;
    std::vector<std::set<uint32_t, std::greater<uint32_t>>> instantanes;
    for (int etape = 0; etape < 600; ++etape) {
      const int choix = static_cast<int>(alea() % 100);
      const uint32_t v = alea() % 300;
      if (choix < 45) {
        EXPECT_EQ(s.Add(v), modele.insert(v).second);
      } else if (choix < 80) {
        EXPECT_EQ(s.Remove(v), modele.erase(v) == 1);
      } else if (choix < 82) {
        s.Clear();
        modele.clear();
      } else if (choix < 90) {
        s.InitTrans();
        instantanes.push_back(modele);
      } else if (choix < 95 && !instantanes.empty()) {
        s.Commit();
        instantanes.pop_back();
      } else if (!instantanes.empty()) {
        s.Rollback();
        modele = instantanes.back();
        instantanes.pop_back();
      }
      ASSERT_EQ(Items(s), std::vector<uint32_t>(modele.begin(), modele.end())) << "tour " << tour << " étape " << etape;
      ASSERT_EQ(s.Count(), static_cast<int32_t>(modele.size()));
    }
    while (!instantanes.empty()) {
      s.Rollback();
      modele = instantanes.back();
      instantanes.pop_back();
      ASSERT_EQ(Items(s), std::vector<uint32_t>(modele.begin(), modele.end()));
    }
  }
}

}  // namespace
