// Sort fields and calculated fields: values derived from the articles and
// stored in them, so that lists can sort and filter on plain fields.
//
// A sort field is an Int32 field receiving each article's rank (from 1) in
// the order of a comparer of contents, or in a tree order over a parent
// field (each article right after its ancestors, siblings by the comparer).
// A calculated field is a Boolean field recomputed from each article by a
// calculation, parents first when there is a parent field. The owner calls
// `MettreAJour` when the values may be stale; the objects write through the
// table's `Modifier`, so hooks, indexes and transactions see ordinary
// changes. A sort field writes nothing while the stored ranks already follow
// the order; a calculated field writes only the articles whose value changes.
//
// Parent fields hold the number of the parent article in the same table (0
// for none; an article that is its own parent is a root). A parent number
// that designates no live article ends the chain there. A longer cycle of
// parents is refused with EExceptionCycleParente before anything is written.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "database/articles/CustomXi.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Exception.h"
#include "platform/core/Interface.h"
#include "serialisation/types/ComparateurChamps.h"

class TInfoChamp;

NV_RESOURCESTRING(SCycleParente, u"Erreur : cycle dans la parenté des articles");

// With the library option "debug", the table's class name and a blank come first.
class EExceptionCycleParente : public Exception {
 public:
  explicit EExceptionCycleParente(const TCustomXi* table);
  NV_EXCEPTION_METHODS(EExceptionCycleParente)
};

struct IChampTri : IInterface {
  NV_IID("{3C5E0B2A-8F1D-4E6B-9A27-5D4C1B7E2F90}", IInterface);
  virtual void MettreAJour() = 0;
};

struct IMajChampBool : IInterface {
  NV_IID("{B81F4D63-2C9A-47E5-8D10-6A3F5E9C0B27}", IInterface);
  virtual void MettreAJour() = 0;
};

// The order of two contents: negative, 0 or positive.
using TComparaisonContenus = std::function<int32_t(const void* a, const void* b)>;
// The value of a calculated field for an article.
using TCalculChamp = std::function<bool(uint32_t numero, const void* contenu)>;

class TChampTri : public TAvecInterfaces<TObjetInterfacable, IChampTri> {
  NV_CLASSE(TChampTri, TObjetInterfacable);

 public:
  // `champRang`: an Int32 field of the content.
  static RefPtr<IChampTri> Creer(TCustomXi* table, const TInfoChamp* champRang, TComparaisonContenus comparateur);
  TChampTri(TCustomXi* table, const TInfoChamp* champRang, TComparaisonContenus comparateur);

  void MettreAJour() override;

  // ---- Following the changes. An owner that tells of every change of the
  // table's articles (and of its comparison) calls `SuivreChangements` once:
  // from then on an update, once the ranks are dense, re-places only the
  // articles it was told of, each found by binary search in the order last
  // computed, and writes only the ranks of the rows between an article's two
  // places. Without it every update compares all the articles.
  void SuivreChangements();
  // An article added, changed or deleted.
  void NoterChangement(uint32_t numero);
  void NoterChangements(std::span<const uint32_t> numeros);
  // The comparison changed, or the articles did in a way no list of numbers
  // tells (a rollback, an emptying): the next update compares them all.
  void ToutRevoir();

  // ---- Keys declared as fields. The order becomes the field comparer's
  // (then the number) in place of the comparer given at creation, and a
  // whole sort compares plain copies of the keys (integers as such, texts
  // and other values by their field's own comparer), read once from the
  // articles. An empty comparer goes back to the comparer given at creation.
  // The comparison changes: the next update compares every article.
  void DefinirCles(TComparateurChamps cles);
  bool AvecCles() const { return FAvecCles; }

  // An article of a whole sort: its content, number and rank as read.
  struct TEntreeTri {
    const void* Contenu;
    uint32_t Numero;
    int32_t Rang;
  };
  // Puts the entries in the order of the declared keys, then by number,
  // comparing plain copies of the keys (see DefinirCles).
  static void TrierParCles(std::vector<TEntreeTri>& entrees, const TComparateurChamps& cles);

 protected:
  // The order the ranks follow.
  virtual int32_t Comparer(const void* a, const void* b);
  // After an update.
  virtual void Terminer() {}

  TCustomXi* FTable;
  const TInfoChamp* FChampRang;
  TComparaisonContenus FComparateur;
  std::vector<uint32_t> FOrdre;  // the order last computed

 private:
  // Kept between updates: a table of a million rows would otherwise take
  // its 16 MB afresh at each update, page after page.
  std::vector<TEntreeTri> FEntrees;

  // Every article compared, ranks written, the order and positions kept.
  void ToutTrier();
  // The articles told of re-placed; false when the whole sort must run.
  bool ReplacerChanges(std::vector<uint32_t>& changes);
  void ReplacerUn(uint32_t numero);
  void ReplacerPlusieurs(std::vector<uint32_t>& changes);
  // Writes the rank of `numero` when its field holds another.
  void EcrireRang(uint32_t numero, int32_t rang, void* tampon);
  // Whether a sort field may follow changes (the tree order may not: one
  // parent's change moves its descendants).
  virtual bool Incremental() const { return true; }
  int32_t& Position(uint32_t numero) { return FPositions[numero - FDecalagePositions]; }

  TComparateurChamps FCles;
  bool FAvecCles = false;
  bool FSuivi = false;
  bool FToutRevoir = true;
  bool FEcriture = false;  // the rank being written is not a change
  uint32_t FNumeroEcrit = 0;
  std::vector<uint32_t> FChanges;
  // The place of each article in FOrdre by number (-1 for none).
  std::vector<int32_t> FPositions;
  uint32_t FDecalagePositions = 0;
};

class TChampTriAvecParente : public TChampTri {
  NV_CLASSE(TChampTriAvecParente, TChampTri);

 public:
  // `champParent`: a Cardinal field of the content.
  static RefPtr<IChampTri> Creer(TCustomXi* table, const TInfoChamp* champRang, const TInfoChamp* champParent,
                                 TComparaisonContenus comparateur);
  TChampTriAvecParente(TCustomXi* table, const TInfoChamp* champRang, const TInfoChamp* champParent,
                       TComparaisonContenus comparateur);

 protected:
  // The tree order: ancestors first, siblings by the caller's comparer, then by number.
  int32_t Comparer(const void* a, const void* b) override;
  void Terminer() override;
  bool Incremental() const override { return false; }

 private:
  uint32_t Parent(uint32_t numero) const;
  // The number, then its parent, the parent's parent... ending at 0 excluded,
  // at an article that is its own parent, or at a parent that is not live.
  void Chaine(uint32_t numero, std::vector<uint32_t>& chaine) const;

  const TInfoChamp* FChampParent;
  std::vector<uint32_t> FChaineA, FChaineB;
};

class TCalculChampBool : public TAvecInterfaces<TObjetInterfacable, IMajChampBool> {
  NV_CLASSE(TCalculChampBool, TObjetInterfacable);

 public:
  // `champBool`: a Boolean field of the content.
  static RefPtr<IMajChampBool> Creer(TCustomXi* table, const TInfoChamp* champBool, TCalculChamp calcul);
  TCalculChampBool(TCustomXi* table, const TInfoChamp* champBool, TCalculChamp calcul);
  ~TCalculChampBool() override;

  void MettreAJour() override;
  // Gives the temporary content back (after each update).
  void LibererTampon();

 protected:
  // Recomputes one article; writes it when its value changes.
  void Recalculer(uint32_t numero);

  TCustomXi* FTable;
  const TInfoChamp* FChampBool;
  TCalculChamp FCalcul;
  void* FTampon = nullptr;  // allocated on first need
};

class TCalculChampBoolAvecParente : public TCalculChampBool {
  NV_CLASSE(TCalculChampBoolAvecParente, TCalculChampBool);

 public:
  static RefPtr<IMajChampBool> Creer(TCustomXi* table, const TInfoChamp* champBool, const TInfoChamp* champParent,
                                     TCalculChamp calcul);
  TCalculChampBoolAvecParente(TCustomXi* table, const TInfoChamp* champBool, const TInfoChamp* champParent,
                              TCalculChamp calcul);

  // Parents before their children.
  void MettreAJour() override;

 private:
  const TInfoChamp* FChampParent;
};
