// The tree-like selection content: category rows that deploy or fold and,
// below them, the things to choose, with check boxes that may pass from a
// category to its rows. A screen derives its content from
// `TContenuSelecBalaise`, adds its rows in `ConstruireLignes` (a category,
// then its rows one level deeper) and gives the texts of the cells; the tree
// order, the memory of deployments and checks across rebuilds, the counts,
// the sort strings and the search are done here.
//
// Rows carry an identity (kind, reference, complement number and text)
// instead of pointing at the screen's data: the rows are rebuilt at every
// refill, and the checks and deployments the user made are found again by
// identity.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "selection/contents/ContenuSelecAff.h"

using TypeGenreLigne = int32_t;
using TypeIndentation = int32_t;

// The special rows' kind: they sort first and the general box leaves them alone.
inline constexpr TypeGenreLigne cGenreLigneSpeciale = -1;

NV_ENUM(TypeSelectionLigne, cSelectionPlus, cSelectionMoins, cSelectionInitiale);
NV_ENUM(TypeDrapeauCliquabiliteLigne, cNonSelectionnable, cNonMultiSelectionnable, cCategorie, cCategorieNonMasquee,
        cDeployee, cSansEffetSurToutDeployer, cCumulableSiCheck, cEchoSelectionVersFils, cColonneCocheRecuperable,
        cElementMasque, cSelectionImposee, cSpecialeNonExclusive);
NV_SET(TypeCliquabiliteLigne, TypeDrapeauCliquabiliteLigne);

// The identity of a row.
struct TypeInfoSelectionBalaise {
  uint32_t NumeroRef = 0;
  TypeGenreLigne GenreLigne = 0;
  uint32_t ComplementRef = 0;
  String ChaineComplementRef;
};

// A row of the tree.
struct TypeContenuLigne {
  NV_FIELDS(TypeContenuLigne, (FValeurTri, int32_t), (FEstVisible, bool), (FChampParente, uint32_t),
            (FEstDeploye, bool), (FEstDeployable, bool), (FOrdreCreation, int32_t), (FStringTri, String),
            (FCumulSansEsclave, bool), (GenreLigne, int32_t), (NumeroRef, uint32_t), (ComplementRef, uint32_t),
            (ChaineComplementRef, String), (Indentation, int32_t), (Cliquabilite, TypeCliquabiliteLigne),
            (Selection, TypeSelectionLigne), (CheckInitiale, TypeEtatCoche), (InfosLibres, int64_t),
            (NbSousNoeudsSelectionnables, int32_t))

  // The same identity.
  bool MemeRefQue(const TypeContenuLigne& AAutre) const;
  TypeInfoSelectionBalaise Identite() const { return {NumeroRef, GenreLigne, ComplementRef, ChaineComplementRef}; }
};

// The text of a cell (article, row, column).
using TypeMethodeGetTexteChamp = std::function<String(uint32_t, const TypeContenuLigne&, int32_t)>;
// Told of each deployment (article, row, deployed).
using TypeMethodeSurDeploiementArticle = std::function<void(uint32_t, const TypeContenuLigne&, bool)>;
// The text part of a sort string; the position (0 to 4) chooses its prefix in "01589".
using TypeMethodeGetString = std::function<String(const TypeContenuLigne&, int32_t&)>;

// The display table of the tree's rows.
class TTableAffBalaise : public TTableAff<TypeContenuLigne> {
 public:
  TTableAffBalaise(TypeMethodeGetTexteChamp AFuncGetTexteChamp,
                   TypeMethodeSurDeploiementArticle AFuncSurDeploiementArticle);

  // Below the last row added one level up (none at depth 0); the new article's number.
  uint32_t AjouterLigne(TypeGenreLigne AGenreLigne, uint32_t ANumeroRef, uint32_t AComplementRef,
                        TypeIndentation AIndentation, TypeCliquabiliteLigne ACliquabilite,
                        TypeEtatCoche ACheckInitiale = cEtatDecoche, TypeSelectionLigne ASelection = cSelectionInitiale);
  uint32_t AjouterLigneAvecParente(TypeGenreLigne AGenreLigne, uint32_t ANumeroRef, uint32_t AComplementRef,
                                   uint32_t ANumeroArticlePere, TypeIndentation AIndentation,
                                   TypeCliquabiliteLigne ACliquabilite, TypeEtatCoche ACheckInitiale = cEtatDecoche,
                                   TypeSelectionLigne ASelection = cSelectionInitiale);
  uint32_t AjouterLigneAvecTri(TypeGenreLigne AGenreLigne, uint32_t ANumeroRef, uint32_t AComplementRef,
                               TypeIndentation AIndentation, TypeCliquabiliteLigne ACliquabilite,
                               const String& AStringTri, TypeEtatCoche ACheckInitiale = cEtatDecoche,
                               TypeSelectionLigne ASelection = cSelectionInitiale);
  // The articles of these identities, in the order of the identities.
  std::vector<uint32_t> NumerosDeSelections(const std::vector<TypeInfoSelectionBalaise>& AIdentites);
  // The number of depth levels used.
  int32_t NbNiveaux() const { return static_cast<int32_t>(FDernierNumeroDIndentation.size()); }
  // Forgets the rows' depths and creation ranks (the table was emptied).
  void OublierConstruction() {
    FDernierNumeroDIndentation.clear();
    FDernierOrdreCreation = 0;
  }

  // ---- Overrides of the display table
  bool CalculerVisibiliteArticle(const TypeContenuLigne& AContenu) override;
  bool EstToutDeploye() override;
  bool ToutDeployer(bool ADeployer) override;
  void RemplirContenuRef(TypeContenuLigne& AContenu, uint32_t ANumeroArticleRef) override;
  uint32_t GetNumeroArticleRef(const TypeContenuLigne& AContenu) override { return AContenu.NumeroRef; }
  int32_t ComparerArticles(const TypeContenuLigne& A1, const TypeContenuLigne& A2, int32_t ACol) override;
  String GetTexteChampStd(uint32_t ANumero, const TypeContenuLigne& AContenu, int32_t ACol) override;
  void FormatCumulStd(uint32_t ANumeroArticle, const TypeContenuLigne& AContenu,
                      TypeOptionsAffichageCumul& AOptions) override;
  void SurDeploiementArticle(uint32_t ANumero, const TypeContenuLigne& AContenu, bool ADeployer) override;

  TIndexComparaison_* FIndexParIndentation = nullptr;
  TypeMethodeGetString FMethodeTriParChaine;
  TypeGenreLigne FGenreLignePrincipale = 0;

 private:
  TypeMethodeGetTexteChamp FMethodeGetTexteChamp;
  TypeMethodeSurDeploiementArticle FMethodeSurDeploiementArticle;
  uint32_t FDernierOrdreCreation = 0;
  std::map<TypeIndentation, uint32_t> FDernierNumeroDIndentation;
};

// The tree-like content; a screen implements `ConstruireLignes`.
class TContenuSelecBalaise : public TContenuSelecAff<TypeContenuLigne> {
  using TBaseBalaise = TContenuSelecAff<TypeContenuLigne>;
  NV_CLASSE(TContenuSelecBalaise, TBaseBalaise);

 public:
  TContenuSelecBalaise();

  TTableAffBalaise* GetTableAffBalaise() const { return static_cast<TTableAffBalaise*>(GetTableAff()); }
  // Sets the sort-string method and computes the strings; with a list, it refills keeping its selection.
  void SetMethodeTriParChaine(TListeSelec* AListe, TypeMethodeGetString AMethode);
  // Below row 0: the row being created.
  TypeContenuLigne GetContenuDeLigne(int32_t ARang);
  bool TryGetContenuDeLigne(int32_t ARang, TypeContenuLigne& AContenu);
  // The rows that count and are (or are not) selected.
  TypeEnsemble<uint32_t> NumerosDeSelection(bool ASelectionnes);
  TypeEnsemble<uint32_t> GetNumerosRefDeGenre(TypeGenreLigne AGenre, bool ASelectionnes);
  String GetTexteNbLignesExtraites();
  String GetTexteNbLignesSelectionnees();
  void RecalculerChainesTri();

  // ---- The screen's part
  virtual void ConstruireLignes() = 0;
  virtual String GetTexteChampLigne(uint32_t, const TypeContenuLigne&, int32_t) { return {}; }
  virtual void SurDeploiementLigne(uint32_t, const TypeContenuLigne&, bool) {}

  // ---- Overrides
  void ApresChangementRegroupement(TListeSelec* AListe) override;
  bool AjusterCoches(TListeSelec* AListe, bool AAjout, bool AParCoches, std::vector<int32_t>& ACocheesUtilisateur,
                     std::vector<int32_t>& ADecocheesUtilisateur) override;
  void ApresMiseEnPlace(TListeSelec* AListe) override;
  bool AvecCoche(int32_t ARang) override;
  void Deployer(TListeSelec* AListe, bool ADeploye) override;
  void SurBoutonDeploiement(TListeSelec* AListe, bool AEnfonce) override;
  void SurEtatValidationCreation(TListeSelec* AListe, TypeEtatValidation AEtat) override;
  void Trier(TListeSelec* AListe, int32_t AColonneTri1, int32_t AColonneTri2) override;
  bool EstCelluleVerrouillee(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  bool EstCocheVerrouillee(int32_t ARang) override;
  bool EstLigneCandidateRecherche(TListeSelec* AListe, int32_t ARang) override;
  void SurLigneTrouvee(TListeSelec* AListe, int32_t ARang) override;
  TypeEtatCoche GetEtatCocheContenu(TListeSelec* AListe, uint32_t ANumero, const TypeContenuLigne& AContenu) override;
  bool EstCocheModifiableContenu(const TypeContenuLigne& AContenu) override;
  // The rows of the tree are never added through the editor: nothing is added (article 0).
  void AjouterContenu(const TypeContenuLigne& AContenu, uint32_t& ANumero) override;
  bool EditerContenu(TListeSelec*, TypeModeEditionSelec, int32_t, int32_t&, TypeContenuLigne&) override {
    return false;
  }
  void RestaurerCoches() override;
  void InitialiserCoches() override {}
  void RemplirTable(TListeSelec* AListe, bool AConserverSelection) override;
  bool EstSelectionnableContenu(TListeSelec* AListe, uint32_t ANumero, const TypeContenuLigne& AContenu,
                                int32_t AColonne) override;
  bool EstConcerneParCocheGenerale(const TypeContenuLigne& AContenu) override;
  TypeEnsemble<uint32_t> RefsEnNumeros(std::span<const uint32_t> ARefs) override;

  bool Reconstruire() const { return FReconstruire; }

 private:
  bool LigneDe(int32_t ARang, uint32_t& ANumero, TypeContenuLigne& AContenu);
  // The count of distinct (kind, reference) pairs among the counted rows.
  String CompterLignes(bool ASelectionnees);

  bool FReconstruire = true;
  std::vector<TypeInfoSelectionBalaise> FSelectionsCochees;
  std::vector<TypeInfoSelectionBalaise> FSelectionsDecochees;
  bool FGarderSelection = false;
};
