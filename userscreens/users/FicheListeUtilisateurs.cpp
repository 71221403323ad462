/*
 * Builds the users list screen and keeps its rows, family columns, title band and selection in
 * step with the user base. The constructor creates the controls, then CreerListeUtilisateurs makes
 * the display table and its content, defines the columns and binds the content to the list.
 * FFamilles is the state the parts share: a family's column number, its combo position and the
 * table's column map all derive from its index there, and DefinirColonnesListe alone assigns it.
 * Refills go through ActualiserListe, which saves the selection as user numbers, rebuilds, then
 * selects again. Menu commands travel as item tags to MenuClick, which hands the bulk edits to the
 * content.
 */
#include "userscreens/users/FicheListeUtilisateurs.h"

#include <algorithm>

#include "application/information/ImplInformationApplication.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/I_Saisies.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/titles/NVPanelTitre.h"
#include "dialogs/passwords/ContexteMotsDePasseBaseUTI.h"
#include "dialogs/passwords/FrameParametreMotDePasse.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDrawText.h"
#include "grid/columns/PersistanceColonnes.h"
#include "grid/core/NorvaneListe.h"
#include "platform/core/Format.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/core/Messages.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/Menus.h"
#include "selection/list/ListeSelec.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/queries/RequetesVisu_FamilleBU.h"
#include "userbase/tables/TableUTI_RelationFamilleBU.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userbase/vocabulary/Type_ColonneUtilisateurs.h"
#include "userscreens/users/ChoixAttributsUtilisateurs.h"
#include "userscreens/users/FicheTSUtilisateurs.h"
#include "userscreens/users/TableAffTS_Utilisateurs.h"

using namespace forms;

namespace {

// The commands of the context menu (the items' tags).
enum TypeCommandeListeUtilisateurs : int32_t {
  // Carried by the items that only open a submenu; AjouterItem gives them no click handler.
  clu_Aucune = 0,
  clu_CodePostal,
  clu_ToutesFamilles,
  clu_Ville,
  clu_Region,
  clu_Pays,
  clu_Statut,
  clu_SaisirMotDePasse,
  clu_IndicatifFixe,
  clu_IndicatifPortable,
  clu_ReinitialiserMotDePasse,
  clu_ForcerChangement,
  clu_NouveauPIN,
  clu_EffacerCAS,
  clu_EffacerWsFed,
  clu_EffacerSaml,
  clu_Supprimer,
};

// A family's item: its number above this tag (commands stay below it).
constexpr intptr_t kTagFamille = 1000;

bool EstColonneMasqueeAuDepart(int32_t AColonne) {
  // Both tests rely on the order of the column numbers, so a column inserted inside the range or
  // after ColUtilisateurAdresse1 starts hidden too. Family columns do not pass through here:
  // DefinirColonnesListe hides them itself.
  return (AColonne >= ColUtilisateurIndicatifTelFixe && AColonne <= ColUtilisateurTelPortable) ||
         AColonne >= ColUtilisateurAdresse1;
}

// The value a column typically shows where the table's width may be too
// narrow for it: the civility "Mme", the widest of the usual ones.
StringView ValeurTypiqueColonne(int32_t AColonne) { return AColonne == ColUtilisateurCivilite ? u"Mme" : u""; }

// A column's default width at 96 PPI: the table's, widened when the column's
// typical value would not read whole in the list's cell font between the
// cell's text margins (4 px each side at 96 PPI). Measured at 96 and at 144
// PPI: a text's width does not scale exactly as the column's does.
int32_t LargeurDefautColonne(TNorvaneListe* AGrille, int32_t AColonne) {
  const int32_t largeur = LargeurParDefautColonneUtilisateurs(static_cast<TypeColonneUtilisateurs>(AColonne));
  const StringView typique = ValeurTypiqueColonne(AColonne);
  // Only the civility column has a typical value; the others, or a call without a grid to take the
  // font from, keep the table's width.
  if (typique.empty() || !AGrille) return largeur;
  // A local font, so that the size and style set for measuring do not touch the grid's own.
  TFont police(AGrille->Font());
  police.SetSize(TaillePoliceNiveau(NiveauPoliceListe()));
  police.SetStyle(TFontStyles{});
  int32_t besoin = largeur;
  for (const int ppi : {96, 144}) {
    const int32_t texte = TextExtentAtPPI(&police, typique, ppi).cx + 2 * ScaleByPPI(4, ppi);
    // Brings the need back to 96 PPI, rounding up so that the text is never a pixel short. At 144
    // PPI a text of 31 px with two margins of 6 gives 43, and (43 * 96 + 143) / 144 = 29, where
    // plain division would give 28.
    besoin = std::max(besoin, (texte * 96 + ppi - 1) / ppi);
  }
  return besoin;
}

}  // namespace

TFicheListeUtilisateurs::TFicheListeUtilisateurs(TComponent* AOwner, RefPtr<IGestionBaseUtilisateurs> AGestionBase,
                                                 RefPtr<IGestionParamsAffListeUtilisateurs> AParametres,
                                                 uint32_t ANumeroServeurDonnees, IPersistanceColonnes* AColonnes,
                                                 TTraitementImportUtilisateurs* ARecuperation,
                                                 IGestionImportUtilisateurs* AImport, void* AValeur)
    : TComposantAvecInterfaces(AOwner),
      FGestionBase(std::move(AGestionBase)),
      FParametres(std::move(AParametres)),
      FNumeroServeurDonnees(ANumeroServeurDonnees),
      FColonnes(AColonnes),
      FRecuperation(ARecuperation),
      FImport(AImport),
      FValeur(AValeur) {
  // May leave the pointer empty; SurMenuPopupListe tests it before use.
  TryGetInformationApplication(FInformationApplication);
  SetBounds(0, 0, 760, 480);
  PanelTitre = new TNVPanelTitre(this);
  PanelTitre->SetParent(this);
  PanelTitre->SetAlign(alTop);
  PanelTitre->SetCaption(LoadResString(EcrListeUtilisateurs_RS_DuReseau));
  PanelTitre->SetIdentifiantAide(u"MFicheUtilisateurs");
  CBOrdonnerRubriques = new TNVComboBox(this);
  CBOrdonnerRubriques->SetParent(PanelTitre);
  CBOrdonnerRubriques->SetStyle(csDropDownList);
  // Hidden until MettreAJourTitre finds the sectioned display on.
  CBOrdonnerRubriques->SetVisible(false);
  CBOrdonnerRubriques->OnChange = TNotifyEvent(this, &TFicheListeUtilisateurs::CBOrdonnerRubriquesChange);
  CreerPanneauBas();
  PanelListe = new TNVSkinPanel(this);
  PanelListe->SetParent(this);
  PanelListe->SetAlign(alClient);
  // The list must exist before CreerListeUtilisateurs, which measures with its grid and binds the
  // content to it.
  FListe = TListeSelec::CreateEcran(this, this);
  FListe->SetParent(PanelListe);
  FListe->SetAlign(alClient);
  CreerListeUtilisateurs();
  // Comes after CreerListeUtilisateurs, which has filled the combo and set its width from its
  // items.
  PanelTitre->AjouterControle(CBOrdonnerRubriques, TNVCustomPanelTitre::kZoneGauche, 5);
}

void TFicheListeUtilisateurs::CreerPanneauBas() {
  // The import buttons on the left; the recovery takes the rest, its caption wrapping when short of room.
  PanelBottom = new TNVSkinPanel(this);
  PanelBottom->SetParent(this);
  PanelBottom->SetAlign(alBottom);
  PanelBottom->SetHeight(34);
  // Docks a control with its margins: 5 px above and below take 10 of the band's 34, and the
  // docking then sets the height. With alClient the width given is only a starting value.
  auto placer = [](TControl* AControle, TAlign AAlign, int ALargeur) {
    AControle->SetAlign(AAlign);
    AControle->SetWidth(ALargeur);
    AControle->SetAlignWithMargins(true);
    AControle->Margins().SetBounds(3, 5, 3, 5);
  };
  BtnImportAscii = new TNVButton(this);
  BtnImportAscii->SetParent(PanelBottom);
  BtnImportAscii->SetCaption(LoadResString(SListeUtiImportAscii));
  BtnImportAscii->SetAutoSize(false);
  placer(BtnImportAscii, alLeft, 100);
  BtnImportAscii->OnClick = TNotifyEvent(this, &TFicheListeUtilisateurs::BtnImportAsciiClick);
  BtnImporter = new TNVButton(this);
  BtnImporter->SetParent(PanelBottom);
  BtnImporter->SetCaption(LoadResString(SListeUtiImportLDAP));
  BtnImporter->SetAutoSize(false);
  placer(BtnImporter, alLeft, 100);
  // Controls docked to the same side are ordered by position, so this one is moved past the first
  // button's right edge to be docked after it.
  BtnImporter->SetLeft(BtnImportAscii->Left() + BtnImportAscii->Width() + 1);
  BtnImporter->OnClick = TNotifyEvent(this, &TFicheListeUtilisateurs::BtnImporterClick);
  PanelRecupererUtilisateurs = new TNVSkinPanel(this);
  PanelRecupererUtilisateurs->SetParent(PanelBottom);
  PanelRecupererUtilisateurs->SetAlign(alClient);
  BtnValider = new TNVButton(this);
  BtnValider->SetParent(PanelRecupererUtilisateurs);
  BtnValider->SetCaption(LoadResString(SListeUtiValider));
  BtnValider->SetAutoSize(false);
  placer(BtnValider, alRight, 40);
  BtnValider->OnClick = TNotifyEvent(this, &TFicheListeUtilisateurs::BtnValiderClick);
  CBVersions = new TNVComboBox(this);
  CBVersions->SetParent(PanelRecupererUtilisateurs);
  CBVersions->SetStyle(csDropDownList);
  placer(CBVersions, alRight, 140);
  // Puts the combo on the left of the button: with the button at L, the 140 px combo runs from L -
  // 141 to L - 1. Left at its initial position, its place in the docking order would not be
  // settled.
  CBVersions->SetLeft(BtnValider->Left() - 141);
  LabelRecupererUtilisateurs = new TNVLabel(this);
  LabelRecupererUtilisateurs->SetParent(PanelRecupererUtilisateurs);
  LabelRecupererUtilisateurs->SetAutoSize(false);
  LabelRecupererUtilisateurs->SetWordWrap(true);
  LabelRecupererUtilisateurs->SetAlignment(taRightJustify);
  LabelRecupererUtilisateurs->SetLayout(tlCenter);
  LabelRecupererUtilisateurs->SetCaption(LoadResString(Chaines_TS_RS_RecupererUtilisateurs));
  placer(LabelRecupererUtilisateurs, alClient, 100);
  // Replaces the vertical margins that placer has just set, so that a wrapped caption has the full
  // height of the band.
  LabelRecupererUtilisateurs->Margins().SetBounds(3, 0, 3, 0);
  // The recovery panel with a recovery object only; the import buttons with an import interface only.
  PanelRecupererUtilisateurs->SetVisible(FRecuperation != nullptr);
  if (FRecuperation) FRecuperation->RemplirVersions(CBVersions);
  if (FImport) {
    BtnImporter->SetCaption(LoadResString(SListeUtiImportLDAP));
    BtnImportAscii->SetCaption(LoadResString(SListeUtiImportTexte));
  }
  BtnImportAscii->SetVisible(FImport != nullptr);
  BtnImporter->SetVisible(FImport != nullptr);
  // Nothing to offer: no empty band under the list.
  PanelBottom->SetVisible(FImport != nullptr || FRecuperation != nullptr);
  ShortCutActionList = new TActionList(this);
  // No button is linked to this action here: Dispatch refreshes its state and executes it when
  // Ctrl+V reaches the frame.
  ActionImportClipBoard = new TAction(this);
  ActionImportClipBoard->SetActionList(ShortCutActionList);
  ActionImportClipBoard->SetCaption(LoadResString(SListeUtiImportClipBoard));
  ActionImportClipBoard->SetShortCut(kRaccourciImportClipBoard);
  ActionImportClipBoard->SetVisible(false);
  ActionImportClipBoard->OnExecute = TNotifyEvent(this, &TFicheListeUtilisateurs::ActionImportClipBoardExecute);
  ActionImportClipBoard->OnUpdate = TNotifyEvent(this, &TFicheListeUtilisateurs::ActionImportClipBoardUpdate);
}

// FContenu is a member, so it is destroyed before the base class frees the components the frame
// owns, the list among them. Without the detachment the list would still be bound to a destroyed
// content during its own destruction.
TFicheListeUtilisateurs::~TFicheListeUtilisateurs() {
  // The list goes with the frame; the content must not outlive its binding.
  if (FListe) FListe->DetacherContenu();
}

// Reads the base afresh at each call, whereas FFamilles holds the families the present columns
// were built from; ActualiserListe compares the two. Without a base or a family table the result
// is empty, which means no family columns.
std::vector<uint32_t> TFicheListeUtilisateurs::FamillesUtilisateurs() const {
  TBaseXiUTI* base = FGestionBase ? FGestionBase->GetBase() : nullptr;
  if (!base || !base->Familles()) return {};
  return base->Familles()->ListerFamillesDuGenre(GFBU_Utilisateur);
}

// The order matters: the content comes before the columns, which write into its table, and the
// columns before the cumul button, whose state reads FFamilles. The saved layout is loaded last,
// over columns that are already defined.
void TFicheListeUtilisateurs::CreerListeUtilisateurs() {
  auto* table = new TTableAffUtilisateur(FGestionBase, FParametres, ColUtilisateurIdentifiantConnexion);
  // The callback gives the content a way to ask for a full refill, with the selection and the
  // family columns handled by ActualiserListe.
  FContenu = std::make_unique<TContenuAffUtilisateur>(table, FGestionBase, FInformationApplication,
                                                      FNumeroServeurDonnees, [this] { ActualiserListe(); });
  // The header buttons and the families menu's "Nouveau" open the password rules and the families
  // editor (the console's, when it lent it). Nothing of the frame is reached once the dialog is shown:
  // the frame may go while it is open.
  FContenu->ProcParametresSecuriteMotDePasse = [gestion = FGestionBase, information = FInformationApplication,
                                                numero = FNumeroServeurDonnees] {
    // Tested when the dialog is asked for, not when the callback is set: the base may be absent by
    // then.
    if (!gestion || !gestion->GetBase()) return;
    // Declared before the dialog, so it is released after it and stays valid for as long as the
    // dialog uses it.
    RefPtr<TContexteMotsDePasseBaseUTI> contexte = New<TContexteMotsDePasseBaseUTI>(gestion, numero);
    std::unique_ptr<TFicheParametresSecuriteMotDePasse> fiche(new TFicheParametresSecuriteMotDePasse(nullptr));
    fiche->AffecterContexte(contexte.get(), information.get());
    fiche->ShowModal();
  };
  // Without a families editor the content's callback is left unset.
  if (ChoixAttributsUtilisateurs().EditerFamilles)
    FContenu->ProcEditerFamilles = [gestion = FGestionBase] {
      // The editor is looked up again at each call and kept in a local copy, so a registration
      // changed since the list was created is followed.
      if (auto editer = ChoixAttributsUtilisateurs().EditerFamilles; editer && gestion && gestion->GetBase())
        editer(gestion.get());
    };
  table->InitialiserFamilles();
  table->Configurer(table->AffichageParCumul(), table->NumeroFamilleCumul(), table->NumeroFamilleCourante());
  FListe->DefinirLignesTitre({1.0});
  FListe->SetColonnesTri(ColUtilisateurIdentifiantConnexion, -1);
  // Fills FFamilles, which the enabling of the cumul button reads on the next line.
  DefinirColonnesListe();
  FListe->SetBoutonFamilles(table->AffichageParCumul(), !FFamilles.empty(),
                            [this](TListeSelec*, bool AEnfonce) { ChangerCumul(AEnfonce); });
  if (FColonnes)
    FListe->SetPersistanceColonnes(FColonnes, true, LoadResString(SListeUtiPersonnaliserColonnes), false);
  FListe->SetProcMenuContextuel([this](TPopupMenu* AMenu, TListeSelec* AListe, const std::vector<int32_t>& ALignes) {
    SurMenuPopupListe(AMenu, AListe, ALignes);
  });
  FListe->Initialiser(FContenu.get(),
                      TypeOptionsListeSelec{cSelecAvecMultiSelection, cSelecAvecLigneNouveau, cSelecEditableDoubleClic,
                                            cSelecSupprAvecInfoFantome, cSelecItererCreation, cSansAjusterLargeurAuto,
                                            cSelecAvecColonnesManuelles, cSelecParseurSurColonneDeTri});
  if (FColonnes) FListe->ChargerColonnes();
  MettreAJourTitre();
  // MettreAJourTitre fills the combo only in the sectioned display. This call covers the plain one
  // too, and stores a first cumul family in the settings when none is valid, before the sections
  // are first asked for.
  RemplirComboFamilles();
}

// Describes the columns in parallel vectors: colonnes, largeurs and cles must receive one entry
// per column in the same order, while masquees and editables list only the column numbers
// concerned. Called at creation and again by ActualiserListe when the families change.
void TFicheListeUtilisateurs::DefinirColonnesListe() {
  std::vector<int32_t> colonnes, largeurs, masquees, editables;
  // The keys the column store knows the columns by: a family's column follows its family.
  std::vector<String> cles;
  for (int32_t c = 0; c < kPremiereColonneFamille; ++c) {
    colonnes.push_back(c);
    cles.push_back(ColonneUtilisateursVersCle(static_cast<TypeColonneUtilisateurs>(c)));
    largeurs.push_back(-LargeurDefautColonne(FListe->Grille(), c));
    if (EstColonneMasqueeAuDepart(c)) masquees.push_back(c);
    // The LDAP identifier is the one user column that cannot be edited in the list.
    if (c != ColUtilisateurIdentLDAP) editables.push_back(c);
  }
  FFamilles = FamillesUtilisateurs();
  TTableAffUtilisateur* table = FContenu->Table();
  // The old entries must go first: with fewer families than before, the last column numbers would
  // still lead to a family.
  table->NumeroFamilleColonne().Clear();
  for (size_t k = 0; k < FFamilles.size(); ++k) {
    // The column number depends on the family's position: families {7, 12} get columns 25 and 26.
    // If 9 is inserted between them, 12 moves to column 27.
    const int32_t colonne = kPremiereColonneFamille + static_cast<int32_t>(k);
    colonnes.push_back(colonne);
    // The key is built from the family's identifier rather than its position, so a saved width or
    // visibility finds the same family again after its column number has shifted.
    cles.push_back(u"ColUtilisateurFamille/" + UIntToStr(table->Base()->Familles()->IdentDeNumero(FFamilles[k])));
    largeurs.push_back(-200);
    masquees.push_back(colonne);
    editables.push_back(colonne);
    // The way back from a column number to its family, for the table.
    table->NumeroFamilleColonne().AddOrSetValue(static_cast<uint32_t>(colonne), FFamilles[k]);
  }
  FListe->DefinirColonnes(colonnes, largeurs, masquees, cles);
  FListe->DefinirColonnesEditables(
      editables, {ColUtilisateurIdentifiantConnexion, ColUtilisateurNom, ColUtilisateurPrenom});
  FListe->SetColonnesToujoursVisibles({ColUtilisateurIdentifiantConnexion, ColUtilisateurNom, ColUtilisateurPrenom});
}

// Reads the mode from the table, so the table must be configured first. Without a content the
// plain title is shown and the combo stays hidden.
void TFicheListeUtilisateurs::MettreAJourTitre() {
  const bool cumul = FContenu && FContenu->Table()->AffichageParCumul();
  PanelTitre->SetCaption(
      LoadResString(cumul ? EcrListeUtilisateurs_RS_TitreOrdonneesPar : EcrListeUtilisateurs_RS_DuReseau));
  if (cumul) RemplirComboFamilles();
  CBOrdonnerRubriques->SetVisible(cumul);
}

// Rebuilds the combo from FFamilles and selects the table's cumul family. With families {4, 9, 2}
// and cumul family 9 the selected position is 1. It may also write to the display settings, when
// the cumul family is unset or gone.
void TFicheListeUtilisateurs::RemplirComboFamilles() {
  CBOrdonnerRubriques->Items().Clear();
  if (!FContenu) return;
  TTableAffUtilisateur* table = FContenu->Table();
  TBaseXiUTI* base = table->Base();
  // The kept list (the families' order): the combo's position is the family's there.
  const std::vector<uint32_t>& familles = FFamilles;
  for (uint32_t numero : familles) CBOrdonnerRubriques->Items().Add(base->VisuFamilles()->GetNomFamille(numero));
  const auto it = std::find(familles.begin(), familles.end(), table->NumeroFamilleCumul());
  // Number 0 stands for no cumul family chosen.
  if (table->NumeroFamilleCumul() != 0 && it != familles.end()) {
    CBOrdonnerRubriques->SetItemIndex(static_cast<int>(it - familles.begin()));
  } else {
    // The first family replaces a missing one and is stored in the settings to match what the
    // combo shows; with no family at all, nothing is selected.
    CBOrdonnerRubriques->SetItemIndex(familles.empty() ? -1 : 0);
    if (FParametres && !familles.empty()) FParametres->SetFamilleCumul(familles.front());
  }
  // Measured once the items are in, since the widest name decides the width.
  CBOrdonnerRubriques->SetWidth(CBOrdonnerRubriques->GetMaxItemWidth());
}

// Only changes whether the button can be used; its pressed state is left alone.
void TFicheListeUtilisateurs::ActiverBoutonCumul() {
  FListe->SetBoutonFamillesActif(!FamillesUtilisateurs().empty());
}

// The setting is stored first, then the table is configured, because MettreAJourTitre reads the
// mode back from the table.
void TFicheListeUtilisateurs::ChangerCumul(bool AAvecCumul) {
  if (!FContenu) return;
  TTableAffUtilisateur* table = FContenu->Table();
  if (FParametres) FParametres->SetAvecCumul(AAvecCumul);
  // The rows are rebuilt for the new display (the table empties itself when the display changes).
  table->Configurer(AAvecCumul, table->NumeroFamilleCumul(), table->NumeroFamilleCourante());
  MettreAJourTitre();
  FListe->Actualiser(true);
  // Expanding sections moves the rows, so it follows the rebuild and comes before the scrolling to
  // the selection.
  FContenu->DeployerSelection(FListe);
  FListe->Grille()->RendreSelectionVisible();
}

void TFicheListeUtilisateurs::CBOrdonnerRubriquesChange(TObject*) {
  if (!FContenu) return;
  const int index = CBOrdonnerRubriques->ItemIndex();
  // Covers an empty combo (-1) and keeps the index within FFamilles.
  if (index < 0 || static_cast<size_t>(index) >= FFamilles.size()) return;
  const uint32_t famille = FFamilles[static_cast<size_t>(index)];
  TTableAffUtilisateur* table = FContenu->Table();
  if (FParametres)
    FParametres->SetFamilleCumul(famille);
  else
    table->SetNumeroFamilleCumul(famille);
  // The selected users' sections in the new family open, so that they stay in view.
  TBaseXiUTI* base = table->Base();
  if (base) {
    // The selection has to be read here, while the rows are still those of the former family.
    for (uint32_t utilisateur : FContenu->GetNumerosRefSelectionnes()) {
      // A row without a user number has no section to open.
      if (utilisateur == 0) continue;
      std::vector<uint32_t> rubriques =
          base->RelationsFamilles()->ListerSousFamillesElement(GFBU_Utilisateur, utilisateur, famille);
      // A user without a sub-family in this family stands in section 0. One in sub-families 5 and
      // 8 has both sections opened; one in none has section 0 opened.
      if (rubriques.empty()) rubriques.push_back(0);
      for (uint32_t r : rubriques) table->RubriquesDeployees().Add(r);
    }
  }
  // Goes through Actualiser rather than ActualiserListe, so that a cell being edited holds the
  // refill back.
  Actualiser();
}

void TFicheListeUtilisateurs::Actualiser() {
  // Only the refill is skipped during an edit; the recovery's controls below are updated either
  // way.
  if (FContenu && !FContenu->EditionEnCours()) ActualiserListe();
  if (FRecuperation) {
    const bool actif = FRecuperation->EstActif();
    BtnValider->SetEnabled(actif);
    CBVersions->SetEnabled(actif);
  }
}

void TFicheListeUtilisateurs::ActualiserListe() {
  if (!FContenu) return;
  TTableAffUtilisateur* table = FContenu->Table();
  // Kept as user numbers because row and article numbers may not survive the rebuild. This and the
  // cursor's column must be read before anything is reconfigured.
  const std::vector<uint32_t> utilisateurs = FContenu->GetNumerosRefSelectionnes();
  const int colonneCurseur = FListe->Grille()->Current().X;
  // The family columns follow the families of kind users; the user's layout survives.
  if (FamillesUtilisateurs() != FFamilles) {
    // The layout is saved while the old columns still exist, then loaded onto the new ones by
    // their keys. Saving after the redefinition would record the default layout over the user's.
    if (FColonnes) FListe->SauverColonnes();
    DefinirColonnesListe();
    if (FColonnes) FListe->ChargerColonnes();
  }
  // Configured again with its own current values: the mode and the families do not change here.
  table->Configurer(table->AffichageParCumul(), table->NumeroFamilleCumul(), table->NumeroFamilleCourante());
  MettreAJourTitre();
  ActiverBoutonCumul();
  // Visibility and sorting are settled before the selected users' articles are looked up below.
  table->MajVisibilitesEtTri();
  TNorvaneListe* grille = FListe->Grille();
  // Redefining the columns may have moved the cursor. It goes back to its column on the current
  // row, unless fewer families have left the grid without that column.
  if (colonneCurseur != grille->Current().X && colonneCurseur >= 0 && colonneCurseur < grille->ColCount())
    grille->MoveCurrent(colonneCurseur, grille->Current().Y, false);
  // A user stands once per section: each of his rows is selected again (the numbers may have changed).
  std::vector<uint32_t> articles;
  // Example: user 12, shown in two sections, yields two article numbers, and both rows are
  // selected again. A user who has left the list yields none.
  for (uint32_t utilisateur : utilisateurs)
    for (uint32_t article : table->NumerosArticlesDUtilisateurNumero(utilisateur)) articles.push_back(article);
  if (!articles.empty()) FContenu->SetNumerosCoches(FListe, articles);
  FListe->Actualiser(true);
  FContenu->DeployerSelection(FListe);
}

// Creates one item, with the command or the family kept in its tag for MenuClick. The item is
// returned so that the caller can hang a submenu on it or disable it.
TMenuItem* TFicheListeUtilisateurs::AjouterItem(TMenuItem* AParent, const String& ACaption, intptr_t ACommande) {
  auto* item = new TMenuItem(AParent->Owner());
  item->SetCaption(ACaption);
  item->SetTag(ACommande);
  if (ACommande != clu_Aucune) item->OnClick = TNotifyEvent(this, &TFicheListeUtilisateurs::MenuClick);
  AParent->Add(item);
  return item;
}

// The menu is filled again at each opening, so its families and enabled items match the base and
// the selection of that moment.
void TFicheListeUtilisateurs::SurMenuPopupListe(TPopupMenu* AMenu, TListeSelec*, const std::vector<int32_t>&) {
  if (!AMenu) return;
  // Without this, each opening would add its items after those of the previous one.
  AMenu->Items()->Clear();
  TMenuItem* modifier = AjouterItem(AMenu->Items(), LoadResString(SMenuUtiModifier), clu_Aucune);
  TMenuItem* familles = AjouterItem(modifier, LoadResString(SMenuUtiFamilles), clu_Aucune);
  AjouterItem(familles, LoadResString(SMenuUtiToutesFamilles), clu_ToutesFamilles);
  TBaseXiUTI* base = FGestionBase ? FGestionBase->GetBase() : nullptr;
  if (base && base->Familles()) {
    for (uint32_t numero : FamillesUtilisateurs()) {
      TypeFamilleBU famille{};
      // Family 7 gets tag 1007. A family whose record cannot be read gets no item.
      if (base->Familles()->TryGetArticle(numero, famille))
        AjouterItem(familles, famille.Nom, kTagFamille + static_cast<intptr_t>(numero));
    }
  }
  AjouterItem(modifier, LoadResString(SMenuUtiCodePostal), clu_CodePostal);
  AjouterItem(modifier, LoadResString(SMenuUtiVille), clu_Ville);
  AjouterItem(modifier, LoadResString(SMenuUtiRegion), clu_Region);
  AjouterItem(modifier, LoadResString(SMenuUtiPays), clu_Pays);
  TMenuItem* indicatif = AjouterItem(modifier, LoadResString(SMenuUtiIndicatif), clu_Aucune);
  AjouterItem(indicatif, LoadResString(SMenuUtiFixe), clu_IndicatifFixe);
  AjouterItem(indicatif, LoadResString(SMenuUtiPortable), clu_IndicatifPortable);
  AjouterItem(modifier, LoadResString(SMenuUtiStatut) + u"...", clu_Statut);
  // Computed once for the two password items, as it goes through the selected rows.
  const bool motDePasse = MotDePasseEditableDansLaSelection();
  AjouterItem(modifier, LoadResString(SMenuUtiReinitialiserMdp) + u"...", clu_ReinitialiserMotDePasse)
      ->SetEnabled(motDePasse);
  AjouterItem(modifier, LoadResString(SMenuUtiMotDePasse) + u"...", clu_SaisirMotDePasse)->SetEnabled(motDePasse);
  // When the application information is absent, the application does not count as single-station
  // and the two items below are offered.
  const bool monoposte = FInformationApplication && FInformationApplication->GetGenreApplication() == GANV_Monoposte;
  if (!monoposte) {
    AjouterItem(modifier, LoadResString(SMenuUtiForcerChangement), clu_ForcerChangement)
        ->SetEnabled(FContenu->PeutForcerChangementMotDePasse(FListe));
    AjouterItem(modifier, LoadResString(SMenuUtiNouveauPIN), clu_NouveauPIN);
  }
  AjouterItem(modifier, LoadResString(SMenuUtiEffacerCAS), clu_EffacerCAS);
  AjouterItem(modifier, LoadResString(SMenuUtiEffacerWsFed), clu_EffacerWsFed);
  AjouterItem(modifier, LoadResString(SMenuUtiEffacerSaml), clu_EffacerSaml);
  AjouterItem(AMenu->Items(), LoadResString(SMenuUtiSupprimer), clu_Supprimer);
}

void TFicheListeUtilisateurs::MenuClick(TObject* ASender) {
  auto* item = dynamic_cast<TMenuItem*>(ASender);
  if (!item || !FContenu) return;
  // Tells whether to refresh at the end. The postal code, town, region, country and dialling code
  // commands leave it false, so no refresh follows from here.
  bool rafraichir = false;
  const intptr_t tag = item->Tag();
  // Strictly above the base: tag 1007 gives back family 7. Family 0 never comes this way; it is
  // the value clu_ToutesFamilles passes instead of a given family.
  if (tag > kTagFamille) {
    FContenu->ModifierFamille(FListe, static_cast<uint32_t>(tag - kTagFamille));
    // A change of family can move users between sections or change how many rows they have, so the
    // full refill is needed, not just the list's refresh used at the end.
    ActualiserListe();
    return;
  }
  switch (tag) {
    case clu_ToutesFamilles:
      FContenu->ModifierFamille(FListe, 0);
      ActualiserListe();
      return;
    case clu_CodePostal: FContenu->ModifierCodePostal(FListe); break;
    case clu_Ville: FContenu->ModifierVille(FListe); break;
    case clu_Region: FContenu->ModifierRegion(FListe); break;
    case clu_Pays: FContenu->ModifierPays(FListe); break;
    case clu_Statut: rafraichir = FContenu->ModifierStatut(FListe); break;
    case clu_SaisirMotDePasse: rafraichir = FContenu->SaisirMotDePasse(FListe); break;
    case clu_IndicatifFixe: FContenu->ModifierIndicatifTelFixe(FListe); break;
    case clu_IndicatifPortable: FContenu->ModifierIndicatifTelPortable(FListe); break;
    case clu_ReinitialiserMotDePasse: rafraichir = FContenu->ReinitialiserMotDePasse(FListe); break;
    case clu_ForcerChangement: rafraichir = FContenu->ForcerChangementMotDePasse(FListe); break;
    case clu_NouveauPIN: rafraichir = FContenu->GenererNouveauPIN(FListe); break;
    case clu_EffacerCAS: rafraichir = FContenu->EffacerIdentifiantsCAS(FListe) || true; break;
    case clu_EffacerWsFed: rafraichir = FContenu->EffacerIdentifiantsWsFed(FListe) || true; break;
    case clu_EffacerSaml: rafraichir = FContenu->EffacerIdentifiantsSaml(FListe) || true; break;
    case clu_Supprimer: rafraichir = FContenu->Supprimer(FListe, FListe->GetLignesCocheesCourantes()); break;
    default: break;
  }
  if (rafraichir) FListe->Actualiser(true);
}

// One editable password cell is enough, and the search stops there; the selection may still hold
// rows whose cell cannot be edited. With no row selected the result is false.
bool TFicheListeUtilisateurs::MotDePasseEditableDansLaSelection() {
  for (int32_t ligne : FListe->GetLignesSelectionnees())
    if (FListe->EstCelluleEditable(ColUtilisateurMotDePasse, ligne)) return true;
  return false;
}

void TFicheListeUtilisateurs::BtnImporterClick(TObject*) {
  if (FImport) FImport->ImporterLDAP(this);
}

void TFicheListeUtilisateurs::BtnImportAsciiClick(TObject*) {
  // Same entry point as the clipboard import, which passes true for both flags.
  if (FImport) FImport->ImporterTexte(this, false, false);
}

void TFicheListeUtilisateurs::ActionImportClipBoardExecute(TObject*) {
  // The shortcut may come before the update has disabled it.
  if (FImport && BtnImportAscii->Visible()) FImport->ImporterTexte(this, true, true);
}

// Enables the action only if the import button is shown, no entry is in progress and the frame is
// really on screen. Visible() speaks for one control alone, so the loop climbs through the
// parents: a frame inside a hidden page gives false.
void TFicheListeUtilisateurs::ActionImportClipBoardUpdate(TObject*) {
  bool actif = BtnImportAscii->Visible() && !TSingletonGestionSaisies::EstEnSaisie();
  for (TControl* c = this; actif && c; c = c->Parent()) actif = c->Visible();
  ActionImportClipBoard->SetEnabled(actif);
}

void TFicheListeUtilisateurs::Dispatch(TMessage& AMessage) {
  // GetKeyState returns a negative value while a key is down. Ctrl must be down with Shift and Alt
  // up, so Ctrl+Shift+V and Ctrl+Alt+V go on as ordinary keys.
  if (AMessage.Msg == CM_CHILDKEY && AMessage.WParam == 'V' && GetKeyState(VK_CONTROL) < 0 &&
      GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0) {
    // The state is worked out at once, since the action's last update may date from before an
    // entry began or the page was hidden.
    ActionImportClipBoardUpdate(ActionImportClipBoard);
    if (ActionImportClipBoard->Enabled()) {
      ActionImportClipBoard->Execute();
      // A non-zero result marks the key as handled, so the focused control does not receive it as
      // well.
      AMessage.Result = 1;
      return;
    }
  }
  TComposantAvecInterfaces::Dispatch(AMessage);
}

// The version shown in the combo must be handed over before the recovery runs. The refresh
// afterwards shows the recovered users and updates the enabling of the recovery's own controls.
void TFicheListeUtilisateurs::BtnValiderClick(TObject*) {
  if (!FRecuperation) return;
  FRecuperation->ChoisirVersion(CBVersions->Text());
  FRecuperation->Executer();
  Actualiser();
}

// Must be called before the tab can create this page through its factory.
void EnregistrerPageListeUtilisateurs() {
  EnregistrerFabriquePageUtilisateurs(kPageListeUtilisateurs,
                                      [](TComponent* AOwner, const TypeContextePageUtilisateurs& c) -> TControl* {
                                        // No recovery object is passed, so pages created here
                                        // never show the recovery panel; the import buttons depend
                                        // on the context's import interface. The frame keeps its
                                        // own references to the base and the display settings,
                                        // while the column store and the import interface are
                                        // plain pointers that must outlive it.
                                        return new TFicheListeUtilisateurs(
                                            AOwner, RefPtr<IGestionBaseUtilisateurs>(c.GestionBase),
                                            RefPtr<IGestionParamsAffListeUtilisateurs>(c.ParametresAffichage),
                                            c.NumeroServeurDonnees, c.Colonnes, nullptr, c.Import);
                                      });
}
