// The in-memory article table: fixed-size records, the articles, each
// reachable by a Cardinal number that stays the same for its whole life.
//
// Numbers. An article sits at a position (1, 2, 3 ...) of the article list;
// its number is the position plus the table's offset (0, unless the library
// option "xi.decalagenumeros" gives each table its own offset, so that a
// number of one table is never a number of another). 0 and every number at
// or below the offset designate nothing. The extent is the number of live
// articles plus the free positions; new articles take the smallest free
// position, else extent + 1, so numbers are reused smallest first.
//
// Changes. `Ajouter`, `Modifier` and `SupprimerNumeros` ask each hook first
// (in the order they were added), tell them afterwards, and leave a status
// (`DernierStatut`: 1 added, 0 changed or deleted, -2 addition refused, -3
// deletion of a number that designates no article, -4 change of such a
// number, -5 change refused, -6 deletion refused) and the refusing hook for callers to word their
// errors. A refused change changes nothing. A deletion batch that names a
// number twice deletes it once.
//
// Transactions nest and cost nothing until the first change: `InitTrans`
// only counts; the first change after it materialises one level, which
// takes a snapshot of the table's state (`TEtatXi`: what a derived table
// declares is added to it), opens a level in the article list, in the free
// positions and in each hook, and from then on keeps one saved copy of each
// article's former content, the articles created and those deleted. Levels
// still pending at that moment share the snapshot. `Commit` merges the
// innermost level into the enclosing one, `Rollback` undoes it. Destroying
// a table rolls back every open level first.
//
// Tables are created with `NewObject` or `New` (count 0, not freed at zero:
// their holder frees them) and used by one thread at a time; nothing locks.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "database/articles/ArticleXi.h"
#include "database/articles/HookXi.h"
#include "database/transactions/CollectionTransactionnelle.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Exception.h"
#include "platform/core/ResString.h"

class TAllocateurParBloc;
class TAllocateurRawObjects;
class TCustomXi;
class TInfoChamp;
class TInfosChamps;
struct ISerialisateurParametre;

// The article references by position (index = position - 1); empty entries
// are free positions, or lie beyond the extent.
class TListeArticlesXi : public TCollection_Transactionnelle<void*> {
 public:
  TArticleXi_* Article(int32_t index) const { return static_cast<TArticleXi_*>((*this)[index]); }
};

NV_RESOURCESTRING(SArticleInexistant, u"Article inexistant");

// A number that must designate an article does not.
class EExceptionArticleInexistant : public Exception {
 public:
  // With the library option "debug" and a table, the table's class name and
  // a blank come before "Article inexistant".
  EExceptionArticleInexistant(const TCustomXi* table, uint32_t numero);
  const TCustomXi* Table() const { return FTable; }
  uint32_t Numero() const { return FNumero; }
  NV_EXCEPTION_METHODS(EExceptionArticleInexistant)

 private:
  const TCustomXi* FTable;
  uint32_t FNumero;
};

// One materialised transaction level.
class TInfosTransaction;

// The state of a table saved when a level materialises and put back by a
// rollback: the enclosing level, the levels still pending, the count of
// articles, and each hook's backup. A derived table that must restore more
// derives this class (see `TCustomXi::NouvelEtat`).
class TEtatXi {
 public:
  TEtatXi();
  TEtatXi(const TEtatXi&) = delete;
  TEtatXi& operator=(const TEtatXi&) = delete;
  virtual ~TEtatXi();

  std::unique_ptr<TInfosTransaction> FInfosTransaction;
  int32_t FNbTransEnAttente = 0;
  int32_t FNombre = 0;
  struct TypeHookSauve {
    THookXi* Hook;
    std::unique_ptr<TSauvegardeHookXi> Sauvegarde;
  };
  std::vector<TypeHookSauve> FHooks;
};

class TInfosTransaction {
 public:
  TInfosTransaction(std::unique_ptr<TEtatXi> sauvegarde, int32_t marqueBase);
  ~TInfosTransaction();

  std::unique_ptr<TEtatXi> FSauvegarde;
  // 4 for the outermost materialised level, the enclosing level's + 4 otherwise.
  int32_t FMarqueBase;
  std::vector<TArticleXi_*> FAnciens;    // saved copies of former contents
  std::vector<TArticleXi_*> FCrees;      // articles created in the level
  std::vector<TArticleXi_*> FSupprimes;  // articles deleted that existed before it
};

class TIndexCreation_;

// The live numbers of a table in position order.
class TEnumerableNumerosXi {
 public:
  class TIterateurNumerosXi {
   public:
    TIterateurNumerosXi(const TCustomXi* table, int32_t position);
    uint32_t operator*() const;
    TIterateurNumerosXi& operator++();
    bool operator!=(const TIterateurNumerosXi& autre) const { return FPosition != autre.FPosition; }

   private:
    void Avancer();
    const TCustomXi* FTable;
    int32_t FPosition;  // 1-based; beyond the extent at the end
  };
  explicit TEnumerableNumerosXi(const TCustomXi* table) : FTable(table) {}
  TIterateurNumerosXi begin() const;
  TIterateurNumerosXi end() const;

 private:
  const TCustomXi* FTable;
};

class TCustomXi : public TObjetInterfacable {
  NV_CLASSE(TCustomXi, TObjetInterfacable);

 public:
  explicit TCustomXi(const TypeDescriptionArticle& description);
  ~TCustomXi() override;

  // ---- Virtual operations

  // Puts the table's state back from a snapshot (its enclosing level is taken over).
  virtual void AffecterEtat(TEtatXi& etat);
  // Ends the innermost level keeping its changes; EInvalidOperation without one.
  virtual void Commit();
  // Ends the innermost level undoing its changes; EInvalidOperation without one.
  virtual void Rollback();
  // The new article's number; 0 when a hook refuses it.
  virtual uint32_t Ajouter(const void* contenu);
  // As Ajouter, the content moved into the table rather than copied (its
  // strings and arrays change hands): `contenu` is then left empty or as it
  // was, valid either way. For a record about to be dropped: one just read
  // from a file, a row built for the call.
  uint32_t AjouterEnDeplacant(void* contenu);
  // As Ajouter for a content filled in place, neither copied nor moved: an
  // article taken (its content as NouvelArticle makes it), filled through
  // ContenuArticle, then added by AjouterArticlePrepare (which gives it back
  // when a hook refuses it: 0) or given back by AbandonnerArticlePrepare.
  TArticleXi_* PreparerArticle() { return NouvelArticle(); }
  uint32_t AjouterArticlePrepare(TArticleXi_* article);
  void AbandonnerArticlePrepare(TArticleXi_* article) { LibererArticleAlloue(article); }
  virtual bool Modifier(uint32_t numero, const void* contenu);
  // Fills a content with the table's defaults for a new or read article; nothing here.
  virtual void InitialiserContenu(void* contenu);
  // Checks the first fields (at most `limite` when 0 < limite < count) with
  // each descriptor's value check; false at the first failure.
  virtual bool VerifierChamps(const void* contenu, std::span<TInfoChamp* const> champs, int32_t limite);
  // Deletes a batch; false, deleting nothing, when a number designates no
  // live article or a hook refuses the batch.
  virtual bool SupprimerNumeros(std::span<const uint32_t> numeros);
  // Asked by screens and services, never by the table itself.
  virtual bool ModificationAutorisee(uint32_t numero);
  virtual bool SuppressionAutorisee(uint32_t numero);
  virtual bool CreationAutorisee();
  // Opens a level (only counts); answers the table.
  virtual TCustomXi* InitTrans();
  // A reading of `nombre` articles at most (a count from a file: only a
  // hint) into the table begins: when the table is empty and outside any
  // transaction, room is made for them and its hooks are told
  // (THookXi::DebutChargement), else nothing is done. Additions go on as
  // ever; `FinChargement` ends it.
  void DebutChargement(int32_t nombre);
  // The reading is over, or broke off; nothing when none began.
  void FinChargement();
  bool EnChargement() const { return FEnChargement; }
  // Deletes every article.
  virtual void Vider();

  // ---- Reading (never changes the table, never materialises a level)

  // Copies the content into `tampon` and answers true; for a missing number
  // copies the empty content and answers false.
  bool Lire(uint32_t numero, void* tampon) const;
  // Missing number: mode 0 answers nothing, 1 raises EExceptionArticleInexistant,
  // 2 and 3 answer the default article (empty content, number 0).
  TArticleXi_* GetArticle(uint32_t numero, int32_t mode) const;
  bool Existe(uint32_t numero) const {
    if (numero <= FDecalage) return false;
    const uint32_t position = numero - FDecalage;
    if (position > static_cast<uint32_t>(FNombre + FNumerosLibres->Count())) return false;
    return FArticles->Article(static_cast<int32_t>(position) - 1) != nullptr;
  }
  int32_t GetNombre() const { return FNombre; }
  // The live numbers in position order.
  std::vector<uint32_t> GetNumeros() const;
  // The given numbers that designate live articles, in their order, repeats kept.
  std::vector<uint32_t> FiltrerNumerosExistants(std::span<const uint32_t> numeros) const;
  TEnumerableNumerosXi Numeros() const { return TEnumerableNumerosXi(this); }
  bool Supprimer(uint32_t numero);
  // The number the next `Ajouter` would give.
  uint32_t ProchainNumero() const;
  // The hooks that would refuse the content under `ProchainNumero`.
  std::vector<THookXi*> HooksRefusantAjout(const void* contenu);

  // Appends a hook, which the table then owns.
  void AjouterHook(THookXi* hook);
  // Removes a hook (its last occurrence), which is then its caller's.
  void RetirerHook(THookXi* hook);
  const std::vector<THookXi*>& Hooks() const { return FHooks; }
  // Between the change of an article (addition, change, restoration by a
  // rollback) and the end of what the hooks hear of it: what a hook keeps of
  // the articles may not be up to date yet.
  bool EnChangement() const { return FChangementsEnCours > 0; }
  // A hook was taken off the table at some time.
  bool HookRetire() const { return FHookRetire; }

  // The field descriptors of the content, built on first use.
  TInfosChamps* GetInfosChamps();
  TInfosChamps& InfosChamps() { return *GetInfosChamps(); }
  // The parameter serialiser of the content type, built on first use.
  RefPtr<ISerialisateurParametre> SerialiseurContenu();

  // A level is pending or materialised.
  bool EnTransaction() const { return FNbTransEnAttente > 0 || FInfosTransaction != nullptr; }
  int32_t NbTransEnAttente() const { return FNbTransEnAttente; }
  // Materialised levels.
  int32_t NbNiveauxMaterialises() const;
  // Saved copies of former contents alive, and articles allocated (the live
  // ones, those kept by open levels, and the default article).
  int32_t NombreCopiesSauvees() const;
  int32_t NombreArticlesAlloues() const;

  // A content-sized buffer holding an empty content (zero-filled either way:
  // contents with managed fields must start from a valid record).
  void* AllouerArticleTemporaire(bool zero = true);
  // Gives a buffer back (ending its content); nothing given is ignored.
  void LibererArticleTemporaire(void* tampon, bool finaliser = true);
  void CopierContenu(const void* source, void* cible) const { FDescription.Copier(source, cible); }
  void FinaliserArticle(void* contenu) const { FDescription.Finaliser(contenu); }

  void* ContenuArticle(TArticleXi_* article) const {
    return reinterpret_cast<unsigned char*>(article) + FDescription.PositionContenu;
  }
  // The content of a live number, unchecked.
  void* ContenuNumero(uint32_t numero) const {
    return ContenuArticle(FArticles->Article(static_cast<int32_t>(numero - FDecalage) - 1));
  }
  // The content of a number, or nothing when it designates no live article.
  void* ContenuSiExiste(uint32_t numero) const { return Existe(numero) ? ContenuNumero(numero) : nullptr; }
  // The number of the article holding a content.
  uint32_t NumeroDeContenu(const void* contenu) const;
  // The article at a position (1-based), or nothing.
  TArticleXi_* ArticleEnPosition(int32_t position) const;

  uint32_t Decalage() const { return FDecalage; }
  // Live articles plus free positions.
  int32_t Etendue() const;
  const TEnsemble_Transactionnel& NumerosLibres() const { return *FNumerosLibres; }
  THookXi* HookRefusant() const { return FHookRefusant; }
  int32_t DernierStatut() const { return FDernierStatut; }
  TIndexCreation_* IndexCreation() const { return FIndexCreation; }
  const TypeDescriptionArticle& Description() const { return FDescription; }
  // The class name of the table, as messages print it.
  String NomClasse() const;

 protected:
  // A new, empty snapshot object of the table's class; a derived table
  // with a state of its own answers its own class.
  virtual std::unique_ptr<TEtatXi> NouvelEtat() const;
  // Fills a snapshot; a derived table calls its parent's first.
  virtual void SauverEtat(TEtatXi& etat) const;
  // Rolls back every open level while the derived tables still exist.
  void AvantDestruction() override;

 private:
  friend class TIndexCreation_;
  friend class TEnumerableNumerosXi::TIterateurNumerosXi;

  // Materialises one pending level before a change.
  void AvantModification();
  void MaterialiserTransaction();
  void RollbackTout();
  TArticleXi_* NouvelArticle();
  void LibererArticleAlloue(TArticleXi_* article);
  uint32_t AjouterContenu(void* contenu, bool deplacer);
  void PlacerArticle(uint32_t numero, void* contenu, bool deplacer);
  // The new article under its number (and in the open transaction).
  void InscrireArticle(uint32_t numero, TArticleXi_* article);
  void SauverEtModifier(TArticleXi_* article, const void* contenu);
  // Frees an article or keeps it for the level, as seen from level `niveau`.
  void LibererArticle(TArticleXi_* article, TInfosTransaction* niveau);
  // False, deleting nothing, when a hook refuses the batch.
  bool SupprimerNumerosValides(std::span<const uint32_t> numeros);
  void Valider(TInfosTransaction& niveau, TInfosTransaction* englobant);
  void Annuler(TInfosTransaction& niveau);
  static void AjouterCree(TInfosTransaction& niveau, TArticleXi_* article);
  static void RetirerCree(TInfosTransaction& niveau, TArticleXi_* article);

  const TypeDescriptionArticle& FDescription;
  uint32_t FDecalage;
  std::unique_ptr<TInfosTransaction> FInfosTransaction;
  std::unique_ptr<TAllocateurRawObjects> FAllocBackups;
  std::unique_ptr<TAllocateurRawObjects> FAllocArticles;
  std::unique_ptr<TAllocateurParBloc> FAllocTmp;
  int32_t FNombre = 0;
  std::vector<THookXi*> FHooks;
  std::unique_ptr<TListeArticlesXi> FArticles;
  std::unique_ptr<TEnsemble_Transactionnel> FNumerosLibres;
  TArticleXi_* FArticleDefaut = nullptr;
  std::unique_ptr<TInfosChamps> FInfosChamps;
  RefPtr<ISerialisateurParametre> FSerialiseurContenu;
  TIndexCreation_* FIndexCreation = nullptr;
  THookXi* FHookRefusant = nullptr;
  int32_t FNbTransEnAttente = 0;
  int32_t FDernierStatut = 0;
  int32_t FChangementsEnCours = 0;
  bool FHookRetire = false;
  bool FEnChargement = false;
};

// The number of articles of a table; 0 for no table.
inline int32_t NombreArticles(const TCustomXi* table) { return table ? table->GetNombre() : 0; }

// Starts every following table's offset from the beginning again, as at the
// start of the process.
void ReinitialiserDecalagesXi();

// The live articles in number order, computed from the free positions without
// storing anything. It belongs to its table and is not one of its hooks.
class TIndexCreation_ : public TIndexXi {
  NV_CLASSE(TIndexCreation_, TIndexXi);

 public:
  explicit TIndexCreation_(TCustomXi* table) : TIndexXi(table, nullptr, {}) {}

  void Rollback(TSauvegardeHookXi*) override {}
  void Commit(TSauvegardeHookXi*) override {}
  // Position 1, the number of rank 1, counter -1.
  void DebutParcours(TypePositionParcours& p) override;
  void SuivantParcours(TypePositionParcours& p) override;
  uint32_t NumeroDeRang(int32_t rang) override;
  int32_t RangDeNumero(uint32_t numero) override;
  std::vector<uint32_t> GetNumeros() override;
  int32_t GetNombre() override;
};
