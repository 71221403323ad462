/*
 * Exercises a B-tree whose keys live in linked leaves, while inner nodes hold copies of some keys
 * as separators. TArbre owns the root, the parameters and the two allocators that the node
 * functions reach through delegates. A search by key or by rank yields a LeafNodeRef, which
 * InsertAt or DeleteAt then consumes. Verifier walks the tree level by level after changes, and
 * the random tests compare the tree with a std::set or a std::vector. A fatal assertion inside
 * Verifier leaves only Verifier, so long loops look at HasFatalFailure before they go on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "foundation/containers/AllocateurParBloc.h"
#include "foundation/containers/BTreeNode.h"
#include "platform/core/Exception.h"
#include "tests/support/TestSupport.h"

namespace {

// An owner as the ordered sets have one: root, parameters and block allocators.
class TArbre {
 public:
  // The degree comes first, because leafSize and innerSize, which size the two allocators, are
  // derived from it. The delegates follow, and the root comes last, since AllocNode obtains its
  // memory through them. An empty tree is therefore one empty leaf, not a null root.
  explicit TArbre(int32_t t) {
    p.FixerDegreMinimal(t);
    feuilles = std::make_unique<TAllocateurParBloc>(p.leafSize, 8);
    internes = std::make_unique<TAllocateurParBloc>(p.innerSize, 4);
    p.allocLeaf = TDelegate<void*()>(this, &TArbre::AllouerFeuille);
    p.allocInner = TDelegate<void*()>(this, &TArbre::AllouerInterne);
    p.releaseLeaf = TDelegate<void(void*)>(this, &TArbre::LibererFeuille);
    p.releaseInner = TDelegate<void(void*)>(this, &TArbre::LibererInterne);
    racine = AllocNode(p, true);
  }
  // The body runs before the members are destroyed, so the allocators still exist when the nodes
  // go back to them. The root can already be null here, as it is once a test has called
  // LibererSousArbre itself.
  ~TArbre() { LibererSousArbre(p, racine); }

  // For an absent key the reference has found set to false and stands where the key belongs, which
  // lets Ajouter insert without a second search.
  LeafNodeRef Trouver(uint32_t cle) {
    TChercheurCle chercheur(p.comparer, cle);
    return racine->FindRef(chercheur.Searcher());
  }
  // InsertAt takes the root as well as the reference because splits can reach the top and put a
  // new root there: the tree starts as one leaf, yet has an inner root after ten keys at degree 2.
  bool Ajouter(uint32_t cle) {
    LeafNodeRef ref = Trouver(cle);
    if (ref.found) return false;
    InsertAt(p, ref, racine, cle);
    return true;
  }
  // DeleteAt does not receive the root, so lowering the tree is a separate step that must follow
  // each deletion.
  bool Supprimer(uint32_t cle) {
    LeafNodeRef ref = Trouver(cle);
    if (!ref.found) return false;
    DeleteAt(p, ref);
    ReduireRacine(p, racine);
    return true;
  }
  // Insertion and deletion by rank, as the index lists use the tree.
  void InsererAuRang(int32_t rang, uint32_t valeur) {
    // Rank size + 1 has no key to stand on, so the reference is asked for after the last key. With
    // 4 values, rank 5 appends, while rank 4 pushes the fourth value back by one.
    const bool dernier = rang == racine->size + 1;
    InsertAt(p, racine->FindNThRefForInsert(rang, dernier), racine, valeur);
  }
  void SupprimerAuRang(int32_t rang) {
    // The rank must lie between 1 and size, since the reference goes to DeleteAt without a look at
    // found.
    DeleteAt(p, racine->FindNThRef(rang));
    ReduireRacine(p, racine);
  }

  TreeParams p;
  Node* racine = nullptr;
  std::unique_ptr<TAllocateurParBloc> feuilles, internes;

 private:
  void* AllouerFeuille() { return Allouer(*feuilles, p.leafSize); }
  void* AllouerInterne() { return Allouer(*internes, p.innerSize); }
  void LibererFeuille(void* n) { feuilles->LibererElement(n); }
  void LibererInterne(void* n) { internes->LibererElement(n); }
  static void* Allouer(TAllocateurParBloc& a, int32_t taille) {
    void* m = a.AllouerElement();
    // Clearing makes a node start from zero bytes whatever the allocator handed out. The size must
    // match the element size the allocator was built with, hence leafSize goes with feuilles and
    // innerSize with internes.
    std::memset(m, 0, static_cast<size_t>(taille));
    return m;
  }
};

// Checks every invariant of the tree; with `cles` the keys must also ascend.
void Verifier(const TArbre& a, bool cles = true) {
  const Node* racine = a.racine;
  ASSERT_EQ(racine->pParent, nullptr);
  ASSERT_EQ(racine->pLeft, nullptr);
  ASSERT_EQ(racine->pRight, nullptr);
  // Holds one whole level from left to right, so neighbours in the vector must be linked as pLeft
  // and pRight even when their parents differ.
  std::vector<const Node*> niveau{racine};
  while (!niveau.empty()) {
    std::vector<const Node*> suivant;
    for (size_t i = 0; i < niveau.size(); ++i) {
      const Node* n = niveau[i];
      ASSERT_EQ(n->pLeft, i == 0 ? nullptr : niveau[i - 1]);
      ASSERT_EQ(n->pRight, i + 1 == niveau.size() ? nullptr : niveau[i + 1]);
      // The root is exempt, as it may hold fewer keys than minkeys, down to none in an empty tree.
      if (n != racine) {
        ASSERT_GE(n->keysCount, a.p.minkeys);
        ASSERT_LE(n->keysCount, a.p.maxkeys);
      }
      if (cles) {
        // The comparison is strict, so a key stored twice in a node fails as well.
        for (int32_t k = 1; k < n->keysCount; ++k) ASSERT_LT(n->keys()[k - 1], n->keys()[k]);
      }
      if (n->isLeaf()) {
        ASSERT_EQ(n->size, n->keysCount);
        continue;
      }
      // An inner node has the layout of a leaf followed by its child array, which therefore starts
      // leafSize bytes after the node.
      ASSERT_EQ(n->children, reinterpret_cast<Node* const*>(reinterpret_cast<const unsigned char*>(n) + a.p.leafSize));
      // The size of an inner node counts the keys in the leaves below it. Separators are copies
      // and do not count.
      int32_t somme = 0;
      for (int32_t c = 0; c <= n->keysCount; ++c) {
        const Node* enfant = n->children[c];
        ASSERT_EQ(enfant->pParent, n);
        somme += enfant->size;
        if (c > 0) {
          // Separator c - 1 repeats the smallest key of child c; child 0 has no separator here. In
          // rank mode this still holds, with the leftmost value of the subtree in place of the
          // smallest.
          ASSERT_EQ(n->keys()[c - 1], enfant->GetMin()) << "separator " << c - 1;
        }
        suivant.push_back(enfant);
      }
      ASSERT_EQ(n->size, somme);
    }
    // All leaves are on one level.
    if (!suivant.empty()) {
      bool feuille = suivant.front()->isLeaf();
      for (const Node* n : suivant) ASSERT_EQ(n->isLeaf(), feuille);
    }
    niveau = std::move(suivant);
  }
}

std::vector<uint32_t> UnA(uint32_t n) {
  std::vector<uint32_t> v(n);
  for (uint32_t i = 0; i < n; ++i) v[i] = i + 1;
  return v;
}

TEST(BTreeNode, DegreeTwoInsertingOneToTen) {
  // At degree 2 a node takes at most 3 keys, so ten ascending insertions are enough to force
  // splits.
  TArbre a(2);
  EXPECT_EQ(a.p.minkeys, 1);
  EXPECT_EQ(a.p.maxkeys, 3);
  for (uint32_t k = 1; k <= 10; ++k) ASSERT_TRUE(a.Ajouter(k));
  EXPECT_FALSE(a.Ajouter(5));
  Verifier(a);
  EXPECT_FALSE(a.racine->isLeaf());
  EXPECT_EQ(a.racine->size, 10);
  EXPECT_EQ(a.racine->GetItems(), UnA(10));
  EXPECT_EQ(a.racine->GetMin(), 1u);
  EXPECT_EQ(a.racine->GetMax(), 10u);

  // Leaves linked left to right hold every key once.
  std::vector<uint32_t> parFeuilles;
  for (const Node* f = a.racine->LeftmostLeaf(); f; f = f->pRight)
    parFeuilles.insert(parFeuilles.end(), f->keys(), f->keys() + f->keysCount);
  EXPECT_EQ(parFeuilles, UnA(10));

  // Key n has rank n here, so the search by rank and the search by key must land on the same leaf
  // and index.
  for (int32_t n = 1; n <= 10; ++n) {
    LeafNodeRef ref = a.racine->FindNThRef(n);
    EXPECT_TRUE(ref.found);
    EXPECT_TRUE(ref.node->isLeaf());
    EXPECT_EQ(ref.Value(), static_cast<uint32_t>(n));
    EXPECT_EQ(ref.GetOrder(a.racine->size), n);
    EXPECT_EQ(a.racine->FindNThElement(n), static_cast<uint32_t>(n));
    LeafNodeRef parCle = a.Trouver(static_cast<uint32_t>(n));
    EXPECT_TRUE(parCle.found);
    EXPECT_EQ(parCle.node, ref.node);
    EXPECT_EQ(parCle.index, ref.index);
  }
  // Ranks outside 1 to 10 give 0. Since 0 is also a possible key, this result alone does not prove
  // that a rank is empty.
  EXPECT_EQ(a.racine->FindNThElement(11), 0u);
  EXPECT_EQ(a.racine->FindNThElement(0), 0u);
}

TEST(BTreeNode, SearchesAndReferencesAtTheEdges) {
  TArbre a(2);
  for (uint32_t k = 10; k <= 100; k += 10) a.Ajouter(k);
  Node* racine = a.racine;

  // A separator is found at index 0 of the leftmost leaf of its right subtree.
  ASSERT_FALSE(racine->isLeaf());
  const uint32_t separateur = racine->keys()[0];
  // An equal key sends the search to the right of its separator, because the separator is only a
  // copy of the first key there.
  LeafNodeRef ref = a.Trouver(separateur);
  EXPECT_TRUE(ref.found);
  EXPECT_EQ(ref.node, racine->children[1]->LeftmostLeaf());
  EXPECT_EQ(ref.index, 0);

  // An absent key: where it belongs, not found.
  ref = a.Trouver(35);
  EXPECT_FALSE(ref.found);
  EXPECT_EQ(ref.GetOrder(racine->size), 4);  // inserted, it would be the 4th
  EXPECT_FALSE(a.Trouver(5).found);
  EXPECT_EQ(a.Trouver(5).GetOrder(racine->size), 1);
  ref = a.Trouver(999);
  // 999 lies beyond the last key, so the reference stands one past it and its order is 10 + 1.
  EXPECT_TRUE(ref.IsMaxElem());
  EXPECT_EQ(ref.GetOrder(racine->size), 11);

  const int32_t total = racine->size;
  Node* derniere = racine->RightmostLeaf();
  ref = racine->FindNThRef(total);
  EXPECT_TRUE(ref.found);
  EXPECT_EQ(ref.node, derniere);
  EXPECT_EQ(ref.index, derniere->keysCount - 1);
  EXPECT_EQ(ref.Value(), 100u);
  // Next from the last key: false, index −1.
  EXPECT_FALSE(ref.Next());
  EXPECT_EQ(ref.index, -1);
  EXPECT_FALSE(ref.Next());

  // The excess is kept in the index: rank 12 of 10 stands one further than the insertion place for
  // rank 11, so GetOrder can give 12 back.
  ref = racine->FindNThRef(total + 2);
  EXPECT_FALSE(ref.found);
  EXPECT_EQ(ref.node, derniere);
  EXPECT_EQ(ref.index, derniere->keysCount + 1);
  EXPECT_FALSE(ref.IsValid());
  EXPECT_EQ(ref.Value(), 0u);
  EXPECT_TRUE(ref.IsMaxElem());
  EXPECT_EQ(ref.GetOrder(total), total + 2);

  ref = racine->FindNThRef(0);
  EXPECT_FALSE(ref.found);
  EXPECT_EQ(ref.index, -1);
  EXPECT_EQ(ref.Value(), 0u);
  EXPECT_EQ(ref.GetOrder(total), 0);

  ref = racine->FindLastRefForInsert();
  EXPECT_EQ(ref.node, derniere);
  EXPECT_EQ(ref.index, derniere->keysCount);
  EXPECT_FALSE(ref.found);

  // Next walks every key in order across the leaves.
  std::vector<uint32_t> vus;
  ref = racine->FindNThRef(1);
  // The value is read before the first Next, because the reference already stands on rank 1. This
  // form needs a tree that is not empty.
  do vus.push_back(ref.Value());
  while (ref.Next());
  EXPECT_EQ(vus, racine->GetItems());
  EXPECT_EQ(vus.size(), 10u);
}

TEST(BTreeNode, InsertionReferenceAfterTheLastKeyOfALeaf) {
  TArbre a(2);
  for (uint32_t k = 1; k <= 10; ++k) a.Ajouter(k);
  Node* racine = a.racine;
  // Find a rank whose key is the first of a leaf other than the leftmost.
  int32_t rang = 0;
  // Starts at 2, since rank 1 is at index 0 of the leftmost leaf and that leaf has no left
  // neighbour.
  for (int32_t n = 2; n <= racine->size && rang == 0; ++n)
    if (racine->FindNThRef(n).index == 0) rang = n;
  ASSERT_GT(rang, 0);
  LeafNodeRef suivante = racine->FindNThRef(rang);

  // A rank at a leaf boundary has two valid insertion places: the end of the left leaf or the
  // start of the right one. The flag true selects the first, and both have the same order.
  LeafNodeRef ref = racine->FindNThRefForInsert(rang, true);
  EXPECT_EQ(ref.node, suivante.node->pLeft);
  EXPECT_EQ(ref.index, ref.node->keysCount);
  EXPECT_TRUE(ref.AfterLastElemFromInnerNode());
  EXPECT_FALSE(ref.IsMaxElem());
  EXPECT_EQ(ref.GetOrder(racine->size), rang);
  // NextRealRef moves the reference itself from the end of its leaf to the first key of the next
  // one, and also returns that leaf.
  EXPECT_EQ(ref.NextRealRef(), suivante.node);
  EXPECT_EQ(ref.index, 0);
  EXPECT_EQ(ref.Value(), static_cast<uint32_t>(rang));

  ref = racine->FindNThRefForInsert(rang, false);
  EXPECT_EQ(ref.node, suivante.node);
  EXPECT_EQ(ref.index, 0);

  // Rank 1 "after the last" of an empty prefix: the leftmost leaf's index 0,
  // never the inner root.
  ref = racine->FindNThRefForInsert(1, true);
  EXPECT_EQ(ref.node, racine->LeftmostLeaf());
  EXPECT_EQ(ref.index, 0);

  // A reference that is not a place in a leaf is refused.
  LeafNodeRef mauvaise{racine, 0, false};
  EXPECT_THROW(InsertAt(a.p, mauvaise, a.racine, 42), ERangeError);
  mauvaise = racine->FindLastRefForInsert();
  // The index keysCount is still a valid place at the end of a leaf; keysCount + 1 is not.
  mauvaise.index += 1;
  EXPECT_THROW(InsertAt(a.p, mauvaise, a.racine, 42), ERangeError);
  // The refusal must come before any change, so the tree still holds its ten keys.
  Verifier(a);
  EXPECT_EQ(a.racine->GetItems(), UnA(10));
}

TEST(BTreeNode, DeletingDownToOneLeafCollapsesTheRoot) {
  TArbre a(2);
  for (uint32_t k = 1; k <= 20; ++k) a.Ajouter(k);
  // The first key of a leaf that is not the leftmost: its separator follows.
  LeafNodeRef ref = a.racine->FindNThRef(2);
  while (ref.index != 0) ASSERT_TRUE(ref.Next());
  // The walk began at rank 2, so the first index 0 it meets belongs to a later leaf.
  ASSERT_NE(ref.node, a.racine->LeftmostLeaf());
  const uint32_t premiere = ref.Value();
  ASSERT_TRUE(a.Supprimer(premiere));
  Verifier(a);
  EXPECT_FALSE(a.Trouver(premiere).found);

  for (uint32_t k = 1; k <= 20; ++k) {
    // This key is already gone, and Supprimer would return false for it.
    if (k == premiere) continue;
    ASSERT_TRUE(a.Supprimer(k)) << k;
    Verifier(a);
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_TRUE(a.racine->isLeaf());
  EXPECT_EQ(a.racine->size, 0);
  EXPECT_TRUE(a.racine->GetItems().empty());
  EXPECT_EQ(a.racine->GetMin(), 0u);
  EXPECT_FALSE(a.Supprimer(3));
  // Every node but the root went back to the allocators.
  EXPECT_EQ(a.feuilles->NbElementsAlloues(), 1);
  EXPECT_EQ(a.internes->NbElementsAlloues(), 0);
}

// A leaf emptied by a deletion must not leave the deleted key as a separator
// higher up: the key would still be "found".
TEST(BTreeNode, EmptiedFirstLeafUpdatesTheSeparatorAbove) {
  int cas = 0;
  // Every single-key leaf that is the first child of a parent that is not the
  // first child of its own parent is such a case; try them on fresh trees.
  for (uint32_t cible = 1; cible <= 30; ++cible) {
    TArbre b(2);
    for (uint32_t k = 1; k <= 30; ++k) b.Ajouter(k);
    // Removes 1, 4, 7 and so on up to 28, leaving 20 keys and some leaves with a single one.
    for (uint32_t k = 1; k <= 30; k += 3) b.Supprimer(k);  // thin the leaves out
    LeafNodeRef ref = b.Trouver(cible);
    // Skips targets that were removed above, leaves that keep other keys, and a leaf that is
    // itself the root.
    if (!ref.found || ref.node->keysCount != 1 || !ref.node->pParent) continue;
    // Climbs while the node is child 0 of its parent. If it stops below the root, the separator in
    // front of that node is a copy of the target key.
    const Node* n = ref.node;
    while (n->pParent && n->pParent->ChildIndex(n) == 0) n = n->pParent;
    // Without a parent the leaf lies on the leftmost path and no separator repeats its key. A leaf
    // that is not child 0 has its separator directly in its parent, which is the simpler case.
    if (!n->pParent || ref.node->pParent->ChildIndex(ref.node) != 0) continue;
    ++cas;
    ASSERT_TRUE(b.Supprimer(cible));
    Verifier(b);
    EXPECT_FALSE(b.Trouver(cible).found) << cible;
    EXPECT_FALSE(b.Supprimer(cible));
  }
  // Without this check the test would pass even if no target had the wanted shape.
  EXPECT_GT(cas, 0);
}

TEST(BTreeNode, RandomSetOperationsMatchAnOrderedSet) {
  for (int32_t t : {2, 3, 5}) {
    SCOPED_TRACE(t);
    TArbre a(t);
    std::set<uint32_t> reference;
    std::mt19937 alea(12345 + t);
    // Only 401 different keys for 3000 steps, so duplicate insertions and deletions of absent keys
    // come up often.
    std::uniform_int_distribution<uint32_t> cles(0, 400);
    for (int i = 0; i < 3000; ++i) {
      const uint32_t k = cles(alea);
      // Both sides report whether the set changed, so a refused operation is compared too.
      if (alea() % 3 == 0) ASSERT_EQ(a.Supprimer(k), reference.erase(k) == 1);
      else ASSERT_EQ(a.Ajouter(k), reference.insert(k).second);
      if (i % 50 == 0) {
        Verifier(a);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
    Verifier(a);
    std::vector<uint32_t> attendu(reference.begin(), reference.end());
    ASSERT_EQ(a.racine->GetItems(), attendu);
    const int32_t total = a.racine->size;
    ASSERT_EQ(total, static_cast<int32_t>(attendu.size()));
    // GetOrder must invert FindNThRef, including for rank 0 and for the two ranks past the end.
    for (int32_t n = 0; n <= total + 2; ++n) {
      LeafNodeRef ref = a.racine->FindNThRef(n);
      ASSERT_EQ(ref.GetOrder(total), n);
      if (n >= 1 && n <= total) {
        ASSERT_EQ(ref.Value(), attendu[static_cast<size_t>(n - 1)]);
        ASSERT_EQ(a.racine->FindNThElement(n), attendu[static_cast<size_t>(n - 1)]);
      }
    }
    for (uint32_t k = 0; k <= 401; ++k) {
      LeafNodeRef ref = a.Trouver(k);
      auto pos = std::lower_bound(attendu.begin(), attendu.end(), k);
      ASSERT_EQ(ref.found, pos != attendu.end() && *pos == k);
      // The order of an absent key is the number of smaller keys plus one. With 10, 20 and 30
      // stored, 25 gives lower_bound position 2 and order 3.
      ASSERT_EQ(ref.GetOrder(total), static_cast<int32_t>(pos - attendu.begin()) + 1);
    }
  }
}

// The index lists keep values in insertion order and address them by rank.
TEST(BTreeNode, InsertionAndDeletionByRankKeepAList) {
  TArbre a(3);
  std::vector<uint32_t> reference;
  std::mt19937 alea(777);
  for (int i = 0; i < 2000; ++i) {
    const int32_t taille = static_cast<int32_t>(reference.size());
    // The size test also keeps the modulo below from dividing by zero.
    if (taille > 0 && alea() % 3 == 0) {
      const int32_t rang = static_cast<int32_t>(alea() % static_cast<uint32_t>(taille)) + 1;
      a.SupprimerAuRang(rang);
      reference.erase(reference.begin() + (rang - 1));
    } else {
      // There is one more place to insert than there are values, so the rank runs from 1 to taille
      // + 1.
      const int32_t rang = static_cast<int32_t>(alea() % static_cast<uint32_t>(taille + 1)) + 1;
      const uint32_t valeur = alea() % 1000;
      a.InsererAuRang(rang, valeur);
      reference.insert(reference.begin() + (rang - 1), valeur);
    }
    if (i % 100 == 0) {
      // The values are in list order and can repeat, so only structure, sizes and separators are
      // checked.
      Verifier(a, false);
      if (::testing::Test::HasFatalFailure()) return;
      ASSERT_EQ(a.racine->GetItems(), reference);
    }
  }
  Verifier(a, false);
  ASSERT_EQ(a.racine->GetItems(), reference);
  for (int32_t n = 1; n <= a.racine->size; ++n) {
    ASSERT_EQ(a.racine->FindNThElement(n), reference[static_cast<size_t>(n - 1)]);
    ASSERT_EQ(a.racine->FindNThRef(n).GetOrder(a.racine->size), n);
  }
}

TEST(BTreeNode, ParametersAndSubtreeRelease) {
  TreeParams p;
  EXPECT_THROW(p.FixerDegreMinimal(1), EArgumentOutOfRangeException);
  p.FixerDegreMinimal(32);
  // The bounds are t - 1 and 2t - 1 keys, so degree 1 would allow nodes without a key.
  EXPECT_EQ(p.minkeys, 31);
  EXPECT_EQ(p.maxkeys, 63);
  EXPECT_EQ(p.leafSize % 8, 0);
  // There is room for 2t = 64 keys of 4 bytes, one more than maxkeys. Inner nodes add 2t + 1 = 65
  // child pointers of 8 bytes, which the multiple of 8 above keeps aligned.
  EXPECT_GE(p.leafSize, static_cast<int32_t>(sizeof(Node)) + 64 * 4);
  EXPECT_EQ(p.innerSize, p.leafSize + 65 * 8);
  EXPECT_LT(p.comparer(1, 0xFFFFFFFFu), 0);  // unsigned order

  auto a = std::make_unique<TArbre>(2);
  for (uint32_t k = 1; k <= 50; ++k) a->Ajouter(k);
  EXPECT_GT(a->internes->NbElementsAlloues(), 0);
  // The tree is released by hand while its allocators are still alive, so that their counts can be
  // read. The null root then tells the destructor that nothing is left.
  LibererSousArbre(a->p, a->racine);
  EXPECT_EQ(a->racine, nullptr);
  EXPECT_EQ(a->feuilles->NbElementsAlloues(), 0);
  EXPECT_EQ(a->internes->NbElementsAlloues(), 0);
}

}  // namespace
