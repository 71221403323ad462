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
#include <vector>

#include "database/articles/CustomXi.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Exception.h"
#include "platform/core/Interface.h"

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
  struct TEntreeTri {
    const void* Contenu;
    uint32_t Numero;
    int32_t Rang;
  };
  // Kept between updates: a table of a million rows would otherwise take
  // its 16 MB afresh at each update, page after page.
  std::vector<TEntreeTri> FEntrees;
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
