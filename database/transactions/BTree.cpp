/*
 * Changes a counted B-tree of 32-bit values and records how to undo each change. A public change
 * first calls Changement, then lets AJournaliser decide between an undo operation and a whole
 * copy, and only then touches the nodes. Rollback replays the records through the Brut methods,
 * which neither notify nor journal. The set owns the tree at FRoot, and kept trees come from the
 * same two allocators, so set and journal can hand whole trees to each other.
 */
#include "database/transactions/BTree.h"

#include <cstring>

#include "foundation/containers/GenericsCommun.h"
#include "platform/core/Exception.h"

// The tree code counts on zeroed nodes: links that are never set stay null and sizes can be summed
// from 0.
void* TAllocNodes::ZeroAlloc() {
  void* n = AllouerElement();
  std::memset(n, 0, static_cast<size_t>(TailleElement()));
  return n;
}

namespace {
TreeParams ParametresArbre(int32_t degre, NodeComparer comparer) {
  TreeParams p;
  p.FixerDegreMinimal(degre);
  p.comparer = comparer;
  return p;
}
}  // namespace

// The order matters: the parameters give the node sizes the allocators are built with, and the
// four delegates must be bound before AllocNode makes the first, empty leaf.
BTreeSet::BTreeSet(int32_t degre, NodeComparer comparer)
    : FParams(ParametresArbre(degre, comparer)), FAllocInner(FParams.innerSize, 16), FAllocLeaf(FParams.leafSize, 16) {
  FParams.allocInner = TDelegate<void*()>(this, &BTreeSet::AllouerInterne);
  FParams.allocLeaf = TDelegate<void*()>(this, &BTreeSet::AllouerFeuille);
  FParams.releaseInner = TDelegate<void(void*)>(this, &BTreeSet::LibererInterne);
  FParams.releaseLeaf = TDelegate<void(void*)>(this, &BTreeSet::LibererFeuille);
  FRoot = AllocNode(FParams, true);
}

// The journal's release callback works through FParams and the allocators, so the journal has to
// go while they still exist.
BTreeSet::~BTreeSet() {
  // The allocators free every node at once; the journal's kept trees with them.
  FJournal.reset();
}

LeafNodeRef BTreeSet::FindNodeRef(uint32_t ASearchVal) {
  TChercheurCle chercheur(FParams.comparer, ASearchVal);
  return FRoot->FindRef(chercheur.Searcher());
}

bool BTreeSet::Contains(uint32_t AVal) { return FindNodeRef(AVal).found; }

bool BTreeSet::Add(uint32_t AVal) {
  // Values often come in order (numbers of articles as they are added): one
  // above the greatest goes at the end without a search.
  if (FRoot->size > 0 && FParams.comparer(FRoot->GetMax(), AVal) < 0) {
    InsererALaReference(AVal, FRoot->FindLastRefForInsert());
    return true;
  }
  LeafNodeRef ref = FindNodeRef(AVal);
  if (ref.found) return false;
  InsererALaReference(AVal, ref);
  return true;
}

bool BTreeSet::Remove(uint32_t AVal) {
  LeafNodeRef ref = FindNodeRef(AVal);
  if (!ref.found) return false;
  SupprimerALaReference(ref);
  return true;
}

// With 3200 elements the limit is 64 + 100 = 164 operations; the next change copies the tree
// instead. The copy must show the state before that change, so callers ask before modifying. The
// live tree is left alone, which keeps the caller's leaf reference good.
bool BTreeSet::AJournaliser() {
  if (!FJournal || !FJournal->Journalise()) return false;
  if (FJournal->NbOpsNiveau() < 64 + FRoot->size / 32) return true;
  FJournal->AddRestore(FRoot->size, 0, 0, CopierArbre(FRoot));
  return false;
}

Node* BTreeSet::CopierArbre(const Node* source) {
  // Level by level: the copies of one level are linked left to right as the
  // originals are, and each takes its place among its parent's children.
  struct TACopier {
    const Node* original;
    Node* parent;
    int32_t indice;
  };
  Node* racine = nullptr;
  std::vector<TACopier> niveau{{source, nullptr, 0}}, suivant;
  while (!niveau.empty()) {
    Node* gauche = nullptr;
    suivant.clear();
    for (const TACopier& c : niveau) {
      Node* copie = AllocNode(FParams, c.original->isLeaf());
      copie->size = c.original->size;
      copie->keysCount = c.original->keysCount;
      std::memcpy(copie->keys(), c.original->keys(), sizeof(uint32_t) * static_cast<size_t>(c.original->keysCount));
      copie->pParent = c.parent;
      copie->pLeft = gauche;
      if (gauche) gauche->pRight = copie;
      gauche = copie;
      if (c.parent) c.parent->children[c.indice] = copie;
      else racine = copie;
      // A node with 3 keys has 4 children, hence the inclusive bound.
      if (!c.original->isLeaf())
        for (int32_t i = 0; i <= c.original->keysCount; ++i) suivant.push_back({c.original->children[i], copie, i});
    }
    niveau.swap(suivant);
  }
  return racine;
}

void BTreeSet::AjouterEnFin(std::span<const uint32_t> valeurs) {
  if (valeurs.empty()) return;
  // The quick build records nothing, so it is allowed only if nothing needs journalling. That
  // includes a level which already keeps a restore tree, as after Clear.
  if (FRoot->size != 0 || (FJournal && FJournal->Journalise())) {
    // The end is looked up again for each value, because an insertion may split the last leaf.
    for (uint32_t v : valeurs) InsererALaReference(v, FRoot->FindLastRefForInsert());
    return;
  }
  // Built before the old root is touched, so a failure leaves the set as it was.
  Node* racine = ConstruireArbre(valeurs);
  Changement();
  LibererSousArbre(FParams, FRoot);
  FRoot = racine;
}

Node* BTreeSet::ConstruireArbre(std::span<const uint32_t> valeurs) {
  // The nodes of a level share its elements (or its children) evenly: with
  // as few nodes as hold them all, each gets at least half of a full node,
  // the least a node other than the root may hold.
  std::vector<Node*> crees;
  const auto partager = [](size_t nombre, size_t parNoeud) { return (nombre + parNoeud - 1) / parNoeud; };
  // A node placed at the right end of its level, linked to its left neighbour.
  const auto mettreAuBout = [](std::vector<Node*>& rang, Node* n) {
    if (!rang.empty()) {
      n->pLeft = rang.back();
      rang.back()->pRight = n;
    }
    rang.push_back(n);
  };
  const size_t feuilles = partager(valeurs.size(), static_cast<size_t>(FParams.maxkeys));
  // Reserved so that noting a node right after its allocation need not allocate memory, which
  // could throw and lose the node.
  crees.reserve(2 * feuilles + 2);
  try {
    std::vector<Node*> niveau;
    std::vector<uint32_t> minima;  // the smallest value under each node of the level
    niveau.reserve(feuilles);
    minima.reserve(feuilles);
    for (size_t i = 0, debut = 0; i < feuilles; ++i) {
      // With 63 keys a leaf, 130 values need 3 leaves, ending at 43, 86 and 130: 43, 43 and 44
      // values.
      const size_t fin = valeurs.size() * (i + 1) / feuilles;
      Node* f = AllocNode(FParams, true);
      crees.push_back(f);
      f->keysCount = f->size = static_cast<int32_t>(fin - debut);
      std::memcpy(f->keys(), valeurs.data() + debut, sizeof(uint32_t) * (fin - debut));
      mettreAuBout(niveau, f);
      minima.push_back(valeurs[debut]);
      debut = fin;
    }
    while (niveau.size() > 1) {
      // A node has one more child than keys: at 63 keys, 65 leaves need 2 parents, with 32 and 33
      // children.
      const size_t parents = partager(niveau.size(), static_cast<size_t>(FParams.maxkeys) + 1);
      std::vector<Node*> dessus;
      std::vector<uint32_t> minimaDessus;
      dessus.reserve(parents);
      minimaDessus.reserve(parents);
      for (size_t i = 0, debut = 0; i < parents; ++i) {
        const size_t fin = niveau.size() * (i + 1) / parents;
        Node* p = AllocNode(FParams, false);
        crees.push_back(p);
        p->keysCount = static_cast<int32_t>(fin - debut) - 1;
        for (size_t j = debut; j < fin; ++j) {
          Node* enfant = niveau[j];
          p->children[j - debut] = enfant;
          enfant->pParent = p;
          p->size += enfant->size;
          // A separator is the smallest value under the child on its right.
          if (j > debut) p->keys()[j - debut - 1] = minima[j];
        }
        mettreAuBout(dessus, p);
        // Passed up because a separator higher in the tree needs the smallest value of a whole
        // subtree, not the first key of an inner node.
        minimaDessus.push_back(minima[debut]);
        debut = fin;
      }
      niveau.swap(dessus);
      minima.swap(minimaDessus);
    }
    return niveau.front();
  } catch (...) {
    // Released from the flat list, since nodes not yet joined under a parent cannot be reached
    // from any root.
    for (Node* n : crees) {
      if (n->isLeaf()) FParams.releaseLeaf(n);
      else FParams.releaseInner(n);
    }
    throw;
  }
}

void BTreeSet::InsererALaReference(uint32_t AVal, const LeafNodeRef& ref) {
  Changement();
  // The rank is taken before the insertion, while the reference still holds: a value going between
  // ranks 4 and 5 gets rank 5, and its undo deletes rank 5.
  if (AJournaliser()) FJournal->AddOp(opDel, Rang(ref), 0, AVal);
  InsertAt(FParams, ref, FRoot, AVal);
}

void BTreeSet::SupprimerALaReference(const LeafNodeRef& ref) {
  if (!ref.found || !ref.IsValid()) return;
  Changement();
  if (AJournaliser()) FJournal->AddOp(opInsert, Rang(ref), 0, ref.Value());
  DeleteAt(FParams, ref);
  ReduireRacine(FParams, FRoot);
}

void BTreeSet::InsererBrut(int32_t rang, uint32_t AVal) {
  // Rank Count + 1 names no existing element, so the search is told to aim past the last one.
  const bool dernier = rang == FRoot->size + 1;
  InsertAt(FParams, FRoot->FindNThRefForInsert(rang, dernier), FRoot, AVal);
}

void BTreeSet::SupprimerBrut(int32_t rang) {
  DeleteAt(FParams, FRoot->FindNThRef(rang));
  ReduireRacine(FParams, FRoot);
}

void BTreeSet::InsererAuRang(int32_t rang, uint32_t AVal) {
  if (rang < 1 || rang > FRoot->size + 1) LeverErreurEtendue();
  Changement();
  if (AJournaliser()) FJournal->AddOp(opDel, rang, 0, AVal);
  InsererBrut(rang, AVal);
}

uint32_t BTreeSet::SupprimerAuRang(int32_t rang) {
  if (rang < 1 || rang > FRoot->size) LeverErreurEtendue();
  Changement();
  // Read before the deletion, both for the undo record and for the answer.
  const uint32_t valeur = FRoot->FindNThElement(rang);
  if (AJournaliser()) FJournal->AddOp(opInsert, rang, 0, valeur);
  SupprimerBrut(rang);
  return valeur;
}

void BTreeSet::Clear() {
  Changement();
  // In a level the old tree becomes the restore content, unless the level
  // already keeps one.
  if (!(FJournal && FJournal->NbTrans() > 0 && FJournal->AddRestore(FRoot->size, 0, 0, FRoot)))
    LibererSousArbre(FParams, FRoot);
  FRoot = AllocNode(FParams, true);
}

void BTreeSet::LibererArbre(void* proprietaire, TypeOpRollback& op) {
  auto* arbre = static_cast<BTreeSet*>(proprietaire);
  Node* racine = static_cast<Node*>(op.Contenu);
  LibererSousArbre(arbre->FParams, racine);
}

// Recorded ranks are those at the time of each change, so they fit only when operations are undone
// from the newest back. For opRestore the current tree is freed and the kept one becomes the live
// tree.
void BTreeSet::AppliquerOp(TypeOpRollback& op) {
  switch (op.Genre) {
    case opInsert: InsererBrut(op.Position, static_cast<uint32_t>(op.Valeur)); break;
    case opDel: SupprimerBrut(op.Position); break;
    case opRestore:
      LibererSousArbre(FParams, FRoot);
      FRoot = static_cast<Node*>(op.Contenu);
      break;
    case opMove:
    case opSet: break;  // never journalled by a set
  }
}

void BTreeSet::InitTrans() {
  if (!FJournal) FJournal = std::make_unique<TJournalRollback>(&LibererArbre, this);
  FJournal->InitNewTrans();
}

void BTreeSet::Commit() {
  if (!FJournal) throw EInvalidOperation(SAucuneTransactionOuverte);
  // The outermost level has no enclosing one to merge into, so its undo records are simply dropped
  // with the journal.
  if (FJournal->NbTrans() == 1) FJournal.reset();
  else FJournal->Commit();
}

void BTreeSet::Rollback() {
  if (!FJournal) throw EInvalidOperation(SAucuneTransactionOuverte);
  // One notice covers the whole rollback, as the Brut methods give none.
  Changement();
  FJournal->Rollback([this](TypeOpRollback& op) { AppliquerOp(op); });
  if (FJournal->NbTrans() == 0) FJournal.reset();
}
