// TListeSelec: the selection list, a skinned frame that wraps one skinned
// list (ListeChoix) and a group-by bar (PanelTri with LabelPar and
// ComboBoxTri). It holds no data: a content provider (TContenuSelec) is bound
// by Initialiser and asked again at every refill for its rows, texts, check
// states and titles. The list keeps its own column model (defined columns,
// displayed columns, names, defined and current widths), builds one grid
// column per displayed content column, and lays itself out from its options:
// proportional columns share the width left by the fixed ones, the list asks
// its owner to size it (SurDimensionnement) or sizes itself.
//
// Content rows are numbered from 0 (-1 the creation row, lower the title
// rows); content columns are the numbers given to DefinirColonnes (-1 the
// check column). The grid's own numbering never leaves the list.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "controls/panels/NVFrame.h"
#include "foundation/containers/GenericsEnsemble.h"
#include "grid/columns/ChoixColonnes.h"
#include "grid/columns/UtilitaireAffichageColonne.h"
#include "grid/core/ControleParesseux.h"
#include "grid/core/TypesListeNorvane.h"
#include "grid/panel/CurseurTri.h"
#include "grid/tables/TypeListeSelec.h"
#include "selection/contents/ServicesListeSelec.h"
#include "selection/list/InfoColonneListeSelec.h"

class TContenuSelec;
class TNVSkinListe;
class TNVSkinPanel;
class TNVLabel;
class TNVComboBox;
class TNorvaneListe;
class TTimer;
class TDrawControl;
class THtmlBlock;
class THtmlInLine;
class TAbstractInfoColonneBase;
struct TypeOptionsAffichageCellule;
class TMenuContextuel;
struct IPersistanceColonnes;
struct IInterfaceurListe;
namespace forms {
class TPopupMenu;
class TCanvas;
}  // namespace forms

class TListeSelec;

// The group-by choice of the owner: the list and the chosen entry.
using TProcRegroupementSelec = std::function<void(TListeSelec* AListe, int32_t AIndex)>;
// A right click on a cell (content row and column).
using TProcClicDroitSelec = std::function<void(TListeSelec* AListe, int32_t ALigne, int32_t AColonne)>;
using TProcListeSelec = std::function<void(TListeSelec* AListe)>;
// Fills the list's context menu: the menu, the list, the selected rows.
using TPopupMenuProc =
    std::function<void(forms::TPopupMenu* AMenu, TListeSelec* AListe, const std::vector<int32_t>& ALignes)>;
// The mouse over the list: row, column, outside-a-data-cell flag, the cursor to show.
using TypeFiltreSurvolCellule = std::function<void(TListeSelec* AListe, int32_t ALigne, int32_t AColonne,
                                                   bool AHorsCellule, forms::TCursor& ACurseur)>;
// The mouse left the list.
using TypeFiltreQuitteListe = std::function<void(TListeSelec* AListe, TObject* ASender)>;
using TProcBoutonFamillesSelec = std::function<void(TListeSelec* AListe, bool AEnfonce)>;
using TProcColonnesCumuleesSelec = std::function<void(TListeSelec* AListe, const std::vector<int32_t>& AColonnes)>;
// Gives a caption or a hint of the information labels.
using TFournisseurTexteSelec = std::function<String()>;

NV_RESOURCESTRING(SListeSelecRegrouperPar, u"Regrouper par :");
NV_RESOURCESTRING(SListeSelecNouveau, u"Nouveau");

class TListeSelec : public TComposantAvecInterfaces<TNVSkinFrame, IListeSelec>, public IServicesListeSelec {
  NV_OBJET(TListeSelec, TNVSkinFrame);

 public:
  // The widths of a fixed column and the minimum weight of a proportional one.
  static constexpr int32_t kLargeurMinProportionnelle = 10;
  static constexpr int32_t kLargeurColonneCoche = 18;
  static constexpr int32_t kNbLignesVisiblesMaxDefaut = 25;
  static constexpr int32_t kMaxInt = 2147483647;

  // The frame and its state; one proportional column 0 over the list's width, no title row.
  TListeSelec(TComponent* AOwner, IContainerListeSelec* AContainer);
  // Rows of 18 pixels.
  static TListeSelec* CreateStd(TComponent* AOwner, IContainerListeSelec* AContainer);
  // A screen's list: no limit of visible rows, no minimum width, the CSV export button, vertical bar only.
  static TListeSelec* CreateEcran(TComponent* AOwner, IContainerListeSelec* AContainer);
  ~TListeSelec() override;
  // The parent window, not the interfaces' parent type.
  using forms::TControl::Parent;

  // ---- Own virtual operations
  // The grid set up from the options after each successful binding.
  virtual void MettreEnPlace();
  // The number of rows the owner sees as chosen.
  virtual int32_t GetNbChoix();
  // A title cell was painted: the content's after-paint hook.
  virtual void DessinerTitre(TypeLigneTitre ALigneTitre, int32_t AColonne, forms::TCanvas* ACanvas,
                             const forms::TRect& ARect);

  // ---- Binding and filling
  // Binds the content with these options, fills it and sets the list up; False when the content did not fill.
  bool Initialiser(TContenuSelec* AContenu, const TypeOptionsListeSelec& AOptions);
  // The binding of the standard choices: ACount rows, ALigneCochee checked (-1: none).
  void InitialiserAvecEnum(TContenuSelec* AContenu, int32_t ACount, int32_t ALigneCochee,
                           const TypeOptionsListeSelec& AOptions, int32_t ALargeur);
  bool Actualiser(bool AConserverSelection);
  // Refills with these rows added to the user's checked and unchecked rows.
  bool ActualiserAvecSelection(bool AConserverSelection, const std::vector<int32_t>& ALignesCochees,
                               const std::vector<int32_t>& ALignesDecochees);
  bool ActualiserEnAjoutant(const std::vector<int32_t>& ALignesCochees, const std::vector<int32_t>& ALignesDecochees) {
    return ActualiserAvecSelection(true, ALignesCochees, ALignesDecochees);
  }
  // Unbinds and answers the content (the list never frees it).
  TContenuSelec* DetacherContenu();
  TContenuSelec* Contenu() const { return FContenu; }

  // ---- Options and limits
  void SetOptions(const TypeOptionsListeSelec& AOptions);
  const TypeOptionsListeSelec& Options() const { return FOptions; }
  // Whether a check list also has a selection cursor.
  bool AvecCurseurSelection() const;
  void SetNbLignesVisiblesMax(int32_t ACount);
  int32_t NbLignesVisiblesMax() const { return FNbLignesVisiblesMax; }
  // Also grows the list to it.
  void SetHauteurMin(int32_t AHauteur);
  void SetHauteurMax(int32_t AHauteur);
  void SetLargeurMax(int32_t ALargeur) { FLargeurMax = ALargeur; }
  int32_t HauteurMin() const { return FHauteurMin; }
  int32_t HauteurMax() const { return FHauteurMax; }
  int32_t LargeurMin() const { return FLargeurMin; }
  int32_t LargeurMax() const { return FLargeurMax; }
  int32_t NbLignesHauteurMin() const { return FNbLignesHauteurMin; }

  // ---- Columns
  // The columns in definition order, their widths (above 0 a proportional weight, 0 or below a fixed
  // width in pixels at 96 PPI), those not displayed, and their names (none: NomColonne).
  void DefinirColonnes(const std::vector<int32_t>& AColonnes, const std::vector<int32_t>& ALargeurs,
                       const std::vector<int32_t>& AColonnesNonAffichees = {},
                       const std::vector<String>& ANoms = {});
  // Sizes of the title rows, in default row heights (0: the default height).
  void DefinirLignesTitre(const std::vector<double>& ATailles);
  // Once set up: in pixels, the current width; otherwise a new defined width.
  void SetLargeurColonne(int32_t AColonne, int32_t ALargeur, bool AEnPixels);
  // The first and second sort keys (-1: none).
  void SetColonnesTri(int32_t AColonne1, int32_t AColonne2);
  int32_t ColonneTri1() const { return FColonneTri1; }
  int32_t ColonneTri2() const { return FColonneTri2; }
  // The grid column name of a content column.
  String NomColonne(int32_t AColonne) const;
  int32_t LargeurDefinie(int32_t AColonne) const;
  int32_t LargeurCourante(int32_t AColonne) const;
  const std::vector<int32_t>& ColonnesDefinies() const { return FColonnesDefinies; }
  int32_t GetNbColonnes() const { return static_cast<int32_t>(FColonnesDefinies.size()); }
  int32_t GetNbColonnesAffichees() const { return static_cast<int32_t>(FColonnesAffichees.size()); }
  const std::vector<int32_t>& GetColonnesAffichees() const { return FColonnesAffichees; }
  bool EstColonneAffichee(int32_t AColonne) const { return RangAffichage(AColonne) >= 0; }
  // The content column of that grid column name, -1 when none.
  int32_t ColonneDeNom(StringView ANom) const;
  int32_t GetLargeurTexte(const String& ATexte);
  forms::TRect GetRectLigne(int32_t ALigne);
  forms::TRect GetRectCellule(int32_t ALigne, int32_t AColonne);
  int32_t GetDecalageColonne(int32_t AColonne);
  // The grid column object of a content column (-1: the check column), nil when none.
  TInfoColonneListeSelec* ColonneListe(int32_t AColonne) const;

  // ---- Mapping between the content and the grid
  int32_t RangAffichage(int32_t AColonne) const;
  int32_t ColonneContenuVersColonneListe(int32_t AColonne) const;
  int32_t ColonneContenuDeColonneListe(int32_t AColonneListe) const;
  int32_t LigneContenuVersLigneListe(int32_t ALigne) const;
  TypeCoordListeSelec CoordListeVersCoordContenu(const TListCoord& ACoord) const;
  bool AvecColonneCoche() const;
  bool EstLigneCreation(int32_t ALigne) const;
  bool EstLigneTitre(int32_t ALigne) const;
  void RafraichirLigne(int32_t ALigne);

  // ---- Layout
  // Lays the list out again; AHauteurForcee above 0 forces the height.
  void Rafraichir(int32_t AHauteurForcee = 0);
  // Shares the width over the proportional columns; ANet: AWidth has no non-column part.
  void AjusterLargeurs(int32_t ALargeur, bool ANet = false, int32_t ALargeurMin = 0);
  int32_t GetLargeurHorsColonnes();
  int32_t GetLargeurIdeale();
  int32_t GetHauteurIdeale();
  // The rows the grid's height shows (at least 2); becomes the limit and the minimum height's rows.
  int32_t CalculerNbLignesVisibles();
  int32_t NbLignes() const { return FNbLignes; }
  bool EstMisEnPlace() const { return FMisEnPlace; }
  bool MiseEnPageActive() const { return FMiseEnPageActive; }
  void PlacerDansPanel(forms::TWinControl* APanel, int32_t ALeft, int32_t ATop);

  // ---- Group-by bar
  void SetRegroupements(const std::vector<String>& ATextes, int32_t ADernier, int32_t ASelection,
                        TProcRegroupementSelec AProc);
  void SetLibelleRegroupement(const String& ACaption);
  void ComboBoxTriChange(TObject* ASender);

  // ---- Column settings store (loaded and saved by the column chooser's part of the list)
  void SetPersistanceColonnes(IPersistanceColonnes* APersistance, bool AAvecBoutonCle, const String& ACaptionBoutonCle,
                              bool ADrapeauBoutonCle);
  IPersistanceColonnes* PersistanceColonnes() const { return FPersistanceColonnes.get(); }
  void SauverColonnes();
  bool ChargerColonnes();

  // ---- IListeSelec: what an owner or a content asks of the list (the check model's first form)
  // The rows checked now, ascending: those the user checked, and (with check boxes) those the
  // content checks that the user did not uncheck.
  std::vector<int32_t> GetLignesCocheesCourantes() override;
  // Exactly these rows checked: the user's sets rebuilt over the content's states, then the follow-up.
  void SetLignesCochees(const std::vector<int32_t>& ALignes) override;
  std::vector<int32_t> GetLignesSelectionnees() override;
  bool ExisteLigneCochee() override;
  std::vector<int32_t> GetLignesSelectionnables() override;
  std::vector<int32_t> GetLignesCocheesParUtilisateur() override;
  std::vector<int32_t> GetLignesDecocheesParUtilisateur() override;
  std::vector<TypeCoordListeSelec> GetCellulesSelectionnees() override;
  void SetLignesSelectionnees(const std::vector<int32_t>& ALignes) override;
  bool EstValidable() override;
  TListeSelec* GetListeSelec() override { return this; }

  // ---- IServicesListeSelec: what the content's default answers read of the list
  TypeOptionsListeSelec GetOptionsListe() override { return FOptions; }
  int32_t GetNbLignesListe() override { return FNbLignes; }
  int32_t GetHauteurLigneDefaut() override;
  TypeEtatCoche CalculerEtatCocheGenerale() override;
  std::vector<int32_t> GetLignesDEtatCocheInitial(TypeEtatsCoche AEtats) override;
  std::vector<int32_t> GetLignesCochesEditables() override;
  std::vector<int32_t> GetLignesCocheesNonEditables() override;
  bool RechercheVisible() override;
  bool LigneVisibleRecherche(int32_t ARang) override;
  void AppliquerEtatCoche(int32_t ARang, TypeEtatCoche AEtat) override;
  void ViderCellulesSelectionnees() override;
  void ContenuDetruit(TContenuSelec* AContenu) override;
  // ==== selection/contents, contents over display tables (ListeSelecServicesAff.cpp)
  void ChangerEtatCoche(int32_t ARang, int32_t AEtat, int32_t AModeRafraichissement,
                        bool ADecocherIncompatibles) override;
  void SuivreChangementCoche(bool ANouvellementCochee) override;
  bool RemplirDeNouveau(bool AConserverSelection) override;
  void RemplacerCochesUtilisateur(const std::vector<int32_t>& ACochees, const std::vector<int32_t>& ADecochees) override;
  void FixerLignesCochees(const std::vector<int32_t>& ALignes) override;
  bool ListeMiseEnPlace() override;
  int32_t ColonneTriListe(int32_t ACle) override;
  // ==== end of selection/contents, contents over display tables
  IListeSelec* InterfaceListe() override { return this; }
  // ==== selection/contents, the cell editor and the editable contents: where a custom input opens, a
  // created row checked
  forms::TRect RectCelluleVisible(int32_t AColonne, int32_t ARang) override {
    return GetRectCelluleVisible(AColonne, ARang);
  }
  bool RemplirEnAjoutant(const std::vector<int32_t>& ACochees) override { return ActualiserEnAjoutant(ACochees, {}); }
  // ==== end of selection/contents, the cell editor

  // ---- Checks, as the painting needs them (the check model completes them)
  // The state shown for a row: the user's sets over the content's state; the general state below 0.
  TypeEtatCoche GetEtatCocheCourant(int32_t ALigne);
  // After the checks changed: the content adjusts the sets, the grid selection follows them in a list
  // without check boxes, the owner is told, the list repaints; whether the content changed the sets.
  bool AppliquerCoches(bool AAjout, bool AParCoches);
  const TypeEnsemble<int32_t>& LignesCocheesParUtilisateur() const { return FLignesCocheesUtilisateur; }
  const TypeEnsemble<int32_t>& LignesDecocheesParUtilisateur() const { return FLignesDecocheesUtilisateur; }
  const std::map<int32_t, TypeEtatCoche>& CacheEtatsCoche() const { return FCacheEtatsCoche; }

  // ==== Selection-list column: what the column asks of the list while it paints and edits
  // (ListeSelecColonne.cpp)
  // Whether the list takes input: its grid, its panel, the list itself and each parent enabled. A list
  // disabled by SetEnabled(false) on itself (its grid keeps its own flag) is drawn disabled too.
  bool EstActive() const;
  // Whether the content column's cell of that row may be edited now (list enabled, not read-only, an
  // edit option, the column editable, the content not locking the cell).
  bool EstCelluleEditable(int32_t AColonne, int32_t ALigne);
  // Applies the options' merges to the cell's rectangle and column; ALigneBas: a fixed bottom row (the
  // merged rectangles start one pixel further right).
  void AppliquerFusions(const TypeOptionsAffichageCellule& AOptions, int32_t ALigne, forms::TRect& ARect,
                        int32_t& AColonne, bool ALigneBas);
  // The rectangle of the title cells of those content columns between those title rows (-N to -1).
  forms::TRect RectTitreFusionne(const std::vector<int32_t>& AColonnes, int32_t AHaut, int32_t ABas);
  // The grid column where the fixed bottom rows' cells start (0 without bottom rows).
  int32_t ColonneDebutLignesBas() const { return GetColonneDebutTotaux(); }
  // ANombre fixed rows under the grid; their cells start at the first displayed column of AColonnesDebut.
  void DefinirLignesBas(int32_t ANombre, const std::vector<int32_t>& AColonnesDebut);
  // The invisible hint zone of a cell key, made by the grid on first demand and kept until the list goes.
  TDrawControl* ZoneHint(int32_t ACle1, int32_t ACle2, const String& AHint);
  // The edit of one cell by the content; answers 1 when accepted (ALigne: the row to go on with).
  int32_t EditerCellule(int32_t AColonne, int32_t& ALigne);
  // The edit of the creation row's cell; whether it was accepted.
  bool EditerCelluleCreation(int32_t AColonne);
  // The last column editable on the creation row (-1: none).
  int32_t DerniereColonneLigneCreation() const;
  // The owner told that the selection changed.
  void SignalerSelection();
  // With cSelecAdapterHauteurLignes, the row's height asked of the content again.
  void AdapterHauteurLigne(int32_t ALigne);
  // The editable columns and the creation row's columns; the grid column of each becomes editable.
  void DefinirColonnesEditables(const std::vector<int32_t>& AEditables, const std::vector<int32_t>& ALigneCreation);
  // ==== End of selection-list column

  // ---- Parts
  TNVSkinListe* ListeChoix() const { return FListeChoix; }
  TNorvaneListe* Grille() const { return FGrille; }
  TNVSkinPanel* PanelTri() const { return FPanelTri; }
  TNVLabel* LabelPar() const { return FLabelPar; }
  TNVComboBox* ComboBoxTri() const { return FComboBoxTri; }
  IContainerListeSelec* Container() const { return FContainer.get(); }

  // The creation row's labels; owners may set them before binding.
  String LibelleCreationCourt;
  String LibelleCreationLong;

  // ---- Callbacks
  TProcClicDroitSelec SurClicDroit;
  TProcListeSelec SurColonnesChangees;
  TypeFiltreSurvolCellule FiltreSurvolCellule;
  TypeFiltreQuitteListe FiltreQuitteListe;
  TPopupMenuProc ProcPopupMenu;
  TProcListeSelec ActionBoutonCle;
  TProcBoutonFamillesSelec ActionBoutonFamilles;
  TProcColonnesCumuleesSelec SurColonnesCumulees;
  // Providers of the information labels: extraction caption and hint, selection caption, free zone.
  TFournisseurTexteSelec FournisseurLibelleExtraction;
  TFournisseurTexteSelec FournisseurHintExtraction;
  TFournisseurTexteSelec FournisseurLibelleSelection;
  TFournisseurTexteSelec FournisseurZoneLibre;

 protected:
  // Spreads the width again when the frame's size changes.
  void Resize() override;
  void SurShowingChanged() override;
  // Fixed widths follow the new density; proportional ones are spread again.
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 private:
  void InitialiserPresentation();
  void LierInterfaceur();
  void ReconstruireColonnes();
  void AjouterColonneCoche();
  void AppliquerColonnesTri();
  void ReinitialiserLibellesInfo();
  int32_t GetColonneDebutTotaux() const;
  void PlacerComboBoxTri();
  void DimensionnerComboBoxTri();
  bool GroupeVisible() const;
  int32_t HauteurGroupe() const;
  int32_t LargeurLigne() const;
  // The fixed rows' heights with their lines.
  int32_t HauteurPartieFixe() const;
  int32_t EchelleEcran(int32_t AValeur) const;
  // The absolute current width of a content column scaled to the screen.
  int32_t LargeurEcranDefinie(int32_t AColonne) const;
  void ViderSelectionGrille();
  // Binds and unbinds the content, which reads its defaults through the list.
  void LierContenu(TContenuSelec* AContenu);
  void OnTimeoutScroll(TObject* ASender);

  // ---- Frame parts
  TNVSkinListe* FListeChoix = nullptr;
  TNVSkinPanel* FPanelTri = nullptr;
  TNVLabel* FLabelPar = nullptr;
  TNVComboBox* FComboBoxTri = nullptr;

  // ---- State, in the order the list keeps it
  TContenuSelec* FContenu = nullptr;
  bool FEnMiseEnPage = false;
  TNorvaneListe* FGrille = nullptr;
  RefPtr<IContainerListeSelec> FContainer;
  int32_t FNbLignes = 0;
  TypeEnsemble<int32_t> FLignesCocheesUtilisateur;
  TypeEnsemble<int32_t> FLignesDecocheesUtilisateur;
  std::vector<TypeCoordListeSelec> FCellulesSelectionnees;
  int32_t FHauteurMin = 0;
  int32_t FLargeurMin = 0;
  int32_t FLargeurMax = kMaxInt;
  int32_t FHauteurMax = kMaxInt;
  // The owner gave the minimum height; else it is computed once.
  bool FHauteurMinImposee = false;
  bool FHauteurMinCalculee = false;
  TypeOptionsListeSelec FOptions;
  bool FMiseEnPageActive = false;
  std::vector<int32_t> FColonnesEditables;
  std::vector<int32_t> FColonnesLigneCreation;
  std::vector<int32_t> FColonnesSimpleClic;
  int32_t FColonneTri1 = -1;
  int32_t FColonneTri2 = -1;
  int32_t FNbLignesHauteurMin = 2;
  int32_t FLargeurMinProportionnelle = kLargeurMinProportionnelle;
  std::map<int32_t, TypeEtatCoche> FCacheEtatsCoche;
  bool FMisEnPlace = false;
  String FMessageSuppression;
  RefPtr<IPersistanceColonnes> FPersistanceColonnes;
  bool FDefilementEnCours = false;
  TTimer* FTimerDefilement = nullptr;
  TProcRegroupementSelec FProcRegroupement;
  bool FAvecBoutonCle = false;
  String FCaptionBoutonCle;
  bool FDrapeauBoutonCle = false;
  std::map<std::pair<int32_t, int32_t>, forms::TRect> FZonesClicTransparentes;
  std::vector<RefPtr<IUtilitaireAffichageColonneDynamique>> FUtilitairesColonnesDynamiques;
  std::map<int32_t, String> FNomsColonnes;
  std::vector<double> FTaillesLignesTitre;
  int32_t FNbLignesVisiblesMax = kNbLignesVisiblesMaxDefaut;
  std::map<int32_t, int32_t> FLargeursDefinies;
  std::map<int32_t, int32_t> FLargeursCourantes;
  std::vector<int32_t> FColonnesDefinies;
  std::vector<int32_t> FColonnesAffichees;
  TypeEnsemble<int32_t> FColonnesCachees;
  TypeEnsemble<int32_t> FColonnesTemporairementAffichees;
  TypeEnsemble<int32_t> FColonnesToujoursVisibles;
  TypeEnsemble<int32_t> FColonnesNonTriables;
  int32_t FNbColonnesFixes = 0;
  TypeEnsemble<int32_t> FColonnesDebutTotaux;
  int32_t FNbLignesTotaux = 0;
  std::vector<int32_t> FColonnesCumulables;
  // ==== Selection-list column: the hint zones by (column key, row key)
  std::map<std::pair<int32_t, int32_t>, TDrawControl*> FZonesHint;
  // ==== End of selection-list column
  // The right edge of the group-by combo: the least width while the bar shows.
  int32_t FBordDroitComboTri = 0;

  // ==== selection/list: check model, clicks and validation (ListeSelecCoches.cpp) ====
 public:
  // Whether the row is checked now (the test of GetLignesCocheesCourantes for one row).
  bool EstLigneCochee(int32_t ALigne);
  // Toggles a row and the rows linked to it. Modes: 0 a user click (incompatible rows unchecked, then
  // the follow-up for each linked row), 1 a toggle alone, 2 a toggle that unchecks incompatible rows.
  void CocherLigne(int32_t ALigne, int32_t AMode);
  // State 0 unchecked, 1 checked, 2 the content's own state again; refresh mode 2: no follow-up.
  void SetEtatCoche(int32_t ALigne, int32_t AEtat, int32_t AModeRafraichissement, bool ADecocherIncompatibles);
  // Unchecks, without follow-up, every checked row that the content finds incompatible with this one.
  void DecocherIncompatibles(int32_t ALigne);
  // The follow-up of a change: the content adjusts, the grid repaints or refills, the labels and buttons.
  void ApresChangementCoche(bool ANouvellementCochee);
  // Replaces the user's sets (the content renumbered its rows), then the follow-up.
  void RemplacerCoches(const std::vector<int32_t>& ACochees, const std::vector<int32_t>& ADecochees);
  // The number of rows checked in the wide sense, as decimal text.
  String GetLibelleSelectionAvecCheck();
  // Row families, ascending.
  std::vector<int32_t> GetLignesAvecCoche();
  std::vector<int32_t> GetLignesDEtatsCoches(TypeEtatsCoche AEtats);
  // While the search panel shows, only the rows it leaves visible.
  std::vector<int32_t> FiltrerLignesVisibles(const std::vector<int32_t>& ALignes);
  void CocherLignesSelectionnables();
  bool EstSelectionUnique() const;
  // Asks the content to validate; the owner hears the outcome (not under pure editing). The flag is unused.
  void Valider(bool AParametre = false);
  // Selects the grid rows of these content rows and tells the owner.
  void SelectionnerPlage(const std::vector<int32_t>& ALignes);
  // The grid's mouse: check boxes, the general box, Shift ranges, the double click that validates.
  void ListeChoixMouseDown(TObject* ASender, forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y);
  // The grid's double click in a list without check boxes.
  void ListeChoixDblClick(TObject* ASender);
  // The grid asks before selecting a cell; then its selection changed (lists without pure checks).
  bool ListeChoixRequeteSelection(TObject* ASender, const TListCoord& ACellule);
  void ListeChoixSurSelection(TObject* ASender);
  // The grid refreshes its information labels.
  void ListeChoixSurAfficherInfos(TObject* ASender);

 private:
  void BrancherSourisCoches();
  bool EstCelluleEditableDoubleClic(int32_t ALigne, int32_t AColonne);
  // The Shift range from the anchor to that row; whether it applied.
  bool CocherPlage(int32_t ALigne);
  void ClicGeneral();
  void SurSelectionGrille();
  // The grid cell of the last press, for the double click that follows it.
  TListCoord FCelluleDernierClic{-1, -1};
  // The list itself sets the grid selection: the content is not asked and the sets do not follow.
  bool FSelectionParPlage = false;
  // Emptying the grid selection notifies again: the list does not answer itself.
  bool FDansSurSelection = false;
  // ==== end of selection/list check model ====

  // ==== selection/list: editing, creation, deletion and moves (ListeSelecEdition.cpp) ====
 public:
  // The cell of an existing row edited by the content, bracketed for the owner; ALigne may come back
  // as the row the content moved on to. False on the creation row, for a column that is not
  // editable, or when the content refused. AQuitterEdition: the owner hears the end here.
  bool EditerCellule(int32_t& ALigne, int32_t AColonne, const forms::TRect& ARect, bool AQuitterEdition);
  // A click-started edit: the cell scrolled into view, then EditerCellule leaving the edit.
  bool EditerCelluleAuClic(int32_t ALigne, int32_t AColonne);
  // Scrolls the grid until the whole row of the cell shows; the cell's rectangle in the list's coordinates.
  forms::TRect GetRectCelluleVisible(int32_t AColonne, int32_t ALigne);
  // The rectangle given to the cell edit in progress (empty when none), for the content's editor.
  const forms::TRect& RectCelluleEditee() const { return FRectCelluleEditee; }
  // The whole-row edit of a row: the content's Creer protocol around EditerColonnesLigne.
  bool CreerLigne(int32_t& ALigne);
  // Edits these columns of the row in order; cValidationAbort when none was edited or one was refused.
  TypeEtatValidation EditerColonnesLigne(TypeModeEditionSelec AMode, int32_t ALigne,
                                         const std::vector<int32_t>& AColonnes);
  // A cell of the creation row; whether the list goes on with the next one.
  bool EditerLigneCreation(int32_t AColonne, const forms::TRect& ARect, bool AQuitterEdition);
  TypeEtatValidation EtatLigneCreation() const { return FEtatLigneCreation; }
  // Deletes the selected rows through the content (never in a read-only list).
  void SupprimerSelection();
  // The columns a single click edits in a check list.
  void DefinirColonnesSimpleClic(const std::vector<int32_t>& AColonnes) { FColonnesSimpleClic = AColonnes; }
  // The bar's pencil, bin and arrows (ADirection 0 or less: up).
  void BoutonCrayonClick();
  void BoutonPoubelleClick();
  void BoutonFlecheClick(int32_t ADirection);
  void EtatBoutonsFleches(bool& ABasActif, bool& AHautActif);
  // The bin and the pencil follow the selection.
  void MajBoutons();
  // The deployment button: shown, its down state without event, its hint when given.
  void SetBoutonDeploiement(bool AVisible, bool AEnfonce, const String& AHint = String());
  void SetDeploiementEnfonce(bool AEnfonce);
  bool DeploiementEnfonce() const { return FBoutonDeploiementEnfonce; }
  // The families button: shown when an action is given.
  void SetBoutonFamilles(bool AEnfonce, bool AActif, TProcBoutonFamillesSelec AAction);
  void SetBoutonFamillesActif(bool AActif);
  void SetAvecBoutonExportCSV(bool AVisible);
  const String& MessageSuppression() const { return FMessageSuppression; }

  // ---- The grid's events
  void ListeChoixKeyDown(TObject* ASender, uint16_t& AKey, forms::TShiftState AShift);
  bool ListeChoixSurRequeteCreation(TObject* ASender, const TListCoord& ACellule);
  bool ListeChoixSurRequeteModification(TObject* ASender, const TListCoord& ACellule);
  bool ListeChoixSurRequeteSuppression(TObject* ASender, const TListCoord& ACellule);
  void ListeChoixSurSuppression(TObject* ASender);
  void ListeChoixSurTerminerEdition(TObject* ASender);
  bool ListeChoixDragCreate(TObject* ASender, const TListCoord& AOrigine, TDragControlNorvane*& ADrag);
  void ListeChoixDragInfos(TObject* ASender, TDragControlNorvane* ADrag, int32_t AEtat, const TListCoord& AOrigine,
                           const TListCoord& ADestination);
  String ListeChoixDragTitle(TObject* ASender, int32_t ACol, int32_t ARow);
  void ListeChoixOnDropInfos(TObject* ASender, TDragControlNorvane* ADrag, TDropTargetInfo ACible,
                             const TListCoord& AOrigine, const TListCoord& ADestination);
  void ListeChoixBoutonCumulClick(TObject* ASender, uint32_t ANumero, TypeBoutonCumul ABouton,
                                  const forms::TRect& ARect);
  String ListeChoixBoutonCumulHint(uint32_t ANumero, TypeBoutonCumul ABouton);
  void ListeChoixBoutonDeploiementClick(TObject* ASender);
  void ListeChoixDeploiement(TObject* ASender, bool ADeploye);

 private:
  void BrancherEdition();
  // Whether the grid runs an edit or a creation pass (the pencil and the creation row wait).
  bool GrilleOccupee() const;
  // The content row of the first selected grid row (-1: none).
  int32_t PremiereLigneGrilleSelectionnee() const;
  // Swaps the user's memberships of two rows after a move, then selects the grid row of the new row.
  void EchangerAppartenances(int32_t AOrigine, int32_t ANouvelle);
  void ListeChoixBoutonCrayon(TObject* ASender);
  void ListeChoixBoutonPoubelle(TObject* ASender);
  void ListeChoixBoutonFleche(TObject* ASender, intptr_t ATag);
  void ListeChoixEtatBoutonsFleches(TObject* ASender, bool& ABasActif, bool& AHautActif);
  void ListeChoixBoutonFamilles(TObject* ASender);
  forms::TRect FRectCelluleEditee;
  TProcBoutonFamillesSelec FActionFamilles;
  // ==== end of selection/list editing ====
  // ==== selection/list: the set-up's grid events, HTML cells, the column chooser and settings, user
  // column moves and sizes, sorting by the titles, type-ahead search, hints and row heights
  // (ListeSelecHtml.cpp, ListeSelecPersonnalisation.cpp, ListeSelecRecherche.cpp) ====
 public:
  // -- Column model setters the owners use before binding
  void SetColonnesToujoursVisibles(const std::vector<int32_t>& AColonnes);
  void SetColonnesCachees(const std::vector<int32_t>& AColonnes);
  void SetColonnesNonTriables(const std::vector<int32_t>& AColonnes);
  void SetColonnesCumulables(const std::vector<int32_t>& AColonnes);
  // Columns kept fixed at the left.
  void SetNbColonnesFixes(int32_t ANombre) { FNbColonnesFixes = ANombre; }
  // A source of columns the chooser offers; a name only it knows becomes a column of the list.
  void AjouterUtilitaireColonnesDynamiques(IUtilitaireAffichageColonneDynamique* AUtilitaire);
  const TypeEnsemble<int32_t>& ColonnesTemporairementAffichees() const { return FColonnesTemporairementAffichees; }
  int32_t NbNiveaux() const { return FNbNiveaux; }

  // -- Column chooser and settings
  // The chooser of the key button; True when the user validated it.
  bool ChoisirColonnes();
  // Which column settings a save or a load covers (grid/columns/DrapeauxColonnes.h).
  uint8_t GetFlagsPersistance();
  // The defined and displayed columns again from the grid's column order.
  void RelireOrdreColonnes(bool AAvecLargeurs);

  // -- The grid's events (hooked by the set-up)
  bool ListeChoixSurAutoriserDeplacementColonne(TObject* ASender, int32_t ADe, int32_t AVers);
  void SurDeplacementColonne(TObject* ASender, int32_t ADe, int32_t AVers);
  void ListeChoixAutoriserRedimensionnement(TObject* ASender, int32_t ACol, bool& AAccepter);
  bool EstColonneRedimensionnable(int32_t AColonneListe);
  // The grid's widths changed: at the end of a user's sizing, the columns follow.
  void ListeChoixLargeursChangees(TObject* ASender);
  void SurRedimensionnementColonne();
  bool ListeChoixActionPersoColonne(TObject* ASender, TActionPersoColonne AAction);
  void ListeChoixSurAutoriserTri(TObject* ASender, int AX, int AY, const String& ANomColonne, bool& AAccepter);
  void SurChangementTri(TObject* ASender, TypeTrisChanges ATrisChanges);
  int32_t ListeChoixSurParseur(TObject* ASender, const String& ATexte);
  String ListeChoixHintTitre(TObject* ASender, int32_t ACol, int32_t ARow);
  bool ListeChoixSurForcerHint(TObject* ASender, int32_t ALigne, const String& ANomColonne);
  String ListeChoixSurAccederHint(TObject* ASender, int32_t ACol, int32_t ARow, const String& ANomColonne,
                                  int32_t& ALargeurSup);
  void ListeChoixCalcColWidth(TObject* ASender, int32_t ACol, int32_t& ALargeur, bool& AAccepter);
  void ListeChoixSelectKind(TObject* ASender, int32_t ACol, int32_t ARow, TypeCellSelectKind& AGenre);
  void ListeChoixRowHeightsChanged(TObject* ASender);

  // -- HTML cells (cSelecAvecDocumentHtml)
  // The mouse released over nodes of an HTML cell: the content's SurClicNoeudHtml.
  void ListeChoixHtmlNodeMouseUp(TObject* ASender, int32_t ACol, int32_t ARow, TAbstractInfoColonneBase* AColonne,
                                 const std::vector<THtmlBlock*>& ABlocs, const std::vector<THtmlInLine*>& AInlines);
  // Ctrl and a click on a link of an HTML cell: the content's AvantNavigationHtml decides, then the link
  // opens through the program's link opener (web and mail links only); whether a link was there.
  bool ListeChoixHtmlBeforeBrowse(int X, int Y);
  void ListeChoixMouseUp(TObject* ASender, forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y);
  // The message of the last link the opener refused (empty when it opened or was left to the content).
  const String& MessageDernierLien() const { return FMessageDernierLien; }

  // -- Search
  // From AStart, the first row the filter accepts whose search text is not below ATexte (ordered) or
  // begins with it; ordered with none, the last accepted row; else -1.
  int32_t ChercherLigneParTexte(const String& ATexte, bool AOrdonnee, int32_t ADebut, int32_t AColonne,
                                const std::function<bool(int32_t)>& AFiltre);
  void SetRechercheOrdonnee(bool AValeur) { FRechercheOrdonnee = AValeur; }
  void SetColonneRecherche(int32_t AColonne) { FColonneRecherche = AColonne; }

  // -- Row heights (cSelecAdapterHauteurLignes)
  // The row's height from the content's base height and its texts at the cells' widths.
  void AdapterHauteurLigne(int32_t ALigne, bool ACacher, bool AEncadrer);
  void AdapterHauteursLignes();
  // The height a row's texts need, without changing it.
  int32_t HauteurTexteLigne(int32_t ALigne);

 private:
  // The set-up's hooks: HTML events, the buttons, column moves and sizes, sorting, search, hints.
  void BrancherEvenementsGrille();
  void BrancherEvenementsColonnes();
  void ClicBoutonCleGrille(TObject* ASender);
  // The content column of a grid column name (-1 for "Check"), -2 when unknown.
  int32_t ColonneDeNomConnue(const String& ANom) const;
  // Re-establishes the sort keys on the grid after the columns changed; whether a key moved.
  bool RetablirClesTri();
  void AppliquerRedimensionnementColonne();
  void AppliquerTotauxEtFixes(int32_t AColonneDebutTotaux);
  std::vector<int32_t> ColonnesCumuleesAffichees() const;
  static bool ContientColonneFusion(const TypeOptionsAffichageCellule& AOptions, int32_t AColonne);
  String FMessageDernierLien;
  // What the chooser is handed: whether 0 levels may be chosen, and the most levels offered.
  bool FChoixAvecZeroCumul = true;
  int32_t FChoixNombreCumulsMax = 0;
  // ==== end of selection/list chooser, settings, search, hints and heights ====
  // ==== selection/list: the key button, the mouse over the list and the context menu (ListeSelecSouris.cpp) ====
 public:
  // Shows the key button: its action (none: the column chooser), its caption (the button's hint), the flag
  // handed to the chooser.
  void SetBoutonCle(TProcListeSelec AAction, const String& ACaption, bool ADrapeau);
  const String& CaptionBoutonCle() const { return FCaptionBoutonCle; }
  bool DrapeauBoutonCle() const { return FDrapeauBoutonCle; }
  // The owner fills the grid's context menu (menu, list, selected rows) each time it opens.
  void SetProcMenuContextuel(TPopupMenuProc AProc);
  // The mouse over the grid: the hover filter with the content cell and the cursor it gives back.
  void ListeChoixMouseMove(TObject* ASender, forms::TShiftState AShift, int X, int Y);
  void ListeChoixMouseLeave(TObject* ASender);
  // An object an owner keeps for the time of one press of the mouse: the list frees it when the button
  // goes up (and when the list goes).
  std::unique_ptr<TObject> ObjetSourisTransitoire;

 private:
  void BrancherSourisSurvol();
  void ListeChoixAvantMenu(TObject* ASender);
  // ==== end of selection/list key button, mouse and menu ====
  // ==== selection/list: lazy cell controls and the scrolling that moves them
  // (ListeSelecControlesParesseux.cpp) ====
 public:
  // A control over a content cell (column -1: the check column): it takes the grid cell, then registers
  // as a control sending kMsgInscrireControleParesseux does; whether the list kept it.
  bool PlacerControleCellule(TControleParesseuxBase* AControle, int32_t AColonne, int32_t ALigne);
  // The controls kept over cells, in the order they registered.
  std::vector<TControleParesseuxBase*> ControlesParesseux() const;
  bool DefilementEnCours() const { return FDefilementEnCours; }
  // The period of the end-of-scroll timer, 0 while it is stopped.
  uint32_t PeriodeFinDefilement() const;
  // Every kept control that no longer holds its place is detached and dropped; then the content's
  // ApresDefilement.
  void ReplacerControlesParesseux();
  // The grid's and the panel's events (hooked at creation).
  void ListeChoixOnBeforeScroll(TObject* ASender);
  void ListeChoixPreTopLeftChanged(TObject* ASender, const TListCoord& AAncien, const TListCoord& ANouveau);
  void ListeChoixScrollBarMouseUp(TObject* ASender);
  void ListeChoixResize(TObject* ASender);
  void Dispatch(forms::TMessage& AMessage) override;

 private:
  void BrancherControlesParesseux();
  // The scroll is over: controls re-placed, the timer stopped, the kept controls told.
  void TerminerDefilement();
  void SignalerDefilement();
  std::vector<TComponentRef<TControleParesseuxBase>> FControlesParesseux;

  // -- Merged cells' geometry (ListeSelecFusions.cpp)
 public:
  // The first and last grid columns of the merge holding that content column's cell: the whole row, or
  // the run of consecutive grid columns of the listed columns that holds it; the cell's own grid column
  // otherwise (-1, -1 when it is not displayed).
  std::pair<int32_t, int32_t> GetZoneFusion(const TypeOptionsAffichageCellule& AOptions, int32_t AColonne) const;
  // The sum of the absolute current widths of the content columns of that zone.
  int32_t GetLargeurFusion(const TypeOptionsAffichageCellule& AOptions, int32_t AColonne) const;
  // At the first row of merged rows, the sum of the content's base heights over the span, and in ASurplus
  // what it adds to the row's own base height; elsewhere 0 and 0.
  int32_t GetHauteurFusion(const TypeOptionsAffichageCellule& AOptions, int32_t ALigne, int32_t& ASurplus);
  // ==== end of selection/list lazy cell controls ====

 protected:
  // ---- State of the check model, the edits, the search and the group rows, kept by the list for the
  // parts that drive them: the levels of the group tree, the type-ahead search (ordered, start row,
  // column), the edit start tick, the first-check and double-click-validates flags, the cursor
  // column and row, the range anchor, the deployment button and the creation row's state.
  int32_t FNbNiveaux = 2;
  bool FRechercheOrdonnee = true;
  int32_t FLigneDebutRecherche = 0;
  int32_t FColonneRecherche = -1;
  uint64_t FTickDebutEdition = 0;
  bool FPremiereCoche = false;
  bool FDoubleClicValide = true;
  int32_t FColonneCurseur = -1;
  int32_t FLigneCurseur = -1;
  int32_t FAncrePlage = -1;
  bool FBoutonDeploiementEnfonce = false;
  TypeEtatValidation FEtatLigneCreation = cValidationDebut;
};
