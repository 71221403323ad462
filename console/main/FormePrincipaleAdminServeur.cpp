#include "console/main/FormePrincipaleAdminServeur.h"

#include "console/main/EcransAdministrationConsole.h"

#include <algorithm>

#include "application/menus/MenuNorvane.h"
#include "console/band/EcransAssistance.h"
#include "controls/edits/I_Saisies.h"
#include "platform/core/Exception.h"
#include "console/band/TuningEcranPrincipaux2022.h"
#include "console/main/GestionMenuConfigurationAdminServeur.h"
#include "console/main/UtilitairesAffichageAdminServeur.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/panels/NVFrame.h"
#include "controls/titles/NVPanelTitre.h"
#include "drawing/skin/I_GestionSkin.h"
#include "foundation/system/ServicesApplication.h"
#include "platform/forms/controls/Image.h"
#include "platform/forms/controls/Menus.h"
#include "platform/forms/controls/Panel.h"
#include "platform/forms/controls/ToolBar.h"

using namespace forms;

namespace {

// The services the next window takes (FormCreate copies them).
TypeDependancesFormePrincipaleAdminServeur& DependancesTransmises() {
  static TypeDependancesFormePrincipaleAdminServeur dependances;
  return dependances;
}

// The window's periodic refresh, kept apart from the idle refresh of its
// base (both are called Actualiser).
class TActualisationFormePrincipale : public TAvecInterfaces<TObjetInterfacable, IActualisable> {
 public:
  explicit TActualisationFormePrincipale(TFormePrincipaleAdminServeur* AFenetre)
      : TAvecInterfaces(true), FFenetre(AFenetre) {}
  void Actualiser() override {
    if (auto* fenetre = FFenetre.Get()) fenetre->ActualisationPeriodique();
  }

 private:
  TComponentRef<TFormePrincipaleAdminServeur> FFenetre;
};

constexpr int kLargeurBarre = 150;
constexpr int kLargeurNavigation = 210;

TNVSkinPanel* NouveauPanel(TComponent* AOwner, TWinControl* AParent, TAlign AAlign) {
  auto* panel = new TNVSkinPanel(AOwner);
  panel->SetParent(AParent);
  panel->SetBevelOuter(bvNone);
  panel->SetAlign(AAlign);
  return panel;
}

}  // namespace

// ---- Creation

void TFormePrincipaleAdminServeur::DefinirDependances(const TypeDependancesFormePrincipaleAdminServeur& ADependances) {
  DependancesTransmises() = ADependances;
}

TFormePrincipaleAdminServeur::TFormePrincipaleAdminServeur(TComponent* AOwner) : TComposantAvecInterfaces(AOwner) {
  const TypeDependancesFormePrincipaleAdminServeur& d = DependancesTransmises();
  FSessionsClientsHttp = d.SessionsClientsHttp;
  FAttente = d.Attente;
  FGestionTraitementDiffere = d.GestionTraitementDiffere;
  FListeServeursADistance = d.ListeServeursADistance;
  FVerrouillage = d.Verrouillage;
  FGestionServeurs = d.GestionServeurs;
  FGestionSkin = d.GestionSkin;
  FInformationApplication = d.InformationApplication;
  FMonsieurFiche = d.MonsieurFiche;
  FPagesAdminWindows = {};
  FPublicationEcrans = std::make_unique<TPublicationEcransConsole>();

  SetPosition(poScreenCenter);
  SetBounds(Left(), Top(), 1000, 680);
  SetCaption(TitreApplication());

  TServicesApplication::Ajouter(RefPtr<IServiceNorvane>(static_cast<IServiceNorvane*>(this)), dsiIdle,
                                psiIndifferent, true);

  CreerMenu();
  CreerControles();

  FActualisation = New<TServiceNorvaneActualisation>(10);
  FActualisation->SetActif(true);
  FActualisable = New<TActualisationFormePrincipale>(this);
  FActualisation->Ajouter(FActualisable, false);

  if (FGestionServeurs) FGestionServeurs->GetAbonnes().Abonner(static_cast<IAbonneGestionServeursAdministres*>(this));
}

void TFormePrincipaleAdminServeur::CreerMenu() {
  FMainMenu = new TMainMenu(this);
  FMenuFichier = new TMenuItem(this);
  FMenuFichier->SetCaption(LoadResString(UtilitairesAffichageAdminServeur_RS_MenuFichier));
  FMainMenu->Items()->Add(FMenuFichier);
  FN3 = new TMenuItem(this);
  FN3->SetCaption(u"-");
  FMenuFichier->Add(FN3);
  FAjouterunserveur = new TMenuItem(this);
  FAjouterunserveur->SetCaption(u"Ajouter un serveur ...");
  FAjouterunserveur->OnClick = TNotifyEvent(this, &TFormePrincipaleAdminServeur::ActionAjoutServeurExecute);
  FMenuFichier->Add(FAjouterunserveur);
  auto* n2 = new TMenuItem(this);
  n2->SetCaption(u"-");
  FMenuFichier->Add(n2);
  FCmdQuitter = new TMenuItem(this);
  FCmdQuitter->SetCaption(LoadResString(FichePrincipaleAdminServeur_RS_Quitter));
  FCmdQuitter->OnClick = TNotifyEvent(this, &TFormePrincipaleAdminServeur::CmdQuitterClick);
  FMenuFichier->Add(FCmdQuitter);
  FCmdConfiguration = new TMenuItem(this);
  FCmdConfiguration->SetCaption(LoadResString(UtilitairesAffichageAdminServeur_RS_MenuConfiguration));
  FMainMenu->Items()->Add(FCmdConfiguration);
  // The internal-use menu, shown only where the machine allows it.
  FMenuNorvane1 = new TMenuItem(this);
  FMenuNorvane1->SetCaption(u"MenuNorvane");
  FMainMenu->Items()->Add(FMenuNorvane1);
  FCmdDeclencherException = new TMenuItem(this);
  FCmdDeclencherException->SetCaption(u"Déclencher une exception");
  FCmdDeclencherException->OnClick = TNotifyEvent(this, &TFormePrincipaleAdminServeur::CmdDeclencherExceptionClick);
  FMenuNorvane1->Add(FCmdDeclencherException);
  FMenuNorvane1->SetVisible(TMenuNorvane::Configurer(FMenuNorvane1, FInformationApplication.get(), {}));
  FFusion = new TFusionMenusAdminServeur(this, FMainMenu);
}

void TFormePrincipaleAdminServeur::CreerControles() {
  // The server bar at the left, in the grey of the system's grey text.
  FPanelListeServeurs = NouveauPanel(this, this, alLeft);
  FPanelListeServeurs->SetWidth(kLargeurBarre);
  FPanelListeServeurs->SetColor(clGrayText);
  FBarre = new TBarreServeursAdministrables(this);
  FBarre->SetParent(FPanelListeServeurs);
  FBarre->SetAlign(alClient);

  FPanelServeurActif = NouveauPanel(this, this, alClient);

  // The title strip: the main menu as a menu bar, the title buttons at the right.
  FPanelBordure = new TPanel(this);
  FPanelBordure->SetParent(FPanelServeurActif);
  FPanelBordure->SetBevelOuter(bvNone);
  FPanelBordure->SetAlign(alTop);
  FMainToolBar = new TToolBar(this);
  FMainToolBar->SetParent(FPanelBordure);
  FMainToolBar->SetAlign(alLeft);
  FMainToolBar->SetMenu(FMainMenu);
  FPanelBoutons = new TNVPanelTitre(this);
  FPanelBoutons->SetParent(FPanelBordure);
  FPanelBoutons->SetAlign(alRight);
  FPanelBordure->SetHeight(std::max(FMainToolBar->Height(), 26));
  FBtnVerrou = new TNVFlatBoutonImage(this);
  FBtnVerrou->SetParent(FPanelBoutons);
  FBtnVerrou->SetVisible(false);
  FPanelBoutons->AjouterControle(FBtnVerrou, 1, 5);
  FBoutonAssistance = CreerBoutonAssistance(FPanelBoutons, FGestionSkin.get());
  if (FBoutonAssistance) FBoutonAssistance->SetVisible(false);

  // The banner of the active entity.
  FPanelBandeauServeur = NouveauPanel(this, FPanelServeurActif, alTop);
  FPanelBandeauServeur->SetTop(FPanelBordure->Height());
  FPanelBandeauServeur->SetHeight(0);
  FImageBandeau = new TImage(this);
  FImageBandeau->SetParent(FPanelBandeauServeur);
  FImageBandeau->SetAlign(alLeft);
  FImageBandeau->SetVisible(false);

  // The installation problem, shown when there is nothing to administer.
  FLabelErreur = new TNVLabel(this);
  FLabelErreur->SetParent(FPanelServeurActif);
  FLabelErreur->SetAlign(alTop);
  FLabelErreur->SetTop(FPanelBordure->Height() + 1);
  FLabelErreur->Font().SetStyle(TFontStyles{fsBold});
  FLabelErreur->SetWordWrap(true);
  String produit = FInformationApplication ? FInformationApplication->GetNomProduit() : String();
  FLabelErreur->SetCaption(Format(LoadResString(FichePrincipaleAdminServeur_RS_ProblemeInstallation), {produit}));
  FLabelErreur->SetVisible(false);

  // The piloting area: the tab strip at the left, the content at the right.
  FPanelPilotageServeur = NouveauPanel(this, FPanelServeurActif, alClient);
  FPanelPilotageServeur->OnPaint = TNotifyEvent(this, &TFormePrincipaleAdminServeur::PanelPilotageServeurPaint);
  FPanelBarreNavigation = NouveauPanel(this, FPanelPilotageServeur, alLeft);
  FPanelBarreNavigation->SetWidth(kLargeurNavigation);
  FOngletsAS = new affichage::TNVControleCollectionAffichageAS(this);
  FOngletsAS->SetParent(FPanelBarreNavigation);
  FOngletsAS->SetAlignWithMargins(true);
  FOngletsAS->Margins().SetBounds(12, 0, 0, 0);
  FOngletsAS->SetAlign(alClient);
  FScrollBoxContainer = new TScrollBox(this);
  FScrollBoxContainer->SetParent(FPanelPilotageServeur);
  FScrollBoxContainer->SetAlignWithMargins(true);
  FScrollBoxContainer->Margins().SetBounds(4, 4, 4, 4);
  FScrollBoxContainer->SetAlign(alClient);
  FScrollBoxContainer->OnResize = TNotifyEvent(this, &TFormePrincipaleAdminServeur::ScrollBoxContainerResize);
  FSkinPanelArrondi = NouveauPanel(this, FScrollBoxContainer, alNone);
  FSkinPanelArrondi->SetBounds(0, 0, 200, 200);
  FNVHtmlViewer = new TNVCustomHTMLViewer(this);
  FNVHtmlViewer->SetParent(FSkinPanelArrondi);
  FNVHtmlViewer->SetVisible(false);

  FGestion = new TGestionEntiteActive(this, this, FOngletsAS, FScrollBoxContainer, FSkinPanelArrondi, FNVHtmlViewer,
                                      FGestionServeurs.get(), FGestionTraitementDiffere.get());
  FGestion->CmdConfiguration = FCmdConfiguration;
  FGestion->SessionsClientsHttp = FSessionsClientsHttp;
  FGestion->Attente = FAttente;
  FGestion->TitreApplication = TitreApplication();
}

TFormePrincipaleAdminServeur::~TFormePrincipaleAdminServeur() {
  if (FRacineAbonnee)
    FRacineAbonnee->AbonnesDemandeAction().Desabonner(
        static_cast<IAbonneDemandeActionSurEntiteAdministrable*>(FGestion));
  FRacineAbonnee = nullptr;
  if (FActualisation) {
    FActualisation->Enlever(FActualisable.get(), false);
    FActualisation->ArreterEtLiberer();
    FActualisation = nullptr;
  }
  FVerrouillage = nullptr;
  if (FGestion && FGestion->EntiteActive()) FGestion->SurChangementServeurActif(FGestion->EntiteActive(), nullptr, false);
  if (FGestionServeurs)
    FGestionServeurs->GetAbonnes().Desabonner(static_cast<IAbonneGestionServeursAdministres*>(this));
  // The bar follows the set itself: it goes before the set may notify it again.
  if (FGestionServeurs && FBarre)
    FGestionServeurs->GetAbonnes().Desabonner(static_cast<IAbonneGestionServeursAdministres*>(FBarre));
  TServicesApplication::Enlever(static_cast<IServiceNorvane*>(this));
}

String TFormePrincipaleAdminServeur::TitreApplication() const {
  return FInformationApplication ? FInformationApplication->LibelleApplication(4, {}) : String();
}

void TFormePrincipaleAdminServeur::InitialiserPersonnalisation(
    bool ADistance, const TypePersonnalisationAffichage& AAffichage,
    const TypePersonnalisationInstanciationServeursAdministres& AServeurs,
    const TypePersonnalisationInstanciateurServeurs& ARacine) {
  FJeuxCouleurs = AAffichage.JeuxCouleursAffichage;
  FCouleurFond = AAffichage.CouleurFond;
  RefPtr<IInstanciateurFrameAdminServeur> bandeauServeurs, bandeauRacine;
  Supports(AServeurs.InstanciateurFrameBandeau, bandeauServeurs);
  Supports(ARacine.InstanciateurFrameBandeau, bandeauRacine);
  FInstanciateurs.Enregistrer(bandeauServeurs, bandeauRacine);
  FOcculterModificationLibelles = AAffichage.OcculterModificationLibelles;
  FLogoAssistance = AAffichage.LogoEnteteFicheAssistance;
  FLargeurMin = AAffichage.MinWidth;
  FHauteurMin = AAffichage.MinHeight;
  TEntiteAdministrable* racine = FGestionServeurs ? FGestionServeurs->GetEntiteRacine() : nullptr;
  if (racine && racine != FRacineAbonnee) {
    racine->AbonnesDemandeAction().Abonner(static_cast<IAbonneDemandeActionSurEntiteAdministrable*>(FGestion));
    FRacineAbonnee = racine;
  }
  FPagesAdminWindows = {};
  if (!ADistance) {
    FPagesAdminWindows = AAffichage.OptionsAdminConfigSuppl;
    FPagesAdminWindows.Include(cawServices);
  }
  FGestion->PagesAdminWindows = FPagesAdminWindows;
  FPanelPilotageServeur->SetColor(FCouleurFond);
  FPanelBarreNavigation->SetColor(FCouleurFond);
  FScrollBoxContainer->SetColor(FCouleurFond);
  if (FHauteurMin > 0) {
    SetHeight(FHauteurMin);
    Constraints().SetMinHeight(Height());
  }
  if (FLargeurMin > 0) {
    SetWidth(FLargeurMin);
    Constraints().SetMinWidth(Width());
  }
}

// ---- Showing

void TFormePrincipaleAdminServeur::AvantAffichage() {
  if (!FBarreInitialisee && FGestionServeurs) {
    FBarreInitialisee = true;
    FBarre->InitialiserBarre(FJeuxCouleurs, FCouleurFond, FGestionServeurs, FGestionTraitementDiffere,
                             FOcculterModificationLibelles, FMainToolBar->Height());
    MettreAJourVisibiliteBarre(0);
  }
  FSkinPanelArrondi->SetBounds(0, 0, FScrollBoxContainer->ClientWidth(), FScrollBoxContainer->ClientHeight());
}

void TFormePrincipaleAdminServeur::MettreAJourVisibiliteBarre(int32_t AExclus) {
  bool visible = true;
  if (FGestionServeurs && !FGestionServeurs->GetEntiteRacine()) {
    const int32_t nombre = static_cast<int32_t>(FGestionServeurs->GetServeurs().size()) - AExclus;
    visible = nombre > 1;
  }
  if (visible == FPanelListeServeurs->Visible()) return;
  const int largeur = FPanelListeServeurs->Width();
  FPanelListeServeurs->SetVisible(visible);
  // The active entity's area keeps its size unless a minimum width was given.
  if (FLargeurMin == 0) SetClientWidth(ClientWidth() + (visible ? largeur : -largeur));
}

// ---- The set of servers

void TFormePrincipaleAdminServeur::SurAjoutServeur(TGestionServeurAdministreSignale*) { MettreAJourVisibiliteBarre(0); }

void TFormePrincipaleAdminServeur::SurSuppressionServeur(TGestionServeurAdministreSignale* AEntite) {
  SetCaption(TitreApplication());
  MettreAJourVisibiliteBarre(1);
  if (AEntite && FGestion && AEntite == FGestion->EntiteActive()) SurChangementServeurActif(AEntite, nullptr, false);
}

void TFormePrincipaleAdminServeur::SurChangementServeurActif(TEntiteAdministrable* AAncienneGestion,
                                                             TEntiteAdministrable* ANouvelleGestion,
                                                             bool ADeverrouiller) {
  if (FGestion) FGestion->SurChangementServeurActif(AAncienneGestion, ANouvelleGestion, ADeverrouiller);
}

// ---- Refreshes

void TFormePrincipaleAdminServeur::ActualisationPeriodique() {
  if (FGestion) FGestion->ActualisationPeriodique();
}

void TFormePrincipaleAdminServeur::Actualiser() {
  ActionAjoutServeurUpdate();
  if (FGestion) FGestion->ActualisationInactivite();
}

// ---- What the window does for its active entity

void TFormePrincipaleAdminServeur::RetirerBandeau() {
  FFusion->SupprimerMenusAjoutes();
  delete FBandeau.Get();
  FBandeau = nullptr;
  FPanelBandeauServeur->SetHeight(0);
  AffecterFournisseurAssistance(FBoutonAssistance, nullptr);
  if (FBoutonAssistance) FBoutonAssistance->SetVisible(false);
}

void TFormePrincipaleAdminServeur::InstallerBandeau(TEntiteAdministrable* AEntite,
                                                    TGestionMenuConfigurationAdminServeur* AGestionMenu) {
  IInstanciateurFrameAdminServeur* instanciateur =
      FInstanciateurs.Pour(AEntite, FGestionServeurs ? FGestionServeurs->GetEntiteRacine() : nullptr);
  if (!instanciateur) return;
  std::vector<TypeInfosMenus> menus;
  RefPtr<IInterface> fournisseur;
  TNVSkinFrame* bandeau =
      instanciateur->CreerFrameBandeau(this, FMainMenu, AEntite, nullptr, FCouleurFond, FLogoAssistance, AGestionMenu,
                                       menus, fournisseur);
  FFusion->FusionnerMenus(menus);
  if (bandeau) {
    FBandeau = bandeau;
    bandeau->SetVisible(false);
    bandeau->SetParent(FPanelBandeauServeur);
    bandeau->SetAlign(alClient);
    FPanelBandeauServeur->SetHeight(bandeau->Height());
    bandeau->SetVisible(true);
  }
  AffecterFournisseurAssistance(FBoutonAssistance, fournisseur.get());
  if (FBoutonAssistance) FBoutonAssistance->SetVisible(fournisseur != nullptr);
}

void TFormePrincipaleAdminServeur::SetIndicationBandeau(const String& AIndication) {
  FImageBandeau->SetHint(AIndication);
}

void TFormePrincipaleAdminServeur::AfficherBoutonVerrou(bool AVisible) { FBtnVerrou->SetVisible(AVisible); }

void TFormePrincipaleAdminServeur::ActualiserAspectVerrou() {}

void TFormePrincipaleAdminServeur::ArrangerBoutonsTitre() {
  bool boutons = false;
  for (int i = 0; i < FPanelBoutons->ControlCount(); ++i) boutons = boutons || FPanelBoutons->Controls(i)->Visible();
  FPanelBoutons->SetVisible(boutons);
  if (!boutons) return;
  FPanelBoutons->DisposerMaintenant();
  FPanelBoutons->SetWidth(std::max(1, FPanelBoutons->LargeurNecessaire(false)));
}

void TFormePrincipaleAdminServeur::ChangeScale(int M, int D, bool AIsDpiChange) {
  TComposantAvecInterfaces::ChangeScale(M, D, AIsDpiChange);
  if (FMainToolBar) {
    FMainToolBar->SetMenu(nullptr);
    FMainToolBar->SetMenu(FMainMenu);
  }
}

void TFormePrincipaleAdminServeur::ScrollBoxContainerResize(TObject*) {
  // The outer size: scroll bars shown for the old size are not kept.
  const int largeur = FScrollBoxContainer->Width();
  const int hauteur = FScrollBoxContainer->Height();
  if (FGestion && FGestion->FrameOnglet())
    FSkinPanelArrondi->SetBounds(0, 0, std::max(largeur, FGestion->LargeurFrame()),
                                 std::max(hauteur, FGestion->HauteurFrame()));
  else
    FSkinPanelArrondi->SetBounds(0, 0, largeur, hauteur);
  if (FNVHtmlViewer->Visible())
    FNVHtmlViewer->SetBounds((FSkinPanelArrondi->ClientWidth() - FNVHtmlViewer->Width()) / 2,
                             (FSkinPanelArrondi->ClientHeight() - FNVHtmlViewer->Height()) / 2,
                             FNVHtmlViewer->Width(), FNVHtmlViewer->Height());
}

void TFormePrincipaleAdminServeur::SetTitre(const String& ATitre) { SetCaption(ATitre); }

void TFormePrincipaleAdminServeur::SetErreurInstallationVisible(bool AVisible) { FLabelErreur->SetVisible(AVisible); }

void TFormePrincipaleAdminServeur::ActualiserTuile(const String& AIdentifiant) {
  if (FBarre) FBarre->ActualiserTuile(AIdentifiant);
}

bool TFormePrincipaleAdminServeur::SaisirServeurADistance(TypeServeurAdministreADistance&) { return false; }

// ---- Handlers

void TFormePrincipaleAdminServeur::CmdQuitterClick(TObject*) { Close(); }

void TFormePrincipaleAdminServeur::CmdDeclencherExceptionClick(TObject*) {
  throw Exception(LoadResString(FichePrincipaleAdminServeur_RS_ExceptionTest));
}

bool TFormePrincipaleAdminServeur::CloseQuery() {
  if (TSingletonGestionSaisies::SortirSiEnSaisie(false)) return false;
  return TComposantAvecInterfaces::CloseQuery();
}

void TFormePrincipaleAdminServeur::ActionAjoutServeurUpdate() {
  const bool visible = FGestionServeurs && FGestionServeurs->AjoutServeurPossible();
  if (FGestionServeurs) {
    const String titre = FGestionServeurs->GetTitreMenuAjoutServeur();
    if (!titre.empty()) FAjouterunserveur->SetCaption(titre);
  }
  FAjouterunserveur->SetVisible(visible);
  FN3->SetVisible(visible);
}

void TFormePrincipaleAdminServeur::ActionAjoutServeurExecute(TObject*) {
  if (FGestionServeurs) FGestionServeurs->AjouterServeur({});
}

void TFormePrincipaleAdminServeur::PanelPilotageServeurPaint(TObject*) {
  TCanvas& canvas = FPanelPilotageServeur->Canvas();
  const int epaisseur = MulDiv(2, CurrentPPI(), 96) + 1;
  TRect r(FPanelBarreNavigation->Width(), 0, FPanelPilotageServeur->ClientWidth(),
          FPanelPilotageServeur->ClientHeight());
  canvas.Pen().Color = static_cast<TColor>(FJeuxCouleurs.CouleurFoncee);
  canvas.Brush().Style = bsClear;
  for (int i = 0; i < epaisseur; ++i) {
    canvas.Rectangle(r);
    r.Inflate(-1, -1);
  }
}

// ---- The maker registered with the console's application object

namespace {

class TFabriqueFormePrincipaleConsole : public TFabriqueFormePrincipaleAdminServeur {
 public:
  TCustomForm* Creer(const TypeDependancesFormePrincipaleAdminServeur& ADependances) override {
    TFormePrincipaleAdminServeur::DefinirDependances(ADependances);
    TFormePrincipaleAdminServeur* forme = nullptr;
    try {
      forms::TApplication* application = forms::Application();
      forme = new TFormePrincipaleAdminServeur(application);
      if (application) application->AdoptForm(forme);
    } catch (...) {
      TFormePrincipaleAdminServeur::DefinirDependances({});
      throw;
    }
    TFormePrincipaleAdminServeur::DefinirDependances({});
    return forme;
  }
  void InitialiserPersonnalisation(TCustomForm* AForme, bool ADistance, const TypePersonnalisationAffichage& AAffichage,
                                   const TypePersonnalisationInstanciationServeursAdministres& AServeurs,
                                   const TypePersonnalisationInstanciateurServeurs& ARacine) override {
    auto* forme = dynamic_cast<TFormePrincipaleAdminServeur*>(AForme);
    if (!forme) return;
    forme->InitialiserPersonnalisation(ADistance, AAffichage, AServeurs, ARacine);
    // The look is the last thing the application gives before its loop, and
    // that loop does not show the main form itself.
    if (!forme->Visible()) forme->Show();
  }
};

TFabriqueFormePrincipaleConsole& FabriqueConsole() {
  static TFabriqueFormePrincipaleConsole fabrique;
  return fabrique;
}

}  // namespace

void EnregistrerFormePrincipaleAdminServeur() {
  // A maker registered before (a product's own window) keeps its place.
  if (!FabriqueFormePrincipaleAdminServeur()) EnregistrerFabriqueFormePrincipaleAdminServeur(&FabriqueConsole());
}

void RetirerFormePrincipaleAdminServeur() {
  if (FabriqueFormePrincipaleAdminServeur() == &FabriqueConsole()) EnregistrerFabriqueFormePrincipaleAdminServeur(nullptr);
}
