// Transactional collections: array lists that follow nested transactions
// through an undo journal (JournalRollback.h).
//
// `TCollection_Transactionnelle<T>` holds values of a plain type (Cardinal
// numbers, or references) in one array. Outside transactions a change costs
// nothing more than the array's own work; inside, each change journals the
// operation that undoes it, and a `Clear` keeps the whole array as the
// level's restore content (constant time) instead of journalling each item.
// `InitTrans` opens a level (creating the journal on first use), `Commit`
// merges the innermost level into the enclosing one, `Rollback` undoes it;
// closing the outermost level frees the journal.
//
// A level that has journalled many operations (more than 64 + count / 8)
// keeps a copy of the whole array instead, once, and journals nothing more:
// copying is cheaper than journalling and undoing each of many changes.
//
// The array has room at both ends: taking the first item or inserting before
// it costs no shift, and a change in the first half shifts the items before
// it rather than those after. The first allocation holds 20 items; the
// capacity then grows to count + count / 2 + 1.
//
// Positions given to the operations must lie within bounds (0 .. Count - 1,
// 0 .. Count for an insertion): the collections do not check them. `Commit`
// and `Rollback` without an open level raise EInvalidOperation.
//
// The two instances are `TCollection_Transactionnelle<uint32_t>` (with the
// sorted set `TEnsemble_Transactionnel`) and `TCollection_Transactionnelle<void*>`,
// behind the article list of the tables.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "database/transactions/JournalRollback.h"

template <class T>
class TCollection_Transactionnelle {
  static_assert(std::is_same_v<T, uint32_t> || std::is_same_v<T, void*>, "Cardinals or references");

 public:
  TCollection_Transactionnelle() = default;
  TCollection_Transactionnelle(const TCollection_Transactionnelle&) = delete;
  TCollection_Transactionnelle& operator=(const TCollection_Transactionnelle&) = delete;
  virtual ~TCollection_Transactionnelle();

  int32_t Count() const { return FCount; }
  int32_t Capacity() const { return FCapacity; }
  const T& operator[](int32_t pos) const { return FItems[FDebut + pos]; }

  // Inserts before `pos` (0 .. Count).
  void Insert(int32_t pos, T valeur);
  void Add(T valeur) { Insert(FCount, valeur); }
  // Removes and answers the item at `pos`.
  T Delete(int32_t pos);
  // Takes the item at `de` out and puts it at `vers`.
  void Move(int32_t de, int32_t vers);
  // Replaces the item at `pos` and answers the old one.
  T Set(int32_t pos, T valeur);
  // Empties the collection (see above for a level).
  void Clear();
  // Room for `nombre` more items after the last one, made at once rather than
  // by growths (each a copy); changes no item, so nothing is journalled.
  void Reserver(int32_t nombre);

  void InitTrans();
  void Commit();
  void Rollback();
  // Open levels.
  int32_t NbTrans() const { return FJournal ? FJournal->NbTrans() : 0; }
  const TJournalRollback* Journal() const { return FJournal.get(); }

 protected:
  // The changes themselves, journalling nothing.
  void InsererBrut(int32_t pos, T valeur);
  T SupprimerBrut(int32_t pos);
  void DeplacerBrut(int32_t de, int32_t vers);
  // Applies one undo operation.
  void AppliquerOp(TypeOpRollback& op);

 private:
  static uint64_t VersBits(T v);
  static T DepuisBits(uint64_t v);
  static void LibererContenu(void* proprietaire, TypeOpRollback& op);
  // Journals the undo operation, or, past the threshold, keeps a copy of the array.
  void Journaliser(TypeGenreRollback genre, int32_t position, int32_t position2, uint64_t valeur);
  // Makes room for one more item after the last one.
  void PlaceEnFin();
  T* Elements() { return FItems + FDebut; }

  T* FItems = nullptr;
  int32_t FDebut = 0;  // index of the first item in the array
  int32_t FCount = 0;
  int32_t FCapacity = 0;
  std::unique_ptr<TJournalRollback> FJournal;  // only while a level is open
};

extern template class TCollection_Transactionnelle<uint32_t>;
extern template class TCollection_Transactionnelle<void*>;

using TCollection_Transactionnelle_Cardinal = TCollection_Transactionnelle<uint32_t>;

// Cardinals kept sorted ascending, without repeats.
class TEnsemble_Transactionnel : public TCollection_Transactionnelle_Cardinal {
 public:
  // The N-th element, from 0.
  uint32_t GetVal(int32_t n) const { return (*this)[n]; }
  // Whether the value is present; `pos` is its position, or where it would go.
  bool Chercher(uint32_t valeur, int32_t& pos) const;
  // Inserts in order; false, journalling nothing, when already present.
  bool Add(uint32_t valeur);
  // Deletes the value; answers whether it was present.
  bool Remove(uint32_t valeur);
  // How many elements are below `valeur`.
  int32_t NombreInferieurs(uint32_t valeur) const;
};
