/*
 * Runs a two-pane screen that edits user profiles on the left and the rights of the selected ones
 * on the right. Selecting rows fills FProfilsSelectionnes with profiles of a single kind; that set
 * then drives the title, the categories, the disconnection options and the rights list held by
 * FContenu and shown in FFrame. Edits go through ServiceGroupeUtilisateurs and nearly all are
 * followed by a refresh that reads the base again, so the screen shows stored values and not what
 * was asked for. Rows, ranks and identifiers are converted in a few helpers, where identifier 0
 * means no profile.
 */
#include "userscreens/profiles/FicheProfilsUtilisateurs.h"

#include <algorithm>
#include <exception>

#include "application/information/I_InformationApplication.h"
#include "application/objects/MessageSimple.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/I_Saisies.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVGroupBox.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/panels/NVSplitter.h"
#include "controls/titles/NVPanelTitre.h"
#include "drawing/images/NVPNGImage.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/panel/NVSkinListe.h"
#include "listparts/editors/Saisies.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "selection/list/ListeSelec.h"
#include "userbase/base/I_GestionBaseUtilisateurs.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/DroitsFonctionnels.h"
#include "userbase/management/GestionDroitsFonctionnelsAdmin.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/management/UtilitaireGestionnaireInterlocuteursTS.h"
#include "userbase/services/I_ServiceGroupeUtilisateurs.h"
#include "userbase/sessions/Qui.h"
#include "userbase/sessions/I_SessionUtilisateur.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "selection/list/ConteneurListeSelecRelais.h"
#include "userscreens/profiles/ContenuAutorisationUtilisateur.h"

using namespace forms;

namespace {

// The columns of the profiles list, named by their number.
constexpr int32_t kColonneNom = 0;
// These three numbers also select a kind in GenreDeColonne, so a column moved here changes what a
// click in it writes.
constexpr int32_t kColonneAdministrateur = 1;
constexpr int32_t kColonneModifiant = 2;
constexpr int32_t kColonneConsultant = 3;

// Widths and heights are in unscaled pixels.
constexpr int kLargeurPanelGauche = 260;
constexpr int kLargeurListeCategorie = 160;
constexpr int kLargeurColonneCategorie = 132;
constexpr int kHauteurDeconnexion = 52;

// A picture of the image cache; none when the program runs without one.
forms::TGraphic* ImageDuCache(StringView ANom) {
  try {
    return GetCachedImage(ANom);
  } catch (const Exception&) {
    return nullptr;
  }
}

// Anything that is not the administrator or modifier column yields GA_Consult, the name column
// included. Callers therefore rule out kColonneNom first, as the cell drawing and
// AppliquerProcedureEdition do.
TypeGenreAutorisation GenreDeColonne(int32_t AColonne) {
  return AColonne == kColonneAdministrateur ? GA_Admin : AColonne == kColonneModifiant ? GA_Modif : GA_Consult;
}

// The column class of the profiles list: everything goes to the screen.
class TInfoColonneListeProfilsUtilisateurs : public TNVInfoColonneSuppressionDefinirColonnesAEradiquer {
  NV_OBJET(TInfoColonneListeProfilsUtilisateurs, TNVInfoColonneSuppressionDefinirColonnesAEradiquer);

 public:
  // Keeps the screen and the column number for the callbacks below, then registers the column with
  // the list under its number as text, for example "1" for the administrator column. FFiche is a
  // plain pointer: the screen must outlive the column, which is why FormDestroy deletes the lists
  // itself.
  void CreateCol(TFicheProfilsUtilisateurs* AFiche, TNVSkinListe* AListe, int32_t AColonne, int32_t ALargeur,
                 StringView ADefaultHintCelluleTitre, StringView ATitre) {
    FFiche = AFiche;
    FColonne = AColonne;
    TObjetsColonne objets;
    CreateNom(AListe, objets, IntToStr(AColonne), ALargeur, ADefaultHintCelluleTitre);
    TitreCourt = String(ATitre);
    TitreLong = TitreCourt;
    SetEditable(true);
  }

  // The column's own FColonne decides what is drawn; the number passed by the list is ignored.
  void DessinerCellule(int32_t /*ACol*/, int32_t ARow, TRect& ARect, TListOstraDrawState AState) override {
    FFiche->DessinerCelluleProfil(FColonne, ARow, ARect, AState);
  }
  void AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                 bool& AContinuerEdition) override {
    // Each edit is one change on the controller: the list never goes on to another cell.
    AContinuerEdition = false;
    // The name opens a text editor and so needs the cell and the final key. The three kind columns
    // have nothing to type: the edit itself is the choice, and the kind is written at once.
    if (FColonne == kColonneNom)
      FFiche->EditerNom(ACol, ARow, AToucheFinale);
    else
      FFiche->ChangerGenre(FColonne, ARow);
  }

 private:
  TFicheProfilsUtilisateurs* FFiche = nullptr;
  int32_t FColonne = 0;
};

}  // namespace

namespace {
// The rights list's container: the list tells nothing the screen needs.
RefPtr<TConteneurListeSelecRelais>& ConteneurListeAutorisations() {
  // One container serves every instance of the screen. TListeSelec::CreateEcran receives it as a
  // raw pointer, and the static reference keeps it alive for the rest of the program, longer than
  // the lists that point to it.
  static RefPtr<TConteneurListeSelecRelais> conteneur = New<TConteneurListeSelecRelais>();
  return conteneur;
}
}  // namespace

// The controls must exist before FormCreate, which sizes them, fills their captions and runs the
// first refresh.
TFicheProfilsUtilisateurs::TFicheProfilsUtilisateurs(TComponent* AOwner, RefPtr<IGestionBaseUtilisateurs> AAcces,
                                                     RefPtr<IGestionDroitsFonctionnelsAdmin> AGestionDroits,
                                                     RefPtr<IInformationApplication> AInformationApplication)
    : TComposantAvecInterfaces(AOwner),
      FAcces(std::move(AAcces)),
      FGestionDroits(std::move(AGestionDroits)),
      FInformationApplication(std::move(AInformationApplication)) {
  CreerControles();
  FormCreate();
}

// The teardown runs here, while the members and methods of this class can still be used by the
// callbacks of the lists being deleted.
TFicheProfilsUtilisateurs::~TFicheProfilsUtilisateurs() { FormDestroy(); }

// Builds the control tree and connects the events; captions, columns and content come later in
// FormCreate. Each control has the screen as owner, whereas SetParent decides where it is shown,
// and the alClient controls take the room their aligned siblings leave.
void TFicheProfilsUtilisateurs::CreerControles() {
  SetBounds(0, 0, 800, 500);
  PanelPrincipal = new TNVSkinPanel(this);
  PanelPrincipal->SetParent(this);
  PanelPrincipal->SetAlign(alClient);

  PanelGauche = new TNVSkinPanel(this);
  PanelGauche->SetParent(PanelPrincipal);
  PanelGauche->SetAlign(alLeft);
  Splitter = new TNVSplitter(this);
  Splitter->SetParent(PanelPrincipal);
  // Left-aligned siblings are laid out by their left position, so a value just past the left panel
  // puts the splitter on its right side: 261 for a panel of 260.
  Splitter->SetLeft(kLargeurPanelGauche + 1);
  Splitter->SetAlign(alLeft);
  PanelDroit = new TNVSkinPanel(this);
  PanelDroit->SetParent(PanelPrincipal);
  PanelDroit->SetAlign(alClient);

  TitreListeProfils = new TNVPanelTitre(this);
  TitreListeProfils->SetParent(PanelGauche);
  TitreListeProfils->SetAlign(alTop);
  ListeProfilsUtilisateurs = new TNVSkinListe(this);
  ListeProfilsUtilisateurs->SetParent(PanelGauche);
  ListeProfilsUtilisateurs->SetAlign(alClient);

  PanelTitreAutorisations = new TNVPanelTitre(this);
  PanelTitreAutorisations->SetParent(PanelDroit);
  PanelTitreAutorisations->SetAlign(alTop);
  PanelDetailsAutorisations = new TNVSkinPanel(this);
  PanelDetailsAutorisations->SetParent(PanelDroit);
  PanelDetailsAutorisations->SetAlign(alClient);

  ListeCategorie = new TNVSkinListe(this);
  ListeCategorie->SetParent(PanelDetailsAutorisations);
  ListeCategorie->SetAlign(alLeft);
  GBDeconnexionAutomatique = new TNVGroupBox(this);
  GBDeconnexionAutomatique->SetParent(PanelDetailsAutorisations);
  GBDeconnexionAutomatique->SetHeight(kHauteurDeconnexion);
  GBDeconnexionAutomatique->SetAlign(alBottom);
  GBDeconnexionAutomatique->Padding().SetBounds(8, 2, 8, 6);
  CBDeconnexionAutomatique = new TNVCheckBox(this);
  CBDeconnexionAutomatique->SetParent(GBDeconnexionAutomatique);
  // The third state is needed to show selected profiles that disagree, some with automatic
  // disconnection and some without.
  CBDeconnexionAutomatique->SetAllowGrayed(true);
  CBDeconnexionAutomatique->SetParentFont(true);
  CBDeconnexionAutomatique->SetAlign(alLeft);
  EditDelaiDeconnexion = new TNVPanelEdit(this);
  EditDelaiDeconnexion->SetParent(GBDeconnexionAutomatique);
  EditDelaiDeconnexion->SetWidth(40);
  // The large left positions, 2000 here and 4000 for the label, only fix the order of the
  // left-aligned controls: check box, delay, end of the sentence. The alignment then replaces them
  // with real positions.
  EditDelaiDeconnexion->SetLeft(2000);
  EditDelaiDeconnexion->SetAlign(alLeft);
  EditDelaiDeconnexion->SetAlignWithMargins(true);
  EditDelaiDeconnexion->Margins().SetBounds(4, 4, 4, 4);
  LabelFinDeconnexionAutomatique = new TNVLabel(this);
  LabelFinDeconnexionAutomatique->SetParent(GBDeconnexionAutomatique);
  LabelFinDeconnexionAutomatique->SetLeft(4000);
  LabelFinDeconnexionAutomatique->SetAlign(alLeft);
  LabelFinDeconnexionAutomatique->SetLayout(tlCenter);
  PanelAutorisation = new TNVSkinPanel(this);
  PanelAutorisation->SetParent(PanelDetailsAutorisations);
  PanelAutorisation->SetAlign(alClient);

  ListeProfilsUtilisateurs->SurSelection =
      TNotifyListeEvent(this, &TFicheProfilsUtilisateurs::ListeProfilsUtilisateursSurSelection);
  ListeProfilsUtilisateurs->SurSuppression =
      TNotifyListeEvent(this, &TFicheProfilsUtilisateurs::ListeProfilsUtilisateursSurSuppression);
  ListeProfilsUtilisateurs->SurRequeteModification =
      TRequeteEvent(this, &TFicheProfilsUtilisateurs::ListeProfilsUtilisateursSurRequeteModification);
  ListeProfilsUtilisateurs->SurRequeteSuppression =
      TRequeteEvent(this, &TFicheProfilsUtilisateurs::ListeProfilsUtilisateursSurRequeteSuppression);
  ListeProfilsUtilisateurs->OnDragTitle =
      TChaineEvent(this, &TFicheProfilsUtilisateurs::ListeProfilsUtilisateursSurAccederInfoFantome);
  ListeProfilsUtilisateurs->OnPostResize =
      TNotifyEvent(this, &TFicheProfilsUtilisateurs::ListeProfilsUtilisateursPostResize);
  ListeCategorie->SurSelection = TNotifyListeEvent(this, &TFicheProfilsUtilisateurs::ListeCategorieSurSelection);
  CBDeconnexionAutomatique->OnClick = TNotifyEvent(this, &TFicheProfilsUtilisateurs::CBDeconnexionAutomatiqueClick);
  EditDelaiDeconnexion->OnClick = TNotifyEvent(this, &TFicheProfilsUtilisateurs::EditDelaiDeconnexionEdit);
  LabelFinDeconnexionAutomatique->OnClick =
      TNotifyEvent(this, &TFicheProfilsUtilisateurs::LabelFinDeconnexionAutomatiqueClick);
  PanelDetailsAutorisations->OnResize =
      TNotifyEvent(this, &TFicheProfilsUtilisateurs::PanelDetailsAutorisationsResize);
}

// Configures the controls in dependency order: list options and columns first, then the rights
// content and its frame, then the first refresh, which needs the columns, and last the menu and
// the category orders.
void TFicheProfilsUtilisateurs::FormCreate() {
  try {
    FImageCoche = new TNVPngImage();
    FImageCoche->LoadFromResourceName(ModuleRessourcesImages(), u"COCHEVERTE");
  } catch (const Exception&) {
    // A build without the picture shows the kinds without their mark.
    delete FImageCoche;
    FImageCoche = nullptr;
  }
  PanelGauche->SetWidth(kLargeurPanelGauche);
  ListeCategorie->SetWidth(kLargeurListeCategorie);
  // Starting category for the first profile selected; ListeCategorieSurSelection replaces it with
  // whatever the user opens afterwards.
  FCategorieMemorisee = GroupeTravail;

  ListeProfilsUtilisateurs->SetOstraOptions(TOstraOptions{AvecMultiSelec, AvecCreation, AvecSuppression,
                                                         AvecModification});
  ListeProfilsUtilisateurs->SetFixedCols(0);
  // Row 0 holds the titles and row 1 the creation entry, so profiles start at row 2. The
  // conversions between rows and ranks read FixedRows, and EditerNom takes row FixedRows - 1 as
  // the creation row; this number must agree with them.
  ListeProfilsUtilisateurs->SetFixedRows(2);
  ListeProfilsUtilisateurs->SetLibelleCreationCourt(LoadResString(SProfilNouveau));
  ListeProfilsUtilisateurs->SetLibelleCreationLong(LoadResString(SProfilCreer));

  TitreListeProfils->SetCaption(u" " + LoadResString(SProfilsUtilisation));
  TitreListeProfils->SetIdentifiantAide(u"MFicheProfilsUtilisation");
  PanelTitreAutorisations->SetCaption(u" " + LoadResString(SAutorisationsProfilModification));
  PanelTitreAutorisations->SetIdentifiantAide(u"MFicheProfil");

  // The sentence around the delay: the box says what comes before it, the label what follows.
  GBDeconnexionAutomatique->SetCaption(LoadResString(SDeconnexionAutomatique));
  const String phrase = LoadResString(SDeconnecterProfilInactivite);
  const size_t position = phrase.find(u" %d ");
  // A sentence without the " %d " mark is shown whole in the check box, and the label stays empty.
  if (position == String::npos) {
    CBDeconnexionAutomatique->SetCaption(phrase);
    LabelFinDeconnexionAutomatique->SetCaption(String());
  } else {
    CBDeconnexionAutomatique->SetCaption(phrase.substr(0, position));
    // The mark is four characters long but only three are skipped, which keeps its last space as
    // the gap after the delay. For instance "abc %d def" splits into "abc" and " def".
    LabelFinDeconnexionAutomatique->SetCaption(phrase.substr(position + 3));
  }
  CBDeconnexionAutomatique->SetAutoSize(true);
  LabelFinDeconnexionAutomatique->SetAutoSize(true);
  GBDeconnexionAutomatique->SetVisible(true);

  struct DefinitionColonne {
    int32_t colonne, largeur;
    const ResString& titre;
    const char16_t* hint;
  };
  const DefinitionColonne colonnes[] = {{kColonneNom, 150, SProfilNom, u""},
                                        {kColonneAdministrateur, 35, SProfilAdm, u"Administrateur"},
                                        {kColonneModifiant, 35, SProfilMod, u"Modifiant"},
                                        {kColonneConsultant, 35, SProfilCons, u"Consultant"}};
  // The columns are created in the order of their numbers, so that kColonneNom to
  // kColonneConsultant match their places in the list. Each one registers itself in CreateCol, and
  // no pointer to it is kept here.
  for (const DefinitionColonne& d : colonnes) {
    auto* colonne = new TInfoColonneListeProfilsUtilisateurs();
    colonne->CreateCol(this, ListeProfilsUtilisateurs, d.colonne, d.largeur, d.hint, LoadResString(d.titre));
  }
  ListeCategorie->SetOstraOptions(TOstraOptions{});
  ListeCategorie->SetFixedCols(0);
  ListeCategorie->SetFixedRows(1);
  new TInfoColonneTSCategorieUtilisateur(ListeCategorie, kLargeurColonneCategorie);

  // Whether the user is a super-administrator is read here for the construction and given again
  // with each DefinirProfils, so the content follows the session as it stands at each selection.
  FContenu = new TContenuAutorisationUtilisateur(FInformationApplication, EstSuperAdministrateur());
  FContenu->DefinirImages(ImageDuCache(u"infos"), ImageDuCache(u"AttentionPetit"),
                          ImageDuCache(u"IdentificationApplicationServeurHttpTS"));

  FFrame = TListeSelec::CreateEcran(this, ConteneurListeAutorisations().get());
  FFrame->SetName(u"FFrame");
  FFrame->SetParent(PanelAutorisation);
  // The columns and the title line are defined before Initialiser hands over the content.
  FFrame->DefinirColonnes({0}, {200});
  FFrame->DefinirLignesTitre({1.0});
  FFrame->SetParentFont(true);
  FFrame->SetBounds(0, 0, PanelAutorisation->ClientWidth(), PanelAutorisation->ClientHeight());
  FFrame->SetAlign(alClient);
  FFrame->Initialiser(FContenu, TypeOptionsListeSelec{cSelecAvecMultiSelection, cSelecAvecCheck});

  Actualiser();
  FMenuProfils = new TPopupMenu(this);
  FMenuProfils->OnPopup = TNotifyEvent(this, &TFicheProfilsUtilisateurs::RemplirMenu);
  ListeProfilsUtilisateurs->Liste()->SetPopupMenu(FMenuProfils);
  // The leading :: is required, because the member function of the same name hides the free one.
  // The member returns these copies by reference, so they are filled once and then left alone.
  const std::span<const TypeCategorie> administrateurModifiant = ::OrdreCategories(TUC_Modif);
  FCategoriesAdministrateurModifiant.assign(administrateurModifiant.begin(), administrateurModifiant.end());
  const std::span<const TypeCategorie> consultant = ::OrdreCategories(TUC_Consult);
  FCategoriesConsultant.assign(consultant.begin(), consultant.end());
}

// The order matters. The frame lets go of its content before it is deleted, and only then is the
// content freed, so the frame never holds a freed content. Each pointer is cleared after its
// object goes.
void TFicheProfilsUtilisateurs::FormDestroy() {
  if (FFrame) {
    FFrame->DetacherContenu();
    delete FFrame;
    FFrame = nullptr;
  }
  if (FContenu) FContenu->Free();
  FContenu = nullptr;
  delete FImageCoche;
  FImageCoche = nullptr;
  // The lists' columns call back while their lists go.
  delete ListeProfilsUtilisateurs;
  ListeProfilsUtilisateurs = nullptr;
  delete ListeCategorie;
  ListeCategorie = nullptr;
}

// ---- The base

TBaseXiUTI* TFicheProfilsUtilisateurs::Base() const { return FAcces ? FAcces->GetBase() : nullptr; }

// Methods that reach Base()->Groupes() without testing pointers rely on this check, or on a
// successful LireProfil, having been made first.
bool TFicheProfilsUtilisateurs::BaseChargee() const {
  TBaseXiUTI* base = Base();
  return base && base->Groupes();
}

// A missing base, session or user identity gives false, so the wider rights are granted only to an
// identified super-administrator.
bool TFicheProfilsUtilisateurs::EstSuperAdministrateur() const {
  TBaseXiUTI* base = Base();
  if (!base) return false;
  RefPtr<ISessionUtilisateur> session = base->GetSession();
  return session && session->GetQui() && session->GetQui()->EstSuperAdministrateur();
}

// Only the client application depends on a connected controller; the other kinds, and a screen
// created without application information, pass without a check. Edits call this before they
// write.
bool TFicheProfilsUtilisateurs::ControleurActifSiClient() const {
  if (!FInformationApplication || FInformationApplication->GetGenreApplication() != GANV_Client) return true;
  return VerifierControleurConnecte();
}

// Identifier 0 is refused up front, so the result of ProfilDeLigne can be passed in directly.
// AProfil is to be used only when the answer is true.
bool TFicheProfilsUtilisateurs::LireProfil(uint32_t AIdent, TypeGroupeUtilisateurs& AProfil) const {
  TBaseXiUTI* base = Base();
  return AIdent != 0 && base && base->Groupes() && base->Groupes()->TryGetArticle(AIdent, AProfil);
}

// True when this profile is of the administration kind and the table counts exactly one of that
// kind. With two administration profiles the answer is false for both. Base() needs no test on the
// last line, since LireProfil has just succeeded through it.
bool TFicheProfilsUtilisateurs::EstSeulProfilAdministration(uint32_t AIdent) const {
  TypeGroupeUtilisateurs profil;
  if (!LireProfil(AIdent, profil) || profil.Autorisations != GA_Admin) return false;
  return Base()->Groupes()->ListerGroupesAutorisation(GA_Admin).size() == 1;
}

bool TFicheProfilsUtilisateurs::EstSansAffectation(uint32_t AIdent) const {
  TBaseXiUTI* base = Base();
  return !base || !base->Affectations() || base->Affectations()->NumerosAffectationsDuGroupe(AIdent).empty();
}

// Converts a grid row into a rank in the name index, which starts at 1, then into an identifier.
// With two fixed rows, row 2 is rank 1 and row 4 is rank 3. The creation row gives rank 0 and rows
// past the last profile exceed the count; both return 0.
uint32_t TFicheProfilsUtilisateurs::ProfilDeLigne(int32_t ARow) {
  if (!BaseChargee()) return 0;
  TXiGroupeUtilisateurs* groupes = Base()->Groupes();
  const int32_t rang = ARow - ListeProfilsUtilisateurs->FixedRows() + 1;
  if (rang < 1 || rang > groupes->GetNombre()) return 0;
  return groupes->IndexNom()->NumeroDeRang(rang);
}

// The inverse of ProfilDeLigne: with two fixed rows, rank 1 comes back as row 2. An unknown
// identifier gives -1, which callers must test, since 0 is a title row.
int32_t TFicheProfilsUtilisateurs::LigneDeProfil(uint32_t AIdent) {
  if (!BaseChargee() || !Base()->Groupes()->Existe(AIdent)) return -1;
  return Base()->Groupes()->IndexNom()->RangDeNumero(AIdent) + ListeProfilsUtilisateurs->FixedRows() - 1;
}

// The selection counts rows from 1 without the fixed ones, while ProfilDeLigne expects grid rows.
// Selected row 1 with two fixed rows becomes 1 + 2 - 1 = 2, the first profile. Rows that match no
// profile are dropped, so the result can be shorter than the selection.
std::vector<uint32_t> TFicheProfilsUtilisateurs::ProfilsDesLignesSelectionnees() {
  std::vector<uint32_t> profils;
  for (uint32_t ligne : ListeProfilsUtilisateurs->GetEnsembleSelection())
    if (uint32_t ident = ProfilDeLigne(static_cast<int32_t>(ligne) + ListeProfilsUtilisateurs->FixedRows() - 1))
      profils.push_back(ident);
  return profils;
}

// Administrators and modifiers share one order and only consultants have their own. The positions
// in the category list are indexes into this vector.
const std::vector<TypeCategorie>& TFicheProfilsUtilisateurs::OrdreCategories(TypeGenreAutorisation AGenre) const {
  return UtilisateurCategorieDeGenre(AGenre) == TUC_Consult ? FCategoriesConsultant : FCategoriesAdministrateurModifiant;
}

// Only the GCM_Ostra entry is filled from the defaults of the kind; any other entry keeps its
// initial value.
TypeDroitsGenreClientMetier TFicheProfilsUtilisateurs::DroitsParDefaut(TypeGenreAutorisation AGenre) {
  TypeDroitsGenreClientMetier droits;
  droits[GCM_Ostra] = EnsembleDroitsEnOctets(DroitsFonctionnelsParDefaut(AGenre).Octets);
  return droits;
}

// ---- Drawing

void TFicheProfilsUtilisateurs::DessinerCelluleProfil(int32_t AColonne, int32_t ARow, TRect& ARect,
                                                      TListOstraDrawState AState) {
  if (!BaseChargee()) return;
  TNorvaneListe* grille = ListeProfilsUtilisateurs->Liste();
  TPeintreCellules* peintre = PeintreCellulesDe(*grille);
  if (!peintre) return;
  TypeGroupeUtilisateurs profil;
  // The creation row has no profile: its background is still painted below, and the drawing stops
  // there.
  const bool existe = LireProfil(ProfilDeLigne(ARow), profil);
  peintre->FillStdCell(ARect, AState);
  if (!existe) return;
  if (AColonne == kColonneNom) {
    peintre->DrawStdCell(ARect, profil.Nom, AState, taLeftJustify, {}, grille->Font().Color(), bsClear,
                         taVerticalCenter, -1);
  } else if (FImageCoche && profil.Autorisations == GenreDeColonne(AColonne)) {
    // The 96-PPI picture at the list's density.
    TCanvas* canvas = grille->GetCanvasCourant();
    // The picture is scaled, then centred across the cell and set one pixel below its top. A
    // picture 16 pixels wide in a cell of 35 starts (35 - 16) / 2 = 9 pixels from the left.
    const int largeur = grille->Echelle(FImageCoche->Width());
    const int hauteur = grille->Echelle(FImageCoche->Height());
    const int gauche = ARect.Left + (ARect.Width() - largeur) / 2;
    canvas->StretchDraw(TRect{gauche, ARect.Top + 1, gauche + largeur, ARect.Top + 1 + hauteur}, FImageCoche);
  }
}

// ---- Refresh

void TFicheProfilsUtilisateurs::Actualiser() {
  // Refreshing reads only the base and FProfilsSelectionnes and writes nothing to the controller,
  // so it may be called repeatedly, as several handlers do before and after changing the
  // selection.
  if (!BaseChargee()) return;
  TXiGroupeUtilisateurs* groupes = Base()->Groupes();
  // The row count follows the table, so rows added or removed by an edit appear only after this
  // call.
  ListeProfilsUtilisateurs->Liste()->InitialiserLignes(groupes->GetNombre(), 0, 1);
  ListeProfilsUtilisateurs->Liste()->SetLargeurColonneParNumero(
      1, ListeProfilsUtilisateurs->LargeurRestantePourColonne(1));
  ListeCategorie->Liste()->SetLargeurColonneParNumero(1, ListeCategorie->LargeurRestantePourColonne(1));

  // Profiles deleted since the last selection leave the set, otherwise later edits would be sent
  // for identifiers that no longer exist. They are collected first because removing them inside
  // the loop would change the set being walked.
  std::vector<uint32_t> disparus;
  for (uint32_t ident : FProfilsSelectionnes)
    if (!groupes->Existe(ident)) disparus.push_back(ident);
  for (uint32_t ident : disparus) FProfilsSelectionnes.Remove(ident);
  PanelDetailsAutorisations->SetVisible(!FProfilsSelectionnes.IsEmpty());

  // The first profile speaks for all of them in the title and the categories, since the selection
  // handler keeps only profiles of one kind. One profile is shown by its name, several by their
  // number.
  TypeGroupeUtilisateurs premier;
  if (!FProfilsSelectionnes.IsEmpty() && LireProfil(FProfilsSelectionnes[0], premier)) {
    const String genre = premier.Autorisations == GA_Admin   ? LoadResString(SProfilAdministrateur)
                         : premier.Autorisations == GA_Modif ? LoadResString(SProfilModifiant)
                                                             : LoadResString(SProfilConsultant);
    String titre;
    if (FProfilsSelectionnes.Count() == 1)
      titre = u" " + LoadResString(SAutorisationsDuProfil) + u" \"" + premier.Nom + u"\" - " + LoadResString(SProfilType) +
              u" " + genre;
    else
      titre = u" " + LoadResString(SAutorisationsDuProfil) + u" - " + IntToStr(FProfilsSelectionnes.Count()) + u" " +
              LoadResString(SProfilsUtilisationSelectionnes) + u" - " + LoadResString(SProfilType) + u" " + genre;
    PanelTitreAutorisations->SetCaption(titre);
    // The category is a static setting of the column class, shared by its instances, and must be
    // set before GetNbElement, whose row count goes with it.
    TInfoColonneTSCategorieUtilisateur::SetCategorie(UtilisateurCategorieDeGenre(premier.Autorisations));
    ListeCategorie->Liste()->InitialiserLignes(TInfoColonneTSCategorieUtilisateur::GetNbElement(), 0, 0);
    ActualiserDeconnexion();
  } else {
    PanelTitreAutorisations->SetCaption(u" " + LoadResString(SAutorisationsProfilModification));
  }
  ListeProfilsUtilisateurs->Liste()->Invalidate();
  ListeCategorie->Liste()->Invalidate();
}

// ---- Selections

void TFicheProfilsUtilisateurs::ListeProfilsUtilisateursSurSelection(TObject* /*ASender*/) {
  // The set is rebuilt from the selected rows each time. A second kind empties it and leaves a
  // message in the right panel, which shows because Actualiser hides the details when the set is
  // empty.
  FProfilsSelectionnes.Clear();
  PanelDroit->SetCaption(String());
  bool premier = true;
  TypeGenreAutorisation genre = GA_Admin;
  for (uint32_t ident : ProfilsDesLignesSelectionnees()) {
    TypeGroupeUtilisateurs profil;
    if (!LireProfil(ident, profil)) continue;
    if (!premier && profil.Autorisations != genre) {
      // Rights of profiles of different kinds cannot be shown together.
      FProfilsSelectionnes.Clear();
      PanelDroit->SetCaption(LoadResString(SProfilsTypesDifferents));
      break;
    }
    premier = false;
    genre = profil.Autorisations;
    FProfilsSelectionnes.Add(ident);
  }
  if (FProfilsSelectionnes.IsEmpty()) {
    Actualiser();
    return;
  }
  ListeCategorie->ViderSelection();
  Actualiser();
  TypeGroupeUtilisateurs profil;
  if (!LireProfil(FProfilsSelectionnes[0], profil)) return;
  // The user stays on the category last opened when the new profile's kind has it. Otherwise
  // GroupeTravail is tried, and failing that the first one. An index of 2 in the order becomes row
  // 3, because rows count from 1.
  const std::vector<TypeCategorie>& ordre = OrdreCategories(profil.Autorisations);
  auto it = std::find(ordre.begin(), ordre.end(), FCategorieMemorisee);
  if (it == ordre.end()) it = std::find(ordre.begin(), ordre.end(), GroupeTravail);
  const int32_t position = it == ordre.end() ? 0 : static_cast<int32_t>(it - ordre.begin());
  ListeCategorie->Liste()->SelectionnerLigne(position + 1);
  // The handler is called directly so that the rights are loaded for the new profiles even when
  // the same category row is chosen again.
  ListeCategorieSurSelection(ListeCategorie);
}

// Loads the rights of the selected profiles for the chosen category. It is both the event of the
// category list and the last step of the code that selects a row itself. Without a profile or a
// selected row it leaves the content as it is.
void TFicheProfilsUtilisateurs::ListeCategorieSurSelection(TObject* /*ASender*/) {
  if (FProfilsSelectionnes.IsEmpty()) return;
  TypeGroupeUtilisateurs profil;
  if (!LireProfil(FProfilsSelectionnes[0], profil)) return;
  const uint32_t ligne = ListeCategorie->LigneSelectionnee(1);
  if (ligne == 0) return;
  // Rows count from 1 and 0 means none, so row 1 is position 0. The position is taken before
  // Actualiser, which sets up the category rows again.
  const int32_t position = static_cast<int32_t>(ligne) - 1;
  const std::vector<TypeCategorie>& ordre = OrdreCategories(profil.Autorisations);
  if (position < static_cast<int32_t>(ordre.size())) FCategorieMemorisee = ordre[static_cast<size_t>(position)];
  Actualiser();
  std::vector<uint32_t> idents;
  for (uint32_t ident : FProfilsSelectionnes) idents.push_back(ident);
  // The content receives the profiles first, then the position in the category order of their
  // kind, and the frame is refreshed last so that it reads both.
  FContenu->DefinirProfils(FAcces, FGestionDroits, idents, EstSuperAdministrateur());
  if (profil.Autorisations == GA_Admin)
    FContenu->DefinirCategorieAdministrateur(position);
  else if (profil.Autorisations == GA_Modif)
    FContenu->DefinirCategorieModifiant(position);
  else
    FContenu->DefinirCategorieConsultant(position);
  FFrame->Actualiser(false);
}

// Used after a change of kind, since the old category position may mean something else in the new
// order. The last Actualiser is needed when no profile is selected: ListeCategorieSurSelection
// then returns before refreshing, and the new kind would not be shown.
void TFicheProfilsUtilisateurs::SelectionnerPremiereCategorie() {
  ListeCategorie->ViderSelection();
  ListeCategorie->Liste()->SelectionnerLigne(1);
  ListeCategorieSurSelection(ListeCategorie);
  Actualiser();
}

// Replaces the selection with these profiles. Identifiers without a row are skipped, and an empty
// list just clears it. Only the grid changes here: the caller must then run the selection handler
// to update FProfilsSelectionnes.
void TFicheProfilsUtilisateurs::SelectionnerLignes(const std::vector<uint32_t>& AIdents) {
  ListeProfilsUtilisateurs->ViderSelection();
  TNorvaneListe* grille = ListeProfilsUtilisateurs->Liste();
  for (uint32_t ident : AIdents) {
    const int32_t ligne = LigneDeProfil(ident);
    if (ligne >= 0) grille->SelectionnerLigne(ligne - grille->FixedRows() + 1);
  }
  grille->Invalidate();
}

// ---- Edits of the profiles list

void TFicheProfilsUtilisateurs::EditerNom(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale) {
  if (!BaseChargee()) return;
  TNorvaneListe* grille = ListeProfilsUtilisateurs->Liste();
  // Creation is recognised by the list's own state or by the row just above the first profile, row
  // 1 with two fixed rows. In that case ident stays 0 and the editor opens on an empty name.
  const bool creation = ListeEstEnCreation(grille) || ARow == grille->FixedRows() - 1;
  uint32_t ident = 0;
  String nom;
  if (!creation) {
    TypeGroupeUtilisateurs profil;
    ident = ProfilDeLigne(ARow);
    if (!LireProfil(ident, profil)) return;
    nom = profil.Nom;
  }
  if (!SaisirTexteSurCellule(grille, ACol, ARow, kLongueurMaxNomProfil, true, true, nullptr, AToucheFinale, nom))
    return;
  // A name may belong to one profile only. Finding the profile being renamed is no conflict, so
  // validating an unchanged name passes; during a creation ident is 0 and any profile found blocks
  // it.
  const uint32_t existant = Base()->Groupes()->ChercherParNom(nom);
  if (existant != 0 && existant != ident) {
    AfficherInformation(LoadResString(SProfilCreationImpossible));
    return;
  }
  try {
    RefPtr<IServiceGroupeUtilisateurs> service = ServiceGroupeUtilisateurs(Base());
    if (creation) {
      // A new profile starts as a modifier with that kind's default rights and may connect only
      // through GCM_Ostra.
      TypeConnexionAutoriseeGenreClientMetier connexion;
      connexion[GCM_Ostra] = true;
      connexion[GCM_VODURIZOZEV] = false;
      uint32_t cree = 0;
      service->Creer(GA_Modif, nom, connexion, DroitsParDefaut(GA_Modif), cree);
    } else {
      service->ModifierNom(ident, nom);
    }
  } catch (const std::exception&) {
    // The refresh shows what the controller kept.
  }
  Actualiser();
}

// A profile with users assigned can be changed only by a super-administrator; one without users
// can be changed by anyone who gets this far. The message is shown here, so callers only pass the
// refusal on.
bool TFicheProfilsUtilisateurs::ModificationAutorisee(uint32_t AIdent) {
  if (EstSuperAdministrateur() || EstSansAffectation(AIdent)) return true;
  AfficherInformation(LoadResString(SProfilAvecAffectations), LoadResString(SProfilModificationImpossible));
  return false;
}

void TFicheProfilsUtilisateurs::ChangerGenre(int32_t AColonne, int32_t ARow) {
  TNorvaneListe* grille = ListeProfilsUtilisateurs->Liste();
  // Title and creation rows carry no kind to change. The checks that end silently come first, and
  // a click on the kind the profile already has stops before any message or call.
  if (ARow < grille->FixedRows()) return;
  const uint32_t ident = ProfilDeLigne(ARow);
  TypeGroupeUtilisateurs profil;
  if (!LireProfil(ident, profil)) return;
  if (!ControleurActifSiClient()) return;
  const TypeGenreAutorisation genre = GenreDeColonne(AColonne);
  if (genre == profil.Autorisations) return;
  // The new kind differs from the current one at this point, so for the sole administration
  // profile the change would leave none.
  if (EstSeulProfilAdministration(ident)) {
    AfficherInformation(LoadResString(SProfilAuMoinsUnAdministration), LoadResString(SProfilModificationImpossible));
    return;
  }
  // A profile can become an administration profile only once its users have been taken out, and
  // this holds for a super-administrator too.
  if (genre == GA_Admin && !EstSansAffectation(ident)) {
    AfficherInformation(LoadResString(SProfilEnleverUtilisateurs), LoadResString(SProfilModificationImpossible));
    return;
  }
  try {
    // The kind is written before the rights, and an exception from the first call skips the
    // second. Errors end here without a message; the refresh below shows the stored kind.
    RefPtr<IServiceGroupeUtilisateurs> service = ServiceGroupeUtilisateurs(Base());
    service->ModifierAutorisation(ident, genre);
    // The profile's rights start again from the defaults of its new kind.
    service->ModifierDroitsTousGenresClientMetier(ident, DroitsParDefaut(genre));
  } catch (const std::exception&) {
  }
  SelectionnerPremiereCategorie();
}

bool TFicheProfilsUtilisateurs::ListeProfilsUtilisateursSurRequeteModification(TObject* /*ASender*/,
                                                                               const TListCoord& ACellule) {
  const uint32_t ident = ProfilDeLigne(ACellule.Y);
  // The creation row belongs to no profile.
  if (ident == 0) return true;
  return ModificationAutorisee(ident);
}

bool TFicheProfilsUtilisateurs::ListeProfilsUtilisateursSurRequeteSuppression(TObject* /*ASender*/,
                                                                              const TListCoord& ACellule) {
  const uint32_t ident = ProfilDeLigne(ACellule.Y);
  if (ident == 0) return true;
  // This test comes before ModificationAutorisee because that one lets a super-administrator
  // through, while the sole administration profile is refused to everyone.
  if (EstSeulProfilAdministration(ident)) {
    AfficherInformation(LoadResString(SProfilDernierAdministration));
    return false;
  }
  return ModificationAutorisee(ident);
}

void TFicheProfilsUtilisateurs::ListeProfilsUtilisateursSurSuppression(TObject* /*ASender*/) {
  bool dernierAdministrationEcarte = false;
  std::vector<uint32_t> aSupprimer;
  int32_t avecUtilisateurs = 0;
  for (uint32_t ident : ProfilsDesLignesSelectionnees()) {
    if (EstSeulProfilAdministration(ident)) {
      dernierAdministrationEcarte = true;
      continue;
    }
    aSupprimer.push_back(ident);
    if (!EstSansAffectation(ident)) ++avecUtilisateurs;
  }
  if (aSupprimer.empty()) {
    AfficherInformation(LoadResString(SProfilDernierAdministration));
    return;
  }
  // The question depends on how many of the profiles to delete have users. With two to delete and
  // one of them in use, the last form is taken and reads 1 out of 2; a single profile in use has
  // its own sentence. A profile set aside is announced first.
  String question;
  if (dernierAdministrationEcarte) question = LoadResString(SProfilDernierAdministration) + u"\r\n";
  if (avecUtilisateurs == 0)
    question += LoadResString(SProfilConfirmerSuppression);
  else if (aSupprimer.size() == 1)
    question += LoadResString(SProfilUtilisateursAffectes) + u"\r\n" + LoadResString(SProfilConfirmerSuppression);
  else
    question += Format(SProfilsUtilisateursAffectes, avecUtilisateurs, static_cast<int32_t>(aSupprimer.size())) +
                u"\r\n" + LoadResString(SProfilConfirmerSuppression);
  if (DemanderConfirmation(question) != kReponseOui) return;
  try {
    ServiceGroupeUtilisateurs(Base())->SupprimerTableau(aSupprimer, OOT_ContinuerSiErreur);
  } catch (const std::exception&) {
  }
  // The selection is held by row number, and after a deletion the same rows would designate other
  // profiles. Both the grid's selection and the identifiers are cleared, so the refresh hides the
  // rights panel.
  ListeProfilsUtilisateurs->ViderSelection();
  FProfilsSelectionnes.Clear();
  Actualiser();
}

String TFicheProfilsUtilisateurs::ListeProfilsUtilisateursSurAccederInfoFantome(TObject* /*ASender*/,
                                                                                int32_t /*ACol*/, int32_t /*ARow*/) {
  // The drag text is the name of the first selected profile, whatever cell the drag starts from
  // and however many are selected.
  const std::vector<uint32_t> profils = ProfilsDesLignesSelectionnees();
  TypeGroupeUtilisateurs profil;
  if (profils.empty() || !LireProfil(profils.front(), profil)) return String();
  return profil.Nom;
}

void TFicheProfilsUtilisateurs::ListeProfilsUtilisateursPostResize(TObject* /*ASender*/) {
  // The first column, the name, takes the width the kind columns leave. Columns are numbered from
  // 1 in this call, unlike kColonneNom, which is 0.
  ListeProfilsUtilisateurs->Liste()->SetLargeurColonneParNumero(
      1, ListeProfilsUtilisateurs->LargeurRestantePourColonne(1));
}

void TFicheProfilsUtilisateurs::PanelDetailsAutorisationsResize(TObject* /*ASender*/) {}

// ---- Context menu

void TFicheProfilsUtilisateurs::RemplirMenu(TObject* /*ASender*/) {
  // The menu is rebuilt at each opening, so the old entries go first or they would pile up.
  TMenuItem* racine = FMenuProfils->Items();
  racine->Clear();
  // An edit under way is validated first; the menu then stays empty.
  if (TSingletonGestionSaisies::EstEnSaisie()) {
    TSingletonGestionSaisies::SortirSiEnSaisie(false);
    return;
  }
  // Takes the handler as a member pointer; the separators pass null and get no click event.
  auto ajouter = [&](const String& ACaption, void (TFicheProfilsUtilisateurs::*AClic)(TObject*)) {
    auto* item = new TMenuItem(FMenuProfils);
    item->SetCaption(ACaption);
    if (AClic) item->OnClick = TNotifyEvent(this, AClic);
    racine->Add(item);
  };
  ajouter(LoadResString(SProfilToutSelectionner), &TFicheProfilsUtilisateurs::ToutSelectionnerClick);
  ajouter(LoadResString(SProfilDupliquer), &TFicheProfilsUtilisateurs::DupliquerClick);
  ajouter(u"-", nullptr);
  ajouter(LoadResString(SProfilTransformer), &TFicheProfilsUtilisateurs::TransformerClick);
  ajouter(u"-", nullptr);
  ajouter(LoadResString(SProfilSupprimerSelection), &TFicheProfilsUtilisateurs::SupprimerSelectionClick);
}

void TFicheProfilsUtilisateurs::ToutSelectionnerClick(TObject* /*ASender*/) {
  ListeProfilsUtilisateurs->ViderSelection();
  TNorvaneListe* grille = ListeProfilsUtilisateurs->Liste();
  // Selection numbers count from 1 and leave out the fixed rows: 7 rows in all with 2 fixed ones
  // give 1 to 5. The handler is then called by hand, and if the profiles are of several kinds it
  // shows its message instead of rights.
  for (int32_t n = 1; n <= grille->RowCount() - grille->FixedRows(); ++n) grille->SelectionnerLigne(n);
  grille->Invalidate();
  ListeProfilsUtilisateursSurSelection(ListeProfilsUtilisateurs);
}

void TFicheProfilsUtilisateurs::DupliquerClick(TObject* /*ASender*/) {
  // The source profiles are read before the question and the refresh, so later changes to the grid
  // cannot alter what is duplicated.
  const std::vector<uint32_t> profils = ProfilsDesLignesSelectionnees();
  if (!ControleurActifSiClient()) return;
  std::vector<uint32_t> nouveaux;
  if (DemanderConfirmation(LoadResString(SProfilConfirmerDuplication)) == kReponseOui) {
    try {
      ServiceGroupeUtilisateurs(Base())->DupliquerTableau(profils, nouveaux, OOT_ContinuerSiErreur);
    } catch (const std::exception&) {
    }
  }
  // The rows of the copies exist only after this refresh, so selecting them must wait for it. The
  // handler then loads their rights. If nothing was created, nouveaux is empty and the selection
  // ends up cleared.
  Actualiser();
  SelectionnerLignes(nouveaux);
  ListeProfilsUtilisateursSurSelection(ListeProfilsUtilisateurs);
  Actualiser();
}

void TFicheProfilsUtilisateurs::TransformerClick(TObject* /*ASender*/) {
  std::vector<uint32_t> profils;
  for (uint32_t ident : ProfilsDesLignesSelectionnees())
    if (!EstSeulProfilAdministration(ident)) profils.push_back(ident);
  if (!ControleurActifSiClient()) return;
  if (profils.empty()) {
    AfficherInformation(LoadResString(SProfilToujoursUnAdministration), LoadResString(SProfilModificationImpossible));
    return;
  }
  // The modifier kind is the one proposed when the choice opens; a false answer leaves the
  // profiles untouched.
  TypeGenreAutorisation genre = GA_Modif;
  if (ChoisirGenreAutorisation(genre)) {
    String erreurs;
    for (uint32_t ident : profils) {
      // Each profile has its own try, so a refusal for one does not stop the next. The messages
      // are gathered and shown once after the loop.
      try {
        RefPtr<IServiceGroupeUtilisateurs> service = ServiceGroupeUtilisateurs(Base());
        service->ModifierAutorisation(ident, genre);
        service->ModifierDroitsTousGenresClientMetier(ident, DroitsParDefaut(genre));
      } catch (const Exception& e) {
        // Exception comes first because it carries its text as a String; the standard one gives
        // bytes that have to be converted from UTF-8.
        erreurs += e.Message();
      } catch (const std::exception& e) {
        erreurs += FromUtf8(e.what());
      }
    }
    if (!erreurs.empty()) AfficherInformation(erreurs);
  }
  SelectionnerPremiereCategorie();
}

void TFicheProfilsUtilisateurs::SupprimerSelectionClick(TObject* /*ASender*/) {
  ListeProfilsUtilisateursSurSuppression(ListeProfilsUtilisateurs);
}

// ---- Automatic disconnection

void TFicheProfilsUtilisateurs::ActualiserDeconnexion() {
  // Setting the state of the check box can raise its click event, and the flag makes that handler
  // return at once. Without it, merely showing a profile could write its options back to the
  // controller.
  FActualisationEnCours = true;
  int32_t avec = 0, total = 0;
  bool delaisDifferents = false;
  uint32_t premierDelai = 0;
  for (uint32_t ident : FProfilsSelectionnes) {
    TypeGroupeUtilisateurs profil;
    if (!LireProfil(ident, profil)) continue;
    // Delays are compared with the first profile read. 600 and 600 seconds show as 10 minutes,
    // while 600 and 1800 show as "xxx", since no single number is true of both.
    if (total == 0)
      premierDelai = profil.DelaiDeconnexion;
    else if (profil.DelaiDeconnexion != premierDelai)
      delaisDifferents = true;
    ++total;
    if (profil.DeconnexionAuto) ++avec;
  }
  // The box is grey when only some of the profiles have the option. The delay can be edited only
  // when all of them have it.
  CBDeconnexionAutomatique->SetState(avec == 0 ? cbUnchecked : avec == total ? cbChecked : cbGrayed);
  EditDelaiDeconnexion->SetEnabled(CBDeconnexionAutomatique->State() == cbChecked);
  EditDelaiDeconnexion->SetCaption(delaisDifferents ? String(u"xxx") : IntToStr(premierDelai / 60));
  FActualisationEnCours = false;
}

void TFicheProfilsUtilisateurs::CBDeconnexionAutomatiqueClick(TObject* /*ASender*/) {
  if (FActualisationEnCours) return;
  if (ControleurActifSiClient()) {
    // Only the checked state turns the option on; the grey state, like the empty one, is sent as
    // off.
    const bool active = CBDeconnexionAutomatique->State() == cbChecked;
    for (uint32_t ident : FProfilsSelectionnes) {
      // Each profile keeps its own delay, in seconds, and only the option changes. The try is
      // inside the loop, so one failure does not hold back the others.
      TypeGroupeUtilisateurs profil;
      if (!LireProfil(ident, profil)) continue;
      try {
        ServiceGroupeUtilisateurs(Base())->ModifierOptionsDeconnexionAutomatique(
            ident, active, static_cast<int32_t>(profil.DelaiDeconnexion));
      } catch (const std::exception&) {
      }
    }
  }
  // The box has already changed by the time this runs. Reading the base again puts it back when
  // the controller is not connected or a change was refused.
  ActualiserDeconnexion();
}

void TFicheProfilsUtilisateurs::LabelFinDeconnexionAutomatiqueClick(TObject* /*ASender*/) {
  // The label is the end of the check box's sentence, so a click on it acts on the box.
  CBDeconnexionAutomatique->Toggle();
}

void TFicheProfilsUtilisateurs::EditDelaiDeconnexionEdit(TObject* /*ASender*/) {
  if (FProfilsSelectionnes.IsEmpty()) return;
  TypeGroupeUtilisateurs premier;
  if (!LireProfil(FProfilsSelectionnes[0], premier)) return;
  // The delay is stored in seconds and edited in whole minutes: 900 is shown as 15 and sent back
  // as 15 * 60. The entry is limited to the range from 0 to kDelaiDeconnexionMaxMinutes.
  int32_t minutes = static_cast<int32_t>(premier.DelaiDeconnexion / 60);
  TypeToucheDeValidation touche = tvAucune;
  if (!SaisirEntierSurControle(EditDelaiDeconnexion, false, 0, kDelaiDeconnexionMaxMinutes, true, true, nullptr,
                               touche, minutes, false, u""))
    return;
  try {
    RefPtr<IServiceGroupeUtilisateurs> service = ServiceGroupeUtilisateurs(Base());
    // All selected profiles receive the same delay. The option is taken from the first one, which
    // fits the others because the field is enabled only when every selected profile has it on.
    for (uint32_t ident : FProfilsSelectionnes)
      service->ModifierOptionsDeconnexionAutomatique(ident, premier.DeconnexionAuto, minutes * 60);
  } catch (const std::exception&) {
    // The first refusal stops the others; the refresh shows what was kept.
  }
  EditDelaiDeconnexion->SetCaption(IntToStr(minutes));
}
