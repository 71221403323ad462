// The content of a selection list whose rows are the records of a typed
// display table (`TTableAff<T>`). Each list row maps to an article of the
// table; the content answers the row-based contract of `TContenuSelec` and
// hands each record to article-based operations that a concrete content
// overrides (`TContenuSelecAff<T>`, below).
//
// On top of the table it keeps the user's pending check changes as sets of
// article numbers (checked, unchecked), so that they survive sorting, the
// folding of group rows, the search panel and refills; their reference
// numbers are saved after every adjustment, so that a refill after the
// articles were renumbered (a regrouping, a rebuilt table) finds them again.
// Rows that share a reference number are one choice: they check together and
// count once. Group rows may propagate checks to their descendants and show a
// check computed from them. The general check box is a three-way action
// (uncheck, check, back to the initial states).
//
// The core below works on article numbers; the typed layer reads the records
// and answers its questions about them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/containers/GenericsEnsemble.h"
#include "grid/tables/TableAff.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/contents/EditeurSelecXi.h"

// The three actions of a check: uncheck, check, back to the initial state.
inline constexpr int32_t cActionDecocher = 0;
inline constexpr int32_t cActionCocher = 1;
inline constexpr int32_t cActionEtatInitial = 2;

class TContenuSelecAff_ : public TContenuSelec {
  NV_CLASSE(TContenuSelecAff_, TContenuSelec);

 public:
  // The table stays the typed layer's (which owns it).
  explicit TContenuSelecAff_(TTableAff_* ATable);

  // ---- Counts and selection as the owner reads them
  // The distinct non-zero references of the visible rows that are not group rows (last fill).
  String GetTexteNbRefsVisibles();
  // The distinct references checked now.
  String GetTexteNbRefsCochees();
  // The distinct references of the checked articles, ascending.
  std::vector<uint32_t> GetNumerosRefSelectionnes();
  // The reference of the first checked article in sort order; 0 when none.
  uint32_t GetNumeroRefSelectionne();
  // Makes exactly these articles checked.
  void SetNumerosCoches(TListeSelec* AListe, const std::vector<uint32_t>& ANumeros);

  // The pending sets (article numbers).
  const TypeEnsemble<uint32_t>& NumerosCoches() const { return FNumerosCoches; }
  const TypeEnsemble<uint32_t>& NumerosDecoches() const { return FNumerosDecoches; }
  const TypeEnsemble<uint32_t>& NumerosCochesInitialement() const { return FNumerosCochesInitialement; }

  // ---- The contract's operations
  void GetInterfaceurListe(RefPtr<IInterfaceurListe>& AInterfaceur) override;
  void AvantChangementRegroupement(TListeSelec* AListe) override;
  bool Valider(TListeSelec* AListe, const std::vector<int32_t>& ACocheesUtilisateur,
               const std::vector<int32_t>& ADecocheesUtilisateur) override;
  bool Remplir(TListeSelec* AListe, std::vector<int32_t>& ACocheesUtilisateur,
               std::vector<int32_t>& ADecocheesUtilisateur, int32_t& ANbLignes, bool AConserverSelection) override;
  bool EstLigneCumul(TListeSelec* AListe, int32_t ARang) override;
  int32_t GetNbLignes(TListeSelec* AListe) override;
  void AutoriserSelection(TListeSelec* AListe, int32_t ARang, int32_t AColonne, bool& AAccepter) override;
  bool EstSelectionnable(TListeSelec* AListe, int32_t ARang, int32_t AColonne) override;
  void CocherLignes(TListeSelec* AListe, TypeEtatCoche AEtat, const std::vector<int32_t>& ALignes) override;
  bool NumeroEnLigne(uint32_t ANumero, int32_t& ARang) override;
  bool LigneEnNumero(int32_t ARang, uint32_t& ANumero) override;
  bool AjusterCoches(TListeSelec* AListe, bool AAjout, bool AParCoches, std::vector<int32_t>& ACocheesUtilisateur,
                     std::vector<int32_t>& ADecocheesUtilisateur) override;
  std::vector<int32_t> GetLignesLiees(int32_t ARang) override;
  TypeEtatCoche GetEtatCoche(TListeSelec* AListe, int32_t ARang) override;
  TypeEtatCoche GetEtatCocheGenerale(TListeSelec* AListe) override;
  bool EstCocheModifiable(int32_t ARang) override;
  bool GetLignesCocheGenerale(TListeSelec* AListe, TypeEtatCoche AEtatGeneral, std::vector<int32_t>& ALignes) override;
  void SurDecochageAutomatique(TListeSelec* AListe, int32_t ARang) override;
  void Deployer(TListeSelec* AListe, bool ADeploye) override;
  void Trier(TListeSelec* AListe, int32_t AColonneTri1, int32_t AColonneTri2) override;
  bool EstValidable(TListeSelec* AListe, const std::vector<int32_t>& ACocheesUtilisateur,
                    const std::vector<int32_t>& ADecocheesUtilisateur) override;

  // ---- The article-based operations that do not read a record
  virtual bool EstCocheGeneraleModifiable() { return true; }
  // Applies the general box's action to the concerned articles; True lets the list make exactly their rows
  // checked (AArticles goes out as the articles to check).
  virtual bool AppliquerCocheGenerale(TListeSelec* AListe, int32_t AAction, std::vector<uint32_t>& AArticles);
  virtual void ApresAjustementCoches(TListeSelec*) {}
  virtual void ApresChangementCocheContenu(TListeSelec*) {}
  // Rebuilds the pending sets from the saved references.
  virtual void RestaurerCoches();
  // Empties the pending sets.
  virtual void InitialiserCoches();
  // The concrete content (re)builds its articles.
  virtual void RemplirTable(TListeSelec*, bool /*AConserverSelection*/) {}

  // ---- What the core asks of the records (the typed layer answers)
  virtual bool ArticleExiste(uint32_t ANumero) = 0;
  // The group-row options of the article; False when it does not exist.
  virtual bool OptionsCumulArticle(uint32_t ANumero, TypeOptionsAffichageCumul& AOptions) = 0;
  virtual TypeEtatCoche EtatCocheContenuArticle(TListeSelec* AListe, uint32_t ANumero) = 0;
  virtual bool CocheModifiableArticle(uint32_t ANumero) = 0;
  virtual bool ConcerneParCocheGeneraleArticle(uint32_t ANumero) = 0;
  virtual bool SelectionnableContenuArticle(TListeSelec* AListe, uint32_t ANumero, int32_t AColonne) = 0;
  // The record-level visibility (`CalculerVisibiliteArticle`).
  virtual bool VisibiliteArticle(uint32_t ANumero) = 0;
  // The display table's selectable filter on the article; True without a filter.
  virtual bool FiltreSelectionnableArticle(uint32_t ANumero) = 0;
  virtual uint32_t NumeroRefArticle(uint32_t ANumero) = 0;
  // Articles sharing a reference with one of these, themselves included, as a sorted set.
  virtual std::vector<uint32_t> NumerosDeMemeRef(std::span<const uint32_t> ANumeros) = 0;
  virtual TypeEnsemble<uint32_t> ArticlesNonSelectionnables() = 0;
  // The article's record completed for the list's sort columns, written back when it changed.
  virtual void CompleterPourTriArticle(uint32_t ANumero, int32_t AColTri1, int32_t AColTri2) = 0;
  virtual void SetColonnesTriTable(std::span<const int32_t> AColonnes, bool AAvecMajTri) = 0;
  // Forgets the articles a fill was to keep in view.
  virtual void ViderNumerosSouhaitesVisibles() = 0;

  // ---- Helpers of the concrete contents
  bool EstCumul(uint32_t ANumero);
  // A check of the article propagates to its descendants.
  bool PropageCoche(uint32_t ANumero);
  // A group row whose check is computed from its descendants.
  bool EstCumulAvecCoche(uint32_t ANumero);
  std::vector<uint32_t> Descendants(uint32_t ANumero) { return FTable->GetListeFils(ANumero, false); }
  // The own state (initial: the states as the content gives them, without the pending sets).
  TypeEtatCoche GetEtatCocheArticle(TListeSelec* AListe, uint32_t ANumero, bool AInitial);
  // The own state overridden by the pending sets.
  TypeEtatCoche GetEtatCocheCourant(TListeSelec* AListe, uint32_t ANumero);
  // The state of a group row computed from its descendants.
  TypeEtatCoche GetEtatCocheCumul(TListeSelec* AListe, uint32_t ANumero, bool AInitial);
  // The standard selectability of an article (the filter, or always for a propagating group row in a check list).
  bool EstSelectionnableContenuStd(TListeSelec* AListe, uint32_t ANumero, int32_t AColonne);
  // The action a click applies to the article.
  int32_t GetActionCoche(TListeSelec* AListe, uint32_t ANumero);
  // Applies an action to the article and the articles of its reference.
  void SetCoche(TListeSelec* AListe, uint32_t ANumero, int32_t AAction, int32_t AModeRafraichissement);
  // Applies an action to a propagating article's descendants; True when it has none.
  bool CocherFils(TListeSelec* AListe, uint32_t ANumero, int32_t AAction, int32_t AMode);
  // The articles the general box concerns, in number order.
  std::vector<uint32_t> GetNumerosAffichables(TListeSelec* AListe);
  // The existing articles in the display table's order (hidden ones included).
  std::vector<uint32_t> OrdonnerParTri(const TypeEnsemble<uint32_t>& ANumeros);
  std::vector<uint32_t> NumerosEnRefs(const TypeEnsemble<uint32_t>& ANumeros);
  // The articles whose reference is one of these (group rows with their own check excluded).
  virtual TypeEnsemble<uint32_t> RefsEnNumeros(std::span<const uint32_t> ARefs);
  // The filter's refusals, read again after every fill, adjustment and change of a record by the content.
  const TypeEnsemble<uint32_t>& NonSelectionnables();
  void OublierNonSelectionnables() { FNonSelectionnablesValides = false; }

 protected:
  TypeOptionsListeSelec OptionsListe(TListeSelec* AListe) const;
  int32_t ColonneTri1(TListeSelec* AListe) const;
  int32_t ColonneTri2(TListeSelec* AListe) const;
  int32_t NbLignesListe(TListeSelec* AListe) const;
  bool AvecCheck(TListeSelec* AListe) const;
  // The selection of the list is its grid selection (lists without check boxes, or with a cursor).
  bool SelectionParGrille(TListeSelec* AListe) const;
  uint32_t ArticleDeLigne(int32_t ARang) const { return ARang < 0 ? 0 : FTable->LigneEnNumero(ARang); }
  // The descendants narrowed to the rows the search leaves visible (when the group row is deployed).
  std::vector<uint32_t> DescendantsFiltres(TListeSelec* AListe, uint32_t ANumero);
  void SynchroniserNumeros(TListeSelec* AListe, bool AAjout, bool AParCoches, TypeEnsemble<uint32_t>& AEnsemble,
                           const TypeEnsemble<uint32_t>& ANumeros);
  std::vector<int32_t> LignesDe(const TypeEnsemble<uint32_t>& ANumeros) const;
  void SauverRefs();
  // After the content changed a record through a click: the list refills keeping its selection.
  void ApresModificationParClic(TListeSelec* AListe);

  TTableAff_* FTable;  // the typed layer's
  TypeEnsemble<uint32_t> FNumerosCoches;
  TypeEnsemble<uint32_t> FNumerosDecoches;
  TypeEnsemble<uint32_t> FNumerosCochesInitialement;
  std::vector<uint32_t> FRefsCochees;
  std::vector<uint32_t> FRefsDecochees;
  TypeEnsemble<uint32_t> FRefsVisibles;
  bool FResynchroniser = false;

 private:
  TypeEnsemble<uint32_t> FNonSelectionnables;
  bool FNonSelectionnablesValides = false;
};

// The content over a display table of row type T; owns the table. It hands the edits of its rows (a
// cell, a whole row, the creation row) to its cell editor, which reaches it as IEditableSelecXi<T>.
template <class T>
class TContenuSelecAff : public TContenuSelecAff_, public IEditableSelecXi<T> {
  NV_CLASSE(TContenuSelecAff, TContenuSelecAff_);

 public:
  // ASaisieCustom: new rows at once from the creation row, instead of cell by cell.
  explicit TContenuSelecAff(TTableAff<T>* ATableAff, TMethodeSaisieCustom<T> ASaisieCustom = nullptr)
      : TContenuSelecAff_(ATableAff), FTableAff(ATableAff), FEditeur(this, std::move(ASaisieCustom)) {}
  ~TContenuSelecAff() override { delete FTableAff; }

  TTableAff<T>* GetTableAff() const { return FTableAff; }
  TXiTableAffListeSelec<T>* GetTableXi() const { return FTableAff->XiAff(); }
  TXiTableAffListeSelec<T>* GetTableXi() override { return FTableAff->XiAff(); }
  TEditeurSelecXi<T>& Editeur() { return FEditeur; }
  bool LigneEnNumero(int32_t ARang, uint32_t& ANumero) override {
    return TContenuSelecAff_::LigneEnNumero(ARang, ANumero);
  }

  // ---- Row-based operations that read a record
  bool DessinerCoche(TListeSelec* AListe, int32_t ARang, const forms::TRect& ARect, TypeEtatCoche AEtat,
                     forms::TCanvas* ACanvas) override {
    T contenu{};
    const uint32_t n = ArticleDeLigne(ARang);
    if (!Lire(n, contenu)) return true;
    return DessinerCocheContenu(AListe, n, contenu, ARect, AEtat, ACanvas);
  }
  String GetHintBoutonCumul(TListeSelec* AListe, int32_t ARang, TypeBoutonCumul ABouton) override {
    T contenu{};
    const uint32_t n = ArticleDeLigne(ARang);
    if (!Lire(n, contenu)) return {};
    return GetHintBoutonCumulContenu(AListe, n, contenu, ARang, ABouton);
  }
  // The questions of a cell's paint read the live record in place (Pointeur,
  // LireSiComplet) when they may: a list asks several of them of every cell
  // shown, and a copy of a row may cost allocations.
  forms::TGraphic* GetImageCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                   TypeOptionsAffichageImageCellule& AOptions) override {
    const uint32_t n = ArticleDeLigne(ARang);
    const T* contenu = Pointeur(n);
    if (!contenu) return nullptr;
    return GetImageCelluleContenu(AListe, n, *contenu, AColonne, ARang, AOptions);
  }
  TypeInfoChar GetCaractereCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                   const TypeOptionsAffichageCellule& AOptions) override {
    const uint32_t n = ArticleDeLigne(ARang);
    const T* contenu = Pointeur(n);
    if (!contenu) return TypeInfoChar{};
    return GetCaractereCelluleContenu(AListe, n, *contenu, AColonne, ARang, AOptions);
  }
  String ForcerHint(TListeSelec* AListe, int32_t AColonne, int32_t ARang, bool& AForcer) override {
    T contenu{};
    const uint32_t n = ArticleDeLigne(ARang);
    if (Lire(n, contenu)) {
      String texte = ForcerHintContenu(AListe, n, contenu, AColonne, ARang, AForcer);
      if (!texte.empty()) return texte;
    }
    return TContenuSelecAff_::ForcerHint(AListe, AColonne, ARang, AForcer);
  }
  // A row under edit (and the creation row) shows the editor's working copy.
  String GetTexteCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override {
    if (AColonne == -1) return {};
    String texte;
    if (FEditeur.GetTexteStd(AListe, AColonne, ARang, texte)) return texte;
    if (ARang < 0) return {};
    const uint32_t n = ArticleDeLigne(ARang);
    if (n == 0) return {};
    const int32_t colonnes[] = {AColonne};
    if (const T* contenu = FTableAff->LireSiComplet(n, colonnes))
      return FTableAff->GetTexteChampStd(n, *contenu, AColonne);
    const T contenu = FTableAff->DoCompleter(n, colonnes);
    return FTableAff->GetTexteChampStd(n, contenu, AColonne);
  }
  bool GetOptionsAffichageCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                  TypeOptionsAffichageCellule& AOptions) override {
    const uint32_t n = ArticleDeLigne(ARang);
    const int32_t colonnes[] = {AColonne};
    if (const T* contenu = n != 0 ? FTableAff->LireSiComplet(n, colonnes) : nullptr)
      return GetOptionsAffichageCelluleContenu(AListe, n, *contenu, AColonne, ARang, AOptions);
    const T contenu = n != 0 ? FTableAff->DoCompleter(n, colonnes) : T{};
    return GetOptionsAffichageCelluleContenu(AListe, n, contenu, AColonne, ARang, AOptions);
  }
  void DessinerCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                       const TypeOptionsAffichageCellule& AOptions, forms::TCanvas* ACanvas,
                       const forms::TRect& ARect) override {
    if (FEditeur.DessinerCellule(AListe, AColonne, ARang, AOptions, ACanvas, ARect)) return;
    const uint32_t n = ArticleDeLigne(ARang);
    const int32_t colonnes[] = {AColonne};
    if (const T* contenu = n != 0 ? FTableAff->LireSiComplet(n, colonnes) : nullptr) {
      DessinerCelluleContenu(AListe, n, *contenu, AColonne, ARang, AOptions, ACanvas, ARect);
      return;
    }
    const T contenu = n != 0 ? FTableAff->DoCompleter(n, colonnes) : T{};
    DessinerCelluleContenu(AListe, n, contenu, AColonne, ARang, AOptions, ACanvas, ARect);
  }
  // Rows that show an article, and the creation row of a list that has one, may be edited.
  bool EstCelluleVerrouillee(TListeSelec* AListe, int32_t, int32_t ARang) override {
    return !FEditeur.EstEditable(AListe, 0, ARang);
  }

  // ---- Editing, through the editor
  bool Editer(TListeSelec* AListe, TypeModeEditionSelec AMode, int32_t AColonne, int32_t& ARang) override {
    const int32_t rangAvant = ARang;
    FTableAff->FEnEdition = true;
    T contenu{};
    uint32_t n = 0;
    try {
      n = FEditeur.OnEdit(AListe, AMode, AColonne, ARang, contenu);
    } catch (...) {
      FTableAff->FEnEdition = false;
      throw;
    }
    // The new row's number is no article: its cell is accepted and nothing else changes (the numbers to
    // keep in view and the checks stay as they are).
    const bool nouveau = n == cNumeroArticleNouveauSelec;
    // The order stays frozen while the edit moves on to another row.
    if (n == 0 || nouveau || ARang == rangAvant || ARang >= GetNbLignes(AListe)) FTableAff->FEnEdition = false;
    if (nouveau) return true;
    if (n == 0) {
      FTableAff->MajVisibilitesEtTri();
      return false;
    }
    if (AMode == cEditSelecCellule) CompleterPourTriContenu(AListe, n, contenu);
    ApresModificationContenu(n, contenu);
    FTableAff->FNumerosSouhaitesVisibles.Add(n);
    if (!AvecCheck(AListe)) {
      const bool choisi = ArticleExiste(n) && EstSelectionnable(AListe, ARang, AColonne);
      FNumerosCoches.Clear();
      if (choisi) FNumerosCoches.Add(n);
      SauverRefs();
    }
    OublierNonSelectionnables();
    return true;
  }
  // The whole-row edit protocol: the row's record is stored at cValidationOk.
  bool Creer(TListeSelec* AListe, TypeEtatValidation AEtat, int32_t& ARang) override {
    const uint32_t n = FEditeur.OnMultiEdit(AListe, AEtat, ARang);
    T contenu{};
    if (AEtat == cValidationOk && Lire(n, contenu)) {
      CompleterPourTriContenu(AListe, n, contenu);
      FTableAff->FNumerosSouhaitesVisibles.Add(n);
      ApresModificationContenu(n, contenu);
      OublierNonSelectionnables();
    }
    return n != 0;
  }
  // Each state of the creation row; the new article becomes the choice of a list without check boxes.
  void SurEtatValidationCreation(TListeSelec* AListe, TypeEtatValidation AEtat) override {
    const uint32_t n = FEditeur.OnNouveau(AListe, AEtat);
    if (AEtat != cValidationDebut) FTableAff->FContenuLigneEnCreation = T{};
    T contenu{};
    if (!Lire(n, contenu)) return;
    CompleterPourTriContenu(AListe, n, contenu);
    FTableAff->FNumerosSouhaitesVisibles.Add(n);
    if (!AvecCheck(AListe)) {
      FNumerosCoches.Clear();
      if (!OptionsListe(AListe).Contains(cSelecItererCreation)) FNumerosCoches.Add(n);
      SauverRefs();
    }
    ApresModificationContenu(n, contenu);
    OublierNonSelectionnables();
  }

  void SurClicCellule(TListeSelec* AListe, int32_t ARang, int32_t AColonne, forms::TShiftState AShift,
                      const forms::TPoint& APoint) override {
    TContenuSelecAff_::SurClicCellule(AListe, ARang, AColonne, AShift, APoint);
    T contenu{};
    const uint32_t n = ArticleDeLigne(ARang);
    if (!Lire(n, contenu) || !SurClicCelluleContenu(AListe, n, contenu, ARang, AColonne, AShift, APoint)) return;
    GetTableXi()->ModifierLigne(n, contenu);
    ApresModificationContenu(n, contenu);
    ApresModificationParClic(AListe);
  }
  void SurClicBoutonCumul(TListeSelec* AListe, int32_t ARang, TypeBoutonCumul ABouton,
                          const forms::TRect& ARect) override {
    TContenuSelecAff_::SurClicBoutonCumul(AListe, ARang, ABouton, ARect);
    T contenu{};
    const uint32_t n = ArticleDeLigne(ARang);
    if (!Lire(n, contenu) || !SurClicBoutonCumulContenu(AListe, n, contenu, ARang, ABouton, ARect)) return;
    GetTableXi()->ModifierLigne(n, contenu);
    ApresModificationContenu(n, contenu);
    ApresModificationParClic(AListe);
  }
  // Under the sort-column search option: the first candidate row at or after the probe, else the last row.
  int32_t ChercherLigne(TListeSelec* AListe, const String& ATexte, TListeSelec* AListeRecherche) override {
    if (!OptionsListe(AListe).Contains(cSelecParseurSurColonneDeTri))
      return TContenuSelecAff_::ChercherLigne(AListe, ATexte, AListeRecherche);
    const T sonde = GetContenuRecherche(AListe, ATexte, ColonneTri1(AListe));
    const int32_t nombre = NbLignesListe(AListe);
    for (int32_t i = 0; i < nombre; ++i) {
      if (!EstLigneCandidateRecherche(AListe, i)) continue;
      T contenu{};
      if (Lire(ArticleDeLigne(i), contenu) && FTableAff->ComparerPourTri(contenu, sonde) >= 0) return i;
    }
    return nombre - 1;
  }

  // ---- The article-based operations a concrete content overrides
  virtual String GetHintBoutonCumulContenu(TListeSelec*, uint32_t, const T&, int32_t, TypeBoutonCumul) { return {}; }
  virtual String ForcerHintContenu(TListeSelec*, uint32_t, const T&, int32_t, int32_t, bool&) { return {}; }
  virtual forms::TGraphic* GetImageCelluleContenu(TListeSelec*, uint32_t, const T&, int32_t, int32_t,
                                                  TypeOptionsAffichageImageCellule&) {
    return nullptr;
  }
  virtual TypeInfoChar GetCaractereCelluleContenu(TListeSelec*, uint32_t, const T&, int32_t, int32_t,
                                                  const TypeOptionsAffichageCellule&) {
    return TypeInfoChar{};
  }
  virtual bool GetOptionsAffichageCelluleContenu(TListeSelec*, uint32_t, const T&, int32_t, int32_t,
                                                 TypeOptionsAffichageCellule&) {
    return true;
  }
  virtual TypeEtatCoche GetEtatCocheContenu(TListeSelec*, uint32_t, const T&) { return cEtatDecoche; }
  // A row that the table's selectable filter rejects gets no standard check box.
  virtual bool DessinerCocheContenu(TListeSelec*, uint32_t ANumero, const T&, const forms::TRect&, TypeEtatCoche,
                                    forms::TCanvas*) {
    return FiltreSelectionnableArticle(ANumero);
  }
  void DessinerCelluleContenu(TListeSelec*, uint32_t, const T&, int32_t, int32_t, const TypeOptionsAffichageCellule&,
                              forms::TCanvas*, const forms::TRect&) override {}
  virtual bool EstCocheModifiableContenu(const T&) { return true; }
  virtual T GetContenuRecherche(TListeSelec*, const String&, int32_t) { return T{}; }
  // True: the record was changed and is written back.
  virtual bool SurClicCelluleContenu(TListeSelec*, uint32_t, T&, int32_t /*ARang*/, int32_t /*AColonne*/,
                                     forms::TShiftState, const forms::TPoint&) {
    return false;
  }
  virtual bool SurClicBoutonCumulContenu(TListeSelec*, uint32_t, T&, int32_t, TypeBoutonCumul, const forms::TRect&) {
    return false;
  }
  void InitialiserNouveauContenu(T&) override {}
  // The new article's number, 0 when nothing was added.
  void AjouterContenu(const T& AContenu, uint32_t& ANumero) override { ANumero = GetTableXi()->AjouterLigne(AContenu); }
  void ModifierContenu(const T& AContenu, uint32_t ANumero) override { GetTableXi()->ModifierLigne(ANumero, AContenu); }
  void EnregistrerEditionCellule(uint32_t, const T&, int32_t) override {}
  bool EditerContenu(TListeSelec*, TypeModeEditionSelec, int32_t, int32_t&, T&) override { return false; }
  virtual bool EstSelectionnableContenu(TListeSelec* AListe, uint32_t ANumero, const T&, int32_t AColonne) {
    return EstSelectionnableContenuStd(AListe, ANumero, AColonne);
  }
  virtual void ApresModificationContenu(uint32_t, const T&) {}
  virtual bool EstConcerneParCocheGenerale(const T&) { return true; }
  String GetTexteChamp(uint32_t ANumero, const T& AContenu, int32_t AColonne) override {
    return FTableAff->GetTexteChampStd(ANumero, AContenu, AColonne);
  }

  // ---- The core's questions
  bool ArticleExiste(uint32_t ANumero) override { return ANumero != 0 && GetTableXi()->ContenuSiExiste(ANumero); }
  bool OptionsCumulArticle(uint32_t ANumero, TypeOptionsAffichageCumul& AOptions) override {
    AOptions = TypeOptionsAffichageCumul{};
    AOptions.Initialiser();
    const T* contenu = Pointeur(ANumero);
    if (!contenu) return false;
    FTableAff->FormatCumulStd(ANumero, *contenu, AOptions);
    return true;
  }
  TypeEtatCoche EtatCocheContenuArticle(TListeSelec* AListe, uint32_t ANumero) override {
    const T* contenu = Pointeur(ANumero);
    return contenu ? GetEtatCocheContenu(AListe, ANumero, *contenu) : cEtatDecoche;
  }
  bool CocheModifiableArticle(uint32_t ANumero) override {
    const T* contenu = Pointeur(ANumero);
    return contenu && EstCocheModifiableContenu(*contenu);
  }
  bool ConcerneParCocheGeneraleArticle(uint32_t ANumero) override {
    const T* contenu = Pointeur(ANumero);
    return contenu && EstConcerneParCocheGenerale(*contenu);
  }
  bool SelectionnableContenuArticle(TListeSelec* AListe, uint32_t ANumero, int32_t AColonne) override {
    const T* contenu = Pointeur(ANumero);
    return contenu && EstSelectionnableContenu(AListe, ANumero, *contenu, AColonne);
  }
  bool VisibiliteArticle(uint32_t ANumero) override {
    const T* contenu = nullptr;
    return GetTableXi()->TryGetArticle(ANumero, contenu) && FTableAff->CalculerVisibiliteArticle(*contenu);
  }
  bool FiltreSelectionnableArticle(uint32_t ANumero) override { return !NonSelectionnables().Contains(ANumero); }
  uint32_t NumeroRefArticle(uint32_t ANumero) override {
    const T* contenu = Pointeur(ANumero);
    return contenu ? FTableAff->GetNumeroArticleRef(*contenu) : 0;
  }
  std::vector<uint32_t> NumerosDeMemeRef(std::span<const uint32_t> ANumeros) override {
    return FTableAff->NumerosDeMemeRef(ANumeros);
  }
  TypeEnsemble<uint32_t> ArticlesNonSelectionnables() override { return FTableAff->ArticlesNonSelectionnables(); }
  void CompleterPourTriArticle(uint32_t ANumero, int32_t AColTri1, int32_t AColTri2) override {
    if (AColTri1 == -1 && AColTri2 == -1) return;
    T contenu{};
    if (Lire(ANumero, contenu) && FTableAff->CompleterPourTri(AColTri1, AColTri2, contenu))
      GetTableXi()->ModifierLigne(ANumero, contenu);
  }
  void SetColonnesTriTable(std::span<const int32_t> AColonnes, bool AAvecMajTri) override {
    FTableAff->SetColonnesTri(AColonnes, AAvecMajTri);
  }
  void ViderNumerosSouhaitesVisibles() override { FTableAff->FNumerosSouhaitesVisibles.Clear(); }

 protected:
  bool Lire(uint32_t ANumero, T& AContenu) const { return ANumero != 0 && GetTableXi()->LireLigne(ANumero, AContenu); }
  // The live record in place, nil when none: the questions that only read it
  // take no copy (a row of the users list costs allocations to copy and to
  // release, and the fill asks several questions of every row).
  const T* Pointeur(uint32_t ANumero) const {
    const T* contenu = nullptr;
    return ANumero != 0 && GetTableXi()->TryGetArticle(ANumero, contenu) ? contenu : nullptr;
  }
  // The record completed for the list's sort columns, written back when that changed it.
  void CompleterPourTriContenu(TListeSelec* AListe, uint32_t ANumero, T& AContenu) {
    if (FTableAff->CompleterPourTri(ColonneTri1(AListe), ColonneTri2(AListe), AContenu))
      GetTableXi()->ModifierLigne(ANumero, AContenu);
  }

  TTableAff<T>* FTableAff;
  TEditeurSelecXi<T> FEditeur;
};
