// Ordered sets of Cardinal values in a counted B-tree, with their own
// transactions.
//
// `BTreeSet` keeps values ordered by a comparer of two values, so that the
// indexes of the article tables keep article numbers ordered by article
// content. Every node knows the size of its subtree (foundation/containers/
// BTreeNode.h), so the N-th element and the rank of an element come in
// logarithmic time. Nodes come from two zero-filling block allocators (first
// blocks of 16 nodes).
//
// Transactions: `InitTrans` opens a level (the journal is created on first
// use), each insertion journals the deletion at its rank and each deletion
// the insertion at its rank; `Clear` in a level keeps the whole old tree as
// the level's restore content and journals nothing more in that level;
// `Commit` merges the innermost level into the enclosing one, `Rollback`
// undoes it. A level that has journalled many changes (more than 64 +
// count / 32) keeps a copy of the whole tree instead, once, and journals
// nothing more: copying the nodes is cheaper than finding the rank of, and
// then undoing, each of many changes. Before every change (insertion, deletion, clear, rollback) the
// set calls its change notice `Changement`, which the index lists use to know
// whether references they keep are still good.
//
// Nothing is reported: `Add` and `Remove` answer whether they changed the set.
// `Commit` and `Rollback` without an open level raise EInvalidOperation.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "database/transactions/JournalRollback.h"
#include "foundation/containers/AllocateurParBloc.h"
#include "foundation/containers/BTreeNode.h"

// A block allocator of B-tree nodes handing out zero-filled elements.
class TAllocNodes : public TAllocateurParBloc {
 public:
  using TAllocateurParBloc::TAllocateurParBloc;
  void* ZeroAlloc();
};

class BTreeSet {
 public:
  // `degre`: the minimum degree (32 for the indexes: at most 63 keys a node).
  // Without a comparer the values are ordered as unsigned numbers.
  explicit BTreeSet(int32_t degre, NodeComparer comparer = NodeComparer(&CompareCardinaux));
  BTreeSet(const BTreeSet&) = delete;
  BTreeSet& operator=(const BTreeSet&) = delete;
  virtual ~BTreeSet();

  int32_t Count() const { return FRoot->size; }
  bool Contains(uint32_t AVal);
  // Inserts the value and answers true; false, without change, when an equal
  // element is present.
  bool Add(uint32_t AVal);
  // Removes the element equal to the value; answers whether there was one.
  bool Remove(uint32_t AVal);
  // Inserts at a leaf reference found before (index 0 .. keysCount of a leaf).
  void InsererALaReference(uint32_t AVal, const LeafNodeRef& ref);
  // Appends values that come after every element, in the set's order (the
  // caller vouches for it). An empty set with nothing to journal is built
  // in one pass, level by level, with full nodes (a failure leaves it
  // empty); otherwise each value is inserted at the end in turn.
  void AjouterEnFin(std::span<const uint32_t> valeurs);
  // Removes the element at a found leaf reference.
  void SupprimerALaReference(const LeafNodeRef& ref);
  // Inserts so that the value gets rank `rang` (1 .. Count + 1).
  void InsererAuRang(int32_t rang, uint32_t AVal);
  // Removes the element of rank `rang` (1 .. Count) and answers it.
  uint32_t SupprimerAuRang(int32_t rang);
  void Clear();

  std::vector<uint32_t> GetItems() const { return FRoot->GetItems(); }
  // The N-th element from 1; 0 when N <= 0 or N > Count.
  uint32_t FindNThElement(int32_t N) const { return FRoot->FindNThElement(N); }
  // The leaf reference where the value is or would be, by the comparer.
  LeafNodeRef FindNodeRef(uint32_t ASearchVal);
  // The same with a searcher (the order of a node key against the sought one).
  LeafNodeRef FindNodeRef(const NodeSearcher& ASearcher) { return FRoot->FindRef(ASearcher); }
  // The leaf reference of the N-th element (found when 1 <= N <= Count).
  LeafNodeRef FindNThElementNodeRef(int32_t N) { return FRoot->FindNThRef(N); }
  // The rank (from 1) of a leaf reference's position.
  int32_t Rang(const LeafNodeRef& ref) const { return ref.GetOrder(FRoot->size); }

  void InitTrans();
  void Commit();
  void Rollback();
  int32_t NbTrans() const { return FJournal ? FJournal->NbTrans() : 0; }
  const TJournalRollback* Journal() const { return FJournal.get(); }

  const TreeParams& Params() const { return FParams; }
  const Node* Racine() const { return FRoot; }
  Node* Racine() { return FRoot; }

 protected:
  // Called before every change; nothing here.
  virtual void Changement() {}

 private:
  void* AllouerInterne() { return FAllocInner.ZeroAlloc(); }
  void* AllouerFeuille() { return FAllocLeaf.ZeroAlloc(); }
  void LibererInterne(void* n) { FAllocInner.LibererElement(n); }
  void LibererFeuille(void* n) { FAllocLeaf.LibererElement(n); }
  static void LibererArbre(void* proprietaire, TypeOpRollback& op);
  // Before a change: true when its undo operation must be journalled; past
  // the threshold, a copy of the tree becomes the level's restore content.
  bool AJournaliser();
  Node* CopierArbre(const Node* source);
  // A new tree of the values, ascending (see AjouterEnFin); nothing is left
  // allocated when it fails.
  Node* ConstruireArbre(std::span<const uint32_t> valeurs);
  // The changes themselves, journalling nothing.
  void InsererBrut(int32_t rang, uint32_t AVal);
  void SupprimerBrut(int32_t rang);
  void AppliquerOp(TypeOpRollback& op);

  TreeParams FParams;
  TAllocNodes FAllocInner;
  TAllocNodes FAllocLeaf;
  Node* FRoot = nullptr;
  std::unique_ptr<TJournalRollback> FJournal;  // only while a level is open
};
