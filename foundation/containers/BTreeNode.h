// The node layer of an ordered set of 32-bit unsigned keys: a B+ tree with
// order statistics. Every key lives in a leaf; inner nodes hold copies of keys
// as separators (key i equals the smallest key under child i + 1); each node
// knows how many keys its subtree holds (`size`), which gives access and
// insertion by rank (1-based) and the rank of a position without walking the
// keys; the nodes of each level form a doubly linked list, for ordered
// traversal without climbing.
//
// The owner of a tree holds its root, its `TreeParams` and the allocator behind
// the allocation callbacks. A tree starts as one empty leaf from `AllocNode`;
// `InsertAt` may replace the root; after `DeleteAt` the owner collapses an
// inner root left with no key (`ReduireRacine`). Every node but the root holds
// `minkeys` to `maxkeys` keys. Nothing locks: one tree, one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Delegate.h"

struct Node;

// Order of two keys: negative, zero or positive.
using NodeComparer = TDelegate<int32_t(uint32_t, uint32_t)>;
// Order of a node key against the sought key (negative when the node key is smaller).
using NodeSearcher = TDelegate<int32_t(uint32_t)>;

// The default order of the article indexes: unsigned numeric order.
int32_t CompareCardinaux(uint32_t AVal1, uint32_t AVal2);

// A searcher made from a comparer and a sought key; it must outlive the searches.
class TChercheurCle {
 public:
  TChercheurCle(NodeComparer comparer, uint32_t cle) : FComparer(comparer), FCle(cle) {}
  int32_t Ordre(uint32_t cleNoeud) const { return FComparer(cleNoeud, FCle); }
  NodeSearcher Searcher() const { return NodeSearcher(this, &TChercheurCle::Ordre); }

 private:
  NodeComparer FComparer;
  uint32_t FCle;
};

struct TreeParams {
  // Callbacks of the owner: allocate a zero-filled node of `innerSize` or
  // `leafSize` bytes (8-byte aligned); release a node.
  TDelegate<void*()> allocInner;
  TDelegate<void(void*)> releaseInner;
  TDelegate<void*()> allocLeaf;
  TDelegate<void(void*)> releaseLeaf;
  // A leaf is the node header and room for maxkeys + 1 keys; an inner node is
  // a leaf followed by room for maxkeys + 2 child references.
  int32_t innerSize = 0;
  int32_t leafSize = 0;
  int32_t minkeys = 0;
  int32_t maxkeys = 0;
  NodeComparer comparer{&CompareCardinaux};

  // Sets minkeys = t − 1, maxkeys = 2t − 1 and both sizes for a minimum degree
  // t (at least 2, else EArgumentOutOfRangeException).
  void FixerDegreMinimal(int32_t t);
};

struct LeafNodeRef {
  Node* node = nullptr;  // a leaf (or the root, for a rank below 1)
  int32_t index = 0;     // may be −1 or keysCount
  bool found = false;

  // The key at `index`, 0 when `index` is outside 0 .. keysCount − 1.
  uint32_t Value() const;
  bool IsValid() const;
  // Steps to the next key, across leaves; false (index −1) past the last key,
  // false at once when `index` is negative.
  bool Next();
  // At index keysCount with a next leaf: moves to index 0 of that leaf.
  Node* NextRealRef();
  // A next leaf exists and `index` ≥ keysCount.
  bool AfterLastElemFromInnerNode() const;
  // No next leaf and `index` ≥ keysCount: past the last key of the tree.
  bool IsMaxElem() const;
  // The 1-based rank of the referenced position; `rootSize` is the number of keys.
  int32_t GetOrder(int32_t rootSize) const;
};

struct Node {
  Node** children;  // none for a leaf; inside the node's block, leafSize bytes in
  int32_t size;     // keys in the leaves of the subtree
  int32_t keysCount;
  Node* pParent;
  Node* pLeft;   // previous node of the level, across parents
  Node* pRight;  // next node of the level, across parents

  uint32_t* keys() { return reinterpret_cast<uint32_t*>(this + 1); }
  const uint32_t* keys() const { return reinterpret_cast<const uint32_t*>(this + 1); }
  bool isLeaf() const { return children == nullptr; }

  // Binary search of the node's keys: true with the position when found, else
  // false with the position where the key belongs.
  bool Search(const NodeSearcher& ASearcher, int32_t& AIndex) const;
  // From this node down: the position of the sought key in its leaf, or where
  // it would be inserted. A key that is a separator is found at index 0 of the
  // leftmost leaf under the separator's right child.
  LeafNodeRef FindRef(const NodeSearcher& ASearcher);

  void InsertKey(uint32_t AVal, int32_t APos);
  uint32_t removeKey(int32_t APos);
  // Splits the over-full child at `index` into two, the new one right after it.
  void SplitChild(const TreeParams& AParams, int32_t index);
  // Merges the child at `index + 1` into the child at `index` and releases it.
  void MergeChildren(const TreeParams& AParams, int32_t index);

  // First key of the leftmost leaf, last of the rightmost; 0 when empty.
  uint32_t GetMin() const;
  uint32_t GetMax() const;
  // All `size` keys in order.
  std::vector<uint32_t> GetItems() const;

  // From the root: the reference of the n-th key (1-based). Above `size`: the
  // rightmost leaf with `index` past its end by the excess − 1, not found;
  // below 1: this node with index −1, not found.
  LeafNodeRef FindNThRef(int32_t N);
  // With IsLast: the position just after the key of rank N − 1 (the leftmost
  // leaf's index 0 when N ≤ 1); without: the reference of rank N.
  LeafNodeRef FindNThRefForInsert(int32_t N, bool IsLast);
  // The rightmost leaf at index keysCount, not found.
  LeafNodeRef FindLastRefForInsert();
  // The n-th key (1-based); 0 when n is outside 1 .. size.
  uint32_t FindNThElement(int32_t N) const;

  // The previous or next node of the level when it has the same parent.
  Node* LeftSibling() const;
  Node* RightSibling() const;
  // Position of a child among children 0 .. keysCount; −1 when absent.
  int32_t ChildIndex(const Node* child) const;
  // Stores a child at a position, shifting the following ones right (call
  // before the key that goes with it is inserted).
  void InsertChild(int32_t APos, Node* child);
  // Takes a child out, shifting the following ones left (call before the key
  // that goes with it is removed).
  Node* RemoveChild(int32_t APos);

  Node* LeftmostLeaf();
  Node* RightmostLeaf();
  const Node* LeftmostLeaf() const;
  const Node* RightmostLeaf() const;
};
static_assert(sizeof(Node) == 40);

// A zero-filled node from the leaf or the inner callback; an inner node gets
// its children array inside its own block.
Node* AllocNode(const TreeParams& AParams, bool leaf);
// Frees the node and, for an inner node, its subtree first; `node` becomes none.
void LibererSousArbre(const TreeParams& AParams, Node*& node);
// Inserts the key at a leaf reference (index 0 .. keysCount; anything else
// raises ERangeError and changes nothing), splitting up to a new root.
void InsertAt(const TreeParams& AParams, const LeafNodeRef& ref, Node*& root, uint32_t key);
// Deletes the referenced key when the reference is found, borrowing from a
// sibling or merging below minkeys.
void DeleteAt(const TreeParams& AParams, const LeafNodeRef& ref);
// After DeleteAt: an inner root left with no key is replaced by its only child
// and released alone.
void ReduireRacine(const TreeParams& AParams, Node*& root);
