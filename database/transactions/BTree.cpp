#include "database/transactions/BTree.h"

#include <cstring>

#include "foundation/containers/GenericsCommun.h"
#include "platform/core/Exception.h"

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

BTreeSet::BTreeSet(int32_t degre, NodeComparer comparer)
    : FParams(ParametresArbre(degre, comparer)), FAllocInner(FParams.innerSize, 16), FAllocLeaf(FParams.leafSize, 16) {
  FParams.allocInner = TDelegate<void*()>(this, &BTreeSet::AllouerInterne);
  FParams.allocLeaf = TDelegate<void*()>(this, &BTreeSet::AllouerFeuille);
  FParams.releaseInner = TDelegate<void(void*)>(this, &BTreeSet::LibererInterne);
  FParams.releaseLeaf = TDelegate<void(void*)>(this, &BTreeSet::LibererFeuille);
  FRoot = AllocNode(FParams, true);
}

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
      if (!c.original->isLeaf())
        for (int32_t i = 0; i <= c.original->keysCount; ++i) suivant.push_back({c.original->children[i], copie, i});
    }
    niveau.swap(suivant);
  }
  return racine;
}

void BTreeSet::InsererALaReference(uint32_t AVal, const LeafNodeRef& ref) {
  Changement();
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
  if (FJournal->NbTrans() == 1) FJournal.reset();
  else FJournal->Commit();
}

void BTreeSet::Rollback() {
  if (!FJournal) throw EInvalidOperation(SAucuneTransactionOuverte);
  Changement();
  FJournal->Rollback([this](TypeOpRollback& op) { AppliquerOp(op); });
  if (FJournal->NbTrans() == 0) FJournal.reset();
}
