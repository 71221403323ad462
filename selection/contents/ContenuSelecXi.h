// The content that offers the articles of an article table as the rows of a
// selection list, optionally after fixed text rows (a "none" row, say) that
// stand for choices outside the table. The choice is kept in article numbers
// and fixed-row positions, never in list rows, so that a refill, a re-sort or
// a later screen reads it without knowing the rows.
//
// Rows: fixed rows first, at rows 0 to k-1 (k fixed texts); article row r
// shows the article number at position r - k of the numbers of the last fill.
// `TContenuSelecXiType<T>` reads each article as a record T for its subclasses.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "database/articles/CustomXi.h"
#include "database/indexes/IndexComparaison.h"
#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "foundation/containers/GenericsEnsemble.h"
#include "selection/contents/ContenuSelec.h"

class TInterfaceurListe;

// Articles for which it answers false are not shown.
using TFiltreContenuSelecXi = std::function<bool(uint32_t ANumero)>;

class TContenuSelecXi : public TContenuSelec {
  NV_CLASSE(TContenuSelecXi, TContenuSelec);

 public:
  // The articles ANumeros of AXi (not owned), in that order or in AComparaison's (none: as given);
  // ACochesInitiales reported checked, and checked at the first fill.
  TContenuSelecXi(TCustomXi* AXi, TIndexComparaison_* AComparaison, std::vector<uint32_t> ANumeros,
                  const std::vector<uint32_t>& ACochesInitiales);
  // Over the comparison's own table.
  TContenuSelecXi(TIndexComparaison_* AComparaison, std::vector<uint32_t> ANumeros,
                  const std::vector<uint32_t>& ACochesInitiales);
  // Every article of the comparison, read afresh at each fill.
  TContenuSelecXi(TIndexComparaison_* AComparaison, const std::vector<uint32_t>& ACochesInitiales);

  TCustomXi* GetXi() const { return FXi; }
  // Taken only when it orders the content's own table.
  void SetComparaison(TIndexComparaison_* AComparaison);
  void SetFiltre(TFiltreContenuSelecXi AFiltre) { FFiltre = std::move(AFiltre); }
  // The fixed rows' texts, those checked (reported and chosen), and whether they may be checked with articles.
  void SetLignesFixes(const std::vector<String>& ATextes, const std::vector<int32_t>& ACochees, bool AIndependantes);
  // The chosen articles that still exist, ascending.
  std::vector<uint32_t> GetNumerosSelectionnes() const;
  std::vector<int32_t> GetLignesFixesSelectionnees() const;
  // The user's checks and unchecks as validated.
  std::vector<uint32_t> GetArticlesCoches() const { return EnVecteur(FArticlesCoches); }
  std::vector<uint32_t> GetArticlesDecoches() const { return EnVecteur(FArticlesDecoches); }
  std::vector<int32_t> GetLignesFixesCochees() const { return EnVecteur(FLignesFixesCochees); }
  std::vector<int32_t> GetLignesFixesDecochees() const { return EnVecteur(FLignesFixesDecochees); }
  // The article numbers of the article rows after the last fill, in row order.
  const std::vector<uint32_t>& NumerosAffiches() const { return FNumerosAffiches; }
  const std::vector<uint32_t>& Numeros() const { return FNumeros; }
  int32_t NbLignesFixes() const { return static_cast<int32_t>(FLignesFixes.size()); }
  // A new choice, then the list refills without keeping its selection.
  void Reinitialiser(TListeSelec* AListe, const std::vector<uint32_t>& AArticles,
                     const std::vector<int32_t>& ALignesFixes);

  // ---- Own operations
  // The article numbers to show, in order.
  virtual void GetNumerosArticles(std::vector<uint32_t>& ANumeros);
  virtual String GetTexteArticle(uint32_t ANumero, int32_t AColonne) = 0;
  virtual bool GetOptionsArticle(TListeSelec* AListe, uint32_t ANumero, int32_t AColonne,
                                 TypeOptionsAffichageCellule& AOptions);
  virtual forms::TGraphic* GetImageArticle(TListeSelec* AListe, uint32_t ANumero, int32_t AColonne,
                                           TypeOptionsAffichageImageCellule& AOptions);
  virtual TypeInfoChar GetCaractereArticle(TListeSelec* AListe, uint32_t ANumero, int32_t AColonne,
                                           const TypeOptionsAffichageCellule& AOptions);
  virtual void DessinerArticle(TListeSelec* AListe, uint32_t ANumero, int32_t AColonne, int32_t ARang,
                               const TypeOptionsAffichageCellule& AOptions, forms::TCanvas* ACanvas,
                               const forms::TRect& ARect);
  virtual void DeplacerArticle(TListeSelec* AListe, uint32_t ANumero, int32_t& AOrigine, int32_t& ADestination);

  // ---- The content contract
  void GetInterfaceurListe(RefPtr<IInterfaceurListe>& AInterfaceur) override;
  bool Valider(TListeSelec* AListe, const std::vector<int32_t>& ACocheesUtilisateur,
               const std::vector<int32_t>& ADecocheesUtilisateur) override;
  bool Remplir(TListeSelec* AListe, std::vector<int32_t>& ACocheesUtilisateur,
               std::vector<int32_t>& ADecocheesUtilisateur, int32_t& ANbLignes, bool AConserverSelection) override;
  bool LigneEnNumero(int32_t ARang, uint32_t& ANumero) override;
  TypeEtatCoche GetEtatCoche(TListeSelec* AListe, int32_t ARang) override;
  TypeEtatCoche GetEtatCocheGenerale(TListeSelec* AListe) override;
  bool GetLignesCocheGenerale(TListeSelec* AListe, TypeEtatCoche AEtatGeneral, std::vector<int32_t>& ALignes) override;
  void ApresSuppression(TListeSelec* AListe, const std::vector<int32_t>& ALignes) override;
  int32_t Deplacer(TListeSelec* AListe, int32_t AOrigine, int32_t ADestination) override;
  bool SontCompatibles(TListeSelec* AListe, int32_t ARang, int32_t ARangCoche) override;
  String GetTexteCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  bool GetOptionsAffichageCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                  TypeOptionsAffichageCellule& AOptions) override;
  forms::TGraphic* GetImageCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                   TypeOptionsAffichageImageCellule& AOptions) override;
  TypeInfoChar GetCaractereCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                   const TypeOptionsAffichageCellule& AOptions) override;
  void DessinerCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                       const TypeOptionsAffichageCellule& AOptions, forms::TCanvas* ACanvas,
                       const forms::TRect& ARect) override;

 protected:
  // The article shown at that row, 0 for a fixed row or a row past the articles.
  uint32_t ArticleDeLigne(int32_t ARang) const;
  TIndexComparaison_* Comparaison() const { return FComparaison; }

  TCustomXi* FXi;
  TIndexComparaison_* FComparaison;
  RefPtr<IInterfaceurListe> FInterfaceurListe;
  std::vector<uint32_t> FNumeros;
  std::vector<uint32_t> FNumerosAffiches;
  std::vector<String> FLignesFixes;
  bool FSurComparaison = false;
  TypeEnsemble<uint32_t> FArticlesCochesInitiaux;
  TypeEnsemble<uint32_t> FArticlesSelectionnes;
  TypeEnsemble<uint32_t> FArticlesCoches;
  TypeEnsemble<uint32_t> FArticlesDecoches;
  TypeEnsemble<int32_t> FLignesFixesCocheesInitiales;
  TypeEnsemble<int32_t> FLignesFixesSelectionnees;
  TypeEnsemble<int32_t> FLignesFixesCochees;
  TypeEnsemble<int32_t> FLignesFixesDecochees;
  TFiltreContenuSelecXi FFiltre;
  bool FLignesFixesIndependantes = false;

 private:
  // List rows split into articles (article rows) and fixed-row positions (every other row).
  void Separer(const std::vector<int32_t>& ALignes, TypeEnsemble<uint32_t>& AArticles,
               TypeEnsemble<int32_t>& AFixes) const;
  template <class E>
  static std::vector<E> EnVecteur(const TypeEnsemble<E>& AEnsemble) {
    std::vector<E> v;
    for (int32_t i = 0; i < AEnsemble.Count(); ++i) v.push_back(AEnsemble[i]);
    return v;
  }
};

// Each article read as a record T (the table's record type) for the subclasses.
template <class T>
class TContenuSelecXiType : public TContenuSelecXi {
 public:
  using TContenuSelecXi::TContenuSelecXi;

  // The display order without a comparison (0: equal, then ascending numbers).
  virtual int32_t ComparerContenus(const T& /*A*/, const T& /*B*/) { return 0; }
  virtual String GetTexteChamp(uint32_t ANumero, const T& AContenu, int32_t AColonne) = 0;
  virtual bool GetOptionsContenu(TListeSelec* /*AListe*/, uint32_t /*ANumero*/, const T& /*AContenu*/,
                                 int32_t /*AColonne*/, TypeOptionsAffichageCellule& /*AOptions*/) {
    return true;
  }
  virtual forms::TGraphic* GetImageContenu(TListeSelec* /*AListe*/, uint32_t /*ANumero*/, const T& /*AContenu*/,
                                           int32_t /*AColonne*/, TypeOptionsAffichageImageCellule& /*AOptions*/) {
    return nullptr;
  }
  virtual TypeInfoChar GetCaractereContenu(TListeSelec* /*AListe*/, uint32_t /*ANumero*/, const T& /*AContenu*/,
                                           int32_t /*AColonne*/, const TypeOptionsAffichageCellule& /*AOptions*/) {
    return TypeInfoChar{};
  }
  virtual void DessinerCelluleContenu(TListeSelec* /*AListe*/, uint32_t /*ANumero*/, const T& /*AContenu*/,
                                      int32_t /*AColonne*/, int32_t /*ARang*/,
                                      const TypeOptionsAffichageCellule& /*AOptions*/, forms::TCanvas* /*ACanvas*/,
                                      const forms::TRect& /*ARect*/) {}
  // 0 with a non-zero counter: unchecked, 0 alone: mixed; above 0 checked, below mixed.
  virtual TypeEtatCoche GetEtatCocheDeCompte(int32_t ACompteur, int32_t ANombre) {
    if (ANombre == 0) return ACompteur != 0 ? cEtatDecoche : cEtatMixte;
    return ANombre > 0 ? cEtatCoche : cEtatMixte;
  }

  void GetNumerosArticles(std::vector<uint32_t>& ANumeros) override {
    if (Comparaison()) {
      TContenuSelecXi::GetNumerosArticles(ANumeros);
      return;
    }
    ANumeros = TrierNumerosXi(*FXi, FNumeros, {}, TComparateurContenu_{&ComparerPourTri, this}, false);
  }
  String GetTexteArticle(uint32_t ANumero, int32_t AColonne) override {
    T contenu{};
    return FXi->Lire(ANumero, &contenu) ? GetTexteChamp(ANumero, contenu, AColonne) : String();
  }
  bool GetOptionsArticle(TListeSelec* AListe, uint32_t ANumero, int32_t AColonne,
                         TypeOptionsAffichageCellule& AOptions) override {
    T contenu{};
    FXi->Lire(ANumero, &contenu);
    return GetOptionsContenu(AListe, ANumero, contenu, AColonne, AOptions);
  }
  forms::TGraphic* GetImageArticle(TListeSelec* AListe, uint32_t ANumero, int32_t AColonne,
                                   TypeOptionsAffichageImageCellule& AOptions) override {
    T contenu{};
    return FXi->Lire(ANumero, &contenu) ? GetImageContenu(AListe, ANumero, contenu, AColonne, AOptions) : nullptr;
  }
  TypeInfoChar GetCaractereArticle(TListeSelec* AListe, uint32_t ANumero, int32_t AColonne,
                                   const TypeOptionsAffichageCellule& AOptions) override {
    T contenu{};
    return FXi->Lire(ANumero, &contenu) ? GetCaractereContenu(AListe, ANumero, contenu, AColonne, AOptions)
                                        : TypeInfoChar{};
  }
  void DessinerArticle(TListeSelec* AListe, uint32_t ANumero, int32_t AColonne, int32_t ARang,
                       const TypeOptionsAffichageCellule& AOptions, forms::TCanvas* ACanvas,
                       const forms::TRect& ARect) override {
    T contenu{};
    if (FXi->Lire(ANumero, &contenu))
      DessinerCelluleContenu(AListe, ANumero, contenu, AColonne, ARang, AOptions, ACanvas, ARect);
  }

 private:
  static int32_t ComparerPourTri(const void* AContexte, const void* A, const void* B, int32_t /*ANiveau*/) {
    auto* contenu = static_cast<TContenuSelecXiType*>(const_cast<void*>(AContexte));
    return contenu->ComparerContenus(*static_cast<const T*>(A), *static_cast<const T*>(B));
  }
};
