// Hooks of article tables: objects asked before every change of a table
// whether they accept it, told after it, and carried through the table's
// transactions. Indexes are hooks.
//
// The table calls its hooks in the order they were added. A refusal is
// answered, not raised: the table records the refusing hook and its status,
// and callers word the error. When a transaction level of the table
// materialises, each hook's `InitTrans` may answer a backup object; the
// table hands it back to the hook's `Commit` or `Rollback` when the level
// ends, then frees it.
//
// `TIndexXi` is a hook that orders the table's articles: it answers the
// number at a rank, the rank of a number, every number in its order, and
// walks its order with a cursor (`TypePositionParcours`).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "foundation/containers/BTreeNode.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"

class TCustomXi;

// What a hook keeps for a transaction level.
class TSauvegardeHookXi {
 public:
  virtual ~TSauvegardeHookXi();
};

class THookXi : public TObjetInterfacable {
  NV_CLASSE(THookXi, TObjetInterfacable);

 public:
  // The table frees its hooks (Free) when it goes; a hook is not counted.
  explicit THookXi(TCustomXi* table) : TObjetInterfacable(false), FTable(table) {}

  TCustomXi* Table() const { return FTable; }

  virtual bool AccepteAjout(uint32_t numero, const void* contenu);
  virtual void ApresAjout(uint32_t numero);
  virtual bool AccepteModification(uint32_t numero, const void* actuel, const void* nouveau);
  virtual void ApresModification(uint32_t numero);
  virtual bool AccepteSuppression(std::span<const uint32_t> numeros);
  // The articles are still readable.
  virtual void AvantSuppression(std::span<const uint32_t> numeros);
  virtual void ApresSuppression(std::span<const uint32_t> numeros);
  virtual void SurVidage();
  // A rollback puts back the former content of article `numero`, or the
  // article itself after a deletion (before the hooks' own Rollback, while
  // the article may not be at its place yet: its content is given).
  virtual void ApresRestauration(uint32_t numero, const void* contenu);
  virtual std::unique_ptr<TSauvegardeHookXi> InitTrans() = 0;
  virtual void Rollback(TSauvegardeHookXi* sauvegarde) = 0;
  virtual void Commit(TSauvegardeHookXi* sauvegarde) = 0;
  // Changes the content so that this hook would accept it; false when it cannot.
  virtual bool RendreCleUnique(void* contenu);
  // The table, empty and outside any transaction, is about to take in
  // `nombre` articles read from a file (at most: some may be refused): a hook
  // may prepare for them, as long as what it answers and does stays the same.
  // Nothing here.
  virtual void DebutChargement(int32_t nombre);
  // The articles of the reading are in (or the reading broke off): what the
  // hook put off is done now. Nothing here.
  virtual void FinChargement();
  // The class name.
  virtual String ToString() const;

 protected:
  TCustomXi* FTable;
};

// The order of two contents: negative, 0 or positive. `niveau` <= 0 compares
// every key field, a positive level only the first `niveau` fields.
struct TComparateurContenu_ {
  int32_t (*Fonction)(const void* contexte, const void* a, const void* b, int32_t niveau) = nullptr;
  const void* Contexte = nullptr;
  int32_t operator()(const void* a, const void* b, int32_t niveau) const { return Fonction(Contexte, a, b, niveau); }
  explicit operator bool() const { return Fonction != nullptr; }
};

// What an index owns as its key: the field comparer or the comparer a
// caller gave, shown in the index's text. A key may give the index its
// content comparer, which then refers to the key.
//
// A key may also abbreviate a content into 64 bits whose unsigned order
// never contradicts the comparer (a < b for the abbreviations implies a < b
// for the comparer, at every level; equal contents have equal
// abbreviations): the index then compares abbreviations first and reads the
// contents only on a tie, which spares most reads of scattered articles.
class TCleIndex {
 public:
  virtual ~TCleIndex();
  virtual String ToString() const = 0;
  virtual TComparateurContenu_ ComparateurContenu() const { return {}; }
  // False when the key has no abbreviation.
  virtual bool AvecAbreviation() const { return false; }
  virtual uint64_t Abreger(const void* contenu) const;
};

// An abbreviation of a text for an order by UTF-16 code units: its first
// eight code units, one byte each, most significant first; a code unit of
// 255 or more counts as 255 and ends the abbreviation, missing ones count as 0.
uint64_t AbregerTexte(StringView texte);

// Where a walk through an index stands: the rank of the current article, a
// reference into the index's sorted list (when it has one), the list's
// modification counter when the reference was taken, and the article number
// (0 when the walk is over).
struct TypePositionParcours {
  int32_t Position = 0;
  LeafNodeRef Reference;
  int32_t Compteur = -1;
  uint32_t Numero = 0;
};

class TIndexXi : public THookXi {
  NV_CLASSE(TIndexXi, THookXi);

 public:
  TIndexXi(TCustomXi* table, std::unique_ptr<TCleIndex> cle, TComparateurContenu_ comparateur);
  ~TIndexXi() override;

  // An index keeps no backup of its own: its sets journal their changes.
  std::unique_ptr<TSauvegardeHookXi> InitTrans() override { return nullptr; }

  virtual void DebutParcours(TypePositionParcours& p) = 0;
  virtual void SuivantParcours(TypePositionParcours& p) = 0;
  // The number at a rank (from 1); 0 outside 1 .. count.
  virtual uint32_t NumeroDeRang(int32_t rang) = 0;
  // The rank of a number; 0 when the index does not hold it.
  virtual int32_t RangDeNumero(uint32_t numero) = 0;
  virtual std::vector<uint32_t> GetNumeros() = 0;
  virtual int32_t GetNombre() = 0;

  const TComparateurContenu_& Comparateur() const { return FComparateur; }
  TCleIndex* Cle() const { return FCle.get(); }
  // The class name, then a blank and the key's text when there is a key.
  String ToString() const override;

 protected:
  std::unique_ptr<TCleIndex> FCle;
  TComparateurContenu_ FComparateur;
};
