/*
 * Shows which users are assigned to the usage profiles of one data server, chosen in a list on the
 * left or fixed by the caller. A refresh refills the left list, reads its selection and hands over
 * to the step that points the assignments content at the server and fills the right list; a
 * selection change on the left enters directly at that second step. Both steps share one busy
 * flag, so the selection events that a refill raises do not start them again, and a validation in
 * progress holds both back. Buttons apply a model of assignments or make one.
 */
#include "userscreens/profiles/FicheListesAffectationUtilisateurs.h"

#include <algorithm>

#include "application/information/I_InformationApplication.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/input/ImplMonsieurFiche.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/titles/NVPanelTitre.h"
#include "foundation/containers/Comparaisons.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/Menus.h"
#include "selection/list/ListeSelec.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/rights/QuiUTI.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userscreens/profiles/AffectationsUtilisateurs.h"
#include "userscreens/profiles/ModelesAffectation.h"

using namespace forms;

namespace {

constexpr TColor kCouleurGlypheAffectations = static_cast<TColor>(0x1FFFFFFF);
// The left panel, its list and the offset of the right panel start from this one width, so the
// three agree before the first resize.
constexpr int32_t kLargeurPanelPlannings = 250;

}  // namespace

// ---------------------------------------------------------------------------
// The data servers

TContenuSelecServeurDonnees::TContenuSelecServeurDonnees(RefPtr<IGestionBaseUtilisateurs> AGestionBase,
                                                         const std::vector<uint32_t>& AInitiale)
    : TContenuSelecXi(AGestionBase->GetBase()->ServeursDonnees(), nullptr, {}, AInitiale),
      FGestionBase(std::move(AGestionBase)) {}

// Answers the data servers the current user may manage, and nothing without a base or a current
// user. A super-administrator gets them all, another user those the rights object names them
// administrator of.
void TContenuSelecServeurDonnees::GetNumerosArticles(std::vector<uint32_t>& ANumeros) {
  ANumeros.clear();
  TBaseXiUTI* base = FGestionBase->GetBase();
  if (!base) return;
  TQuiUTI* qui = QuiDeLaBase(base);
  if (!qui) return;
  const bool super = qui->EstSuperAdministrateur();
  TXiServeurDonnees* serveurs = base->ServeursDonnees();
  for (uint32_t s : serveurs->GetNumeros())
    if (super || qui->EstAdministrateurServeurDonnees(s)) ANumeros.push_back(s);
  // The comparison ignores accents, and the stable sort leaves servers whose names compare equal
  // in the table's order, so their rows do not swap from one refill to the next.
  std::stable_sort(ANumeros.begin(), ANumeros.end(), [&](uint32_t A, uint32_t B) {
    return ComparerChainesSansAccents(serveurs->GetArticle(A).NomSysteme, serveurs->GetArticle(B).NomSysteme) < 0;
  });
}

String TContenuSelecServeurDonnees::GetTexteArticle(uint32_t ANumero, int32_t AColonne) {
  TBaseXiUTI* base = FGestionBase->GetBase();
  const TypeServeurDonnees* s = nullptr;
  // The order of the tests matters: the table is reached only once the base is known to exist.
  // Another column, or a number the table no longer holds, gives an empty text.
  if (AColonne != 1 || !base || !base->ServeursDonnees()->TryGetArticlePtr(ANumero, s)) return {};
  return s->NomSysteme;
}

// Rows that answer article 0 are dropped, so the result can be shorter than the selection. The
// page counts these servers, not the selected rows, to decide what it shows.
std::vector<uint32_t> TContenuSelecServeurDonnees::ServeursDesLignes(const std::vector<int32_t>& ALignes) const {
  std::vector<uint32_t> serveurs;
  for (int32_t rang : ALignes)
    if (const uint32_t s = ArticleDeLigne(rang); s != 0) serveurs.push_back(s);
  return serveurs;
}

String TContenuSelecServeurDonnees::GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  return AColonne == 1 ? LoadResString(SColonneNomServeurDonnees) : String();
}

// ---------------------------------------------------------------------------
// The page

TFicheListesAffectationUtilisateurs::TFicheListesAffectationUtilisateurs(TComponent* AOwner,
                                                                         RefPtr<IGestionBaseUtilisateurs> AGestionBase,
                                                                         RefPtr<IInformationApplication> AInformation,
                                                                         uint32_t AServeurDonneesFixe)
    : TComposantAvecInterfaces(AOwner),
      FGestionBase(std::move(AGestionBase)),
      FInformation(std::move(AInformation)),
      FServeurDonneesFixe(AServeurDonneesFixe) {
  // These sizes are only a starting point: FormCreate aligns the page to its parent's client area,
  // and PanelPrincipalPostResize then places the two sides.
  SetBounds(0, 0, 760, 420);
  PanelPrincipal = new TNVSkinPanel(this);
  PanelPrincipal->SetParent(this);
  PanelPrincipal->SetAlign(alClient);

  PanelGauche = new TNVSkinPanel(this);
  PanelGauche->SetParent(PanelPrincipal);
  PanelGauche->SetBounds(0, 0, kLargeurPanelPlannings, 400);
  TitreListeProfils = new TNVPanelTitre(this);
  TitreListeProfils->SetParent(PanelGauche);
  TitreListeProfils->SetHeight(28);
  TitreListeProfils->SetAlign(alTop);

  PanelDroit = new TNVSkinPanel(this);
  PanelDroit->SetParent(PanelPrincipal);
  PanelDroit->SetBounds(kLargeurPanelPlannings + 10, 0, 480, 400);
  PanelTitreUtilisateurs = new TNVPanelTitre(this);
  PanelTitreUtilisateurs->SetParent(PanelDroit);
  PanelTitreUtilisateurs->SetHeight(28);
  PanelTitreUtilisateurs->SetAlign(alTop);
  PanelBoutons = new TNVSkinPanel(this);
  PanelBoutons->SetParent(PanelDroit);
  PanelBoutons->SetHeight(36);
  // The top of 28 is the title's height: it puts the strip below the title when both are aligned
  // to the top.
  PanelBoutons->SetTop(28);
  PanelBoutons->SetAlign(alTop);
  ibtnAppliquerModele = new TNVButton(this);
  ibtnAppliquerModele->SetParent(PanelBoutons);
  ibtnAppliquerModele->OnClick = TNotifyEvent(this, &TFicheListesAffectationUtilisateurs::ibtnAppliquerModeleClick);
  ibtnCreerModele = new TNVButton(this);
  ibtnCreerModele->SetParent(PanelBoutons);
  ibtnCreerModele->OnClick = TNotifyEvent(this, &TFicheListesAffectationUtilisateurs::ibtnCreerModeleClick);
  BtnMonsieurFiche = new TNVFlatBoutonImage(this);
  BtnMonsieurFiche->SetParent(PanelBoutons);
  BtnMonsieurFiche->OnClick = TNotifyEvent(this, &TFicheListesAffectationUtilisateurs::BtnMonsieurFicheClick);
  PanelListe = new TNVSkinPanel(this);
  PanelListe->SetParent(PanelDroit);
  PanelListe->SetAlign(alClient);

  PanelPrincipal->OnPostResize = TNotifyEvent(this, &TFicheListesAffectationUtilisateurs::PanelPrincipalPostResize);
  // The panels that tell what to do instead of a list show their captions.
  PanelPrincipal->SetShowCaption(true);
  PanelDroit->SetShowCaption(true);
  PanelListe->SetShowCaption(true);
  // Comes last because FormCreate writes to the panels and buttons made above without testing
  // them.
  FormCreate();
}

TFicheListesAffectationUtilisateurs::~TFicheListesAffectationUtilisateurs() {
  // The lists go before the contents they ask.
  if (FListeAffectations) {
    // The list lets go of its content before it is taken off the page and deleted, so nothing it
    // does on the way out can question the content.
    FListeAffectations->DetacherContenu();
    FListeAffectations->SetParent(nullptr);
    delete FListeAffectations;
    FListeAffectations = nullptr;
  }
  if (FListeServeurs) {
    FListeServeurs->DetacherContenu();
    FListeServeurs->SetParent(nullptr);
    delete FListeServeurs;
    FListeServeurs = nullptr;
  }
  delete FContenuAffectations;
  FContenuAffectations = nullptr;
  delete FContenuServeurs;
  FContenuServeurs = nullptr;
}

// The manager can be there without a base, so both are tested. The constructor of the data
// servers' content uses the base unchecked, and must not run unless this holds.
bool TFicheListesAffectationUtilisateurs::BaseChargee() { return FGestionBase && FGestionBase->GetBase(); }

void TFicheListesAffectationUtilisateurs::FormCreate() {
  SetAlign(alClient);
  // Without application information the page behaves as in the HTTP server: the help sheet and the
  // model buttons are offered.
  const TypeGenreApplicationNorvane genre = FInformation ? FInformation->GetGenreApplication() : GANV_ServeurHttp;
  PanelTitreUtilisateurs->SetCaption(u" " + LoadResString(STitreAffectationDansLesProfils));
  // Every kind of application but the single workstation has the screen's
  // help sheet (its button shows when the program carries the sheet).
  if (genre != GANV_Monoposte) PanelTitreUtilisateurs->SetIdentifiantAide(kAideFicheAffectationUtilisateurs);
  TitreListeProfils->SetCaption(u" " + LoadResString(STitrePlanningsAffectation));

  ibtnAppliquerModele->SetCaption(LoadResString(SBoutonAppliquerModele));
  ibtnAppliquerModele->SetBounds(0, 5, 215, 26);
  ibtnCreerModele->SetCaption(LoadResString(SBoutonCreerModele));
  ibtnCreerModele->SetBounds(ibtnAppliquerModele->Left() + ibtnAppliquerModele->Width() + 6, 5, 270, 26);
  // Models are offered neither on the single workstation nor in the client; the help button, which
  // explains models, follows the same rule.
  const bool modeles = genre != GANV_Monoposte && genre != GANV_Client;
  ibtnCreerModele->SetVisible(modeles);
  ibtnAppliquerModele->SetVisible(modeles);
  BtnMonsieurFiche->SetVisible(modeles);
  // Each position follows from the previous button: the first ends at 215, the second runs from
  // 221 to 491, and this one starts at 497.
  BtnMonsieurFiche->SetBounds(ibtnCreerModele->Left() + ibtnCreerModele->Width() + 6, 6, 24, 24);
  BtnMonsieurFiche->SetArdelFontCode(kGlypheMonsieurFiche, kCouleurGlypheAffectations);
  RefPtr<IMonsieurFiche> aide;
  if (TryGetMonsieurFiche(aide) && aide) {
    // A help sheet the program does not carry leaves the button without its
    // hint: the page (and the users tab it belongs to) is made all the same.
    try {
      BtnMonsieurFiche->SetHint(aide->GetTitreFiche(kAideModeleAffectation));
      BtnMonsieurFiche->SetShowHint(true);
    } catch (const ::EResNotFound&) {
    }
  }

  FListeServeurs = TListeSelec::CreateEcran(this, this);
  FListeServeurs->SetParent(PanelGauche);
  // Column 1 is the one GetTexteArticle and GetTitreColonne answer for; another number here would
  // show empty cells under an empty title.
  FListeServeurs->DefinirColonnes({1}, {200});
  // The height of 300 is provisional: PanelPrincipalPostResize replaces it with what the panel
  // leaves below the title.
  FListeServeurs->SetBounds(0, TitreListeProfils->Top() + TitreListeProfils->Height() + 5, kLargeurPanelPlannings,
                            300);
  FListeServeurs->DefinirLignesTitre({1.0});
  FListeServeurs->SetAvecBoutonExportCSV(false);

  FListeAffectations = TListeSelec::CreateEcran(this, this);
  FListeAffectations->SetParent(PanelListe);
  FListeAffectations->SetBounds(0, 0, PanelListe->ClientWidth(), PanelListe->ClientHeight());
  FListeAffectations->SetAlign(alClient);
  FListeAffectations->DefinirLignesTitre({1.0});
  FListeAffectations->SetParentFont(true);
  FListeAffectations->SetColonnesTri(kColonneNomUtilisateurAffectation, -1);
  FListeAffectations->DefinirColonnes({kColonneLoginAffectation, kColonneNomUtilisateurAffectation}, {150, 150});
  FListeAffectations->DefinirColonnesEditables({kColonneLoginAffectation, kColonneNomUtilisateurAffectation}, {});
  FListeAffectations->SetProcMenuContextuel([this](TPopupMenu* AMenu, TListeSelec*, const std::vector<int32_t>&) {
    if (!AMenu) return;
    // The menu is emptied first, so filling it again does not add the entry twice. The entry
    // belongs to the menu, and its handler reads the list's selection at the click instead of the
    // rows passed here.
    AMenu->Items()->Clear();
    auto* item = new TMenuItem(AMenu);
    item->SetCaption(LoadResString(SMenuRetirerDuProfil));
    item->OnClick = TNotifyEvent(this, &TFicheListesAffectationUtilisateurs::RetirerDuProfil);
    AMenu->Items()->Add(item);
  });
  FListeAffectations->SetVisible(false);

  // Without a base no content is made; Actualiser then hides both sides and shows the connection
  // message.
  if (!BaseChargee()) {
    Actualiser();
    return;
  }
  FContenuAffectations = new TContenuTS_AffectationsUtilisateurs(FGestionBase);
  // With a fixed data server there is nothing to choose: the left side is hidden and its list gets
  // no content.
  if (FServeurDonneesFixe != 0) {
    PanelGauche->SetVisible(false);
  } else {
    PanelGauche->SetVisible(true);
    TQuiUTI* qui = QuiDeLaBase(FGestionBase->GetBase());
    // For other users the left list stays without content, and ServeursConcernes then answers
    // empty.
    if (qui && (qui->EstSuperAdministrateur() || qui->EstAdminBasePotentiel())) {
      FContenuServeurs = new TContenuSelecServeurDonnees(FGestionBase, {});
      // Several plannings may be selected (a model then applies to the one shown).
      FListeServeurs->Initialiser(FContenuServeurs, TypeOptionsListeSelec{cSelecAvecMultiSelection});
    }
  }
  Actualiser();
}

// The single answer to which servers the page is about, used by both refresh steps. A fixed server
// wins over the list, which is not even read then.
std::vector<uint32_t> TFicheListesAffectationUtilisateurs::ServeursConcernes() {
  if (FServeurDonneesFixe != 0) return {FServeurDonneesFixe};
  if (!FContenuServeurs || !FListeServeurs) return {};
  return FContenuServeurs->ServeursDesLignes(FListeServeurs->GetLignesSelectionnees());
}

// Making a model needs exactly one source. With 0 servers both buttons are off, with 1 both are
// on, with 3 only the apply button is.
void TFicheListesAffectationUtilisateurs::ActiverBoutonsModeles(size_t ANombre) {
  ibtnAppliquerModele->SetEnabled(ANombre >= 1);
  ibtnCreerModele->SetEnabled(ANombre == 1);
}

void TFicheListesAffectationUtilisateurs::Actualiser() {
  // A call that comes during a validation or another refresh is dropped, not kept for later.
  if (FValidationEnCours || FActualisationEnCours) return;
  // The refill of a list tells its selection again.
  FActualisationEnCours = true;
  // The destructor clears the flag on each way out, the early return below and an exception
  // included; a flag left set would block later refreshes.
  struct TFin {
    bool& Drapeau;
    ~TFin() { Drapeau = false; }
  } fin{FActualisationEnCours};
  if (!BaseChargee() || !FContenuAffectations) {
    PanelGauche->SetVisible(false);
    PanelDroit->SetVisible(false);
    PanelPrincipal->SetCaption(LoadResString(SConnexionControleurNecessaire));
    return;
  }
  PanelDroit->SetVisible(true);
  PanelPrincipal->SetCaption(String());
  if (FContenuServeurs) FListeServeurs->Actualiser(true);
  // Read after the refill, since the rows, and with them the selection, may have changed.
  const std::vector<uint32_t> serveurs = ServeursConcernes();
  ActiverBoutonsModeles(serveurs.size());
  String titre = u" " + LoadResString(STitreAffectationDansLesProfils);
  const TypeServeurDonnees* s = nullptr;
  if (FServeurDonneesFixe == 0 && !serveurs.empty() &&
      FGestionBase->GetBase()->ServeursDonnees()->TryGetArticlePtr(serveurs.front(), s))
    titre = u" " + s->NomSysteme + u" : " + LoadResString(STitreAffectationDansLesProfils);
  PanelTitreUtilisateurs->SetCaption(titre);
  // Cleared before the guard does it, because SurChangementServeur returns at once while the flag
  // is set and the right side would not be filled. That method raises the flag again for its own
  // work.
  FActualisationEnCours = false;
  SurChangementServeur();
}

void TFicheListesAffectationUtilisateurs::SurChangementServeur() {
  if (FValidationEnCours || FActualisationEnCours || !FContenuAffectations) return;
  FActualisationEnCours = true;
  struct TFin {
    bool& Drapeau;
    ~TFin() { Drapeau = false; }
  } fin{FActualisationEnCours};
  const std::vector<uint32_t> serveurs = ServeursConcernes();
  // Done here as well as in Actualiser, because a selection change on the left reaches this method
  // without passing there.
  ActiverBoutonsModeles(serveurs.size());
  if (serveurs.size() == 1) {
    // The content learns its server before the list is initialised on it, so the rows asked for
    // are those of the new server.
    FContenuAffectations->SetServeurDonnees(serveurs.front());
    FListeAffectations->SetBoutonDeploiement(true, true);
    FListeAffectations->Initialiser(FContenuAffectations,
                                    TypeOptionsListeSelec{cSelecAvecMultiSelection, cSelecSupprAvecInfoFantome,
                                                          cSelecDropAvecInfoFantome});
    FListeAffectations->SetVisible(true);
    // Both captions are emptied in case an earlier selection of none or several left the
    // invitation to choose.
    PanelDroit->SetCaption(String());
    PanelListe->SetCaption(String());
    PanelPrincipalPostResize(nullptr);
  } else {
    PanelDroit->SetCaption(LoadResString(SSelectionnezUnPlanning));
    // The list's panel covers the right side: it shows the text too.
    PanelListe->SetCaption(LoadResString(SSelectionnezUnPlanning));
    FListeAffectations->SetVisible(false);
  }
}

void TFicheListesAffectationUtilisateurs::SurChangementSelection(IListeSelec* AListe) {
  // The selection of the assignments list is ignored here: only the left list decides which server
  // is shown.
  if (AListe && AListe->GetListeSelec() == FListeServeurs) SurChangementServeur();
}

void TFicheListesAffectationUtilisateurs::SurEtatValidation(IListeSelec*, TypeEtatValidation AEtat) {
  // Start and waiting both count as in progress; any other state lifts the block on Actualiser and
  // SurChangementServeur.
  FValidationEnCours = AEtat == cValidationDebut || AEtat == cValidationEnAttente;
}

void TFicheListesAffectationUtilisateurs::Resize() {
  TNVSkinFrame::Resize();
  PanelPrincipalPostResize(nullptr);
}

void TFicheListesAffectationUtilisateurs::ChangeScale(int M, int D, bool AIsDpiChange) {
  // The inherited call goes first: it scales the left panel, whose width is then read to place the
  // right one.
  TNVSkinFrame::ChangeScale(M, D, AIsDpiChange);
  PanelPrincipalPostResize(nullptr);
}

void TFicheListesAffectationUtilisateurs::PanelPrincipalPostResize(TObject*) {
  // A resize may come before the panels are made, hence this test; the left list, made later
  // still, has its own below.
  if (!PanelPrincipal || !PanelGauche || !PanelDroit) return;
  // The left panel keeps its width (set at 96 PPI, scaled with the frame); the gap follows the density.
  const int32_t ppi = CurrentPPI() > 0 ? CurrentPPI() : 96;
  // In whole pixels: 10 at 96 PPI, 15 at 144, and 12 at 120, where 12.5 is cut. An unknown density
  // counts as 96.
  const int32_t ecart = 10 * ppi / 96;
  PanelGauche->SetBounds(0, 0, PanelGauche->Width(), PanelPrincipal->ClientHeight());
  // The right side takes what the left and the gap leave: 760 wide at 96 PPI gives 760 - (250 +
  // 10) = 500. With the left side hidden it takes the whole width and no gap.
  if (PanelGauche->Visible())
    PanelDroit->SetBounds(PanelGauche->Left() + PanelGauche->Width() + ecart, PanelGauche->Top(),
                          ClientWidth() - (PanelGauche->Width() + ecart), PanelGauche->Height());
  else
    PanelDroit->SetBounds(0, 0, ClientWidth(), PanelPrincipal->ClientHeight());
  // The list stops 6 pixels above the bottom: a height of 400 and a top of 33 give 361. The floor
  // of 0 keeps a very low page from producing a negative height.
  if (FListeServeurs)
    FListeServeurs->SetBounds(0, FListeServeurs->Top(), PanelGauche->ClientWidth(),
                              std::max(0, PanelDroit->Height() - FListeServeurs->Top() - 6));
}

void TFicheListesAffectationUtilisateurs::RetirerDuProfil(TObject*) {
  if (!FContenuAffectations || !FListeAffectations) return;
  // The list is refilled only when Supprimer answers true; otherwise the rows and the selection
  // stay as they are.
  if (FContenuAffectations->Supprimer(FListeAffectations, FListeAffectations->GetLignesSelectionnees()))
    FListeAffectations->Actualiser(true);
}

void TFicheListesAffectationUtilisateurs::ibtnAppliquerModeleClick(TObject*) {
  if (!FContenuAffectations) return;
  // The model goes to the data server shown on the right.
  if (AppliquerModeleAffectation(FGestionBase->GetBase(), FContenuAffectations->ServeurDonnees()))
    FListeAffectations->Actualiser(true);
}

void TFicheListesAffectationUtilisateurs::ibtnCreerModeleClick(TObject*) {
  // Without a base the content was not made, so this test also protects the use of the manager and
  // its base below.
  if (!FContenuAffectations) return;
  EnregistrerModeleAffectation(FGestionBase->GetBase(), FContenuAffectations->ServeurDonnees());
}

void TFicheListesAffectationUtilisateurs::BtnMonsieurFicheClick(TObject*) {
  RefPtr<IMonsieurFiche> aide;
  // When no help service is found the click does nothing.
  if (TryGetMonsieurFiche(aide) && aide) aide->AfficherFiche(kAideModeleAffectation);
}
