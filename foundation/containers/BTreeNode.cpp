/*
 * Keeps uint32_t keys in a B-tree whose leaves hold all the keys, while inner nodes hold
 * separators that copy the first key of the subtree to their right. Each node counts the leaf keys
 * beneath it in `size`, which gives access by rank, and the nodes of a level are chained through
 * `pLeft` and `pRight`. A search yields a leaf reference; `InsertAt` and `DeleteAt` act on it,
 * adjust sizes and separators up to the root, then split, borrow or merge. After `DeleteAt`,
 * `ReduireRacine` must run, since only it replaces a root left without keys.
 */
#include "foundation/containers/BTreeNode.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/containers/GenericsCommun.h"

// Compares instead of subtracting because an unsigned difference wraps: 1 - 2 would give
// 4294967295, not a negative number.
int32_t CompareCardinaux(uint32_t AVal1, uint32_t AVal2) { return AVal1 < AVal2 ? -1 : (AVal1 > AVal2 ? 1 : 0); }

void TreeParams::FixerDegreMinimal(int32_t t) {
  // The lower bound keeps minkeys at 1 or more; the upper one keeps the byte sizes computed below
  // within int32_t.
  if (t < 2 || t > 1 << 20) LeverArgumentHorsLimites();
  minkeys = t - 1;
  maxkeys = 2 * t - 1;
  // Keys rounded up to 8 bytes so that the children array that follows is aligned.
  const int32_t octetsCles = ((maxkeys + 1) * static_cast<int32_t>(sizeof(uint32_t)) + 7) / 8 * 8;
  leafSize = static_cast<int32_t>(sizeof(Node)) + octetsCles;
  // There is room for one key and one child beyond the maximum, because `InsertAt` lets a node
  // overflow by one before it is split. With t = 2, maxkeys is 3, the key area holds 4 keys (16
  // bytes) and the child array 5 pointers.
  innerSize = leafSize + (maxkeys + 2) * static_cast<int32_t>(sizeof(Node*));
}

// ---------------------------------------------------------------------------
// Allocation

Node* AllocNode(const TreeParams& AParams, bool leaf) {
  void* bloc = leaf ? AParams.allocLeaf() : AParams.allocInner();
  if (!bloc) LeverMemoireInsuffisante();
  // Only the node header is initialised; the key and child areas hold nothing usable until they
  // are written, so reads must stay within keysCount.
  Node* node = ::new (bloc) Node{};
  // The child array lies in the node's own block, after the keys, so it goes away with the block
  // and is not released separately.
  if (!leaf) node->children = reinterpret_cast<Node**>(static_cast<unsigned char*>(bloc) + AParams.leafSize);
  return node;
}

namespace {
void LibererNoeud(const TreeParams& AParams, Node* node) {
  if (node->isLeaf()) AParams.releaseLeaf(node);
  else AParams.releaseInner(node);
}
}  // namespace

// Frees children before their parent, because the parent's block holds the pointers and the count
// needed to reach them. A null node is accepted, and the caller's pointer is cleared.
void LibererSousArbre(const TreeParams& AParams, Node*& node) {
  if (!node) return;
  if (!node->isLeaf())
    for (int32_t i = 0; i <= node->keysCount; ++i) LibererSousArbre(AParams, node->children[i]);
  LibererNoeud(AParams, node);
  node = nullptr;
}

// ---------------------------------------------------------------------------
// Keys and children of one node

void Node::InsertKey(uint32_t AVal, int32_t APos) {
  // The caller guarantees a free slot. Neither `size` nor the separators above are touched here;
  // that is left to the callers.
  uint32_t* k = keys();
  std::memmove(k + APos + 1, k + APos, sizeof(uint32_t) * static_cast<size_t>(keysCount - APos));
  k[APos] = AVal;
  ++keysCount;
}

uint32_t Node::removeKey(int32_t APos) {
  uint32_t* k = keys();
  const uint32_t cle = k[APos];
  std::memmove(k + APos, k + APos + 1, sizeof(uint32_t) * static_cast<size_t>(keysCount - APos - 1));
  --keysCount;
  return cle;
}

// The number of children in use is derived from keysCount, so the child must be inserted before
// its key: with 3 keys, 4 children are shifted as needed. Once the key is in, the count would be
// one too high.
void Node::InsertChild(int32_t APos, Node* child) {
  const int32_t enUsage = keysCount + 1;
  std::memmove(children + APos + 1, children + APos, sizeof(Node*) * static_cast<size_t>(enUsage - APos));
  children[APos] = child;
  child->pParent = this;
}

// As with insertion, this must run before `removeKey`, while keysCount + 1 is still the number of
// children.
Node* Node::RemoveChild(int32_t APos) {
  const int32_t enUsage = keysCount + 1;
  Node* child = children[APos];
  std::memmove(children + APos, children + APos + 1, sizeof(Node*) * static_cast<size_t>(enUsage - APos - 1));
  return child;
}

int32_t Node::ChildIndex(const Node* child) const {
  for (int32_t i = 0; i <= keysCount; ++i)
    if (children[i] == child) return i;
  return -1;
}

// The level chain crosses parent boundaries, so a neighbour counts as a sibling only under the
// same parent; borrowing and merging rewrite a separator in that shared parent.
Node* Node::LeftSibling() const { return pLeft && pLeft->pParent == pParent ? pLeft : nullptr; }
Node* Node::RightSibling() const { return pRight && pRight->pParent == pParent ? pRight : nullptr; }

Node* Node::LeftmostLeaf() {
  Node* n = this;
  while (!n->isLeaf()) n = n->children[0];
  return n;
}
Node* Node::RightmostLeaf() {
  Node* n = this;
  while (!n->isLeaf()) n = n->children[n->keysCount];
  return n;
}
const Node* Node::LeftmostLeaf() const { return const_cast<Node*>(this)->LeftmostLeaf(); }
const Node* Node::RightmostLeaf() const { return const_cast<Node*>(this)->RightmostLeaf(); }

// ---------------------------------------------------------------------------
// Search

bool Node::Search(const NodeSearcher& ASearcher, int32_t& AIndex) const {
  // The searcher answers the order of the node's key relative to the target: negative means the
  // key comes before it. On a miss, AIndex is the first key after the target, which is also the
  // child to descend into.
  int32_t bas = 0, haut = keysCount - 1;
  const uint32_t* k = keys();
  while (haut >= bas) {
    const int32_t milieu = (bas + haut) / 2;
    const int32_t ordre = ASearcher(k[milieu]);
    if (ordre < 0) {
      bas = milieu + 1;
    } else if (ordre == 0) {
      AIndex = milieu;
      return true;
    } else {
      haut = milieu - 1;
    }
  }
  AIndex = bas;
  return false;
}

// On a miss the result is the leaf and index where the key belongs, ready for `InsertAt`. On a hit
// in an inner node, the reference still ends up in a leaf.
LeafNodeRef Node::FindRef(const NodeSearcher& ASearcher) {
  Node* n = this;
  for (;;) {
    int32_t pos;
    const bool trouve = n->Search(ASearcher, pos);
    if (n->isLeaf()) return {n, pos, trouve};
    if (!trouve) {
      n = n->children[pos];
    } else {
      // A separator is the smallest key under its right child.
      return {n->children[pos + 1]->LeftmostLeaf(), 0, true};
    }
  }
}

// An empty leaf answers 0, which the result alone does not distinguish from a stored key 0.
uint32_t Node::GetMin() const {
  const Node* f = LeftmostLeaf();
  return f->keysCount > 0 ? f->keys()[0] : 0;
}

uint32_t Node::GetMax() const {
  const Node* f = RightmostLeaf();
  return f->keysCount > 0 ? f->keys()[f->keysCount - 1] : 0;
}

std::vector<uint32_t> Node::GetItems() const {
  std::vector<uint32_t> items;
  items.reserve(static_cast<size_t>(size));
  // The `pRight` chain runs on past this node's subtree, so `size` is what stops the walk when
  // called on a node other than the root.
  for (const Node* f = LeftmostLeaf(); f && static_cast<int32_t>(items.size()) < size; f = f->pRight) {
    const int32_t n = std::min(f->keysCount, size - static_cast<int32_t>(items.size()));
    items.insert(items.end(), f->keys(), f->keys() + n);
  }
  return items;
}

// ---------------------------------------------------------------------------
// Ranks

LeafNodeRef Node::FindNThRef(int32_t N) {
  // Ranks start at 1. A rank past the end gives an unfound reference beyond the last leaf's keys:
  // with 3 keys in that leaf, total + 1 gives index 3.
  const int32_t total = size;
  if (N > total) {
    Node* f = RightmostLeaf();
    return {f, f->size + (N - total) - 1, false};
  }
  if (N < 1) return {this, -1, false};
  // `reste` is the number of keys still to skip. With children of sizes 3, 4 and 2 and N = 5, it
  // starts at 4, drops to 1 after the first child, and index 1 of the second is the fifth key.
  int32_t reste = N - 1;
  if (reste == 0) return {LeftmostLeaf(), 0, true};
  Node* n = this;
  while (!n->isLeaf()) {
    if (reste + 1 == n->size) {
      Node* f = n->RightmostLeaf();
      return {f, f->keysCount - 1, true};
    }
    Node* suivant = nullptr;
    for (int32_t i = 0; i <= n->keysCount; ++i) {
      Node* c = n->children[i];
      if (reste == 0) return {c->LeftmostLeaf(), 0, true};
      if (reste < c->size) {
        suivant = c;
        break;
      }
      reste -= c->size;
    }
    if (!suivant) {  // sizes out of step with the keys: answer "past the end" rather than loop
      Node* f = RightmostLeaf();
      return {f, f->keysCount, false};
    }
    n = suivant;
  }
  return {n, reste, true};
}

// Without IsLast, the position is that of the key now at rank N, which the new key will push
// right. With IsLast, it is just after rank N - 1, so the new key stays in that key's leaf even
// when the next leaf could take it.
LeafNodeRef Node::FindNThRefForInsert(int32_t N, bool IsLast) {
  if (!IsLast) return FindNThRef(N);
  // Rank 0 would be the root at index −1, and index 0 of an inner root is no
  // place for a key: the position before the first key is the leftmost leaf's 0.
  if (N - 1 < 1) return {LeftmostLeaf(), 0, false};
  LeafNodeRef ref = FindNThRef(N - 1);
  ++ref.index;
  return ref;
}

LeafNodeRef Node::FindLastRefForInsert() {
  Node* f = RightmostLeaf();
  return {f, f->keysCount, false};
}

uint32_t Node::FindNThElement(int32_t N) const {
  if (N < 1 || N > size) return 0;
  const Node* n = this;
  for (;;) {
    if (n->isLeaf()) return n->keys()[N - 1];
    if (N == n->size) return n->GetMax();
    const Node* suivant = nullptr;
    for (int32_t i = 0; i <= n->keysCount; ++i) {
      const Node* c = n->children[i];
      // The key wanted is the first under child i, and for i >= 1 separator i - 1 already holds
      // it. With sizes 3, 4 and 2, N = 4 becomes 1 at the second child and the answer is
      // keys()[0].
      if (N == 1) return i == 0 ? c->GetMin() : n->keys()[i - 1];
      if (c->size >= N) {
        if (c->size == N) return c->GetMax();
        suivant = c;
        break;
      }
      N -= c->size;
    }
    if (!suivant) return 0;
    n = suivant;
  }
}

// ---------------------------------------------------------------------------
// References

uint32_t LeafNodeRef::Value() const { return IsValid() ? node->keys()[index] : 0; }

bool LeafNodeRef::IsValid() const { return node && index >= 0 && index < node->keysCount; }

bool LeafNodeRef::Next() {
  // Index -1 marks the end of the walk, so further calls keep answering false.
  if (index < 0) return false;
  ++index;
  if (index < node->keysCount) return true;
  if (node->pRight) {
    node = node->pRight;
    index = 0;
    return true;
  }
  index = -1;
  return false;
}

// Moves a position after a leaf's last key to slot 0 of the next leaf, which has the same rank.
// The reference itself is changed.
Node* LeafNodeRef::NextRealRef() {
  if (index == node->keysCount && node->pRight) {
    node = node->pRight;
    index = 0;
  }
  return node;
}

bool LeafNodeRef::AfterLastElemFromInnerNode() const { return node->pRight && index >= node->keysCount; }

bool LeafNodeRef::IsMaxElem() const { return !node->pRight && index >= node->keysCount; }

int32_t LeafNodeRef::GetOrder(int32_t rootSize) const {
  // For the last leaf, the rank follows from the total: with 9 keys in the tree and 2 in this
  // leaf, index 0 has rank 9 - 2 + 0 + 1 = 8.
  if (node->pLeft && !node->pRight) return rootSize - node->size + index + 1;
  // Walk left along the level, adding the sizes; at the first node of the
  // reference parent, the left neighbour's parent lies wholly to the left:
  // climb to it and go on along that level.
  int32_t rang = index + 1;
  const Node* courant = node;
  const Node* parentReference = node->pParent;
  while (courant->pLeft) {
    const Node* gauche = courant->pLeft;
    if (gauche->pParent != parentReference) {
      gauche = gauche->pParent;
      parentReference = gauche->pParent;
    }
    rang += gauche->size;
    courant = gauche;
  }
  return rang;
}

// ---------------------------------------------------------------------------
// Insertion

namespace {
// The node's first key changed: the separator above it follows, at the first
// ancestor of which the climbed node is not the first child.
void UpdateSeparator(Node* node, uint32_t premiereCle) {
  // If the climb reaches the root through first children only, nothing is rewritten: the smallest
  // key of the tree has no separator.
  for (Node* n = node; n->pParent; n = n->pParent) {
    const int32_t i = n->pParent->ChildIndex(n);
    if (i >= 1) {
      n->pParent->keys()[i - 1] = premiereCle;
      return;
    }
  }
}
}  // namespace

// Expects a child with maxkeys + 1 = 2t keys. A leaf splits into t and t keys, an inner node into
// t and t - 1 with one moved up: for t = 2, four keys give 2 and 2, or 2 and 1. This node's size
// does not change, but it gains a key and may overflow in turn.
void Node::SplitChild(const TreeParams& AParams, int32_t index) {
  Node* c = children[index];
  Node* d = AllocNode(AParams, c->isLeaf());
  d->pParent = this;
  d->pLeft = c;
  d->pRight = c->pRight;
  if (c->pRight) c->pRight->pLeft = d;
  c->pRight = d;

  const int32_t t = AParams.minkeys + 1;
  const uint32_t separateur = c->keys()[t];
  if (c->isLeaf()) {
    // The separator stays in d as its first key.
    d->keysCount = c->keysCount - t;
    std::memcpy(d->keys(), c->keys() + t, sizeof(uint32_t) * static_cast<size_t>(d->keysCount));
    c->keysCount = t;
    c->size = c->keysCount;
    d->size = d->keysCount;
  } else {
    // The separator moves up; d takes the keys after it and the children right of it.
    d->keysCount = c->keysCount - t - 1;
    std::memcpy(d->keys(), c->keys() + t + 1, sizeof(uint32_t) * static_cast<size_t>(d->keysCount));
    int32_t deplace = 0;
    for (int32_t i = 0; i <= d->keysCount; ++i) {
      Node* enfant = c->children[t + 1 + i];
      d->children[i] = enfant;
      enfant->pParent = d;
      deplace += enfant->size;
    }
    c->keysCount = t;
    // Sizes count leaf keys only, so the separator that moves up is not subtracted.
    c->size -= deplace;
    d->size = deplace;
  }
  InsertChild(index + 1, d);
  InsertKey(separateur, index);
}

void InsertAt(const TreeParams& AParams, const LeafNodeRef& ref, Node*& root, uint32_t key) {
  Node* feuille = ref.node;
  // Only the position is checked, not the key's order among its neighbours; placing it correctly
  // is up to whoever built the reference.
  if (!feuille || !feuille->isLeaf() || ref.index < 0 || ref.index > feuille->keysCount) LeverErreurEtendue();
  feuille->InsertKey(key, ref.index);
  // Sizes must include the new key before any split, because `SplitChild` divides the existing
  // counts between the two halves.
  for (Node* n = feuille; n; n = n->pParent) ++n->size;
  if (ref.index == 0 && feuille->pParent) UpdateSeparator(feuille, key);

  for (Node* n = feuille; n && n->keysCount > AParams.maxkeys; n = n->pParent) {
    if (!n->pParent) {
      // The tree grows in height here. The new root has one child and no key until the
      // `SplitChild` below gives it a separator and a second child.
      Node* racine = AllocNode(AParams, false);
      racine->children[0] = n;
      racine->size = n->size;
      n->pParent = racine;
      root = racine;
    }
    n->pParent->SplitChild(AParams, n->pParent->ChildIndex(n));
  }
}

// ---------------------------------------------------------------------------
// Deletion

void Node::MergeChildren(const TreeParams& AParams, int32_t index) {
  // In rebalancing, one child has minkeys - 1 keys and the other minkeys, so the result fits: with
  // t = 3, 1 + 2 = 3 keys in a leaf, or 4 in an inner node with the separator, against a maximum
  // of 5.
  Node* l = children[index];
  Node* r = children[index + 1];
  const uint32_t separateur = keys()[index];
  RemoveChild(index + 1);
  removeKey(index);
  l->pRight = r->pRight;
  if (r->pRight) r->pRight->pLeft = l;

  if (l->isLeaf()) {
    // The parent's separator is simply dropped for leaves, which hold the actual keys.
    std::memcpy(l->keys() + l->keysCount, r->keys(), sizeof(uint32_t) * static_cast<size_t>(r->keysCount));
    l->keysCount += r->keysCount;
    l->size = l->keysCount;
  } else {
    for (int32_t i = 0; i <= r->keysCount; ++i) {
      Node* enfant = r->children[i];
      l->children[l->keysCount + 1 + i] = enfant;
      enfant->pParent = l;
    }
    // Between inner nodes the separator comes down, since it must divide l's former last child
    // from r's first. The count is raised only afterwards, as the copies are placed relative to
    // the old one.
    l->keys()[l->keysCount] = separateur;
    std::memcpy(l->keys() + l->keysCount + 1, r->keys(), sizeof(uint32_t) * static_cast<size_t>(r->keysCount));
    l->keysCount += 1 + r->keysCount;
    l->size += r->size;
  }
  LibererNoeud(AParams, r);  // its children belong to l now
}

namespace {
void EmprunterAGauche(Node* parent, int32_t i, Node* node, Node* gauche) {
  if (node->isLeaf()) {
    const uint32_t cle = gauche->removeKey(gauche->keysCount - 1);
    node->InsertKey(cle, 0);
    parent->keys()[i - 1] = cle;
    --gauche->size;
    ++node->size;
  } else {
    // Inner nodes rotate through the parent: the left sibling's last child moves over, the old
    // separator comes down in front of it, and the sibling's last key goes up.
    Node* enfant = gauche->RemoveChild(gauche->keysCount);
    const uint32_t cle = gauche->removeKey(gauche->keysCount - 1);
    node->InsertChild(0, enfant);
    node->InsertKey(parent->keys()[i - 1], 0);
    parent->keys()[i - 1] = cle;
    gauche->size -= enfant->size;
    node->size += enfant->size;
  }
}

void EmprunterADroite(Node* parent, int32_t i, Node* node, Node* droite) {
  if (node->isLeaf()) {
    const uint32_t cle = droite->removeKey(0);
    node->InsertKey(cle, node->keysCount);
    // The right sibling has lost its first key, so the separator becomes its new first one. It
    // exists because the lender had more than minkeys keys.
    parent->keys()[i] = droite->keys()[0];
    --droite->size;
    ++node->size;
  } else {
    Node* enfant = droite->RemoveChild(0);
    const uint32_t cle = droite->removeKey(0);
    // The child goes in at the end while keysCount still gives the old count; the separator is
    // then appended as the key just before it.
    node->InsertChild(node->keysCount + 1, enfant);
    node->InsertKey(parent->keys()[i], node->keysCount);
    parent->keys()[i] = cle;
    droite->size -= enfant->size;
    node->size += enfant->size;
  }
}

void Rebalance(const TreeParams& AParams, Node* node) {
  for (;;) {
    Node* parent = node->pParent;
    // The root may fall below the minimum, even to no keys.
    if (!parent || node->keysCount >= AParams.minkeys) return;
    const int32_t i = parent->ChildIndex(node);
    Node* gauche = node->LeftSibling();
    Node* droite = node->RightSibling();
    const int32_t nbGauche = gauche ? gauche->keysCount : 0;
    const int32_t nbDroite = droite ? droite->keysCount : 0;
    // Only a sibling above the minimum can lend without falling short itself. A borrow leaves the
    // parent's key count unchanged, so the work ends there.
    if (nbGauche > AParams.minkeys) {
      EmprunterAGauche(parent, i, node, gauche);
      return;
    }
    if (nbDroite > AParams.minkeys) {
      EmprunterADroite(parent, i, node, droite);
      return;
    }
    if (gauche && nbGauche == AParams.minkeys) parent->MergeChildren(AParams, i - 1);
    else if (droite && nbDroite == AParams.minkeys) parent->MergeChildren(AParams, i);
    else return;
    // The merge took a key from the parent, which may now be short as well. After a merge to the
    // left, the old node is already released, so only the parent may be used.
    node = parent;
  }
}
}  // namespace

void DeleteAt(const TreeParams& AParams, const LeafNodeRef& ref) {
  // A reference that was not found or is out of range is ignored without an error.
  if (!ref.found || !ref.IsValid() || !ref.node->isLeaf()) return;
  Node* feuille = ref.node;
  feuille->removeKey(ref.index);
  for (Node* n = feuille; n; n = n->pParent) --n->size;
  if (ref.index == 0 && feuille->pParent) {
    if (feuille->keysCount > 0) {
      UpdateSeparator(feuille, feuille->keys()[0]);
    } else if (feuille->pRight) {
      // The leaf is empty: the smallest key left under the separator is the
      // next leaf's first, whichever way the rebalancing goes (a borrow from the
      // right brings it here, a merge with the right makes it this leaf's
      // first, and a borrow or merge on the left rewrites or drops the separator).
      UpdateSeparator(feuille, feuille->pRight->keys()[0]);
    }
  }
  // Rebalancing may release this leaf or move its keys, so the reference must not be used again
  // after the call.
  Rebalance(AParams, feuille);
}

// An inner root without keys has a single child, which becomes the root; only the old root's block
// is released. A leaf root is kept even when empty, and a null root is accepted.
void ReduireRacine(const TreeParams& AParams, Node*& root) {
  while (root && !root->isLeaf() && root->keysCount == 0) {
    Node* ancienne = root;
    root = ancienne->children[0];
    root->pParent = nullptr;
    AParams.releaseInner(ancienne);
  }
}
