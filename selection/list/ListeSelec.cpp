/*
 * Implements a list control that stands between a content object, which supplies rows, check
 * states and sorting, and a grid that shows them. Initialiser and InitialiserAvecEnum bind a
 * content, connect its data interface to the grid and end in MettreEnPlace, which sets up columns,
 * buttons and fixed rows. After that, Actualiser refills the data and Rafraichir recomputes rows,
 * frame and column widths. Two sets of rows, checked and unchecked by the user, take precedence
 * over the states the content gives. Column widths are kept twice, as defined at 96 PPI and as
 * currently used on screen, and the mapping methods convert between content and grid numbering.
 */
#include "selection/list/ListeSelec.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "controls/labels/NVLabel.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "drawing/painting/NVDpiScaling.h"
#include "grid/columns/PersistanceColonnes.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/core/WinApi.h"
#include "platform/loop/Timer.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/vocabulary/OptionsListeSelec.h"

using forms::TRect;

namespace {

bool ContientColonne(const std::vector<int32_t>& AColonnes, int32_t AColonne) {
  return std::find(AColonnes.begin(), AColonnes.end(), AColonne) != AColonnes.end();
}

// Gives the row set as a vector that the caller can extend and hand to the content's Remplir.
std::vector<int32_t> EnVecteur(const TypeEnsemble<int32_t>& AEnsemble) {
  std::vector<int32_t> r;
  r.reserve(static_cast<size_t>(AEnsemble.Count()));
  for (int32_t i = 0; i < AEnsemble.Count(); ++i) r.push_back(AEnsemble[i]);
  return r;
}

// Delphi's Round: halves go to the even neighbour.
int32_t ArrondiPair(double AValeur) { return static_cast<int32_t>(std::nearbyint(AValeur)); }

}  // namespace

// ---- Construction

TListeSelec::TListeSelec(TComponent* AOwner, IContainerListeSelec* AContainer)
    : TComposantAvecInterfaces<TNVSkinFrame, IListeSelec>(AOwner), FContainer(AContainer) {
  LibelleCreationCourt = LoadResString(SListeSelecNouveau);
  LibelleCreationLong = LoadResString(SListeSelecNouveau);
  SetBounds(0, 0, 251, 304);
  SetTabStop(true);

  // The group-by panel stays hidden until Rafraichir finds at least one item in its combo.
  FPanelTri = new TNVSkinPanel(this);
  FPanelTri->SetParent(this);
  FPanelTri->SetAlign(forms::alTop);
  FPanelTri->SetHeight(21);
  FPanelTri->SetVisible(false);
  FLabelPar = new TNVLabel(this);
  FLabelPar->SetParent(FPanelTri);
  FLabelPar->SetAutoSize(true);
  FLabelPar->SetLayout(forms::tlCenter);
  FLabelPar->SetTop(3);
  FLabelPar->SetLeft(3);
  FLabelPar->SetCaption(LoadResString(SListeSelecRegrouperPar));
  FComboBoxTri = new TNVComboBox(this);
  FComboBoxTri->SetParent(FPanelTri);
  FComboBoxTri->SetTop(0);
  FComboBoxTri->OnChange = TNotifyEvent(this, &TListeSelec::ComboBoxTriChange);
  // Runs before FListeChoix is created: DimensionnerComboBoxTri then counts no available place and
  // leaves the combo its own width.
  PlacerComboBoxTri();

  FListeChoix = new TNVSkinListe(this);
  FListeChoix->SetParent(this);
  FListeChoix->SetTop(21);
  FListeChoix->SetAlign(forms::alClient);
  // The grid inside the panel. The rest of the code uses both: FListeChoix for the panel's
  // services, FGrille for columns, fixed rows and selection.
  FGrille = FListeChoix->Liste();
  FListeChoix->SetFixedCols(0);
  FListeChoix->SetFixedRows(0);
  FListeChoix->SetColCount(1);
  FListeChoix->SetRowCount(6);
  FListeChoix->SetDefaultMinColWidth(0);
  FListeChoix->SetDefaultColWidth(150);
  FListeChoix->SetOstraOptions(TOstraOptions{});
  FListeChoix->SetShowHintTitre(true);
  FListeChoix->SetHintCursor(2);
  FListeChoix->SetNormalCursor(forms::crDefault);
  FListeChoix->LibelleExtraction().SetAlignment(forms::taCenter);
  FListeChoix->LibelleExtraction().SetCaption(u"6");
  FListeChoix->LibelleSelection().SetAlignment(forms::taCenter);
  FListeChoix->LibelleSelection().SetCaption(u"0");
  FListeChoix->SetAvecBouton(bExport, false);

  FTimerDefilement = new TTimer(this);
  // The timer is created stopped; creating the list must not start any scrolling.
  FTimerDefilement->SetEnabled(false);
  FTimerDefilement->SetOnTimer(TNotifyEvent(this, &TListeSelec::OnTimeoutScroll));

  // Needs the panel and the grid, because it defines the first column from the panel's client
  // width.
  InitialiserPresentation();
  FListeChoix->SetScrollBars(forms::ssBoth);
  BrancherSourisCoches();
  BrancherEdition();
  BrancherSourisSurvol();
  BrancherControlesParesseux();
}

TListeSelec* TListeSelec::CreateStd(TComponent* AOwner, IContainerListeSelec* AContainer) {
  auto* liste = new TListeSelec(AOwner, AContainer);
  liste->FListeChoix->DefinirHauteursLignes(0);
  return liste;
}

TListeSelec* TListeSelec::CreateEcran(TComponent* AOwner, IContainerListeSelec* AContainer) {
  auto* liste = new TListeSelec(AOwner, AContainer);
  // kMaxInt means no row limit: GetHauteurIdeale then subtracts no rows from the ideal height.
  liste->FNbLignesVisiblesMax = kMaxInt;
  liste->Constraints().SetMinWidth(0);
  liste->FListeChoix->ActiverExportCSV();
  liste->FListeChoix->SetScrollBars(forms::ssVertical);
  return liste;
}

// The order matters: the grid first loses its access to the content and its way back to this list,
// and only then is the content detached. The content itself is not deleted here.
TListeSelec::~TListeSelec() {
  Destroying();
  FCacheEtatsCoche.clear();
  FZonesClicTransparentes.clear();
  // The grid must not ask a content that goes on living without the list.
  if (FListeChoix) FListeChoix->SetInterfaceur(nullptr);
  // Nor call this list once it is gone: the grid, freed after it among its
  // children, hides its window, and the pointer leaving it then fired
  // OnMouseLeave on this list already destroyed (a users tab freed under the
  // pointer once its controller was lost).
  if (FListeChoix) FListeChoix->OnMouseLeave = nullptr;
  LierContenu(nullptr);
  FContainer = nullptr;
}

// Default layout until a caller defines another: no title row and a single content column 0. Its
// width is positive, hence proportional, so AjusterLargeurs later stretches it over the free
// space.
void TListeSelec::InitialiserPresentation() {
  FNbLignesVisiblesMax = kNbLignesVisiblesMaxDefaut;
  FTaillesLignesTitre.clear();
  FListeChoix->SetFixedRows(0);
  DefinirColonnes({0}, {FListeChoix->ClientWidth() - GetLargeurHorsColonnes()});
}

// ---- Own virtual operations

void TListeSelec::MettreEnPlace() {
  // 1. The check column and the initial check states.
  if (FOptions.Contains(cSelecAvecCheck)) {
    // ColonneListe also finds hidden columns, so a second setup does not add a second check
    // column.
    if (!ColonneListe(-1)) AjouterColonneCoche();
    // Snapshot of the states the content gives at setup. GetLignesDEtatCocheInitial and
    // GetLignesCocheesNonEditables read it, so later clicks by the user do not alter their
    // answers.
    FCacheEtatsCoche.clear();
    for (int32_t ligne = 0; ligne < FNbLignes; ++ligne)
      if (FContenu->AvecCoche(ligne)) FCacheEtatsCoche[ligne] = FContenu->GetEtatCoche(this, ligne);
  }
  // 2. Searching the sort column needs a sort key.
  if (FColonneTri1 < 0) FOptions.Exclude(cSelecParseurSurColonneDeTri);
  // 3. The cells of the fixed total rows start after their title.
  FListeChoix->SetNombreColonnesTitreBas(GetColonneDebutTotaux());
  // 4. Arrow buttons.
  FListeChoix->SetAvecBouton(bFlecheHaut, FOptions.Contains(cSelecAvecBoutonsFleches));
  // 4, 5, 11. The grid's events: arrows, HTML cells, the check column, pencil, bin, key, sorting,
  // search and hints.
  BrancherEvenementsGrille();
  // 6. Search button.
  FListeChoix->SetAvecBouton(bRecherche, !FOptions.Contains(cSelecSansBoutonRecherche));
  // 7. The grid's editing and selection options.
  const bool colonnesFixesSelectionnables = FListeChoix->OstraOptions().Contains(AvecSelectionFixedCol);
  // The set is rebuilt from nothing, so options left by an earlier content disappear; only the
  // selection of fixed columns, read just above, is carried over.
  TOstraOptions ostra;
  if (colonnesFixesSelectionnables) ostra.Include(AvecSelectionFixedCol);
  if (FOptions.Contains(cSelecAvecMultiSelection)) ostra.Include(AvecMultiSelec);
  // In a list with check boxes, double-click editing is not enabled even if the option asks for
  // it.
  if (FOptions.Contains(cSelecEditableDoubleClic) && !FOptions.Contains(cSelecAvecCheck))
    ostra.Include(AvecModification);
  if (FOptions.Contains(cSelecSupprAvecInfoFantome)) ostra.Include(AvecSuppression);
  if (FOptions.Contains(cSelecDropAvecInfoFantome)) ostra.Include(AvecDragDrop);
  // 10. The creation row under the title rows.
  if (FOptions.Contains(cSelecAvecLigneNouveau)) ostra.Include(AvecCreation);
  FListeChoix->SetOstraOptions(ostra);
  // 8. Cells instead of rows.
  TListOptions options = FListeChoix->Options();
  if (FOptions.Contains(cSelecSelectionCellule)) options.Include(goCellSelect);
  FListeChoix->SetOptions(options);
  // 9. No data row yet.
  FGrille->InitialiserLignes(0, 0, 0);
  // The creation row is one more fixed row below the title rows. With 2 title rows and a creation
  // row, 3 grid rows are fixed, data row 0 is grid row 3, and the creation row is content row -1.
  const int32_t lignesTitre = static_cast<int32_t>(FTaillesLignesTitre.size());
  if (FOptions.Contains(cSelecAvecLigneNouveau)) {
    FListeChoix->SetLibelleCreationLong(LibelleCreationLong);
    FListeChoix->SetLibelleCreationCourt(LibelleCreationCourt);
    FListeChoix->SetFixedRows(lignesTitre + 1);
  } else {
    FListeChoix->SetFixedRows(lignesTitre);
  }
  // 11. Pencil and bin buttons; both bars when the widths are not spread.
  FListeChoix->SetAvecBouton(bCrayon, FOptions.Contains(cSelecEditableCrayon));
  FListeChoix->SetAvecBouton(bPoubelle, FOptions.Contains(cSelecSupprPoubelle));
  if (FOptions.Contains(cSansAjusterLargeurAuto)) FListeChoix->SetScrollBars(forms::ssBoth);
  // 12.
  Rafraichir();
  // 13.
  if (!FOptions.Contains(cSelecSansColorierSelection)) FListeChoix->RendreSelectionVisible();
  if (FOptions.Contains(cSelecSansScrollBars)) FListeChoix->SetScrollBars(forms::ssNone);
  // 14. Columns the user moves and sizes.
  if (FOptions.Contains(cSelecAvecColonnesManuelles)) {
    // Read again because the grid's options may have changed since they were set in step 8.
    options = FListeChoix->Options();
    // Columns can be moved only when a key button was requested through SetPersistanceColonnes,
    // which therefore has to be called before this setup.
    if (FAvecBoutonCle) options.Include(goColMoving);
    options.Include(goColSizing);
    FListeChoix->SetOptions(options);
    BrancherEvenementsColonnes();
  }
  // 15. The user's column settings; without them and without spreading, the defined widths.
  if (!ChargerColonnes() && FOptions.Contains(cSansAjusterLargeurAuto)) {
    // The stored width keeps its sign, which marks fixed columns; the grid receives the absolute
    // value.
    for (int32_t colonne : FColonnesDefinies) {
      FLargeursCourantes[colonne] = LargeurEcranDefinie(colonne);
      const int32_t c = ColonneContenuVersColonneListe(colonne);
      if (c >= 0) FListeChoix->SetColWidths(c, std::abs(FLargeursCourantes[colonne]));
    }
  }
  // 16. The content sorts by the keys.
  if (FColonneTri1 >= 0) {
    FContenu->Trier(this, FColonneTri1, FColonneTri2);
    // Rows have been laid out by step 12 before this sort; with column persistence the layout is
    // done once more.
    if (FPersistanceColonnes) Rafraichir();
  }
  // 17. The creation row's columns are entered in their order, then the first grid column.
  if (!FColonnesLigneCreation.empty()) {
    // The grid counts the places from 0.
    int32_t rang = 0;
    // A column absent from the grid uses up no place. For creation columns {2, 5}, both present,
    // column 2 gets place 0, column 5 place 1, and the first grid column place 2.
    for (int32_t colonne : FColonnesLigneCreation)
      if (TInfoColonneListeSelec* c = ColonneListe(colonne)) FGrille->SetColonneCreation(c->Numero, rang++);
    if (TAbstractInfoColonneBase* premiere = FGrille->GetColonne(0))
      FGrille->SetColonneCreation(premiere->Numero, rang);
  }
  // 18. The bin and the pencil start from the selection there is.
  MajBoutons();
  // Set before the content is notified, so that a call it makes to SetLargeurColonne or
  // DefinirColonnes is treated as one on a list already set up.
  FMisEnPlace = true;
  FContenu->ApresMiseEnPlace(this);
}

// Counts the rows whose check the user may change; 0 without a content.
int32_t TListeSelec::GetNbChoix() {
  int32_t n = 0;
  if (FContenu)
    for (int32_t ligne = 0; ligne < FNbLignes; ++ligne)
      if (FContenu->EstCocheModifiable(ligne)) ++n;
  return n;
}

void TListeSelec::DessinerTitre(TypeLigneTitre ALigneTitre, int32_t AColonne, forms::TCanvas* ACanvas,
                                const TRect& ARect) {
  if (FContenu) FContenu->DessinerTitre(this, ALigneTitre, AColonne, ACanvas, ARect);
}

// ---- Binding and filling

bool TListeSelec::Initialiser(TContenuSelec* AContenu, const TypeOptionsListeSelec& AOptions) {
  // AContenu must not be null: it is called right after being bound. The options come first
  // because the steps below depend on them.
  SetOptions(AOptions);
  if (FContenu) {
    // Saved while the previous content's columns still exist, since they are removed just below
    // when the content changes.
    SauverColonnes();
    if (AContenu != FContenu) {
      ReinitialiserLibellesInfo();
      FListeChoix->SupprimerColonnes();
      ReconstruireColonnes();
    }
  }
  LierContenu(AContenu);
  // Must follow LierContenu, because the data interface given to the grid is asked of the content
  // just bound.
  LierInterfaceur();
  FContenu->Initialiser(this);
  if (FColonneTri1 >= 0) FContenu->Trier(nullptr, FColonneTri1, FColonneTri2);
  std::vector<int32_t> cochees, decochees;
  // Remplir works on local copies. If it returns true, this method returns false with the row
  // count and both user sets as they were, and MettreEnPlace is not run.
  int32_t nombre = FNbLignes;
  if (FContenu->Remplir(this, cochees, decochees, nombre, false)) return false;
  FLignesCocheesUtilisateur = TypeEnsemble<int32_t>(std::span<const int32_t>(cochees));
  FLignesDecocheesUtilisateur = TypeEnsemble<int32_t>(std::span<const int32_t>(decochees));
  FNbLignes = nombre;
  MettreEnPlace();
  // Setup may have rebuilt or reordered the grid's columns, so the sort marks are given to the
  // grid again.
  AppliquerColonnesTri();
  return true;
}

// Variant for a content whose row count the caller already knows: Remplir is not called. Multiple
// selection and check boxes are always removed, so at most one row, ALigneCochee, starts as
// chosen; a negative value means none.
void TListeSelec::InitialiserAvecEnum(TContenuSelec* AContenu, int32_t ACount, int32_t ALigneCochee,
                                      const TypeOptionsListeSelec& AOptions, int32_t ALargeur) {
  if (FContenu) SauverColonnes();
  FOptions = AOptions;
  FOptions.Exclude(cSelecAvecMultiSelection);
  FOptions.Exclude(cSelecAvecCheck);
  // SetOptions is not used here, so the flag that lets AjusterLargeurs work has to be set by hand.
  FMiseEnPageActive = true;
  FNbLignes = ACount;
  FLignesCocheesUtilisateur.Clear();
  if (ALigneCochee >= 0) FLignesCocheesUtilisateur.Add(ALigneCochee);
  FLignesDecocheesUtilisateur.Clear();
  LierContenu(AContenu);
  if (ALargeur > 0 && GetNbColonnesAffichees() <= 1) {
    const int32_t unPixel = std::max(1, EchelleEcran(1));
    // ALargeur is a screen width while DefinirColonnes expects 96 PPI units. If one unit takes 2
    // pixels, a width of 300 with 20 pixels outside the columns gives (300 - 20) / 2 = 140.
    DefinirColonnes({0}, {(ALargeur - GetLargeurHorsColonnes()) / unPixel});
  }
  LierInterfaceur();
  FContenu->Initialiser(this);
  MettreEnPlace();
}

bool TListeSelec::Actualiser(bool AConserverSelection) { return ActualiserAvecSelection(AConserverSelection, {}, {}); }

// Adds the caller's rows to those the user already checked or unchecked, lets the content refill
// the list, then reapplies the checks and the layout. Returns false without a content or when
// Remplir returns true.
bool TListeSelec::ActualiserAvecSelection(bool AConserverSelection, const std::vector<int32_t>& ALignesCochees,
                                          const std::vector<int32_t>& ALignesDecochees) {
  if (!FContenu) return false;
  std::vector<int32_t> cochees = EnVecteur(FLignesCocheesUtilisateur);
  cochees.insert(cochees.end(), ALignesCochees.begin(), ALignesCochees.end());
  std::vector<int32_t> decochees = EnVecteur(FLignesDecocheesUtilisateur);
  decochees.insert(decochees.end(), ALignesDecochees.begin(), ALignesDecochees.end());
  // The controls placed over cells are repositioned before the rows beneath them change.
  ReplacerControlesParesseux();
  // Three selections are held separately, the grid's rows, its columns and the list's own cells,
  // and all are emptied. This happens before Remplir, so it stands even if the refill ends early.
  if (!AConserverSelection) {
    ViderSelectionGrille();
    FGrille->ViderSelectionColonnes();
    FCellulesSelectionnees.clear();
  }
  int32_t nombre = FNbLignes;
  if (FContenu->Remplir(this, cochees, decochees, nombre, AConserverSelection)) return false;
  // The sets and the row count are replaced only after a completed refill. They have to be current
  // before AppliquerCoches and Rafraichir, which sets the grid's row count from FNbLignes.
  FLignesCocheesUtilisateur = TypeEnsemble<int32_t>(std::span<const int32_t>(cochees));
  FLignesDecocheesUtilisateur = TypeEnsemble<int32_t>(std::span<const int32_t>(decochees));
  FNbLignes = nombre;
  AppliquerCoches(true, true);
  Rafraichir();
  return true;
}

// Unbinds the content without deleting it and returns it to the caller, or nullptr if none was
// bound.
TContenuSelec* TListeSelec::DetacherContenu() {
  TContenuSelec* contenu = FContenu;
  if (!contenu) return nullptr;
  RefPtr<IInterfaceurListe> interfaceur;
  contenu->GetInterfaceurListe(interfaceur);
  // The grid's interface is removed only if it is this content's own; another one set on the grid
  // stays in place.
  if (interfaceur && FListeChoix->GetInterfaceur() == interfaceur.get()) FListeChoix->SetInterfaceur(nullptr);
  LierContenu(nullptr);
  return contenu;
}

// ---- Options and limits

bool TListeSelec::AvecCurseurSelection() const {
  // The leading :: is needed: inside this class the member hides the free function of the same
  // name.
  return FOptions.Contains(cSelecAvecCheck) && ::AvecCurseurSelection(FOptions);
}

void TListeSelec::SetOptions(const TypeOptionsListeSelec& AOptions) {
  // A pure check list: clicks act on the boxes, the grid selection is never shown.
  FOptions = NormaliserOptionsListeSelec(AOptions);
  // Until this flag is set, AjusterLargeurs returns at once and the columns keep their widths.
  FMiseEnPageActive = true;
}

void TListeSelec::SetNbLignesVisiblesMax(int32_t ACount) { FNbLignesVisiblesMax = ACount; }

// An imposed minimum replaces the one GetHauteurIdeale would compute. The frame grows immediately
// if it is lower, whereas SetHauteurMax counts only at the next Rafraichir.
void TListeSelec::SetHauteurMin(int32_t AHauteur) {
  FHauteurMin = AHauteur;
  FHauteurMinImposee = true;
  if (Height() < AHauteur) SetHeight(AHauteur);
}

void TListeSelec::SetHauteurMax(int32_t AHauteur) { FHauteurMax = AHauteur; }

// ---- Columns

String TListeSelec::NomColonne(int32_t AColonne) const {
  // The name identifies a column for sorting and for ColonneDeNom. An unnamed or empty-named
  // column gets the class name and its number, such as "TListeSelec_3" for column 3 of a plain
  // TListeSelec.
  if (AColonne == -1) return u"Check";
  const auto it = FNomsColonnes.find(AColonne);
  if (it != FNomsColonnes.end() && !it->second.empty()) return it->second;
  return ClassName() + u"_" + IntToStr(AColonne);
}

// The sign carries the meaning: a positive width is a weight in the sharing of free space, a
// negative one a fixed width. An unknown column gives 0.
int32_t TListeSelec::LargeurDefinie(int32_t AColonne) const {
  const auto it = FLargeursDefinies.find(AColonne);
  return it == FLargeursDefinies.end() ? 0 : it->second;
}

int32_t TListeSelec::LargeurCourante(int32_t AColonne) const {
  const auto it = FLargeursCourantes.find(AColonne);
  return it == FLargeursCourantes.end() ? 0 : it->second;
}

// The sign is set aside during scaling so that both kinds round alike: at 150 %, -40 becomes -60
// and 40 becomes 60.
int32_t TListeSelec::LargeurEcranDefinie(int32_t AColonne) const {
  const int32_t l = LargeurDefinie(AColonne);
  return l < 0 ? -EchelleEcran(-l) : EchelleEcran(l);
}

void TListeSelec::DefinirColonnes(const std::vector<int32_t>& AColonnes, const std::vector<int32_t>& ALargeurs,
                                  const std::vector<int32_t>& AColonnesNonAffichees,
                                  const std::vector<String>& ANoms) {
  // The user's settings are saved before the old columns and their widths are thrown away.
  if (FMisEnPlace) SauverColonnes();
  FColonnesDefinies = AColonnes;
  FColonnesAffichees.clear();
  // The display order follows AColonnes; columns listed as not displayed remain defined and are
  // created in the grid, but hidden.
  for (int32_t colonne : AColonnes)
    if (!ContientColonne(AColonnesNonAffichees, colonne)) FColonnesAffichees.push_back(colonne);
  FLargeursDefinies.clear();
  FLargeursCourantes.clear();
  FNomsColonnes.clear();
  for (size_t i = 0; i < AColonnes.size(); ++i) {
    const int32_t colonne = AColonnes[i];
    // Widths and names are matched to columns by position. A missing width counts as 0, and 0 is
    // not raised to the minimum.
    int32_t largeur = i < ALargeurs.size() ? ALargeurs[i] : 0;
    // Narrower than the least proportional width: that width, with its sign.
    if (largeur != 0 && std::abs(largeur) < FLargeurMinProportionnelle)
      largeur = largeur > 0 ? FLargeurMinProportionnelle : -FLargeurMinProportionnelle;
    FLargeursDefinies[colonne] = largeur;
    FLargeursCourantes[colonne] = LargeurEcranDefinie(colonne);
    if (i < ANoms.size()) FNomsColonnes[colonne] = ANoms[i];
  }
  // Narrower than the frame may be: the last proportional column takes the missing pixels.
  const int32_t manque = Constraints().MinWidth() - GetLargeurIdeale();
  // With a minimum frame width of 300 and an ideal width of 260, the last proportional column
  // becomes 40 pixels wider. Only its current width changes; the defined one, used as weight, does
  // not.
  if (manque > 0) {
    for (auto it = FColonnesDefinies.rbegin(); it != FColonnesDefinies.rend(); ++it)
      if (LargeurDefinie(*it) > 0) {
        FLargeursCourantes[*it] = LargeurEcranDefinie(*it) + manque;
        break;
      }
  }
  // Sort keys on columns no longer displayed move to the first columns.
  bool cleDeplacee = false;
  if (FColonneTri1 >= 0 && !EstColonneAffichee(FColonneTri1)) {
    FColonneTri1 = FColonnesDefinies.empty() ? -1 : FColonnesDefinies.front();
    cleDeplacee = true;
    if (FColonneTri2 >= 0 && !EstColonneAffichee(FColonneTri2)) {
      FColonneTri2 = FColonnesDefinies.empty() ? -1 : FColonnesDefinies.front();
      // Both keys must not name the same column. With columns {4, 7} and both keys gone, the first
      // becomes 4 and the second, first set to 4 too, becomes 7; with a single column it becomes
      // -1, meaning no second key.
      if (FColonneTri2 == FColonneTri1) FColonneTri2 = FColonnesDefinies.size() > 1 ? FColonnesDefinies[1] : -1;
    }
  }
  ReconstruireColonnes();
  if (FMisEnPlace) {
    // Rebuilding removed all the grid's columns, the check column included, so it has to be added
    // again before the layout is recomputed.
    if (FOptions.Contains(cSelecAvecCheck)) AjouterColonneCoche();
    Rafraichir();
    ChargerColonnes();
    if (cleDeplacee && FContenu) {
      // A key that moved changes the row order, so the content is sorted and refilled, with the
      // selection kept.
      FContenu->Trier(this, FColonneTri1, FColonneTri2);
      Actualiser(true);
    }
  } else {
    // Before setup there are no rows to lay out; only the frame's width follows the columns.
    SetWidth(GetLargeurIdeale());
  }
}

// Each entry is a title row's height in multiples of the default row height. Here only the number
// of fixed rows changes; Rafraichir applies the heights.
void TListeSelec::DefinirLignesTitre(const std::vector<double>& ATailles) {
  FTaillesLignesTitre = ATailles;
  int32_t fixes = static_cast<int32_t>(ATailles.size());
  if (FOptions.Contains(cSelecAvecLigneNouveau)) ++fixes;
  FListeChoix->SetFixedRows(fixes);
  // The data rows stay.
  FGrille->InitialiserLignes(FNbLignes, 0, 0);
}

// Ignored before setup. A pixel width replaces only the current width, so the defined width still
// serves on a change of density; otherwise both change. A negative width makes a fixed column.
void TListeSelec::SetLargeurColonne(int32_t AColonne, int32_t ALargeur, bool AEnPixels) {
  if (!FMisEnPlace) return;
  const int32_t c = ColonneContenuVersColonneListe(AColonne);
  if (AEnPixels) {
    FLargeursCourantes[AColonne] = ALargeur;
  } else {
    FLargeursDefinies[AColonne] = ALargeur;
    FLargeursCourantes[AColonne] = LargeurEcranDefinie(AColonne);
  }
  if (c >= 0) FListeChoix->SetColWidths(c, std::abs(FLargeursCourantes[AColonne]));
}

// A second key is accepted only with a first one: if AColonne1 is negative, AColonne2 is ignored
// and the list has no sort key.
void TListeSelec::SetColonnesTri(int32_t AColonne1, int32_t AColonne2) {
  FColonneTri1 = AColonne1;
  FColonneTri2 = -1;
  int nombre = 0;
  if (FColonneTri1 >= 0) {
    FListeChoix->ActiverTri(1);
    nombre = 1;
    if (AColonne2 >= 0) {
      FColonneTri2 = AColonne2;
      FListeChoix->ActiverTri(2);
      nombre = 2;
    }
  }
  FListeChoix->SetNombreTris(nombre);
  AppliquerColonnesTri();
  if (FContenu) {
    if (FColonneTri1 >= 0) FContenu->Trier(this, FColonneTri1, FColonneTri2);
    // Sorting alone does not refresh the list; the refill fetches the rows in their new order and
    // keeps the selection.
    Actualiser(true);
  }
}

// Returns -1 for the check column and also for an unknown name, so a caller cannot tell the two
// apart from the result.
int32_t TListeSelec::ColonneDeNom(StringView ANom) const {
  if (ANom == u"Check") return -1;
  for (int32_t colonne : FColonnesDefinies)
    if (NomColonne(colonne) == ANom) return colonne;
  return -1;
}

// Measured with the grid's current canvas; 0 when there is none.
int32_t TListeSelec::GetLargeurTexte(const String& ATexte) {
  forms::TCanvas* canvas = FListeChoix->GetCanvasCourant();
  return canvas ? canvas->TextWidth(ATexte) : 0;
}

// Joins the first and last grid cells of the row, so the rectangle covers its full width. The max
// keeps the column index at 0 when the grid has no column.
TRect TListeSelec::GetRectLigne(int32_t ALigne) {
  const int32_t ligne = LigneContenuVersLigneListe(ALigne);
  const TRect premiere = FListeChoix->CellRect(0, ligne, false);
  const TRect derniere = FListeChoix->CellRect(std::max(0, FListeChoix->ColCount() - 1), ligne, false);
  return TRect{premiere.Left, premiere.Top, derniere.Right, premiere.Bottom};
}

TRect TListeSelec::GetRectCellule(int32_t ALigne, int32_t AColonne) {
  const int32_t c = ColonneContenuVersColonneListe(AColonne);
  // A hidden or unknown column has no cell, hence an empty rectangle.
  if (c < 0) return TRect{};
  return FListeChoix->CellRect(c, LigneContenuVersLigneListe(ALigne), false);
}

// Horizontal start of a column's content: the left edge of its cell plus its own margin. It is 0
// when the column is hidden or absent.
int32_t TListeSelec::GetDecalageColonne(int32_t AColonne) {
  const int32_t c = ColonneContenuVersColonneListe(AColonne);
  TInfoColonneListeSelec* colonne = ColonneListe(AColonne);
  if (c < 0 || !colonne) return 0;
  return FListeChoix->CellRect(c, 0, false).Left + colonne->MargeLargeurMaxCol();
}

// Searches the columns in creation order, so hidden ones are found too. Columns of another class
// are skipped, and nullptr means no column shows this content column.
TInfoColonneListeSelec* TListeSelec::ColonneListe(int32_t AColonne) const {
  const TTableInfoColonneOrdreCreation& colonnes = FGrille->ColonnesOrdreCreation();
  for (int32_t i = 0; i < colonnes.Count(); ++i)
    if (auto* c = dynamic_cast<TInfoColonneListeSelec*>(colonnes[i]); c && c->ColContenu() == AColonne) return c;
  return nullptr;
}

// ---- Mapping

int32_t TListeSelec::RangAffichage(int32_t AColonne) const {
  // Rank in the defined display order; columns the user has hidden still count here, unlike in
  // ColonneContenuVersColonneListe.
  const auto it = std::find(FColonnesAffichees.begin(), FColonnesAffichees.end(), AColonne);
  return it == FColonnesAffichees.end() ? -1 : static_cast<int32_t>(it - FColonnesAffichees.begin());
}

bool TListeSelec::AvecColonneCoche() const { return FOptions.Contains(cSelecAvecCheck) && ColonneListe(-1); }

int32_t TListeSelec::ColonneContenuVersColonneListe(int32_t AColonne) const {
  // The grid's shown columns: a hidden column has no grid column, and the ones after it move left.
  TInfoColonneListeSelec* colonne = ColonneListe(AColonne);
  if (!colonne) return -1;
  return FGrille->ColonnesAffichees().IndexOf(colonne);
}

// Returns -1 for the check column and also for a grid column that is not of this list's class.
int32_t TListeSelec::ColonneContenuDeColonneListe(int32_t AColonneListe) const {
  auto* colonne = dynamic_cast<TInfoColonneListeSelec*>(FGrille->GetColonne(AColonneListe));
  return colonne ? colonne->ColContenu() : -1;
}

// Content rows start at 0 below the fixed rows: with 2 fixed rows, content row 0 is grid row 2.
int32_t TListeSelec::LigneContenuVersLigneListe(int32_t ALigne) const { return ALigne + FGrille->FixedRows(); }

TypeCoordListeSelec TListeSelec::CoordListeVersCoordContenu(const TListCoord& ACoord) const {
  // The coordinate (-1, -1) is turned into the place just after the last data row: with 12 grid
  // rows of which 2 are fixed, that is row 10, the last data row being 9.
  if (ACoord.X == -1 && ACoord.Y == -1)
    return TypeCoordListeSelec::Create(0, FGrille->RowCount() - FGrille->FixedRows());
  return TypeCoordListeSelec::Create(ColonneContenuDeColonneListe(ACoord.X), ACoord.Y - FGrille->FixedRows());
}

bool TListeSelec::EstLigneCreation(int32_t ALigne) const {
  return ALigne == -1 && FOptions.Contains(cSelecAvecLigneNouveau);
}

// Row -1 is the creation row if the list has one, otherwise the lowest title row. With 2 title
// rows and a creation row, the titles are -3 and -2.
bool TListeSelec::EstLigneTitre(int32_t ALigne) const {
  return ALigne < -1 || (ALigne == -1 && !FOptions.Contains(cSelecAvecLigneNouveau));
}

void TListeSelec::RafraichirLigne(int32_t ALigne) {
  const TRect r = GetRectLigne(ALigne);
  if (!r.IsEmpty()) FGrille->InvalidateRect(r);
}

// ---- Layout

bool TListeSelec::GroupeVisible() const { return FComboBoxTri->Items().Count() > 0; }

int32_t TListeSelec::HauteurGroupe() const { return FPanelTri->Visible() ? FPanelTri->Height() : 0; }

int32_t TListeSelec::LargeurLigne() const { return FGrille->GridLineWidth(); }

int32_t TListeSelec::EchelleEcran(int32_t AValeur) const { return ScaleByPPI(AValeur, CurrentPPI()); }

// Recomputes the whole layout from the current rows, options and columns: row count, row heights,
// selection, frame size and finally column widths. A positive AHauteurForcee replaces the ideal
// height but stays within the minimum and maximum.
void TListeSelec::Rafraichir(int32_t AHauteurForcee) {
  FPanelTri->SetVisible(GroupeVisible());
  // Resize does nothing to the columns while this flag is set, so the size changes made below do
  // not trigger a second distribution. The former value is restored, also on an exception, so that
  // nested calls keep the outer one's flag.
  const bool avant = FEnMiseEnPage;
  FEnMiseEnPage = true;
  try {
    if (FOptions.Contains(cSelecAvecLigneNouveau)) {
      FListeChoix->SetLibelleCreationLong(LibelleCreationLong);
      FListeChoix->SetLibelleCreationCourt(LibelleCreationCourt);
    }
    // The rows must exist before heights are set and rows selected below.
    FListeChoix->SetRowCount(FGrille->FixedRows() + FNbLignes);
    // Rows as high as their texts.
    if (FNbLignes > 0 && FOptions.Contains(cSelecAdapterHauteurLignes))
      for (int32_t ligne = 0; ligne < FNbLignes; ++ligne) AdapterHauteurLigne(ligne, false, false);
    // Emptied here and refilled further down from the user's checked rows, so rows no longer
    // checked do not stay selected.
    if (!FOptions.Contains(cSelecAvecCheck)) ViderSelectionGrille();
    // Title rows of their own size: that many default heights.
    for (size_t i = 0; i < FTaillesLignesTitre.size(); ++i) {
      const double taille = FTaillesLignesTitre[i];
      // A size of 0 leaves the row at its current height. A size of 1.5 with a default height of
      // 20 gives 30 pixels.
      if (taille >= static_cast<double>(FLT_MIN) && static_cast<int>(i) < FGrille->RowCount())
        FListeChoix->SetRowHeights(
            static_cast<int>(i),
            static_cast<int>(std::floor(FListeChoix->DefaultRowHeight() * taille + static_cast<double>(FLT_MIN))));
    }
    TListOptions options = FListeChoix->Options();
    if (FOptions.Contains(cSelecSansSeparateurColonne)) {
      options.Exclude(goFixedVertLine);
      options.Exclude(goVertLine);
    } else {
      options.Include(goFixedVertLine);
      options.Include(goVertLine);
    }
    FListeChoix->SetOptions(options);
    // Without check boxes the user's checked rows are the selected ones.
    if (!FOptions.Contains(cSelecAvecCheck))
      for (int32_t i = 0; i < FLignesCocheesUtilisateur.Count(); ++i)
        FGrille->SelectionnerLigne(FLignesCocheesUtilisateur[i] + 1);
    const int32_t largeur = std::min(FLargeurMax, GetLargeurIdeale());
    int32_t hauteur = AHauteurForcee > 0 ? AHauteurForcee : GetHauteurIdeale();
    // The maximum is applied last, so it wins if the minimum is greater.
    hauteur = std::min(FHauteurMax, std::max(FHauteurMin, hauteur));
    // A container receives the wished size and decides for itself. Without one, a left-aligned
    // list changes only its width, and a client-aligned list keeps the size its parent gives it.
    if (FContainer) {
      FContainer->SurDimensionnement(this, largeur, hauteur);
    } else if (Align() == forms::alLeft) {
      SetWidth(largeur);
    } else if (Align() != forms::alClient) {
      SetBounds(Left(), Top(), largeur, hauteur);
    }
    // Comes after the resizing because it shares out the frame's final width.
    if (!FOptions.Contains(cSansAjusterLargeurAuto)) AjusterLargeurs(Width());
  } catch (...) {
    FEnMiseEnPage = avant;
    throw;
  }
  FEnMiseEnPage = avant;
  // Done after the widths and the flag are settled, since scrolling to the selection depends on
  // the final layout.
  if (!FOptions.Contains(cSelecSansColorierSelection)) FListeChoix->RendreSelectionVisible();
}

// Fixed columns take their width first, and the rest is shared by weight. With a width of 400, 20
// pixels outside the columns, 80 fixed, and weights 100 and 300, the remaining 300 pixels give 75
// and 225, provided both reach the least proportional width.
void TListeSelec::AjusterLargeurs(int32_t ALargeur, bool ANet, int32_t ALargeurMin) {
  if (!FMiseEnPageActive) return;
  const bool manuelles = FOptions.Contains(cSelecAvecColonnesManuelles);
  int32_t totalFixe = 0;
  int64_t totalPoids = 0;
  std::vector<int32_t> colonnes;
  for (int32_t colonne : FColonnesAffichees) {
    if (FColonnesCachees.Contains(colonne)) continue;
    colonnes.push_back(colonne);
    // When the user sizes columns, the current widths serve as weights, which preserves the
    // proportions they chose. These are already screen pixels, so the fixed ones are not scaled
    // again.
    const int32_t l = manuelles ? LargeurCourante(colonne) : LargeurDefinie(colonne);
    if (l <= 0)
      totalFixe += manuelles ? -l : EchelleEcran(-l);
    else
      totalPoids += l;
  }
  const int32_t horsColonnes = GetLargeurHorsColonnes();
  // ANet says that ALargeur already excludes lines, scroll bar and check column.
  int32_t disponible = ANet ? ALargeur : ALargeur - horsColonnes;
  disponible = std::max(disponible, std::max(ALargeurMin, Constraints().MinWidth()) - horsColonnes);
  // Fixed columns may need more than there is; the space to share is then 0, not negative.
  disponible = std::max(disponible, totalFixe);
  disponible -= totalFixe;
  // With fixed columns only there is nothing to share, and the widths stay as they are.
  if (totalPoids <= 0) return;
  int32_t somme = 0;
  int32_t derniere = -1;
  bool complet = true;
  for (int32_t colonne : colonnes) {
    if (LargeurDefinie(colonne) <= 0) continue;
    const int32_t poids = manuelles ? LargeurCourante(colonne) : LargeurDefinie(colonne);
    int32_t l = ArrondiPair(static_cast<double>(disponible) * poids / static_cast<double>(totalPoids));
    // Never narrower than the least proportional width: the distribution stops.
    if (l < FLargeurMinProportionnelle) {
      complet = false;
      break;
    }
    // Rounding up must not exceed the space. With 103 pixels for two equal weights, 51.5 rounds to
    // 52 and the second column is cut to 51; with 101, both get 50 and one pixel remains.
    if (somme + l > disponible) l = disponible - somme;
    const int32_t c = ColonneContenuVersColonneListe(colonne);
    if (c >= 0) FListeChoix->SetColWidths(c, l);
    FLargeursCourantes[colonne] = l;
    somme += l;
    derniere = colonne;
  }
  // The rounding's remainder is kept by the last proportional column's stored width.
  if (complet && derniere >= 0 && somme != disponible) FLargeursCourantes[derniere] += disponible - somme;
}

// Pixels of the frame that no content column can use: one grid line for each shown column, the
// scroll bar or frame, and the check column. With 3 columns, 1-pixel lines and a 17-pixel bar,
// that is 3 + 20 = 23.
int32_t TListeSelec::GetLargeurHorsColonnes() {
  int32_t affichees = 0;
  for (int32_t colonne : FColonnesAffichees)
    if (!FColonnesCachees.Contains(colonne)) ++affichees;
  int32_t l = affichees * LargeurLigne();
  // The system's vertical bar for the list's window and 3 pixels (the panel widens its bar by 2 and
  // frames the grid), or the panel's frame alone.
  l += FListeChoix->AscenseurVVisible() ? forms::GetSystemMetrics(forms::SM_CXVSCROLL, FListeChoix->CurrentPPI()) + 3
                                        : 2;
  if (FOptions.Contains(cSelecSansSeparateurColonne)) l -= 1;
  if (FOptions.Contains(cSelecAvecCheck)) {
    // Before the check column exists its standard width is counted, so the result can already be
    // used to define the other columns.
    const int32_t c = ColonneContenuVersColonneListe(-1);
    l += (c >= 0 ? FListeChoix->GetColWidths(c) : EchelleEcran(kLargeurColonneCoche)) + LargeurLigne();
  }
  return l;
}

// Sums the current widths, whatever their sign, and the pixels outside the columns. It also
// updates FLargeurMin while the group-by panel is shown, so it is not a pure query.
int32_t TListeSelec::GetLargeurIdeale() {
  int32_t l = GetLargeurHorsColonnes();
  for (int32_t colonne : FColonnesAffichees)
    if (!FColonnesCachees.Contains(colonne)) l += std::abs(LargeurCourante(colonne));
  if (FPanelTri->Visible()) {
    FLargeurMin = FBordDroitComboTri;
    // The list is at least wide enough to show the combo at its wished width.
    l = std::max(l, FBordDroitComboTri);
  }
  return l;
}

int32_t TListeSelec::GetHauteurIdeale() {
  int32_t h = FListeChoix->HauteurIdeale() + HauteurGroupe();
  const int32_t ligne = LargeurLigne();
  // With 50 data rows, 2 fixed rows and a limit of 10, grid rows 12 to 51 are subtracted, which
  // leaves 10 data rows visible.
  if (FNbLignesVisiblesMax != kMaxInt) {
    // The data rows beyond the limit are not shown.
    for (int32_t r = FGrille->FixedRows() + std::max(0, FNbLignesVisiblesMax); r < FGrille->RowCount(); ++r)
      h -= FListeChoix->GetRowHeights(r) + ligne;
  }
  // Computed at the first call only and then kept, unless SetHauteurMin imposed a value. It covers
  // the group-by panel, the horizontal bar, the fixed rows and FNbLignesHauteurMin default rows.
  if (!FHauteurMinImposee && !FHauteurMinCalculee) {
    const int32_t partieFixe = HauteurPartieFixe();
    FHauteurMin = HauteurGroupe() + (FListeChoix->AscenseurHVisible() ? FListeChoix->HauteurAscenseurH() : 0) +
                  partieFixe + (FListeChoix->DefaultRowHeight() + ligne) * FNbLignesHauteurMin;
    FHauteurMinCalculee = true;
  }
  return std::max(h, FHauteurMin);
}

// Title and creation rows can have their own heights, so they are added one by one, each with its
// grid line.
int32_t TListeSelec::HauteurPartieFixe() const {
  int32_t h = 0;
  for (int32_t r = 0; r < FGrille->FixedRows(); ++r) h += FListeChoix->GetRowHeights(r) + LargeurLigne();
  return h;
}

// Derives the row count from the current height and makes it both the limit and the minimum used
// by GetHauteurIdeale. With 211 pixels left and a step of 21, that is 10 rows; the result is never
// below 2.
int32_t TListeSelec::CalculerNbLignesVisibles() {
  const int32_t ligne = LargeurLigne();
  int32_t h = FListeChoix->Height() - HauteurPartieFixe();
  if (FListeChoix->AscenseurHVisible()) h -= FListeChoix->HauteurAscenseurH() + 1;
  // At least 1, which keeps the division below from dividing by zero.
  const int32_t pas = std::max(1, FListeChoix->DefaultRowHeight() + ligne);
  const int32_t n = std::max(2, h / pas);
  FNbLignesVisiblesMax = n;
  FNbLignesHauteurMin = n;
  return n;
}

// Position and anchors are set while the list has no parent, then it enters the panel with them. A
// null panel leaves it without a parent.
void TListeSelec::PlacerDansPanel(forms::TWinControl* APanel, int32_t ALeft, int32_t ATop) {
  SetParent(nullptr);
  SetLeft(ALeft);
  SetTop(ATop);
  if (APanel) SetAnchors(APanel->Anchors());
  SetParent(APanel);
}

void TListeSelec::Resize() {
  TComposantAvecInterfaces<TNVSkinFrame, IListeSelec>::Resize();
  // Whatever else follows, the group-by combo keeps within the list's new width.
  if (FListeChoix) DimensionnerComboBoxTri();
  // Rafraichir shares the widths itself when it ends, and a hidden list gets them from
  // SurShowingChanged. The null test covers a resize arriving before the constructor has created
  // the panel.
  if (FEnMiseEnPage || !FListeChoix || !Showing() || FOptions.Contains(cSansAjusterLargeurAuto)) return;
  AjusterLargeurs(Width());
  PlacerComboBoxTri();
  // The columns took the new width after the grid's own resize: the controls over cells follow them.
  ReplacerControlesParesseux();
}

// Catches up on the resizes that Resize ignored while the list was not showing.
void TListeSelec::SurShowingChanged() {
  TComposantAvecInterfaces<TNVSkinFrame, IListeSelec>::SurShowingChanged();
  if (Showing() && FListeChoix && !FOptions.Contains(cSansAjusterLargeurAuto)) AjusterLargeurs(Width());
}

void TListeSelec::ChangeScale(int M, int D, bool AIsDpiChange) {
  TComposantAvecInterfaces<TNVSkinFrame, IListeSelec>::ChangeScale(M, D, AIsDpiChange);
  if (!AIsDpiChange || !FListeChoix) return;
  // The widths defined at 96 PPI, at the new density.
  for (int32_t colonne : FColonnesDefinies) {
    // Once the list is set up, proportional columns are left to the Rafraichir below, which shares
    // the new width among them.
    if (LargeurDefinie(colonne) > 0 && FMisEnPlace) continue;
    FLargeursCourantes[colonne] = LargeurEcranDefinie(colonne);
    const int32_t c = ColonneContenuVersColonneListe(colonne);
    if (c >= 0) FListeChoix->SetColWidths(c, std::abs(FLargeursCourantes[colonne]));
  }
  const int32_t coche = ColonneContenuVersColonneListe(-1);
  // The loop above covers only the defined content columns, so the check column is rescaled
  // separately.
  if (coche >= 0) FListeChoix->SetColWidths(coche, EchelleEcran(kLargeurColonneCoche));
  PlacerComboBoxTri();
  if (FMisEnPlace) Rafraichir();
}

// ---- Group-by bar

void TListeSelec::SetRegroupements(const std::vector<String>& ATextes, int32_t ADernier, int32_t ASelection,
                                   TProcRegroupementSelec AProc) {
  FProcRegroupement = std::move(AProc);
  forms::TStrings& items = FComboBoxTri->Items();
  items.Clear();
  // ADernier is the index of the last text to take, inclusive: with 5 texts and ADernier 2, three
  // items are added, and with -1 none.
  const int32_t n = std::min<int32_t>(static_cast<int32_t>(ATextes.size()), ADernier + 1);
  for (int32_t i = 0; i < n; ++i) items.Add(ATextes[static_cast<size_t>(i)]);
  // A selection out of range falls back to the first item, or to -1 when there is none. The panel
  // appears or disappears only at the next Rafraichir.
  FComboBoxTri->SetItemIndex(ASelection >= 0 && ASelection < n ? ASelection : (n > 0 ? 0 : -1));
  DimensionnerComboBoxTri();
}

void TListeSelec::SetLibelleRegroupement(const String& ACaption) {
  FLabelPar->SetCaption(ACaption);
  // The label sizes itself to its caption, so the combo next to it has to move.
  PlacerComboBoxTri();
}

void TListeSelec::ComboBoxTriChange(TObject* /*ASender*/) {
  // The content is told before and after the caller's procedure does the regrouping, and only then
  // is the layout recomputed. The pointer is tested again because the procedure could unbind the
  // content.
  if (FContenu) FContenu->AvantChangementRegroupement(this);
  if (FProcRegroupement) FProcRegroupement(this, FComboBoxTri->ItemIndex());
  if (FContenu) FContenu->ApresChangementRegroupement(this);
  Rafraichir();
  FListeChoix->Invalidate();
}

void TListeSelec::PlacerComboBoxTri() {
  FComboBoxTri->SetLeft(FLabelPar->Left() + FLabelPar->Width() + EchelleEcran(3));
  DimensionnerComboBoxTri();
}

void TListeSelec::DimensionnerComboBoxTri() {
  const int32_t place = std::max(0, FListeChoix ? FListeChoix->Width() - FComboBoxTri->Left() : 0);
  const int32_t voulue = FComboBoxTri->Items().Count() > 0 ? FComboBoxTri->GetMaxItemWidth() : FComboBoxTri->Width();
  // With no place known, or none left, the combo takes its wished width.
  FComboBoxTri->SetWidth(place > 0 ? std::min(voulue, place) : voulue);
  // Uses the wished width, not the reduced one, so GetLargeurIdeale asks for enough room to show
  // the combo in full.
  FBordDroitComboTri = FComboBoxTri->Left() + voulue;
}

// ---- Column settings

void TListeSelec::SetPersistanceColonnes(IPersistanceColonnes* APersistance, bool AAvecBoutonCle,
                                         const String& ACaptionBoutonCle, bool ADrapeauBoutonCle) {
  // These values are only stored here; MettreEnPlace uses them to load the column settings and
  // allow moving columns. The pointer is kept, so its object must outlive its use by the list.
  FPersistanceColonnes = APersistance;
  FAvecBoutonCle = AAvecBoutonCle;
  FCaptionBoutonCle = ACaptionBoutonCle;
  FDrapeauBoutonCle = ADrapeauBoutonCle;
  if (AAvecBoutonCle) SetBoutonCle(TProcListeSelec(), ACaptionBoutonCle, ADrapeauBoutonCle);
}

// SauverColonnes and ChargerColonnes: ListeSelecPersonnalisation.cpp.

// ---- Checks

TypeEtatCoche TListeSelec::GetEtatCocheCourant(int32_t ALigne) {
  if (!FContenu) return cEtatDecoche;
  // A negative row stands for the title, whose state is the general one given by the content. For
  // data rows, the user's own checks come before the content's state.
  if (ALigne < 0) return FContenu->GetEtatCocheGenerale(this);
  if (FLignesCocheesUtilisateur.Contains(ALigne)) return cEtatCoche;
  if (FLignesDecocheesUtilisateur.Contains(ALigne)) return cEtatDecoche;
  return FContenu->GetEtatCoche(this, ALigne);
}

// Rows come out in ascending order, which CalculerEtatCocheGenerale relies on. Without check boxes
// only the user's rows count; with them, rows the content gives as checked are added unless the
// user unchecked them.
std::vector<int32_t> TListeSelec::GetLignesCocheesCourantes() {
  std::vector<int32_t> lignes;
  for (int32_t ligne = 0; ligne < FNbLignes; ++ligne) {
    if (FLignesCocheesUtilisateur.Contains(ligne) ||
        (FOptions.Contains(cSelecAvecCheck) && FContenu && !FLignesDecocheesUtilisateur.Contains(ligne) &&
         FContenu->GetEtatCoche(this, ligne) == cEtatCoche))
      lignes.push_back(ligne);
  }
  return lignes;
}

std::vector<int32_t> TListeSelec::GetLignesSelectionnees() {
  if (!AvecCurseurSelection()) return GetLignesCocheesCourantes();
  std::vector<int32_t> lignes;
  const TypeEnsemble<uint32_t>& selection = FGrille->EnsembleSelection();
  for (int32_t i = 0; i < selection.Count(); ++i) {
    // The grid numbers selected rows from 1: value 1 is content row 0. Values that fall outside
    // the data rows are dropped.
    const int32_t ligne = static_cast<int32_t>(selection[i]) - 1;
    if (ligne >= 0 && ligne < FNbLignes) lignes.push_back(ligne);
  }
  return lignes;
}

// Stops at the first checked row. It accepts the states in cEtatsCocheCoches, whereas
// GetLignesCocheesCourantes takes only cEtatCoche from the content.
bool TListeSelec::ExisteLigneCochee() {
  if (!FLignesCocheesUtilisateur.IsEmpty()) return true;
  if (!FOptions.Contains(cSelecAvecCheck) || !FContenu) return false;
  for (int32_t ligne = 0; ligne < FNbLignes; ++ligne)
    if (!FLignesDecocheesUtilisateur.Contains(ligne) && cEtatsCocheCoches.Contains(FContenu->GetEtatCoche(this, ligne)))
      return true;
  return false;
}

// While a search is shown, the rows it hides are left out; the content then decides for the column
// the cursor is in.
std::vector<int32_t> TListeSelec::GetLignesSelectionnables() {
  std::vector<int32_t> lignes;
  if (!FContenu) return lignes;
  for (int32_t ligne = 0; ligne < FNbLignes; ++ligne)
    if ((!RechercheVisible() || LigneVisibleRecherche(ligne)) &&
        FContenu->EstSelectionnable(this, ligne, FColonneCurseur))
      lignes.push_back(ligne);
  return lignes;
}

std::vector<int32_t> TListeSelec::GetLignesCocheesParUtilisateur() { return EnVecteur(FLignesCocheesUtilisateur); }

std::vector<int32_t> TListeSelec::GetLignesDecocheesParUtilisateur() {
  return EnVecteur(FLignesDecocheesUtilisateur);
}

std::vector<TypeCoordListeSelec> TListeSelec::GetCellulesSelectionnees() { return FCellulesSelectionnees; }

void TListeSelec::SetLignesSelectionnees(const std::vector<int32_t>& ALignes) {
  // Ignored unless the list combines check boxes with a selection cursor; otherwise the selection
  // comes from the user's checked rows. The given rows replace the selection and are shifted by 1
  // for the grid.
  if (!AvecCurseurSelection()) return;
  ViderSelectionGrille();
  for (int32_t ligne : ALignes) FGrille->SelectionnerLigne(ligne + 1);
  FListeChoix->Invalidate();
}

int32_t TListeSelec::GetHauteurLigneDefaut() { return FListeChoix->DefaultRowHeight(); }

// Compares the checked rows with those that have a box, counting only visible rows during a
// search. If the search shows rows 1 and 3, both with a box, checking both gives the checked state
// and checking only 1 gives the mixed one.
TypeEtatCoche TListeSelec::CalculerEtatCocheGenerale() {
  const std::vector<int32_t> cochees = GetLignesCocheesCourantes();
  if (cochees.empty()) return cEtatDecoche;
  std::vector<int32_t> avecCoche;
  if (FContenu)
    for (int32_t ligne = 0; ligne < FNbLignes; ++ligne)
      if (FContenu->AvecCoche(ligne) && (!RechercheVisible() || LigneVisibleRecherche(ligne)))
        avecCoche.push_back(ligne);
  std::vector<int32_t> visibles;
  for (int32_t ligne : cochees)
    if (!RechercheVisible() || LigneVisibleRecherche(ligne)) visibles.push_back(ligne);
  // Comparing the vectors directly works because both list their rows in ascending order.
  return visibles == avecCoche ? cEtatCoche : cEtatMixte;
}

// Reads the snapshot taken by MettreEnPlace, so checks changed since are not reflected.
std::vector<int32_t> TListeSelec::GetLignesDEtatCocheInitial(TypeEtatsCoche AEtats) {
  std::vector<int32_t> lignes;
  for (const auto& [ligne, etat] : FCacheEtatsCoche)
    if (AEtats.Contains(etat) && FContenu && FContenu->AvecCoche(ligne)) lignes.push_back(ligne);
  return lignes;
}

std::vector<int32_t> TListeSelec::GetLignesCochesEditables() {
  std::vector<int32_t> lignes;
  if (FContenu)
    for (int32_t ligne = 0; ligne < FNbLignes; ++ligne)
      if (FContenu->EstCocheModifiable(ligne)) lignes.push_back(ligne);
  return lignes;
}

// Based on the state at setup, but whether a row has a box and may be changed is asked of the
// content now.
std::vector<int32_t> TListeSelec::GetLignesCocheesNonEditables() {
  std::vector<int32_t> lignes;
  for (const auto& [ligne, etat] : FCacheEtatsCoche)
    if (etat == cEtatCoche && FContenu && FContenu->AvecCoche(ligne) && !FContenu->EstCocheModifiable(ligne))
      lignes.push_back(ligne);
  return lignes;
}

bool TListeSelec::RechercheVisible() { return FListeChoix->RechercheAffichee(); }

// A row filtered out by the search has height 0. A row beyond the grid's row count is also
// reported as not visible.
bool TListeSelec::LigneVisibleRecherche(int32_t ARang) {
  const int32_t ligne = LigneContenuVersLigneListe(ARang);
  return ligne < FGrille->RowCount() && FListeChoix->GetRowHeights(ligne) > 0;
}

// A row is removed from one user set before it enters the other, so it never stands in both. Only
// that row is repainted; the title's general state is not touched.
void TListeSelec::AppliquerEtatCoche(int32_t ARang, TypeEtatCoche AEtat) {
  if (cEtatsCocheCoches.Contains(AEtat)) {
    FLignesDecocheesUtilisateur.Remove(ARang);
    FLignesCocheesUtilisateur.Add(ARang);
  } else {
    FLignesCocheesUtilisateur.Remove(ARang);
    FLignesDecocheesUtilisateur.Add(ARang);
  }
  RafraichirLigne(ARang);
}

// The list and the grid each hold their own set of selected cells, so both are emptied.
void TListeSelec::ViderCellulesSelectionnees() {
  FCellulesSelectionnees.clear();
  FGrille->CellulesSelectionnees().clear();
  FListeChoix->Invalidate();
}

// ---- Private

void TListeSelec::LierInterfaceur() {
  // Click zones belong to what was painted before; they must not answer for the newly bound
  // content.
  FZonesClicTransparentes.clear();
  RefPtr<IInterfaceurListe> interfaceur;
  if (FContenu) FContenu->GetInterfaceurListe(interfaceur);
  FListeChoix->SetInterfaceur(interfaceur.get());
  // Only the title rows for now; MettreEnPlace adds the creation row.
  FListeChoix->SetFixedRows(static_cast<int>(FTaillesLignesTitre.size()));
  // The hidden columns are hidden again, since the grid's columns may have been rebuilt for this
  // content.
  for (int32_t i = 0; i < FColonnesCachees.Count(); ++i)
    if (TInfoColonneListeSelec* c = ColonneListe(FColonnesCachees[i])) FGrille->SetColonneVisible(c->Numero, false);
}

// Recreates every grid column from the definitions, in three steps: create them, set order and
// visibility, then set widths. The check column is not recreated here; AjouterColonneCoche does
// that.
void TListeSelec::ReconstruireColonnes() {
  // The result tells whether this call opened the update, and only then is it closed, on the
  // exception path as well. Otherwise an outer update would be ended too soon.
  const bool ouvert = FListeChoix->BeginUpdate();
  try {
    FListeChoix->SupprimerColonnes();
    std::vector<int32_t> numeros;
    std::vector<bool> visibles;
    std::map<int32_t, int32_t> numeroDe;
    for (int32_t colonne : FColonnesDefinies) {
      const int32_t largeur96 = std::abs(LargeurDefinie(colonne));
      auto* c = new TInfoColonneListeSelec(this, NomColonne(colonne), colonne, largeur96, u"",
                                           ContientColonne(FColonnesEditables, colonne));
      // The grid assigns each column a number, and ordering works with those numbers, not with the
      // content's. The new object is handed over to the grid and not freed here.
      numeroDe[colonne] = FListeChoix->AjouterColonne(c);
    }
    // The displayed columns first, in display order, then the others.
    for (int32_t colonne : FColonnesAffichees) {
      numeros.push_back(numeroDe[colonne]);
      visibles.push_back(!FColonnesCachees.Contains(colonne));
    }
    // With columns {0, 1, 2} defined and {0, 2} displayed, the order given to the grid is 0, 2, 1,
    // the last one hidden.
    for (int32_t colonne : FColonnesDefinies)
      if (!ContientColonne(FColonnesAffichees, colonne)) {
        numeros.push_back(numeroDe[colonne]);
        visibles.push_back(false);
      }
    FGrille->DefinirOrdreColonnes(numeros, visibles);
    for (int32_t colonne : FColonnesAffichees) {
      const int32_t c = ColonneContenuVersColonneListe(colonne);
      if (c >= 0) {
        // The column was created with its width at 96 PPI; the current screen width replaces it
        // here.
        FGrille->GetColonne(c)->Largeur = std::abs(LargeurCourante(colonne));
        FListeChoix->SetColWidths(c, std::abs(LargeurCourante(colonne)));
      }
    }
  } catch (...) {
    if (ouvert) FListeChoix->EndUpdate();
    throw;
  }
  if (ouvert) FListeChoix->EndUpdate();
  // The new columns carry no sort mark yet, so the keys are given to the grid again.
  AppliquerColonnesTri();
}

void TListeSelec::AjouterColonneCoche() {
  if (ColonneListe(-1)) return;
  auto* coche = new TInfoColonneListeSelec(this, u"Check", -1, kLargeurColonneCoche, u"", false);
  const int32_t numeroCoche = FListeChoix->AjouterColonne(coche);
  std::vector<int32_t> numeros{numeroCoche};
  std::vector<bool> visibles{true};
  const TTableInfoColonneOrdonnee& affichees = FGrille->ColonnesAffichees();
  // Copied because setting the new order changes the table being read.
  std::vector<TAbstractInfoColonneBase*> avant(affichees.Elements().begin(), affichees.Elements().end());
  for (TAbstractInfoColonneBase* c : avant)
    if (c != coche) {
      numeros.push_back(c->Numero);
      visibles.push_back(true);
    }
  // The grid keeps widths by position, so they are read before the check column takes the first
  // place and written back one place further right.
  std::vector<int32_t> largeurs;
  for (TAbstractInfoColonneBase* c : avant)
    if (c != coche) largeurs.push_back(FGrille->GetColWidths(affichees.IndexOf(c)));
  FGrille->DefinirOrdreColonnes(numeros, visibles);
  coche->Largeur = EchelleEcran(kLargeurColonneCoche);
  FListeChoix->SetColWidths(0, coche->Largeur);
  for (size_t i = 0; i < largeurs.size(); ++i) FListeChoix->SetColWidths(static_cast<int>(i) + 1, largeurs[i]);
  // The check column is added to the fixed columns, so it stays in view during horizontal
  // scrolling.
  FListeChoix->SetFixedCols(FNbColonnesFixes + 1);
}

void TListeSelec::AppliquerColonnesTri() {
  // The grid's sort callback would sort again: detached meanwhile.
  TTrisChangesEvent rappel = FListeChoix->SurTrierColonnes;
  FListeChoix->SurTrierColonnes = TTrisChangesEvent();
  if (FColonneTri1 >= 0 && EstColonneAffichee(FColonneTri1)) FListeChoix->SetNomColonneTri(1, NomColonne(FColonneTri1));
  if (FColonneTri2 >= 0 && EstColonneAffichee(FColonneTri2)) FListeChoix->SetNomColonneTri(2, NomColonne(FColonneTri2));
  FListeChoix->SurTrierColonnes = rappel;
}

// The providers are cleared because they were set for the previous content and must not be called
// for the next one.
void TListeSelec::ReinitialiserLibellesInfo() {
  FListeChoix->LibelleExtraction().SetAutomatique(true);
  FListeChoix->LibelleSelection().SetAutomatique(true);
  FournisseurLibelleExtraction = nullptr;
  FournisseurHintExtraction = nullptr;
  FournisseurLibelleSelection = nullptr;
  FournisseurZoneLibre = nullptr;
}

// Grid column where the cells of the total rows begin: the first displayed column marked for it.
// Without such a mark it is 0, or 1 when a check column comes first; without total rows it is 0.
int32_t TListeSelec::GetColonneDebutTotaux() const {
  if (FNbLignesTotaux <= 0) return 0;
  for (int32_t colonne : FColonnesAffichees)
    if (FColonnesDebutTotaux.Contains(colonne)) return ColonneContenuVersColonneListe(colonne);
  return FOptions.Contains(cSelecAvecCheck) ? 1 : 0;
}

// Only forgets the pointer. Going through LierContenu(nullptr) would call DetacherListe on a
// content that is being destroyed. A different content than the bound one is ignored.
void TListeSelec::ContenuDetruit(TContenuSelec* AContenu) {
  // Unbound by the content itself: nothing more is asked of it.
  if (FContenu == AContenu) FContenu = nullptr;
}

void TListeSelec::LierContenu(TContenuSelec* AContenu) {
  // Binding the same content again attaches the list once more without detaching it first.
  if (FContenu == AContenu) {
    if (FContenu) FContenu->AttacherListe(this, this);
    return;
  }
  if (FContenu) FContenu->DetacherListe(this);
  // Set before AttacherListe, so that if the content calls the list from there, it is already the
  // bound one. The former content is detached but not deleted.
  FContenu = AContenu;
  if (FContenu) FContenu->AttacherListe(this, this);
}

