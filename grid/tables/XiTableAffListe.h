// The display table: an in-memory article table whose articles are the rows
// of a list.
//
// Besides the articles it holds what the grid needs to show them: the
// interfaceur through which the grid reads it, a hook that tells the grid of
// every change, the record fields that play the display roles (parent,
// expandable, expanded, visible, sort rank), the calculated field that fills
// the visibility of every article, and the display order (TTriAffichage):
// the articles sorted in an order-statistic structure, the visible ones its
// rows. Display row r (from 1) is the r-th visible article of the order. The
// flat order keeps the ranks itself (`RangTri`) and writes no article; the
// tree order writes its ranks into the rank field and the rows follow them,
// unless no article has a parent (the flat order is the tree's then).
//
// The grid hears of a change once the table's indexes and the display order
// have taken it in: a deleted article is no longer listed, an added one is
// (last until the next sort), when the grid asks for its rows.
//
// The order and visibilities follow only when they are recomputed
// (`ActualiserAffichage`, the expand operations, or the owner's own calls).
// Field names that match nothing leave their role undeclared; operations that
// need an absent role answer False, 0 or nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "database/indexes/ChampsCalcules.h"
#include "database/indexes/IndexComparaison.h"
#include "database/indexes/Xi.h"
#include "grid/core/InterfaceurListe.h"
#include "grid/tables/TriAffichage.h"
#include "grid/tables/TriEnPlace.h"

class TXiTableAffListe_;

// Tells the table's interfaceur of every addition, replacement, deletion and
// emptying; accepts every change and keeps nothing for transactions. What it
// hears waits until the table's change is over (`Notifier`).
class THookXiModification : public THookXi {
  NV_CLASSE(THookXiModification, THookXi);

 public:
  THookXiModification(TCustomXi* ATable, RefPtr<IInterfaceurListe> AInterfaceur)
      : THookXi(ATable), FInterfaceur(std::move(AInterfaceur)) {}

  void ApresAjout(uint32_t numero) override;
  void ApresModification(uint32_t numero) override;
  void ApresSuppression(std::span<const uint32_t> numeros) override;
  void SurVidage() override;
  std::unique_ptr<TSauvegardeHookXi> InitTrans() override { return nullptr; }
  void Rollback(TSauvegardeHookXi*) override {}
  void Commit(TSauvegardeHookXi*) override {}

  // Hands what was heard to the interfaceur's change notification, in order.
  void Notifier();
  void OublierInterfaceur() {
    FInterfaceur = nullptr;
    FEnAttente.clear();
    FNumeros.clear();
  }

 private:
  // Only what a bound grid will hear is kept.
  bool Ecoute() const;
  void Noter(TypeGenreModificationXi genre, std::span<const uint32_t> numeros);

  struct TypeNotification {
    TypeGenreModificationXi Genre;
    uint32_t Debut, Nombre;  // in FNumeros
  };
  RefPtr<IInterfaceurListe> FInterfaceur;
  std::vector<TypeNotification> FEnAttente;
  std::vector<uint32_t> FNumeros;
};

// Tells the display table's order of every change of the articles: it
// follows additions, deletions and visibilities at once, and an update
// re-places only the articles that changed (see TTriAffichage); a rollback
// or a restoration makes it read the table again.
class THookXiSuiviTri : public THookXi {
  NV_CLASSE(THookXiSuiviTri, THookXi);

 public:
  THookXiSuiviTri(TCustomXi* ATable, TTriAffichage* ATri) : THookXi(ATable), FTri(ATri) {}

  void ApresAjout(uint32_t numero) override { FTri->NoterAjout(numero); }
  void ApresModification(uint32_t numero) override { FTri->NoterModification(numero); }
  void ApresSuppression(std::span<const uint32_t> numeros) override { FTri->NoterSuppressions(numeros); }
  void SurVidage() override { FTri->NoterVidage(); }
  void ApresRestauration(uint32_t, const void*) override { FTri->Desynchroniser(); }
  std::unique_ptr<TSauvegardeHookXi> InitTrans() override { return nullptr; }
  void Rollback(TSauvegardeHookXi*) override { FTri->Desynchroniser(); }
  void Commit(TSauvegardeHookXi*) override {}

 private:
  TTriAffichage* FTri;  // owned by the table
};

class TXiTableAffListe_ : public TCustomXi {
  NV_CLASSE(TXiTableAffListe_, TCustomXi);

 public:
  explicit TXiTableAffListe_(const TypeDescriptionArticle& ADescription);
  ~TXiTableAffListe_() override;

  // ---- Changes: the engine's, then the grid is told
  uint32_t Ajouter(const void* contenu) override;
  // As Ajouter, the content moved into the table (TCustomXi::AjouterEnDeplacant).
  uint32_t AjouterEnDeplacant(void* contenu);
  // As Ajouter, the content filled in place (TCustomXi::AjouterArticlePrepare).
  uint32_t AjouterArticlePrepare(TArticleXi_* article);
  bool Modifier(uint32_t numero, const void* contenu) override;
  bool SupprimerNumeros(std::span<const uint32_t> numeros) override;
  void Vider() override;

  // ---- Virtual operations
  virtual void SurColonnesAffichees(std::span<const String> ANomsColonnes);
  // Visible when the record-level filter accepts it and, in hierarchical
  // mode, its parent is both expanded and visible.
  virtual bool CalculerVisibilite(uint32_t ANumero);
  virtual bool CalculerVisibiliteArticle(uint32_t ANumero, const void* AArticle) = 0;
  virtual int32_t ComparerPourTri(const void* AArticle1, const void* AArticle2) = 0;
  virtual bool EstDeployable(uint32_t ANumero, const void* AArticle);
  // A whole sort of the flat order by `ComparerPourTri` (then by number),
  // faster than one through the comparer alone; none: the comparer alone.
  virtual TTriNumeros TriNumerosTypes() { return {}; }
  // Called after an expand or collapse.
  virtual void SurDeploiementArticle(uint32_t ANumero, const void* AArticle, bool ADeployer);
  virtual bool GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos);
  virtual bool DeployerArticle(uint32_t ANumero, bool ADeployer, bool& ASelectionImposee,
                               std::vector<uint32_t>& ALignesASelectionner);
  virtual bool ToutDeployer(bool ADeployer, bool& ASelectionImposee, std::vector<uint32_t>& ALignesASelectionner);
  virtual std::vector<uint32_t> GetListeFils(uint32_t ANumeroPere, bool AFilsDirects, bool ATrier);
  virtual bool AFils(uint32_t ANumero);
  virtual uint32_t GetNumeroParent(uint32_t ANumeroArticle);
  virtual bool GetArborescent();
  // Sets the mode, recomputes the visibilities, then the ranks.
  virtual void ActualiserAffichage(bool AArborescent);
  virtual bool EstToutDeploye();
  virtual std::vector<uint32_t> GetSelectionApresDeploiement(bool& ASelectionImposee);

  // ---- Display
  // Declares the display fields by name and builds the display index.
  void DefinirChampsAffichage(const String& AChampParente, const String& AChampDeployable,
                              const String& AChampDeploiement, const String& AChampValeurTri,
                              const String& AChampVisibilite);
  IInterfaceurListe* Interfaceur() const { return FInterfaceur.get(); }
  RefPtr<IInterfaceurListe> GetInterfaceur() const { return FInterfaceur; }
  // The display order: the rows, visible articles in sort order.
  IOrdreLignes* GetOrdreCourant() const { return FInterfaceur ? FInterfaceur->GetOrdreCourant() : nullptr; }
  void SetOrdreCourant(TIndexComparaison_* AOrdre) { FInterfaceur->SetOrdreCourant(AOrdre); }
  // The article's sort rank (1 .. articles, hidden ones included) as of the
  // last update: answered by the order for an Int32 rank field in the flat
  // order, or in the tree order while no article has a parent (the field is
  // not written), read from the field otherwise (the tree order writes it);
  // 0 for a missing article or without rank field.
  int32_t RangTri(uint32_t ANumero);
  int32_t NombreLignes() const;
  // 0 without index or outside 1 .. NombreLignes.
  uint32_t NumeroALaLigne(int32_t ALigne) const;
  // 0 without index or when the article is not displayed.
  int32_t LigneDuNumero(uint32_t ANumero) const;
  // Direction of sort key 1 or 2.
  int32_t GetSensTri(int32_t ACle) const;
  // The owner changed the comparison (`ComparerPourTri`'s keys or
  // directions): the next update compares every article. Without it an
  // update re-places only the articles that changed. The interfaceur's
  // `ComparaisonChangee` and `SetSensTri` come here.
  void ComparaisonChangee();
  // The flat order by these fields ("!" before a name: descending; see
  // TComparateurChamps), then by number, in place of `ComparerPourTri`: a
  // whole sort then compares plain copies of the keys. No name: back to
  // `ComparerPourTri`. The tree order keeps `ComparerPourTri`. Declared
  // after DefinirChampsAffichage (which makes a new sort field). Raises
  // EExceptionErreurCreationIndex for an unknown field.
  void DefinirClesTri(std::span<const String> AChamps);
  void DefinirClesTri(std::initializer_list<String> AChamps) {
    DefinirClesTri(std::span<const String>(AChamps.begin(), AChamps.size()));
  }
  IChampTri* GetComparateurTri();
  IMajChampBool* GetFiltreVisibilite();
  bool DeployerArticles(std::span<const uint32_t> ANumeros, bool ADeployer, bool& ASelectionImposee,
                        std::vector<uint32_t>& ALignesASelectionner);
  TIndexComparaison_* GetIndexParent();

  // ---- Key operations: no table declares key fields
  bool AvecCles() { return !FChampsCles.empty(); }
  uint32_t LigneDeCle(uint32_t) { return 0; }
  std::vector<int32_t> LignesDeCle(std::span<const uint32_t>) { return {}; }
  uint32_t LigneDeCles(std::span<const uint32_t>) { return 0; }
  std::vector<int32_t> LignesDeCles(std::span<const std::vector<uint32_t>>) { return {}; }
  uint32_t CleDeLigne(uint32_t) { return 0; }
  std::vector<uint32_t> ClesDeLignes(std::span<const uint32_t>) { return {}; }
  std::vector<uint32_t> ClesCompletesDeLigne(uint32_t) { return {}; }
  std::vector<std::vector<uint32_t>> ClesCompletesDeLignes(std::span<const uint32_t>) { return {}; }

  const TInfoChamp* ChampParent() const { return FChampParent; }
  const TInfoChamp* ChampDeployable() const { return FChampDeployable; }
  const TInfoChamp* ChampDeploiement() const { return FChampDeploiement; }
  const TInfoChamp* ChampVisible() const { return FChampVisible; }
  const TInfoChamp* ChampTri() const { return FChampTri; }

 protected:
  // The grid unbinds, the hook goes, then the engine table.
  void AvantDestruction() override;
  // The common step of expanding: true when the article's expanded field changed.
  bool ChangerDeploiementArticle(uint32_t ANumero, bool ADeployer);
  // Recomputes the ranks (hierarchical order when asked and possible).
  void MettreAJourTri(bool AArborescent);

  RefPtr<IInterfaceurListe> FInterfaceur;
  THookXiModification* FHookModification = nullptr;
  RefPtr<IMajChampBool> FCalculVisibilite;
  RefPtr<IChampTri> FCalculTri;
  RefPtr<IChampTri> FCalculTriParente;
  TTriAffichageArbre* FTriArbre = nullptr;  // FCalculTriParente's object
  // The flat order (FCalculTri), following changes through its hook; the
  // display order of an Int32 rank field.
  TTriAffichage* FTriPlat = nullptr;
  THookXiSuiviTri* FHookSuiviTri = nullptr;
  // The sort field last updated (the two write the same ranks).
  IChampTri* FDernierTri = nullptr;
  const TInfoChamp* FChampParent = nullptr;
  const TInfoChamp* FChampDeployable = nullptr;
  const TInfoChamp* FChampDeploiement = nullptr;
  const TInfoChamp* FChampVisible = nullptr;
  const TInfoChamp* FChampTri = nullptr;
  std::vector<const TInfoChamp*> FChampsCles;
  TIndexComparaison_* FIndexParent = nullptr;
  TIndexComparaison_* FIndexCles = nullptr;
  bool FAvecTableAff = false;

 private:
  void RetirerSuiviTri();
  void NotifierGrille() {
    if (FHookModification) FHookModification->Notifier();
  }
  void AjouterDescendants(uint32_t ANumero, std::vector<uint32_t>& AListe, int32_t AProfondeur);
};

// A descriptor of `ANom` of exactly that type (nil for an empty name, an
// unknown field or another type).
const TInfoChamp* ChampAffichage(TCustomXi& ATable, const String& ANom, const TTypeInfo* AType);

// The typed operations on the rows of a display table of record type T,
// shared by the display tables over T.
template <class T, class TBase>
class TLignesTypees : public TBase {
  NV_CLASSE(TLignesTypees, TBase);

 public:
  TLignesTypees() : TBase(TArticle<T>::DecrireContenu()) {}

  // The record cleared of what it holds.
  virtual T LigneVierge(T& ALigne) {
    ALigne = T();
    return ALigne;
  }
  virtual RefPtr<IChampTri> CreerChampTri(const String& ANomChamp, std::function<int32_t(const T&, const T&)> AComparer) {
    return TChampTri::Creer(this, ChampDeType(*this, ANomChamp, TypeInfo<int32_t>()), Adapter(std::move(AComparer)));
  }
  virtual RefPtr<IChampTri> CreerChampTriAvecParente(const String& ANomChamp, const String& ANomChampParent,
                                                     std::function<int32_t(const T&, const T&)> AComparer) {
    return TChampTriAvecParente::Creer(this, ChampDeType(*this, ANomChamp, TypeInfo<int32_t>()),
                                       ChampDeType(*this, ANomChampParent, TypeInfo<uint32_t>()),
                                       Adapter(std::move(AComparer)));
  }

  bool TryGetArticle(uint32_t ANumero, const T*& AArticle) const {
    AArticle = static_cast<const T*>(this->ContenuSiExiste(ANumero));
    return AArticle != nullptr;
  }
  // Mode of the engine's lookup (1 raises for a missing number).
  const T* GetArticle(uint32_t ANumero, int32_t AMode) const {
    TArticleXi_* a = TCustomXi::GetArticle(ANumero, AMode);
    return a ? static_cast<const T*>(this->ContenuArticle(a)) : nullptr;
  }
  // The article, or the empty record; whether it is live.
  bool LireLigne(uint32_t ANumero, T& ALigne) const { return TCustomXi::Lire(ANumero, &ALigne); }
  // Raises EExceptionArticleInexistant ("Article inexistant") for a missing number.
  void LireLigneOuErreur(uint32_t ANumero, T& ALigne) const { ALigne = *GetArticle(ANumero, 1); }
  uint32_t AjouterLigne(const T& ALigne) { return this->Ajouter(&ALigne); }
  // As AjouterLigne, the row's strings and arrays moved into the table: for a
  // row built for the call, left empty or as it was.
  uint32_t AjouterLigneEnDeplacant(T& ALigne) { return this->AjouterEnDeplacant(&ALigne); }
  // As AjouterLigne, the row filled by `ARemplir(T&)` in the table's own
  // article (from an empty row), neither moved nor copied; 0 when a hook
  // refuses it.
  template <class F>
  uint32_t AjouterLigneEnPlace(F&& ARemplir) {
    TArticleXi_* a = this->PreparerArticle();
    try {
      ARemplir(*static_cast<T*>(this->ContenuArticle(a)));
    } catch (...) {
      this->AbandonnerArticlePrepare(a);
      throw;
    }
    return this->AjouterArticlePrepare(a);
  }
  bool ModifierLigne(uint32_t ANumero, const T& ALigne) { return this->Modifier(ANumero, &ALigne); }
  // A new index (owned by the table) on the named fields, indexing only the
  // articles whose Boolean field `AChampFiltre` is True when it is given.
  TIndexComparaison_* CreerIndex(bool AUnique, std::initializer_list<String> AChamps,
                                 const String& AChampFiltre = String()) {
    std::unique_ptr<TFiltreChampBool> filtre;
    TProcModeIndex_ mode = ProcModeIndexSurChamp(*this, AChampFiltre, AUnique, filtre);
    return NewObject<TIndexComparaison_>(this, TComparateurChamps::CreerDepuisChamps(AChamps, this->GetInfosChamps()),
                                         mode, std::move(filtre));
  }

 private:
  static TComparaisonContenus Adapter(std::function<int32_t(const T&, const T&)> c) {
    return [c = std::move(c)](const void* a, const void* b) {
      return c(*static_cast<const T*>(a), *static_cast<const T*>(b));
    };
  }
};

// The display table of a row record type T.
template <class T>
class TXiTableAffListe : public TLignesTypees<T, TXiTableAffListe_> {
  using TBaseLignes = TLignesTypees<T, TXiTableAffListe_>;
  NV_CLASSE(TXiTableAffListe, TBaseLignes);

 public:
  // ---- Typed virtual operations
  virtual int32_t ComparerLignes(const T&, const T&) { return 0; }
  virtual bool EstDeployableLigne(uint32_t ANumero, const T& ALigne) {
    return TXiTableAffListe_::EstDeployable(ANumero, &ALigne);
  }
  virtual void SurDeploiementLigne(uint32_t, const T&, bool) {}
  virtual bool EstVisibleLigne(uint32_t, const T&) { return true; }

  // ---- Routing of the untyped operations
  bool CalculerVisibiliteArticle(uint32_t ANumero, const void* AArticle) override {
    return EstVisibleLigne(ANumero, *static_cast<const T*>(AArticle));
  }
  // Final: the typed whole sort calls `ComparerLignes` itself.
  int32_t ComparerPourTri(const void* AArticle1, const void* AArticle2) final {
    return ComparerLignes(*static_cast<const T*>(AArticle1), *static_cast<const T*>(AArticle2));
  }
  // Records of plain bytes are sorted as copies laid side by side, compared
  // by `ComparerLignes`: the table's articles lie scattered, a sort reading
  // them in place waits on memory. A table made by NewObject knows its own
  // class, whose `ComparerLignes` the sort then calls directly (inlined,
  // where the class defines it in its body); else through the virtual call.
  TTriNumeros TriNumerosTypes() override {
    if constexpr (kTriParCopies) {
      if (FTriFinale)
        return [this](std::span<uint32_t> ANumeros) {
          FTriFinale(*this, ANumeros);
          return true;
        };
      return [this](std::span<uint32_t> ANumeros) {
        TrierCopies(*this, ANumeros, [this](const T& a, const T& b) { return this->ComparerLignes(a, b); });
        return true;
      };
    } else {
      return {};
    }
  }
  // Run by NewObject with the table's own class.
  template <class TFinale>
  void ApresCreationTypee() {
    if constexpr (kTriParCopies &&
                  requires(TFinale& f, const T& l) { f.TFinale::ComparerLignes(l, l); }) {
      FTriFinale = [](TXiTableAffListe& ATable, std::span<uint32_t> ANumeros) {
        auto& finale = static_cast<TFinale&>(ATable);
        TrierCopies(ATable, ANumeros,
                    [&finale](const T& a, const T& b) { return finale.TFinale::ComparerLignes(a, b); });
      };
    }
  }
  bool EstDeployable(uint32_t ANumero, const void* AArticle) override {
    return EstDeployableLigne(ANumero, *static_cast<const T*>(AArticle));
  }
  void SurDeploiementArticle(uint32_t ANumero, const void* AArticle, bool ADeployer) override {
    SurDeploiementLigne(ANumero, *static_cast<const T*>(AArticle), ADeployer);
  }

  RefPtr<IMajChampBool> CreerCalculChampBoolAvecParente(const String& ANomChamp, const String& ANomChampParent,
                                                        std::function<bool(uint32_t)> ACalcul) {
    return TCalculChampBoolAvecParente::Creer(this, ChampDeType(*this, ANomChamp, TypeInfo<bool>()),
                                              ChampDeType(*this, ANomChampParent, TypeInfo<uint32_t>()),
                                              [c = std::move(ACalcul)](uint32_t n, const void*) { return c(n); });
  }
 private:
  static constexpr bool kTriParCopies = std::is_trivially_copyable_v<T> && sizeof(T) <= 64;

  // The numbers sorted in `AComparer`'s order then by number, the records
  // copied side by side with their numbers. Ties going by number, the order
  // is total: sorted in place (TrierEnPlaceBorne), no second buffer of the
  // size of the table taken; a comparer that is not a strict order (a
  // table's own code) gives a wrong order, never a read outside the records.
  template <class TComparer>
  static void TrierCopies(TXiTableAffListe& ATable, std::span<uint32_t> ANumeros, TComparer AComparer) {
    struct TLigneNumero {
      T Ligne;
      uint32_t Numero;
    };
    std::vector<TLigneNumero> lignes;
    lignes.reserve(ANumeros.size());
    for (uint32_t n : ANumeros) lignes.push_back({*static_cast<const T*>(ATable.ContenuNumero(n)), n});
    TrierEnPlaceBorne(std::span<TLigneNumero>(lignes), [&AComparer](const TLigneNumero& a, const TLigneNumero& b) {
      const int32_t c = AComparer(a.Ligne, b.Ligne);
      return c < 0 || (c == 0 && a.Numero < b.Numero);
    });
    for (size_t i = 0; i < ANumeros.size(); ++i) ANumeros[i] = lignes[i].Numero;
  }

  // The whole sort through the table's own class's comparer (see ApresCreationTypee).
  void (*FTriFinale)(TXiTableAffListe&, std::span<uint32_t>) = nullptr;
};
