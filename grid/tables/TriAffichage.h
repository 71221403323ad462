// The display order of a display table: its articles sorted, kept in an
// order-statistic structure (TOrdreStatistique) rather than written as
// ranks into the articles.
//
// A whole sort writes a permutation into the structure: no article is
// modified, no index rebuilt. Between updates the structure follows the
// table through its hook: an added article goes last until the next update,
// a deleted one leaves, a changed one keeps its place (its visibility
// follows at once) and is re-placed at the next update by binary search,
// without touching the others; past a share of the table one whole sort
// costs less. A rollback, a restoration or a fault half-way makes it read
// the table's articles again and sort them all.
//
// The rows are the articles whose visible field is True (every article
// without one). The rank of an article in the whole order (`RangTri`) is
// answered from the structure: the rank field is not written.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "database/indexes/ChampsCalcules.h"
#include "grid/core/InterfaceurListe.h"
#include "grid/tables/OrdreStatistique.h"
#include "serialisation/types/ComparateurChamps.h"

// Sorts articles of the table, given by number, in the comparer's order
// then by number (a typed table's own whole sort, see DefinirTriNumeros);
// false when it cannot for these articles (left as they were): the
// comparer then sorts them.
using TTriNumeros = std::function<bool(std::span<uint32_t> ANumeros)>;

class TTriAffichage : public TAvecInterfaces<TObjetInterfacable, IChampTri>, public IOrdreLignes {
  NV_CLASSE(TTriAffichage, TObjetInterfacable);

 public:
  // `AChampVisible`: a Boolean field, or nil.
  TTriAffichage(TCustomXi* ATable, const TInfoChamp* AChampVisible, TComparaisonContenus AComparateur);

  // Re-places the articles that changed, or sorts all.
  void MettreAJour() override;

  // ---- Heard from the table (THookXiSuiviTri)
  void NoterAjout(uint32_t ANumero);
  void NoterModification(uint32_t ANumero);
  void NoterSuppressions(std::span<const uint32_t> ANumeros);
  void NoterVidage();
  // The articles changed in a way no list of numbers tells (a rollback, a
  // restoration): they are read again at the next question.
  void Desynchroniser();
  // The comparison changed: the next update compares every article.
  void ToutRevoir();

  // The flat order by these fields ("!" before a name: descending), then by
  // number, in place of the comparer; an empty comparer goes back to it.
  void DefinirCles(TComparateurChamps ACles);
  bool AvecCles() const { return FAvecCles; }
  // The whole sort by the comparer goes through `ATri` (the same order, read
  // faster by a table that knows its record type); empty: the comparer.
  void DefinirTriNumeros(TTriNumeros ATri) { FTriNumeros = std::move(ATri); }
  // The order becomes that of an Int32 rank field written by another sort
  // (the tree order), ties by number.
  void SuivreRangs(const TInfoChamp* AChampRang);

  // The article's place in the whole order (1 .. articles); 0 when absent.
  int32_t RangTri(uint32_t ANumero);
  const TOrdreStatistique& Ordre() {
    Synchroniser();
    return FOrdre;
  }

  // ---- IOrdreLignes: the visible articles
  int32_t GetNombre() override;
  uint32_t NumeroDeRang(int32_t ARang) override;
  int32_t RangDeNumero(uint32_t ANumero) override;
  std::vector<uint32_t> GetNumeros() override;

 private:
  bool Visible(uint32_t ANumero) const;
  void Noter(uint32_t ANumero);
  int32_t Comparer(const void* a, const void* b) const;
  // True when `a` comes before `b` (ties by number).
  bool Avant(uint32_t a, uint32_t b) const;
  void Synchroniser();
  void ToutTrier();
  // False when the whole sort must run.
  bool Replacer(std::vector<uint32_t>& AChanges);
  // The whole sort by at most two integer keys packed into one 64-bit
  // value; false (nothing done) when the keys do not allow it.
  bool TrierParClesEntieres();

  TCustomXi* FTable;
  const TInfoChamp* FChampVisible;
  TComparaisonContenus FComparateur;
  TComparateurChamps FCles;
  bool FAvecCles = false;
  TOrdreStatistique FOrdre;
  std::vector<uint32_t> FChanges;
  bool FToutRevoir = true;
  bool FDesynchronise = true;
  // Kept between whole sorts: a million entries are not taken afresh each time.
  std::vector<TChampTri::TEntreeTri> FEntrees;
  TTriNumeros FTriNumeros;
  std::vector<uint32_t> FNumeros;
  struct TCleNumero {
    uint64_t Cle;
    uint32_t Numero;
  };
  struct TDeuxCles {
    uint64_t Cles[2];
    uint32_t Numero;
  };
  std::vector<TCleNumero> FClesNumeros;
  std::vector<TDeuxCles> FDeuxCles;
};

// The tree order of a display table: the tree's sort field writes its ranks,
// then the display order follows them. While no article has a parent (each
// a root: no parent, itself, or one that is not live), the tree order is the
// flat one (siblings by the comparer, then by number): the flat order sorts
// then, following the changes as it does, and no rank is written.
class TTriAffichageArbre : public TAvecInterfaces<TObjetInterfacable, IChampTri> {
  NV_CLASSE(TTriAffichageArbre, TObjetInterfacable);

 public:
  // `AChampParent`: the table's Cardinal parent field.
  TTriAffichageArbre(RefPtr<IChampTri> AArbre, TTriAffichage* AAffichage, TCustomXi* ATable,
                     const TInfoChamp* AChampRang, const TInfoChamp* AChampParent)
      : TAvecInterfaces(true),
        FArbre(std::move(AArbre)),
        FAffichage(AAffichage),
        FTable(ATable),
        FChampRang(AChampRang),
        FChampParent(AChampParent) {}
  void MettreAJour() override;
  // Whether the last update wrote the ranks into the rank field (else the
  // flat order holds them).
  bool RangsEcrits() const { return FRangsEcrits; }

 private:
  bool SansParent() const;

  RefPtr<IChampTri> FArbre;
  TTriAffichage* FAffichage;  // the table's flat order, which outlives this
  TCustomXi* FTable;
  const TInfoChamp* FChampRang;
  const TInfoChamp* FChampParent;
  bool FRangsEcrits = false;
};
