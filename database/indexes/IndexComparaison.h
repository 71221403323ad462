// Comparison indexes of article tables: the article numbers ordered by a
// comparison of their contents.
//
// A `TIndexComparaison_` is a hook of its table. Each article has a mode,
// given by the index's mode procedure: not indexed, unique (its key may not
// equal the key of another unique article) or non-unique. The sorted list
// (an ordered set of degree 32) holds the indexed articles ordered by
// content, then mode (unique first), then number. A unique article is placed
// when it is added or changed, and a duplicate is refused (`AccepteAjout`,
// `AccepteModification` answer false: the table records the index as the
// refusing hook). Non-unique articles wait in a pending set until someone
// reads the index: placing k of them costs one sort and k insertions,
// appended without search once past the end. Every read places the pending
// set first. Both sets follow the table's transactions through their own
// journals; the index keeps no backup of its own.
//
// Many non-unique articles changing their keys between two reads (a whole
// column of ranks written again) would each be searched and taken out of the
// list: past a share of the index the list is left as it is ("stale") and the
// changes cost nothing until the next read, which sorts the indexed articles
// again starting from the list's former order (long runs: a merge in close
// to linear time) and rewrites only the stretch between the common
// beginning and the common end. A transaction level never opens on a stale
// list, so that a rollback finds the list of its start.
//
// A table being loaded (TCustomXi::DebutChargement: an empty table taking
// the articles of a file) spares a unique index whose key is one integer
// field (an ident index) the list's upkeep while the keys come in ascending
// order, as a file written in that order gives them: such an article cannot
// be a duplicate, and its number is only noted. The list is built once, in
// one pass, when the loading ends, or before anything else uses it (a read,
// another change, a transaction level, a key out of order); from then on
// every article is placed and every duplicate refused as ever. A non-unique
// index without filter is left stale for the loading: it builds its list at
// its first read, as it would have placed its pending articles.
//
// With the library option "xi.verifindexes" the order is verified after the
// changes that could break it; a fault raises a plain exception ("Erreur de
// tri !" ...).
//
// The mode procedures: the two constants (`TAuxDeclIndex`), or a Boolean
// field of the content (`TFiltreChampBool`, made by `ProcModeIndexSurChamp`):
// articles whose field is True are indexed, the others are not ("!" before
// the field name: those whose field is False).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "database/articles/CustomXi.h"
#include "database/articles/HookXi.h"
#include "database/transactions/BTree.h"
#include "platform/core/Delegate.h"
#include "platform/core/TypeInfo.h"
#include "serialisation/types/ComparateurChamps.h"

NV_RESOURCESTRING(SErreurTri, u"Erreur de tri !");
NV_RESOURCESTRING(SErreurTriModeIndexation, u"Erreur de tri (mode indexation) !");
NV_RESOURCESTRING(SErreurTriDoublon, u"Erreur de tri (doublon) !");
NV_RESOURCESTRING(SErreurTriNumeros, u"Erreur de tri (numéros articles sur tri non unique)");
NV_RESOURCESTRING(SErreurIndexSansComparateur, u"Erreur lors de la création de l'index : pas de comparateur");

NV_ENUM(TypeModeIndexation, modeNonIndexe, modeUnique, modeNonUnique);

// The mode of an article from its content.
using TProcModeIndex_ = TDelegate<TypeModeIndexation(const void* contenu)>;

// The two constant mode procedures.
class TAuxDeclIndex : public TClasseNonInstanciable {
 public:
  static TypeModeIndexation DeclIndexUnique(const void* contenu);
  static TypeModeIndexation DeclIndexNonUnique(const void* contenu);
};
// DeclIndexUnique or DeclIndexNonUnique.
TProcModeIndex_ ProcModeIndex(bool unique);

// The mode of an article from a Boolean field of its content.
class TFiltreChampBool {
 public:
  TFiltreChampBool(const TInfoChamp* AChampBool, TypeModeIndexation AValFalse, TypeModeIndexation AValTrue);
  TypeModeIndexation Filtrer(const void* AContenu) const;
  TProcModeIndex_ Procedure() const { return TProcModeIndex_(this, &TFiltreChampBool::Filtrer); }

  int32_t FOffset;
  TypeModeIndexation FVals[2];  // for False, for True
};

// The mode procedure for a Boolean field of the table's content (with its
// filter object, which the index will own), or, without a name, the
// constant procedure. Raises EExceptionErreurCreationIndex for an unknown
// field.
TProcModeIndex_ ProcModeIndexSurChamp(TCustomXi& table, const String& nomChamp, bool unique,
                                      std::unique_ptr<TFiltreChampBool>& filtre);

// The value of a basic integer comparer's field (Cardinal, Integer, Int64,
// Word, SmallInt, Byte, ShortInt, Boolean, Char) as an unsigned number of
// the same order; null for the other comparers.
using TAbreviationValeur = uint64_t (*)(const void* valeur);
TAbreviationValeur AbreviationDuComparateur(const IComparateurNonType* comparateur);

// The key of an index built from a field comparer. When its first field is
// an integer (Cardinal, Integer, Int64, Word, SmallInt, Byte, ShortInt,
// Boolean, Char) compared by the basic comparer, its value is the
// abbreviation.
class TCleChamps : public TCleIndex {
 public:
  explicit TCleChamps(TComparateurChamps comparateur);
  String ToString() const override { return FComparateur.ToString(); }
  const TComparateurChamps& Comparateur() const { return FComparateur; }
  TComparateurContenu_ ComparateurContenu() const override;
  bool AvecAbreviation() const override { return FAbreviation != nullptr; }
  uint64_t Abreger(const void* contenu) const override;
  // One integer field, whose abbreviation is then the whole key: equal
  // abbreviations, equal keys.
  bool AbreviationExacte() const { return FAbreviation && FComparateur.Comparateurs().size() == 1; }
  // The abbreviation is the Cardinal field at `offset` itself.
  bool AbreviationEstCardinal(int32_t offset) const;

 private:
  TComparateurChamps FComparateur;
  uint64_t (*FAbreviation)(const void* valeur) = nullptr;
  int32_t FOffsetAbrege = 0;
  bool FInverse = false;
};

class TIndexComparaison_ : public TIndexXi {
  NV_CLASSE(TIndexComparaison_, TIndexXi);

 public:
  // The sorted list, counting its changes so that references kept into it
  // can be checked.
  class TListeTrieeParNumeros : public BTreeSet {
   public:
    using BTreeSet::BTreeSet;
    int32_t Compteur() const { return FCompteur; }

   protected:
    void Changement() override { ++FCompteur; }

   private:
    int32_t FCompteur = 0;
  };

  // On a field comparer. Registers itself as a hook of `table` and takes in
  // its articles.
  TIndexComparaison_(TCustomXi* table, TComparateurChamps comparateur, TProcModeIndex_ procMode,
                     std::unique_ptr<TFiltreChampBool> filtre = nullptr);
  // On key fields with a content comparer and the key object that owns what
  // the comparer needs.
  TIndexComparaison_(TCustomXi* table, std::vector<TInfoChamp*> champs, TComparateurContenu_ comparateur,
                     std::unique_ptr<TCleIndex> cle, TProcModeIndex_ procMode,
                     std::unique_ptr<TFiltreChampBool> filtre = nullptr);
  ~TIndexComparaison_() override;

  // ---- Hook
  bool AccepteAjout(uint32_t numero, const void* contenu) override;
  void ApresAjout(uint32_t numero) override;
  bool AccepteModification(uint32_t numero, const void* actuel, const void* nouveau) override;
  void ApresModification(uint32_t numero) override;
  // A large batch (at least 64 articles and a sixteenth of the index) is
  // taken out by building the list again from the articles that stay.
  void AvantSuppression(std::span<const uint32_t> numeros) override;
  void SurVidage() override;
  void ApresRestauration(uint32_t numero, const void* contenu) override;
  // Both sets open a level; nothing is answered.
  std::unique_ptr<TSauvegardeHookXi> InitTrans() override;
  void Rollback(TSauvegardeHookXi* sauvegarde) override;
  void Commit(TSauvegardeHookXi* sauvegarde) override;
  // Inserts "_dupl" in the first string key field (before its last ".", or
  // at its end) until no article has the key, at most 5 times.
  bool RendreCleUnique(void* contenu) override;
  // See the top of this file.
  void DebutChargement(int32_t nombre) override;
  void FinChargement() override;
  // The list is not built yet: the articles loaded so far wait in key order.
  bool EnChargement() const { return FEnChargement; }

  // ---- Index
  void DebutParcours(TypePositionParcours& p) override;
  void SuivantParcours(TypePositionParcours& p) override;
  uint32_t NumeroDeRang(int32_t rang) override;
  int32_t RangDeNumero(uint32_t numero) override;
  std::vector<uint32_t> GetNumeros() override;
  int32_t GetNombre() override;

  // ---- Searches by value (a content compared on its first `niveau` key
  // fields, every one when `niveau` <= 0)

  // The reference of the first article in index order that compares equal.
  bool ChercherPremier(const void* valeur, int32_t niveau, LeafNodeRef& ref);
  // Its number, or 0.
  uint32_t Chercher(const void* valeur, int32_t niveau = 0);
  int32_t CompterOccurrences(const void* valeur, int32_t niveau = 0);
  std::vector<uint32_t> GetNumeros(const void* valeur, int32_t niveau = 0);
  std::vector<TArticleXi_*> GetArticles(const void* valeur, int32_t niveau = 0);
  // The given numbers that designate live indexed articles, in index order;
  // with `sansDoublons` a number equal to the one before it is dropped.
  std::vector<uint32_t> TrierNumeros(std::span<const uint32_t> numeros, bool sansDoublons);

  // The mode procedure is one of the two constants.
  bool EstSansFiltre() const { return FSansFiltre; }
  bool EstUnique() const;
  const std::vector<TInfoChamp*>& Champs() const { return FChamps; }
  TypeModeIndexation Mode(const void* contenu) const { return FProcMode(contenu); }
  // Compares two indexed articles in the list's order (content, mode, number).
  int32_t ComparerNumeros(uint32_t a, uint32_t b) const;
  // Raises at the first pair of neighbours out of order.
  void VerifierTri();
  // The sorted list's modification counter.
  int32_t CompteurListe() const { return FListe.Compteur(); }
  // The pending set, for those who must know whether it is empty.
  int32_t NombreEnAttente() const { return FEnAttente.Count(); }
  // The abbreviation of every article is its Cardinal field at `offset`
  // itself, kept by position for every live article (see AbregeDeNumero).
  bool AbregeEstCardinal(int32_t offset) const;
  // The abbreviation kept for a live article, up to date once the table's
  // change is over (the index notes it among the hooks that hear of it).
  uint64_t AbregeDeNumero(uint32_t numero) const { return Abrege(numero); }

 protected:
  // Places the pending articles in the sorted list.
  void PlacerEnAttente();

 private:
  enum TypeRetrait : uint8_t { rtAucun, rtListe, rtAttente };
  struct TRecherche;

  void Remplir();
  // The stale list built again from the articles (see above).
  void Reconstruire();
  void RetirerEnMasse(std::span<const uint32_t> numeros);
  // The leaf reference where the sought article is or would be (as the
  // nodes' own search answers it).
  LeafNodeRef Trouver(const TRecherche& r);
  const void* Contenu(uint32_t numero) const { return FTable->ContenuNumero(numero); }
  // The abbreviation of an article, kept by position.
  uint64_t Abrege(uint32_t numero) const { return FAbreges[numero - FTable->Decalage() - 1]; }
  void NoterAbrege(uint32_t numero) { NoterAbrege(numero, Contenu(numero)); }
  void NoterAbrege(uint32_t numero, const void* contenu);
  // The reference of an article of the list by its (still readable) content.
  LeafNodeRef TrouverDansListe(uint32_t numero, const void* contenu, TypeModeIndexation mode);
  // Its rank found by walking the list, 0 when absent.
  int32_t RangParParcours(uint32_t numero) const;
  void InsererParRecherche(uint32_t numero);
  void VerifierSiDemande();
  // The list built from the articles loaded; nothing outside a loading.
  void TerminerChargement() {
    if (FEnChargement) ConstruireCharges();
  }
  void ConstruireCharges();

  std::vector<TInfoChamp*> FChamps;
  TProcModeIndex_ FProcMode;
  bool FSansFiltre;
  std::unique_ptr<TFiltreChampBool> FFiltre;
  bool FAvecAbreges = false;
  // Abbreviations that are the whole key (TCleChamps::AbreviationExacte).
  bool FAbregesExacts = false;
  std::vector<uint64_t> FAbreges;  // by position; up to date for every live article
  TListeTrieeParNumeros FListe;
  BTreeSet FEnAttente;

  // Working state between the paired calls of a change.
  TypeModeIndexation FModeNouveau = modeNonIndexe;
  LeafNodeRef FRefInsertion;
  uint32_t FNumeroInsertion = 0;
  int32_t FCompteurInsertion = -1;
  uint32_t FNumeroPlan = 0;
  bool FPlanVide = true;
  TypeRetrait FRetrait = rtAucun;
  int32_t FRangAncien = 0;
  int32_t FRangInsertion = 0;
  int32_t FCompteurPlan = -1;
  bool FEtaitHorsListe = false;
  // The list is stale; the plan of the change under way was made on it.
  bool FPerime = false;
  bool FPlanPerime = false;
  // Loading: the numbers of the articles taken in, their keys ascending, and
  // the number AccepteAjout let in last (its ApresAjout notes it).
  bool FEnChargement = false;
  std::vector<uint32_t> FCharges;
  uint32_t FNumeroCharge = 0;

  // Cache of rank queries.
  uint32_t FCacheNumero = 0;
  LeafNodeRef FCacheRef;
  int32_t FCacheRang = 0;
  int32_t FCacheCompteur = -1;
};

// The indexes made for references between tables: non-unique, without filter.
class TIndexComparaisonInterne_ : public TIndexComparaison_ {
  NV_CLASSE(TIndexComparaisonInterne_, TIndexComparaison_);

 public:
  TIndexComparaisonInterne_(TCustomXi* table, TComparateurChamps comparateur)
      : TIndexComparaison_(table, std::move(comparateur), ProcModeIndex(false)) {}
  // "IndexReferencement : " before the index's text.
  String ToString() const override;
};

// A filter of numbers for TrierNumerosXi: keeps the number with that content.
using TFiltreNumeroXi = TDelegate<bool(uint32_t numero, const void* contenu)>;

// The live numbers kept by the filter (all without one), sorted stably by the
// comparer of two contents, ties by number ascending; with `sansDoublons`
// repeats are dropped.
std::vector<uint32_t> TrierNumerosXi(TCustomXi& table, std::span<const uint32_t> numeros, TFiltreNumeroXi filtre,
                                     const TComparateurContenu_& comparateur, bool sansDoublons);
// Among the table's hooks that are comparison indexes without filter, one
// whose first key fields are exactly `champs` in any order: the first unique
// one found, else the first; nothing when none.
TIndexComparaison_* ChercherIndexCouvrant(TCustomXi& table, std::span<TInfoChamp* const> champs);
// A new internal index (non-unique, without filter) on a field comparer.
TIndexComparaisonInterne_* CreerIndexInterne(TCustomXi& table, TComparateurChamps comparateur);
