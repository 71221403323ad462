/*
 * Shows sets of options in a grid and lets the user edit them, reset them to their defaults, and
 * save or delete their files. The sets are attached with AjouterOptions, DoShow loads them into
 * the table FTable, and the grid's columns draw from that table and send edits back through
 * EditerCellule. Grid rows, listed indexes and table line numbers are three different counts, and
 * much of the code converts between them. The form opens in three ways: modal for one set, modal
 * with saving deferred to the caller, or non-modal, where the form owns the sets and destroys
 * itself on closing.
 */
#include "dialogs/application/NVFicheParametrageNorvane.h"

#include <algorithm>
#include <memory>

#include "application/settings/OptionsTest.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/forms/RegistrePositionFiches.h"
#include "controls/input/FrameSaisieDiverse.h"
#include "controls/menus/NVPopupMenu.h"
#include "controls/panels/NVSkinPanel.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "grid/panel/NVSkinListeColonnesClientGraphique.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"

using namespace forms;

namespace {

// The key under which DoClose stores the form's placement; the three ways of opening restore from
// it, so they share one position.
const String kCheminPlacementParametrage[] = {u"TNVFicheParametrageNorvane"};

// The column names, in the order of TypeColonneListe.
constexpr const char16_t* kNomsColonnesOptions[kNombreColonnesOptions] = {u"colId",  u"colProp", u"colDesc",
                                                                           u"colType", u"colVal", u"colDefault"};

// The identifier column has no case of its own and gets an empty title.
String TitreColonneOption(TypeColonneListe AColonne) {
  switch (AColonne) {
    case colProp: return LoadResString(SParametrageColIdentifiant);
    case colDesc: return LoadResString(SParametrageColDescription);
    case colType: return LoadResString(SParametrageColType);
    case colVal: return LoadResString(SParametrageColValeur);
    case colDefault: return LoadResString(SParametrageColDefaut);
    default: return String();
  }
}


// Widths at 96 PPI the list opens with (the maximum counts above bound what
// the user may widen them to).
constexpr int32_t kLargeursColonnesOptions[kNombreColonnesOptions] = {36, 230, 300, 70, 120, 50};

// Read in that order, the value is blue 0, green 0xA0 (160) and red 0.
constexpr TColor kCouleurCocheVerte = 0x00A000;  // blue-green-red order

// One column of the editor: draws its cell from the table's listed rows, and
// edits through the form.
class TInfoColonneOption : public TNVInfoColonneClientGraphique {
  NV_OBJET(TInfoColonneOption, TNVInfoColonneClientGraphique);

 public:
  // The enum value indexes both the name and the width tables, so the three must keep the same
  // order: index 2 gives "colDesc" and a width of 300. The form's list must already exist, since
  // the column is created in it.
  TInfoColonneOption(TNVFicheParametrageNorvane* AFiche, TypeColonneListe AColonne) : FFiche(AFiche), FColonne(AColonne) {
    TObjetsColonne objets;
    const size_t i = static_cast<size_t>(AColonne);
    CreateNom(AFiche->ListeParam(), objets, kNomsColonnesOptions[i], kLargeursColonnesOptions[i], u"");
    TitreLong = TitreColonneOption(AColonne);
    TitreCourt = TitreLong;
  }

  // Paints the background first, whatever the row holds, then the content: a bold title for a
  // group, a tick for the default column, or the option's text. The row's data is read again from
  // the table at each call, so a change in the table needs just an Invalidate to show.
  void DessinerCellule(int32_t /*ACol*/, int32_t ARow, TRect& ARect, TListOstraDrawState AState) override {
    TNorvaneListe* grille = OstraStringList;
    TCanvas* c = GetCanvas();
    if (!grille || !c) return;
    TLignesEditeurOptions& table = FFiche->Table();
    // Converts a grid row to a listed index, then to a table line number: with one fixed row, grid
    // row 1 is index 0. Number 0 means that no line stands there.
    const uint32_t numero = table.LigneListee(ARow - grille->FixedRows());
    AState.Include(gdNotEditable);
    auto* peintre = dynamic_cast<TPeintreCellules*>(grille->PeintreCellules());
    const bool groupe = table.EstGroupe(numero);
    c->Brush().Style = bsSolid;
    TColor fond = peintre ? peintre->CouleurFondEtat(AState) : clWhite;
    // Group rows take the colour of the fixed cells, except when selected, so that the selection
    // stays visible.
    if (groupe && !AState.Contains(gdSelected)) fond = grille->FixedColor();
    c->Brush().Color = fond;
    c->FillRect(ARect);
    // Tested after the fill, so that a row without a line is still painted over and keeps no old
    // pixels.
    if (numero == 0) return;
    const TypeLigneEditeurOptions& ligne = table.Ligne(numero);
    TRect r = ARect;
    r.Left += grille->Echelle(4);
    r.Right -= grille->Echelle(2);
    c->Brush().Style = bsClear;
    TFontStyles style;
    String texte;
    if (groupe) {
      // The group's header: its set's name, across the row from the first column.
      if (FColonne != colProp) return;
      texte = ligne.Info(colDesc);
      style.Include(fsBold);
    } else if (FColonne == colDefault) {
      if (ligne.FDefault) DessinerCoche(c, r, grille);
      return;
    } else {
      texte = ligne.Info(FColonne);
      // Bold marks an option whose value differs from its default; the identifier column stays
      // plain.
      if (!ligne.FDefault && FColonne != colId) style.Include(fsBold);
    }
    c->Font().SetStyle(style);
    c->Font().SetColor(peintre ? peintre->CouleurTexteEtat(AState, grille->Font().Color()) : grille->Font().Color());
    c->TextRect(r, texte, TTextFormat{tfNoPrefix, tfEndEllipsis, tfLeft, tfSingleLine, tfVerticalCenter});
    // The canvas is used for other cells too, so the bold style must not stay set for the next
    // one.
    c->Font().SetStyle(TFontStyles{});
  }

  void AppliquerProcedureEdition(int32_t /*ACol*/, int32_t ARow, TypeToucheDeValidation& /*AToucheFinale*/,
                                 bool& AContinuerEdition) override {
    // Stops the grid from going on with its own cell editing; the form edits the option instead,
    // or resets it when the column is the default one.
    AContinuerEdition = false;
    TNorvaneListe* grille = OstraStringList;
    if (!grille) return;
    FFiche->EditerCellule(ARow - grille->FixedRows(), FColonne);
  }

 private:
  // The picture "CocheVerte": a green tick, centred.
  static void DessinerCoche(TCanvas* c, const TRect& r, TNorvaneListe* grille) {
    // The tick is two strokes inside a centred square. With a side of 10 they run from (0,5) to
    // (3,9) and then to (10,0), relative to the square's top left corner.
    const int cote = grille->Echelle(10);
    const int x = r.Left + (r.Width() - cote) / 2;
    const int y = r.Top + (r.Height() - cote) / 2;
    c->Pen().Color = kCouleurCocheVerte;
    // At least 2 pixels wide, so that the tick stays readable at small scales.
    c->Pen().Width = std::max(2, grille->Echelle(2));
    c->MoveTo(x, y + cote / 2);
    c->LineTo(x + cote / 3, y + cote - 1);
    c->LineTo(x + cote, y);
    c->Pen().Width = 1;
  }

  // Not owned: the form creates the column and passes itself.
  TNVFicheParametrageNorvane* FFiche;
  TypeColonneListe FColonne;
};

TNVButton* NouveauBoutonParametrage(TComponent* AOwner, TWinControl* AParent, StringView ATexte, int ALargeur,
                                    TAlign AAlign) {
  auto* b = new TNVButton(AOwner);
  b->SetParent(AParent);
  b->SetAlign(AAlign);
  b->SetAlignWithMargins(true);
  b->Margins().SetBounds(4, 6, 4, 6);
  b->SetWidth(ALargeur);
  b->SetCaption(ATexte);
  return b;
}

// Adds the name unless it is already there, so that repeated clicks on the same button leave one
// entry.
void AjouterNom(std::vector<String>& ANoms, const String& ANom) {
  if (std::find(ANoms.begin(), ANoms.end(), ANom) == ANoms.end()) ANoms.push_back(ANom);
}

// A name that is not in the list leaves it unchanged.
void RetirerNom(std::vector<String>& ANoms, const String& ANom) {
  ANoms.erase(std::remove(ANoms.begin(), ANoms.end(), ANom), ANoms.end());
}

// A form created without an owner gets the application's main form, or none when there is no
// application or no main form yet.
TComponent* ProprietaireParametrage(TComponent* AOwner) {
  if (AOwner) return AOwner;
  forms::TApplication* application = forms::Application();
  return application ? application->MainForm() : nullptr;
}

}  // namespace

// Builds the whole form in code. The order counts in places: the panels come before their buttons,
// and the list before the popup menu and the columns attached to it. No option is read here; the
// table is filled when the form shows.
TNVFicheParametrageNorvane::TNVFicheParametrageNorvane(StringView ATitre, int32_t ANumeroSkin, bool ABtnDemoVisible,
                                                       bool ASauvegardeDifferee, TComponent* AOwner)
    : TComposantAvecInterfaces(ProprietaireParametrage(AOwner), ANumeroSkin), FSauvegardeDifferee(ASauvegardeDifferee) {
  Loaded();
  SetBorderStyle(bsSizeable);
  SetPosition(poMainFormCenter);
  SetClientWidth(860);
  SetClientHeight(480);
  SetCaption(ATitre.empty() ? LoadResString(STitreParametrage) : String(ATitre));

  FPanelBouton = new TNVSkinPanel(this);
  FPanelBouton->SetParent(this);
  FPanelBouton->SetAlign(alBottom);
  FPanelBouton->SetHeight(38);
  FBtnFermer = NouveauBoutonParametrage(this, FPanelBouton, LoadResString(SParametrageOk), 84, alRight);
  FBtnFermer->SetModalResult(mrOk);
  FBtnFermer->SetDefault(true);
  FBtnFermer->OnClick = TNotifyEvent(this, &TNVFicheParametrageNorvane::BtnFermerClick);
  FBtnAnnuler = NouveauBoutonParametrage(this, FPanelBouton, LoadResString(SParametrageAnnuler), 84, alRight);
  // Controls aligned to the same side are placed by their current position, so a left edge of 0
  // puts this button to the left of OK. The save button uses the same means next to the delete
  // button.
  FBtnAnnuler->SetLeft(0);
  FBtnAnnuler->SetModalResult(mrCancel);
  FBtnAnnuler->SetCancel(true);
  FBtnDemo = NouveauBoutonParametrage(this, FPanelBouton, LoadResString(SParametrageExemple), 84, alLeft);
  FBtnDemo->SetVisible(ABtnDemoVisible);
  FBtnDemo->OnClick = TNotifyEvent(this, &TNVFicheParametrageNorvane::BtnDemoClick);

  FPanelValeursParDefaut = new TNVSkinPanel(this);
  FPanelValeursParDefaut->SetParent(this);
  FPanelValeursParDefaut->SetAlign(alBottom);
  FPanelValeursParDefaut->SetHeight(38);
  // The same principle vertically: among the panels aligned to the bottom, this one goes above the
  // panel of the OK and Cancel buttons.
  FPanelValeursParDefaut->SetTop(0);
  FBtnValeursParDefaut =
      NouveauBoutonParametrage(this, FPanelValeursParDefaut, LoadResString(SParametrageValeursParDefaut), 300, alLeft);
  FBtnValeursParDefaut->OnClick = TNotifyEvent(this, &TNVFicheParametrageNorvane::BtnValeursParDefautClick);
  FBtnDelete = NouveauBoutonParametrage(this, FPanelValeursParDefaut, LoadResString(SParametrageSupprimer), 150, alRight);
  FBtnDelete->SetHint(LoadResString(SParametrageSauvegarderHint));
  FBtnDelete->SetShowHint(true);
  FBtnDelete->OnClick = TNotifyEvent(this, &TNVFicheParametrageNorvane::BtnDeleteClick);
  FBtnSave = NouveauBoutonParametrage(this, FPanelValeursParDefaut, LoadResString(SParametrageSauvegarder), 110, alRight);
  FBtnSave->SetLeft(0);
  FBtnSave->SetHint(LoadResString(SParametrageSauvegarderHint));
  FBtnSave->SetShowHint(true);
  FBtnSave->OnClick = TNotifyEvent(this, &TNVFicheParametrageNorvane::BtnSaveClick);

  FListeParam = new TNVSkinListe(this);
  FListeParam->SetParent(this);
  FListeParam->SetAlignWithMargins(true);
  FListeParam->Margins().SetBounds(6, 6, 6, 2);
  FListeParam->SetAlign(alClient);
  FListeParam->SetFixedRows(1);
  FListeParam->SetOstraOptions(TOstraOptions{AvecMultiSelec, AvecModification});
  FListeParam->SetShowHint(true);
  FListeParam->SetAvecBouton(bDeploiement, true);
  FListeParam->SetAvecBouton(bRecherche, true);
  FListeParam->SetNombreNiveaux(1);
  FListeParam->SetAvecBoutonSansCumul(true);
  FListeParam->SetNiveauCourant(1);
  FListeParam->OnBoutonNiveauClick = TNotifyListeEvent(this, &TNVFicheParametrageNorvane::ListeNiveauClick);
  FListeParam->OnBoutonDeploiementClick = TNotifyListeEvent(this, &TNVFicheParametrageNorvane::ListeDeploiementClick);
  // The editor writes both labels itself: the panel's counts would replace them.
  FListeParam->LibelleSelection().SetAutomatique(false);
  FListeParam->LibelleExtraction().SetAutomatique(false);
  FListeParam->SurAfficherInfos = TNotifyListeEvent(this, &TNVFicheParametrageNorvane::ListeAfficherInfos);
  FListeParam->SurRequeteSelection = TRequeteEvent(this, &TNVFicheParametrageNorvane::ListeRequeteSelection);

  FPopUpListe = new TNVPopupMenu(this);
  FCmdValeurParDefaut = new ::TMenuItem(FPopUpListe);
  FCmdValeurParDefaut->SetCaption(LoadResString(SParametrageValeurParDefaut));
  FCmdValeurParDefaut->OnClick = TNotifyEvent(this, &TNVFicheParametrageNorvane::CmdValeurParDefautClick);
  FPopUpListe->Items()->Add(FCmdValeurParDefaut);
  FListeParam->Liste()->SetPopupMenu(FPopUpListe);

  // One column per enum value, in enum order; the constructor looks up its name and width by that
  // index.
  for (size_t i = 0; i < kNombreColonnesOptions; ++i) new TInfoColonneOption(this, static_cast<TypeColonneListe>(i));
  FTable.SetTri(colProp, false);
}

// The sets can outlive a modal form, so they are first detached and keep no pointer to it. They
// are deleted here just for a non-modal form, which took them over in AfficherOptions; otherwise
// they remain the caller's.
TNVFicheParametrageNorvane::~TNVFicheParametrageNorvane() {
  for (TOptionsWrapper* w : FOptions)
    if (w) w->SetOptionSaisiesDiverses(nullptr);
  if (FNonModal)
    for (TOptionsWrapper* w : FOptions) delete w;
  FOptions.clear();
}

// Gives the set this form as its means of entering values and appends it to the list. Call it
// before the form shows, because DoShow fills the table from that list. A null set is ignored.
void TNVFicheParametrageNorvane::AjouterOptions(TOptionsWrapper* AOptions) {
  if (!AOptions) return;
  AOptions->SetOptionSaisiesDiverses(this);
  FOptions.push_back(AOptions);
}

// The table is filled before the base class shows the form, so the grid has its rows from the
// first display. Showing the form again reloads the table from the sets.
void TNVFicheParametrageNorvane::DoShow() {
  Remplir();
  if (TNVSkinListeBoutonImage* b = FListeParam->GetBoutonInterne(bDeploiement)) b->SetDown(true);
  TComposantAvecInterfaces::DoShow();
}

void TNVFicheParametrageNorvane::DoClose(TCloseAction& AAction) {
  EnregistrerPositionFiche(this, kCheminPlacementParametrage, u"");
  TComposantAvecInterfaces::DoClose(AAction);
  // A non-modal form has no caller waiting to delete it, so closing frees it, and its destructor
  // then deletes the sets. A modal one is held by a unique_ptr in the function that opened it.
  if (FNonModal) AAction = caFree;
}

void TNVFicheParametrageNorvane::Remplir() {
  FTable.Remplir(FOptions);
  MettreAJourListe();
}

// Brings the grid back in line with the table after the listed lines have changed in number or
// mode. The header is added to the count: 12 listed lines with one fixed row make 13 grid rows.
void TNVFicheParametrageNorvane::MettreAJourListe() {
  const int32_t n = static_cast<int32_t>(FTable.LignesListees().size());
  FListeParam->SetRowCount(FListeParam->FixedRows() + std::max<int32_t>(n, 0));
  MettreAJourColonnes();
  ListeAfficherInfos(FListeParam);
  // When the columns are wider than the list the grid may open scrolled past
  // the position column (its current cell starts on the second one).
  FListeParam->Liste()->SetLeftCol(0);
  FListeParam->Liste()->Invalidate();
}

// The identifier column and the group label are shown in tree mode alone; the flat list has
// neither.
void TNVFicheParametrageNorvane::MettreAJourColonnes() {
  FListeParam->Liste()->SetColonneVisibleParNom(u"colId", FTable.ModeArbre());
  FListeParam->LibelleExtraction().SetVisible(FTable.ModeArbre());
}

String TNVFicheParametrageNorvane::TexteExtraction() {
  if (!FTable.ModeArbre()) return String();
  // The grid's current row: a group row names its set, an option row its group's.
  TNorvaneListe* grille = FListeParam->Liste();
  const uint32_t courante = FTable.LigneListee(grille->Current().Y - grille->FixedRows());
  // Line number 0 means no group, and the label is then empty.
  const uint32_t groupe = FTable.Groupe(courante);
  return groupe ? FTable.Ligne(groupe).Info(colDesc) : String();
}

void TNVFicheParametrageNorvane::ListeAfficherInfos(TObject*) {
  // Only a new caption: each one lays the bar out again.
  for (auto [libelle, texte] : {std::pair{&FListeParam->LibelleSelection(), TexteSelection()},
                                std::pair{&FListeParam->LibelleExtraction(), TexteExtraction()}})
    if (libelle->Caption() != texte) libelle->SetCaption(texte);
}

// Lets the grid select option rows and refuses group headers.
bool TNVFicheParametrageNorvane::ListeRequeteSelection(TObject*, const TListCoord& ACellule) {
  return FTable.EstOption(FTable.LigneListee(ACellule.Y - FListeParam->Liste()->FixedRows()));
}

// Selected rows are numbered from 1 and come back as grid rows, so 1 is taken off for the header:
// grid row 3 is listed index 2. Group headers are left out of the count, which is shown with the
// total number of options.
String TNVFicheParametrageNorvane::TexteSelection() {
  int32_t choisies = 0;
  for (int32_t i = 1; i <= FListeParam->Liste()->NombreLignesSelectionnees(); ++i)
    if (FTable.EstOption(FTable.LigneListee(static_cast<int32_t>(FListeParam->Liste()->LigneSelectionnee(i)) - 1)))
      ++choisies;
  return Format(SParametrageSelection, choisies, FTable.NombreOptions());
}

// A non-modal form has no OK to wait for, so the set is validated at once. In a modal form this
// does nothing and the decision is left to the caller, as BtnDemoClick does with its test set.
void TNVFicheParametrageNorvane::ValiderSiNonModal(TOptionsWrapper* AOptions) {
  if (FNonModal && AOptions) AOptions->Valider();
}

// Takes an index into the listed lines, not a grid row. Group headers and indexes without an
// option are ignored. The default column resets the option; the other columns open the editor for
// its value, whichever of them was used.
void TNVFicheParametrageNorvane::EditerCellule(int32_t AIndexListe, TypeColonneListe AColonne) {
  const uint32_t numero = FTable.LigneListee(AIndexListe);
  if (!FTable.EstOption(numero)) return;
  TypeLigneEditeurOptions& ligne = FTable.Ligne(numero);
  if (AColonne == colDefault) {
    FTable.RemettreParDefaut(numero);
  } else {
    ligne.FWrapper->EditerOptionNumero(ligne.FIdxWrapper, this);
    // The row shows what was typed even when the set refuses it.
    FTable.RafraichirLigne(numero);
    FListeParam->Liste()->Invalidate();
    ValiderSiNonModal(ligne.FWrapper);
  }
  FTable.RafraichirLigne(numero);
  FListeParam->Liste()->Invalidate();
}

// Takes table line numbers, not grid rows. The sets are validated once after the whole batch
// rather than line by line, including sets in which nothing was reset.
void TNVFicheParametrageNorvane::RemettreParDefaut(const std::vector<uint32_t>& ALignes) {
  for (uint32_t n : ALignes) FTable.RemettreParDefaut(n);
  if (FNonModal)
    for (TOptionsWrapper* w : FOptions) ValiderSiNonModal(w);
  FListeParam->Liste()->Invalidate();
}

void TNVFicheParametrageNorvane::BtnValeursParDefautClick(TObject*) {
  // Every option of every set, whether its group is expanded or not.
  std::vector<uint32_t> lignes;
  // Table lines are numbered from 1. The loop runs over the table itself because the listed lines
  // leave out those of collapsed groups; lines whose FVisible is false are not reset.
  for (uint32_t n = 1; n <= FTable.NombreLignes(); ++n)
    if (FTable.EstOption(n) && FTable.Ligne(n).FVisible) lignes.push_back(n);
  RemettreParDefaut(lignes);
}

// Resets the options of the selected rows, with the same shift of 1 for the header row as
// TexteSelection.
void TNVFicheParametrageNorvane::CmdValeurParDefautClick(TObject*) {
  std::vector<uint32_t> lignes;
  for (int32_t i = 1; i <= FListeParam->Liste()->NombreLignesSelectionnees(); ++i)
    lignes.push_back(FTable.LigneListee(static_cast<int32_t>(FListeParam->Liste()->LigneSelectionnee(i)) - 1));
  RemettreParDefaut(lignes);
}

// With deferred saving no file is written: the name goes into the list that the caller receives on
// OK. It is taken out of the deletion list first, so the last click wins: Delete then Save leaves
// the name to be saved.
void TNVFicheParametrageNorvane::BtnSaveClick(TObject*) {
  for (TOptionsWrapper* w : FOptions) {
    if (FSauvegardeDifferee) {
      RetirerNom(FNomsASupprimer, w->NomOptions());
      AjouterNom(FNomsASauvegarder, w->NomOptions());
    } else {
      w->ToFile();
    }
  }
}

// The mirror of BtnSaveClick: Save then Delete leaves the name in the deletion list alone, so a
// set is never in both.
void TNVFicheParametrageNorvane::BtnDeleteClick(TObject*) {
  for (TOptionsWrapper* w : FOptions) {
    if (FSauvegardeDifferee) {
      RetirerNom(FNomsASauvegarder, w->NomOptions());
      AjouterNom(FNomsASupprimer, w->NomOptions());
    } else {
      w->DeleteFile();
    }
  }
}

// In a modal form the button's modal result already closes it. AfficherOptions sets that result to
// mrNone, so the non-modal form has to close itself here.
void TNVFicheParametrageNorvane::BtnFermerClick(TObject*) {
  if (FNonModal) Close();
}

// Opens a second, modal editor on a temporary set, without its own example button. The set
// outlives that editor, which is destroyed before EditerJeuDeTests returns, so it can still be
// validated after OK.
void TNVFicheParametrageNorvane::BtnDemoClick(TObject*) {
  auto test = std::make_unique<TOptionsWrapperTest>();
  test->SetNomOptions(LoadResString(SNomJeuDeTests));
  test->Initialiser();
  if (EditerJeuDeTests(test.get(), LoadResString(STitreJeuxDeTests), 1, false) == mrOk) test->Valider();
}

void TNVFicheParametrageNorvane::BasculerNiveau() {
  const TNVSkinListeBoutonImage* deploiement = FListeParam->GetBoutonInterne(bDeploiement);
  // Switches between tree and flat list while keeping the expansion shown by the button; without
  // that button the groups are taken as expanded.
  FTable.ChangerMode(!FTable.ModeArbre(), deploiement ? deploiement->IsDown() : true);
  MettreAJourListe();
}

void TNVFicheParametrageNorvane::ListeNiveauClick(TObject*) { BasculerNiveau(); }

void TNVFicheParametrageNorvane::ListeDeploiementClick(TObject*) {
  const TNVSkinListeBoutonImage* deploiement = FListeParam->GetBoutonInterne(bDeploiement);
  // Follows the button's state when there is one, and otherwise inverts the table's current state.
  // The number of listed lines changes with it, hence the full update of the grid.
  FTable.DeployerTout(deploiement ? deploiement->IsDown() : !FTable.ToutDeploye());
  MettreAJourListe();
}

bool TNVFicheParametrageNorvane::SaisirValeur(TProprietes::TypeValeurProp& AValeur, StringView ACaption,
                                              TComponent* /*AParent*/, const std::vector<String>& AListeEnum,
                                              int32_t AMinEnum) {
  // The entry dialog is given this form as its parent, whatever parent the caller names.
  return SaisirValeurProp(AValeur, ACaption, this, AListeEnum, AMinEnum);
}

// Reads the set from its file before showing, so values changed in memory beforehand may be
// replaced. The set stays the caller's, who must validate it when the result is mrOk.
int TNVFicheParametrageNorvane::EditerJeuDeTests(TOptionsWrapper* AOptions, StringView ATitre, int32_t ANumeroSkin,
                                                 bool ABtnDemoVisible) {
  std::unique_ptr<TNVFicheParametrageNorvane> fiche(
      new TNVFicheParametrageNorvane(ATitre, ANumeroSkin, ABtnDemoVisible, false));
  fiche->AjouterOptions(AOptions);
  AOptions->FromFile();
  RestaurerPositionFiche(fiche.get(), kCheminPlacementParametrage, u"", 0);
  return fiche->ShowModal();
}

// Edits the sets as the caller holds them, without reading their files. The two lists are replaced
// on OK and left untouched on any other result, so names noted by Save or Delete are lost on
// Cancel. Acting on the returned names is up to the caller.
bool TNVFicheParametrageNorvane::EditerOptionsDifferees(const std::vector<TOptionsWrapper*>& AOptions,
                                                        StringView ATitre, std::vector<String>& AASauvegarder,
                                                        std::vector<String>& AASupprimer) {
  std::unique_ptr<TNVFicheParametrageNorvane> fiche(new TNVFicheParametrageNorvane(ATitre, 1, false, true));
  for (TOptionsWrapper* w : AOptions) fiche->AjouterOptions(w);
  RestaurerPositionFiche(fiche.get(), kCheminPlacementParametrage, u"", 0);
  if (fiche->ShowModal() != mrOk) return false;
  AASauvegarder = fiche->NomsASauvegarder();
  AASupprimer = fiche->NomsASupprimer();
  return true;
}

// Takes ownership of the sets: they must be allocated with new, and the caller must not delete
// them. The returned pointer is valid until the form closes, since closing frees both the form and
// its sets.
TNVFicheParametrageNorvane* TNVFicheParametrageNorvane::AfficherOptions(std::vector<TOptionsWrapper*> AOptions,
                                                                        StringView ATitre, int32_t ANumeroSkin,
                                                                        bool ABtnDemoVisible) {
  auto* fiche = new TNVFicheParametrageNorvane(ATitre, ANumeroSkin, ABtnDemoVisible, false);
  for (TOptionsWrapper* w : AOptions) fiche->AjouterOptions(w);
  fiche->FBtnAnnuler->SetVisible(false);
  fiche->FBtnFermer->SetCaption(LoadResString(SParametrageFermer));
  fiche->FBtnFermer->SetModalResult(mrNone);
  // Set before Show, because closing, validation and the deletion of the sets depend on it.
  fiche->FNonModal = true;
  RestaurerPositionFiche(fiche, kCheminPlacementParametrage, u"", 0);
  fiche->Show();
  return fiche;
}
