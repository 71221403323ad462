/*
 * Keeps an array of plain values that can change inside nested transactions and be put back.
 * Insert, Delete, Move and Set first call Journaliser, which records the inverse operation or a
 * copy of the array, then a raw method that touches only the array. Rollback replays the inverses
 * through those raw methods, so undoing is never journalled itself. The live items fill FItems
 * from FDebut to FDebut + FCount - 1, which lets a change shift the front part or the back part.
 * The sorted set at the end finds its positions by binary search and changes through the same
 * Insert and Delete.
 */
#include "database/transactions/CollectionTransactionnelle.h"

#include <cstdlib>
#include <cstring>

#include "foundation/containers/GenericsCommun.h"
#include "platform/core/Exception.h"

template <class T>
TCollection_Transactionnelle<T>::~TCollection_Transactionnelle() {
  FJournal.reset();  // releases the arrays kept by restore operations
  std::free(FItems);
}

template <class T>
uint64_t TCollection_Transactionnelle<T>::VersBits(T v) {
  if constexpr (std::is_pointer_v<T>) return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(v));
  else return v;
}

template <class T>
T TCollection_Transactionnelle<T>::DepuisBits(uint64_t v) {
  if constexpr (std::is_pointer_v<T>) return reinterpret_cast<T>(static_cast<uintptr_t>(v));
  else return static_cast<T>(v);
}

template <class T>
void TCollection_Transactionnelle<T>::LibererContenu(void*, TypeOpRollback& op) {
  // The content is either the copy made by Journaliser or the array given up by Clear; both were
  // allocated with malloc, so free is the matching release.
  std::free(op.Contenu);
}

template <class T>
void TCollection_Transactionnelle<T>::Journaliser(TypeGenreRollback genre, int32_t position, int32_t position2,
                                                  uint64_t valeur) {
  if (!FJournal || !FJournal->Journalise()) return;
  // With a steady 80 items the limit is 64 + 10 = 74: the first 74 changes of a level are
  // journalled singly and the 75th takes the copy.
  if (FJournal->NbOpsNiveau() < 64 + FCount / 8) {
    FJournal->AddOp(genre, position, position2, valeur);
    return;
  }
  // The state before this change, whole: what follows needs no operation.
  T* copie = static_cast<T*>(std::malloc(sizeof(T) * static_cast<size_t>(FCount > 0 ? FCount : 1)));
  // Raised before the caller touches the array, so a failed copy leaves the items unchanged.
  if (!copie) LeverMemoireInsuffisante();
  if (FCount > 0) std::memcpy(copie, FItems + FDebut, sizeof(T) * static_cast<size_t>(FCount));
  // Older operations of the level stay below this one: a rollback puts the copy back first, then
  // undoes them from the newest to the oldest.
  FJournal->AddRestore(FCount, FCount, 0, copie);
}

template <class T>
void TCollection_Transactionnelle<T>::PlaceEnFin() {
  if (FDebut + FCount < FCapacity) return;
  // Plenty of room at the front: move the items down rather than grow.
  if (FDebut > 0 && FDebut >= FCount / 2) {
    // With capacity 20, FDebut 8 and 12 items, 8 >= 6 holds and moving down frees 8 slots at the
    // end. With FDebut 2 and 18 items the array grows to 18 + 9 + 1 = 28 instead. The ranges may
    // overlap, hence memmove.
    std::memmove(FItems, FItems + FDebut, sizeof(T) * static_cast<size_t>(FCount));
    FDebut = 0;
    return;
  }
  int64_t capacite = FItems ? static_cast<int64_t>(FCount) + FCount / 2 + 1 : 20;
  if (capacite <= FCount) capacite = FCount + 1;
  // The ceiling keeps sums such as FDebut + FCount well inside int32_t.
  if (capacite > INT32_MAX / 2) LeverMemoireInsuffisante();
  T* items = static_cast<T*>(std::malloc(sizeof(T) * static_cast<size_t>(capacite)));
  if (!items) LeverMemoireInsuffisante();
  if (FCount > 0) std::memcpy(items, FItems + FDebut, sizeof(T) * static_cast<size_t>(FCount));
  std::free(FItems);
  FItems = items;
  FDebut = 0;
  FCapacity = static_cast<int32_t>(capacite);
}

template <class T>
void TCollection_Transactionnelle<T>::Reserver(int32_t nombre) {
  if (nombre <= 0) return;
  const int64_t capacite = static_cast<int64_t>(FCount) + nombre;
  // Free slots before FDebut do not count as room here. With 10 items, FDebut 4 and capacity 16,
  // asking for 5 more reallocates, since 15 > 12.
  if (capacite <= FCapacity - FDebut) return;
  if (capacite > INT32_MAX / 2) LeverMemoireInsuffisante();
  T* items = static_cast<T*>(std::malloc(sizeof(T) * static_cast<size_t>(capacite)));
  if (!items) LeverMemoireInsuffisante();
  if (FCount > 0) std::memcpy(items, FItems + FDebut, sizeof(T) * static_cast<size_t>(FCount));
  std::free(FItems);
  FItems = items;
  FDebut = 0;
  FCapacity = static_cast<int32_t>(capacite);
}

template <class T>
void TCollection_Transactionnelle<T>::InsererBrut(int32_t pos, T valeur) {
  // The front path needs a free slot before the first item. With 5 items, positions 0 to 2 take it
  // when FDebut > 0; the others go through PlaceEnFin.
  if (FDebut > 0 && pos < FCount / 2 + 1) {
    // Shift the items before `pos` down by one.
    --FDebut;
    T* e = Elements();
    std::memmove(e, e + 1, sizeof(T) * static_cast<size_t>(pos));
    e[pos] = valeur;
  } else {
    PlaceEnFin();
    T* e = Elements();
    std::memmove(e + pos + 1, e + pos, sizeof(T) * static_cast<size_t>(FCount - pos));
    e[pos] = valeur;
  }
  ++FCount;
}

template <class T>
T TCollection_Transactionnelle<T>::SupprimerBrut(int32_t pos) {
  T* e = Elements();
  const T valeur = e[pos];
  if (pos < FCount / 2) {
    std::memmove(e + 1, e, sizeof(T) * static_cast<size_t>(pos));
    ++FDebut;
  } else {
    std::memmove(e + pos, e + pos + 1, sizeof(T) * static_cast<size_t>(FCount - pos - 1));
  }
  --FCount;
  // An emptied array gets its whole capacity back for insertions at the end.
  if (FCount == 0) FDebut = 0;
  return valeur;
}

template <class T>
void TCollection_Transactionnelle<T>::DeplacerBrut(int32_t de, int32_t vers) {
  if (de == vers) return;
  T* e = Elements();
  const T valeur = e[de];
  // `vers` is the final position, counted once the item is out: moving 0 to 2 in a, b, c, d gives
  // b, c, a, d.
  if (de < vers) std::memmove(e + de, e + de + 1, sizeof(T) * static_cast<size_t>(vers - de));
  else std::memmove(e + vers + 1, e + vers, sizeof(T) * static_cast<size_t>(de - vers));
  e[vers] = valeur;
}

template <class T>
void TCollection_Transactionnelle<T>::Insert(int32_t pos, T valeur) {
  // Journalled before the insertion, because past the threshold Journaliser copies the array as it
  // stands.
  Journaliser(opDel, pos, 0, VersBits(valeur));
  InsererBrut(pos, valeur);
}

template <class T>
T TCollection_Transactionnelle<T>::Delete(int32_t pos) {
  Journaliser(opInsert, pos, 0, VersBits((*this)[pos]));
  return SupprimerBrut(pos);
}

template <class T>
void TCollection_Transactionnelle<T>::Move(int32_t de, int32_t vers) {
  if (de == vers) return;
  // The positions are swapped: the undo takes the item at `vers` back to `de`.
  Journaliser(opMove, vers, de, 0);
  DeplacerBrut(de, vers);
}

template <class T>
T TCollection_Transactionnelle<T>::Set(int32_t pos, T valeur) {
  T* e = Elements();
  const T ancienne = e[pos];
  Journaliser(opSet, pos, 0, VersBits(ancienne));
  Elements()[pos] = valeur;
  return ancienne;
}

template <class T>
void TCollection_Transactionnelle<T>::Clear() {
  if (FJournal && FJournal->NbTrans() > 0) {
    // The whole array becomes the level's restore content (or, when the level
    // already keeps one, goes); the collection starts from nothing.
    if (!FJournal->AddRestore(FCount, FCapacity, static_cast<uint64_t>(FDebut), FItems)) std::free(FItems);
    // The array now belongs to the journal or has been freed, so the collection must drop its
    // pointer; the next insertion allocates afresh.
    FItems = nullptr;
    FCapacity = 0;
  }
  FCount = 0;
  FDebut = 0;
}

template <class T>
void TCollection_Transactionnelle<T>::AppliquerOp(TypeOpRollback& op) {
  switch (op.Genre) {
    case opInsert: InsererBrut(op.Position, DepuisBits(op.Valeur)); break;
    case opDel: SupprimerBrut(op.Position); break;
    case opMove: DeplacerBrut(op.Position, op.Position2); break;
    case opSet: Elements()[op.Position] = DepuisBits(op.Valeur); break;
    case opRestore:
      // The restore operation hands its array over: the current one is freed first, and the
      // journal then clears its own pointer so that the content is not freed twice.
      std::free(FItems);
      FItems = static_cast<T*>(op.Contenu);
      FCount = op.Position;
      FCapacity = op.Position2;
      FDebut = static_cast<int32_t>(op.Valeur);
      break;
  }
}

template <class T>
void TCollection_Transactionnelle<T>::InitTrans() {
  if (!FJournal) FJournal = std::make_unique<TJournalRollback>(&LibererContenu, this);
  FJournal->InitNewTrans();
}

template <class T>
void TCollection_Transactionnelle<T>::Commit() {
  if (!FJournal) throw EInvalidOperation(SAucuneTransactionOuverte);
  // Destroying the journal ends the outermost level, since its destructor releases the contents
  // still kept.
  if (FJournal->NbTrans() == 1) FJournal.reset();
  else FJournal->Commit();
}

template <class T>
void TCollection_Transactionnelle<T>::Rollback() {
  if (!FJournal) throw EInvalidOperation(SAucuneTransactionOuverte);
  // The operations are applied raw: undoing journals nothing.
  FJournal->Rollback([this](TypeOpRollback& op) { AppliquerOp(op); });
  if (FJournal->NbTrans() == 0) FJournal.reset();
}

template class TCollection_Transactionnelle<uint32_t>;
template class TCollection_Transactionnelle<void*>;

// ---------------------------------------------------------------------------
// TEnsemble_Transactionnel

bool TEnsemble_Transactionnel::Chercher(uint32_t valeur, int32_t& pos) const {
  // Finds the first position whose value is not below `valeur`, which requires ascending order. In
  // 3, 7, 9, searching 8 gives position 2 and false, while 7 gives position 1 and true. An empty
  // set gives 0 and false.
  int32_t bas = 0, haut = Count();
  // Values arrive mostly in ascending order: the end is checked first.
  if (haut > 0 && (*this)[haut - 1] < valeur) {
    pos = haut;
    return false;
  }
  while (bas < haut) {
    const int32_t milieu = bas + (haut - bas) / 2;
    if ((*this)[milieu] < valeur) bas = milieu + 1;
    else haut = milieu;
  }
  pos = bas;
  return bas < Count() && (*this)[bas] == valeur;
}

bool TEnsemble_Transactionnel::Add(uint32_t valeur) {
  int32_t pos;
  if (Chercher(valeur, pos)) return false;
  Insert(pos, valeur);
  return true;
}

bool TEnsemble_Transactionnel::Remove(uint32_t valeur) {
  if (Count() == 0) return false;
  int32_t pos;
  if (!Chercher(valeur, pos)) return false;
  Delete(pos);
  return true;
}

int32_t TEnsemble_Transactionnel::NombreInferieurs(uint32_t valeur) const {
  int32_t pos;
  Chercher(valeur, pos);
  // The insertion position equals the number of smaller elements, whether or not the value is
  // present.
  return pos;
}
