// Typed display tables: the rows of a list as records of a type T that the
// program fills itself (users, families, servers, selection-list lines).
//
// Two objects cooperate: a `TTableAff<T>`, the display logic of the row type
// (visibility, the sort by the list's sort columns, grouping rows, completion
// of computed columns, selectability, the source article a row shows), and
// its article table, a `TXiTableAffListeSelec<T>`, whose overridable
// operations the `TTableAff<T>` answers. The rows of a typed table count from
// 0 (row 0 is the first displayed row), -1 meaning none; numbers are the
// article numbers of the table.
//
// While `FEnEdition` is set (a row is being edited), visibility and sort
// updates wait, so that the edited row keeps its place.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "foundation/containers/GenericsEnsemble.h"
#include "grid/tables/TypeListeSelec.h"
#include "grid/tables/XiTableAffListe.h"
#include "serialisation/types/InfosChamps.h"

class TTableAff_;

// The article table of a typed display table: its questions go to the `TTableAff_`.
class TXiTableAffListeSelec_ : public TXiTableAffListe_ {
  NV_CLASSE(TXiTableAffListeSelec_, TXiTableAffListe_);

 public:
  using TXiTableAffListe_::TXiTableAffListe_;

  void Vider() override;
  bool CalculerVisibilite(uint32_t ANumero) override;
  bool CalculerVisibiliteArticle(uint32_t ANumero, const void* AArticle) override;
  int32_t ComparerPourTri(const void* AArticle1, const void* AArticle2) override;
  bool EstDeployable(uint32_t ANumero, const void* AArticle) override;
  // The typed table's own whole sort, when it has one for the articles.
  TTriNumeros TriNumerosTypes() override;
  void SurDeploiementArticle(uint32_t ANumero, const void* AArticle, bool ADeployer) override;
  bool GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) override;
  bool ToutDeployer(bool ADeployer, bool& ASelectionImposee, std::vector<uint32_t>& ALignesASelectionner) override;
  bool EstToutDeploye() override;

  // ---- The standard answers of a display table
  void SetTableAff(TTableAff_* ATableAff) {
    FTableAff = ATableAff;
    FAvecTableAff = ATableAff != nullptr;
    ComparaisonChangee();  // the comparer is the typed table's
  }
  bool CalculerVisibiliteStd(uint32_t ANumero) { return TXiTableAffListe_::CalculerVisibilite(ANumero); }
  bool EstDeployableStd(uint32_t ANumero, const void* AArticle) {
    return TXiTableAffListe_::EstDeployable(ANumero, AArticle);
  }
  bool ToutDeployerStd(bool ADeployer, bool& ASelectionImposee, std::vector<uint32_t>& ALignesASelectionner) {
    return TXiTableAffListe_::ToutDeployer(ADeployer, ASelectionImposee, ALignesASelectionner);
  }
  bool EstToutDeployeStd() { return TXiTableAffListe_::EstToutDeploye(); }

  // Emptied since the content last filled it.
  bool FVidee = false;

 protected:
  TTableAff_* FTableAff = nullptr;  // not owned
};

// The article table of a typed display table of row type T.
template <class T>
class TXiTableAffListeSelec : public TLignesTypees<T, TXiTableAffListeSelec_> {
  using TBaseLignes = TLignesTypees<T, TXiTableAffListeSelec_>;
  NV_CLASSE(TXiTableAffListeSelec, TBaseLignes);
};

// The untyped half of a typed display table.
class TTableAff_ {
 public:
  virtual ~TTableAff_() = default;

  virtual bool CalculerVisibilite(uint32_t ANumero) = 0;
  virtual int32_t ComparerPourTriContenus(const void* AContenu1, const void* AContenu2) = 0;
  virtual bool CalculerVisibiliteContenu(const void* AContenu) = 0;
  virtual bool GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) = 0;
  virtual bool EstDeployableContenu(uint32_t ANumero, const void* AContenu) = 0;
  virtual void SurDeploiementContenu(uint32_t ANumero, const void* AContenu, bool ADeployer) = 0;
  virtual bool EstToutDeploye() { return FXi->EstToutDeployeStd(); }
  // Sorts the articles, given by number, as ComparerPourTriContenus then by
  // number, faster than through it; false (nothing done) when it cannot.
  virtual bool TrierNumeros(std::span<uint32_t>) { return false; }
  // The imposed selection is dropped.
  virtual bool ToutDeployer(bool AValeur);

  // Looks the fields up by name (nil for an empty name, a missing field or another type).
  void Initialiser(TXiTableAffListeSelec_* AXi, const String& AChampDeploiement, const String& AChampVisibilite,
                   const String& AChampParente, std::span<const String> AChampsRef);
  std::vector<uint32_t> GetListeFils(uint32_t ANumeroPere, bool AFilsDirects) {
    return FXi->GetListeFils(ANumeroPere, AFilsDirects, false);
  }
  uint32_t GetNumeroParent(uint32_t ANumeroArticle) { return FXi->GetNumeroParent(ANumeroArticle); }

  // ---- Record accessors (0, False or nothing without their field)
  uint32_t NumeroRefContenu(const void* AContenu) const;
  void SetNumeroRefContenu(void* AContenu, uint32_t ANumero) const;
  bool EstDeployeContenu(const void* AContenu) const;
  uint32_t NumeroParentContenu(const void* AContenu) const;

  // ---- Rows (from 0, -1 for none)
  // The article at display position ARow + 1; 0 outside the rows.
  uint32_t LigneEnNumero(int32_t ARow) const;
  TypeEnsemble<uint32_t> LignesEnNumeros(std::span<const int32_t> ARows) const;
  // -1 when the article is not displayed.
  int32_t NumeroEnLigne(uint32_t ANumero) const;
  // The rows of the displayed ones, in the given order.
  std::vector<int32_t> NumerosEnLignes(std::span<const uint32_t> ANumeros) const;
  // The reference number of a row's record; 0 when the row does not exist.
  uint32_t NumeroEnNumeroVrai(uint32_t ANumero) const;
  // As a sorted set.
  std::vector<uint32_t> NumerosEnNumerosVrai(std::span<const uint32_t> ANumeros) const;
  // The reference number of a displayed row; of several; the count of the table's rows.
  uint32_t LigneEnNumeroVrai(int32_t ARow) const { return NumeroEnNumeroVrai(LigneEnNumero(ARow)); }
  TypeEnsemble<uint32_t> LignesEnNumerosVrais(std::span<const int32_t> ARows) const;
  int32_t NombreArticles() const { return FXi ? FXi->GetNombre() : 0; }

  void MajVisibilite();
  void MajTri();
  void MajVisibilitesEtTri() {
    MajVisibilite();
    MajTri();
  }
  // The row's expanded field; False when the row does not exist.
  bool EstDeploye(uint32_t ANumero) const;

  TXiTableAffListeSelec_* Xi() const { return FXi; }
  const std::vector<int32_t>& GetColonnesTri() const { return FColonnesTri; }

  // A row is being edited: visibility and sort updates wait.
  bool FEnEdition = false;

 protected:
  const TInfoChamp* FChampDeploiement = nullptr;
  const TInfoChamp* FChampRef = nullptr;
  const TInfoChamp* FChampParent = nullptr;
  const TInfoChamp* FChampVisible = nullptr;
  TXiTableAffListeSelec_* FXi = nullptr;  // not owned by this half
  std::vector<int32_t> FColonnesTri;
};

// The typed display table of row type T; owns its article table.
template <class T>
class TTableAff : public TTableAff_ {
 public:
  using TypeFiltre = std::function<bool(const T&)>;

  TTableAff(const String& AChampValeurTri, const String& AChampVisibilite, const String& AChampParente,
            const String& AChampDeployable, const String& AChampDeploiement, std::vector<String> AChampsRef,
            TypeFiltre AProcEstSelectionnable)
      : FXiAff(NewObject<TXiTableAffListeSelec<T>>()), FProcEstSelectionnable(std::move(AProcEstSelectionnable)) {
    FXiAff->SetTableAff(this);
    if (!AChampsRef.empty() && TousLesChamps(AChampsRef))
      FIndexRef = NewObject<TIndexComparaison_>(
          FXiAff, TComparateurChamps::CreerDepuisChamps(AChampsRef, FXiAff->GetInfosChamps()), ProcModeIndex(false));
    Initialiser(FXiAff, AChampDeploiement, AChampVisibilite, AChampParente, AChampsRef);
    FXiAff->DefinirChampsAffichage(AChampParente, AChampDeployable, AChampDeploiement, AChampValeurTri,
                                   AChampVisibilite);
    FIndexTri = FXiAff->GetOrdreCourant();
    FXiAff->FVidee = false;
  }
  TTableAff(const TTableAff&) = delete;
  TTableAff& operator=(const TTableAff&) = delete;
  // The table releases its interfaceur and unbinds the grid.
  ~TTableAff() override {
    FXiAff->SetTableAff(nullptr);
    FXiAff->Free();
  }

  TXiTableAffListeSelec<T>* XiAff() const { return FXiAff; }
  RefPtr<IInterfaceurListe> GetInterfaceurListe() const { return FXiAff ? FXiAff->GetInterfaceur() : nullptr; }
  TIndexComparaison_* GetIndexParent() const { return FXiAff->GetIndexParent(); }
  // The display order (visible rows); the sort rank of any article, hidden
  // ones included, is `XiAff()->RangTri`.
  IOrdreLignes* IndexTri() const { return FIndexTri; }

  // ---- Typed virtual operations
  virtual void RemplirContenuRef(T& AContenu, uint32_t ANumeroArticleRef) {
    SetNumeroRefContenu(&AContenu, ANumeroArticleRef);
  }
  virtual uint32_t GetNumeroArticleRef(const T& AContenu) { return NumeroRefContenu(&AContenu); }
  virtual bool CalculerVisibiliteArticle(const T&) { return true; }
  // By the sort columns, each in its key's direction, then by column -1.
  virtual int32_t ComparerPourTri(const T& AContenu1, const T& AContenu2) {
    int32_t r = 0;
    for (size_t i = 0; r == 0 && i < FColonnesTri.size(); ++i)
      r = FXiAff->GetSensTri(static_cast<int32_t>(i) + 1) * ComparerArticles(AContenu1, AContenu2, FColonnesTri[i]);
    return r != 0 ? r : ComparerArticles(AContenu1, AContenu2, -1);
  }
  virtual int32_t ComparerArticles(const T&, const T&, int32_t /*ACol*/) { return 0; }
  virtual String GetTexteChampStd(uint32_t, const T&, int32_t) { return String(); }
  // Fills a computed column; True when the record changed.
  virtual bool Completer(T&, int32_t) { return false; }
  // True only when Completer would leave the record as it is for that column
  // (a table that knows answers so, its rows then read in place); false here.
  virtual bool EstComplet(const T&, int32_t) { return false; }
  virtual void FormatCumulStd(uint32_t ANumeroArticle, const T& AContenu, TypeOptionsAffichageCumul& AOptions) {
    if (EstDeployable(ANumeroArticle, AContenu)) AOptions.InitCumulLigne(EstDeployeContenu(&AContenu), false, 1, 2);
  }
  virtual bool EstDeployable(uint32_t ANumero, const T& AContenu) { return FXiAff->EstDeployableStd(ANumero, &AContenu); }
  virtual void SurDeploiementArticle(uint32_t, const T&, bool) {}

  // ---- The untyped questions of the table
  bool CalculerVisibilite(uint32_t ANumero) override {
    return FXiAff->GetFiltreVisibilite() ? FXiAff->CalculerVisibiliteStd(ANumero) : true;
  }
  int32_t ComparerPourTriContenus(const void* a, const void* b) override {
    return ComparerPourTri(*static_cast<const T*>(a), *static_cast<const T*>(b));
  }
  bool CalculerVisibiliteContenu(const void* a) override { return CalculerVisibiliteArticle(*static_cast<const T*>(a)); }
  bool EstDeployableContenu(uint32_t n, const void* a) override { return EstDeployable(n, *static_cast<const T*>(a)); }
  void SurDeploiementContenu(uint32_t n, const void* a, bool d) override {
    SurDeploiementArticle(n, *static_cast<const T*>(a), d);
  }
  bool GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) override {
    AInfos = TypeInfoCumul{};
    const T* ligne = nullptr;
    if (!FXiAff->TryGetArticle(ANumero, ligne)) return false;
    const T contenu = *ligne;  // the handlers may change the table
    TypeOptionsAffichageCumul options;
    options.Initialiser();
    FormatCumulStd(ANumero, contenu, options);
    if (!options.FEstUnCumul) return false;
    const bool avecFils = !GetListeFils(ANumero, true).empty();
    if (options.FNiveauMax == 1)
      AInfos = TypeInfoCumul::CreateLigneSeule(options.FEstDeploye && avecFils, dcLigne);
    else
      AInfos = TypeInfoCumul::CreateLevel(options.FEstDeploye && avecFils, options.FNiveau, options.FNiveauMax, dcLigne);
    AInfos.DessinCumul = options.FGenreCumul;
    AInfos.AvecCouleurs = options.FAvecCouleurs;
    AInfos.CustomColIndex = options.FCustomColIndex;
    AInfos.CustomIndentNegatif = options.FCustomIndentNegatif;
    AInfos.BoutonsCumul = options.FBoutonsCumul;
    AInfos.OptionsCumul = {};
    if (EstDeployable(ANumero, contenu) && avecFils) AInfos.OptionsCumul = {ocDeployable};
    // The filter's refusal holds: the options decide only without a filter.
    const bool selectionnable = FProcEstSelectionnable ? FProcEstSelectionnable(contenu) : options.FEstSelectionnable;
    if (selectionnable) AInfos.OptionsCumul.Include(ocSelectionnable);
    return true;
  }

  // ---- Rows and columns
  // Rows with the same reference fields as one of the given rows, as a sorted set.
  std::vector<uint32_t> NumerosDeMemeRef(std::span<const uint32_t> ANumeros) const {
    TypeEnsemble<uint32_t> resultat;
    if (!FIndexRef) return {};
    for (uint32_t n : ANumeros)
      if (const void* c = FXiAff->ContenuSiExiste(n))
        for (uint32_t m : FIndexRef->GetNumeros(c, 0)) resultat.Add(m);
    return resultat.Items();
  }
  void SetColonnesTri(std::span<const int32_t> AColonnes, bool AAvecMAJTri) {
    FColonnesTri.clear();
    for (int32_t c : AColonnes) {
      if (c == -1) continue;
      CompleterColonne(c);
      FColonnesTri.push_back(c);
    }
    FXiAff->ComparaisonChangee();
    if (AAvecMAJTri) MajTri();
  }
  void SetColonnesTri(std::initializer_list<int32_t> AColonnes, bool AAvecMAJTri) {
    SetColonnesTri(std::span<const int32_t>(AColonnes.begin(), AColonnes.size()), AAvecMAJTri);
  }
  TypeEnsemble<uint32_t> ArticlesNonSelectionnables() const {
    TypeEnsemble<uint32_t> refuses;
    if (!FProcEstSelectionnable) return refuses;
    for (uint32_t n : FXiAff->GetNumeros())
      if (!FProcEstSelectionnable(*FXiAff->GetArticle(n, 1))) refuses.Add(n);
    return refuses;
  }
  // The row completed for the listed columns, written back when one changed it.
  T DoCompleter(uint32_t ANumero, std::span<const int32_t> AColonnes) {
    T contenu{};
    if (AColonnes.empty() || !FXiAff->LireLigne(ANumero, contenu)) return T{};
    bool change = false;
    for (int32_t c : AColonnes) change = Completer(contenu, c) || change;
    if (change) FXiAff->ModifierLigne(ANumero, contenu);
    return contenu;
  }
  // The live row, read in place, when every listed column is complete
  // already (EstComplet); null otherwise (DoCompleter then completes a copy).
  const T* LireSiComplet(uint32_t ANumero, std::span<const int32_t> AColonnes) {
    const T* contenu = nullptr;
    if (AColonnes.empty() || !FXiAff->TryGetArticle(ANumero, contenu)) return nullptr;
    for (int32_t c : AColonnes)
      if (!EstComplet(*contenu, c)) return nullptr;
    return contenu;
  }
  bool CompleterPourTri(int32_t AColTri1, int32_t AColTri2, T& AContenu) {
    bool change = false;
    if (AColTri1 != -1) change = Completer(AContenu, AColTri1) || change;
    if (AColTri2 != -1) change = Completer(AContenu, AColTri2) || change;
    return change;
  }
  void CompleterColonne(int32_t ACol) {
    const int32_t colonne[] = {ACol};
    for (uint32_t n : FXiAff->GetNumeros()) DoCompleter(n, colonne);
  }
  // Raises EExceptionArticleInexistant only when the row vanishes meanwhile.
  T GetContenuDeLigne(int32_t ARow, std::span<const int32_t> AColonnes) {
    T contenu{};
    if (!TryGetContenuDeLigne(ARow, AColonnes, contenu)) return T{};
    return contenu;
  }
  bool TryGetContenuDeLigne(int32_t ARow, std::span<const int32_t> AColonnes, T& AContenuLigne) {
    AContenuLigne = T{};
    if (FXiAff->NombreLignes() == 0) MajVisibilitesEtTri();
    const uint32_t n = LigneEnNumero(ARow);
    if (n == 0) return false;
    DoCompleter(n, AColonnes);
    FXiAff->LireLigneOuErreur(n, AContenuLigne);
    return true;
  }

  // Kept for the selection-list content.
  TypeEnsemble<uint32_t> FNumerosSouhaitesVisibles;
  T FContenuLigneEnCreation{};

 protected:
  bool TousLesChamps(const std::vector<String>& ANoms) const {
    for (const String& nom : ANoms)
      if (!FXiAff->InfosChamps().GetInfoChamp(nom)) return false;
    return true;
  }

  TXiTableAffListeSelec<T>* FXiAff;
  IOrdreLignes* FIndexTri = nullptr;
  TIndexComparaison_* FIndexRef = nullptr;
  TypeFiltre FProcEstSelectionnable;
};
