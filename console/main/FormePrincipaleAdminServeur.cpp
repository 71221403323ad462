#include "console/main/FormePrincipaleAdminServeur.h"

#include "console/main/EcransAdministrationConsole.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "administration/entities/GestionServeurAdministre.h"
#include "application/information/ProduitsNorvane.h"
#include "application/menus/MenuNorvane.h"
#include "application/services/ApresPremierAffichage.h"
#include "application/settings/OptionsAdminServeur.h"
#include "application/settings/OptionsCommunProduits.h"
#include "application/settings/OptionsLibrairies.h"
#include "console/elevation/AdministrationWindows.h"
#include "console/menus/GestionMenuConfiguration.h"
#include "dialogs/application/NVFicheParametrageNorvane.h"
#include "dialogs/servers/FicheSaisieConnexionClient.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "drawing/images/NVPNGImage.h"
#include "platform/forms/graphics/Bitmap.h"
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
  CreerImagesEtBoutons();
  ChargerDrapeau();
  PreparerBouclier();

  // The lock: its change notifications, and the lock button given its
  // glyphs, hints and delay menu (hidden until an entity shows it).
  if (RefPtr<IVerrouillageAdministrationAuthentificationIU> verrou = VerrouIU()) {
    FAbonnementVerrou = TEvenementNotificationChangementVerrouillageIU(
        this, &TFormePrincipaleAdminServeur::SurChangementVerrouillage);
    if (auto notification = verrou->GetNotificationChangement()) notification->Abonner(FAbonnementVerrou, false);
    verrou->InitialiserBouton(FBtnVerrou);
    FBtnVerrou->OnClick = TNotifyEvent(this, &TFormePrincipaleAdminServeur::BtnVerrouClick);
    FBtnVerrou->SetVisible(false);
  }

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
  FAjouterunserveur->SetCaption(LoadResString(FichePrincipaleAdminServeur_RS_AjouterServeur));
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
  auto ajouter = [this](StringView ACaption, void (TFormePrincipaleAdminServeur::*AClic)(TObject*)) {
    auto* item = new TMenuItem(this);
    item->SetCaption(ACaption);
    if (AClic) item->OnClick = TNotifyEvent(this, AClic);
    FMenuNorvane1->Add(item);
    return item;
  };
  FCmdOptionsdebug = ajouter(LoadResString(FichePrincipaleAdminServeur_RS_OptionsDebug),
                             &TFormePrincipaleAdminServeur::CmdOptionsdebugClick);
  FCmdOptionsDebugServeur = ajouter(LoadResString(FichePrincipaleAdminServeur_RS_OptionsDebugServeur),
                                    &TFormePrincipaleAdminServeur::CmdOptionsDebugServeurClick);
  FExplorerOptionsdebugServeur = ajouter(LoadResString(FichePrincipaleAdminServeur_RS_ExplorerOptionsDebugServeur),
                                         &TFormePrincipaleAdminServeur::ExplorerOptionsdebugServeurClick);
  ajouter(u"-", nullptr);
  FCmdDeclencherException = ajouter(LoadResString(FichePrincipaleAdminServeur_RS_DeclencherException),
                                    &TFormePrincipaleAdminServeur::CmdDeclencherExceptionClick);
  FCmdDeclencherExceptionServeur = ajouter(LoadResString(FichePrincipaleAdminServeur_RS_DeclencherExceptionServeur),
                                           &TFormePrincipaleAdminServeur::CmdDeclenchementExceptionServeurExecute);
  FMenuNorvane1->SetVisible(TMenuNorvane::Configurer(FMenuNorvane1, FInformationApplication.get(), {}));
  FFusion = new TFusionMenusAdminServeur(this, FMainMenu);

  // Restoring from the notification area.
  FPopupMenuTrayIcon = new TPopupMenu(this);
  FCmdOuvrir = new TMenuItem(this);
  FCmdOuvrir->SetCaption(LoadResString(FichePrincipaleAdminServeur_RS_Ouvrir));
  FCmdOuvrir->OnClick = TNotifyEvent(this, &TFormePrincipaleAdminServeur::TrayIconDblClick);
  FPopupMenuTrayIcon->Items()->Add(FCmdOuvrir);
  FTrayIcon = new TTrayIcon(this);
  FTrayIcon->SetPopupMenu(FPopupMenuTrayIcon);
  FTrayIcon->OnDblClick = TNotifyEvent(this, &TFormePrincipaleAdminServeur::TrayIconDblClick);
}

void TFormePrincipaleAdminServeur::CreerImagesEtBoutons() {
  // The product's picture above the tabs (its height once loaded).
  FImageProduit = new TImage(this);
  FImageProduit->SetParent(FPanelBarreNavigation);
  FImageProduit->SetAlign(alTop);
  FImageProduit->SetCenter(true);
  FImageProduit->SetHeight(0);

  // The lock picture over the content panel, and the start button on it.
  FImageVerrouillage = new TImage(this);
  FImageVerrouillage->SetParent(FSkinPanelArrondi);
  FImageVerrouillage->SetAlign(alClient);
  FImageVerrouillage->SetStretch(true);
  FImageVerrouillage->SetVisible(false);
  FBoutonDemarrer = new TNVFlatBoutonImage(this);
  FBoutonDemarrer->SetParent(FSkinPanelArrondi);
  FBoutonDemarrer->SetVisible(false);
  FBoutonDemarrer->OnClick = TNotifyEvent(this, &TFormePrincipaleAdminServeur::BoutonDemarrerClick);

  // The distribution country's flag among the title buttons.
  FImageDrapeau = new TImage(this);
  FImageDrapeau->SetParent(FPanelBoutons);
  FImageDrapeau->SetVisible(false);
  FPanelBoutons->AjouterControle(FImageDrapeau, 1, 5);
}

void TFormePrincipaleAdminServeur::ChargerDrapeau() {
  const TypePaysDistribution pays = FInformationApplication ? FInformationApplication->GetPaysDistribution() : FRANCE;
  FImageDrapeau->SetVisible(false);
  if (!FInformationApplication || !AfficherDrapeauPaysDistribution(pays)) return;
  try {
    TNVPngImage drapeau;
    drapeau.LoadFromResourceName(ModuleRessourcesImages(), NomImageDrapeauPaysDistribution(pays));
    FImageDrapeau->SetAutoSize(true);
    FImageDrapeau->SetStretch(false);
    FImageDrapeau->SetCenter(true);
    FImageDrapeau->Picture().SetGraphic(&drapeau);
    FImageDrapeau->SetVisible(true);
  } catch (const Exception&) {
    FImageDrapeau->SetVisible(false);
  }
}

void TFormePrincipaleAdminServeur::PreparerBouclier() {
  FIndexImageElevation = -1;
  // Adding a server registers a service: it asks for the administrator's
  // rights, which the shield announces when the console runs without them.
  if (UtilisateurAdministrateurWindows()) return;
  TBitmap bouclier;
  try {
    DessinerBouclier(bouclier);
  } catch (const Exception&) {
    return;
  }
  FImagesMenu = new TImageList(this);
  FImagesMenu->SetWidth(bouclier.Width());
  FImagesMenu->SetHeight(bouclier.Height());
  FIndexImageElevation = FImagesMenu->AddMasked(bouclier, clBlack);
  FMainMenu->SetImages(FImagesMenu);
  FAjouterunserveur->SetImageIndex(FIndexImageElevation);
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
  if (RefPtr<IVerrouillageAdministrationAuthentificationIU> verrou = VerrouIU())
    if (auto notification = verrou->GetNotificationChangement()) notification->Desabonner(FAbonnementVerrou);
  FVerrouillage = nullptr;
  if (FGestion && FGestion->EntiteActive()) FGestion->SurChangementServeurActif(FGestion->EntiteActive(), nullptr, false);
  if (FGestionServeurs)
    FGestionServeurs->GetAbonnes().Desabonner(static_cast<IAbonneGestionServeursAdministres*>(this));
  // The bar follows the set itself: it goes before the set may notify it again.
  if (FGestionServeurs && FBarre)
    FGestionServeurs->GetAbonnes().Desabonner(static_cast<IAbonneGestionServeursAdministres*>(FBarre));
  TServicesApplication::Enlever(static_cast<IServiceNorvane*>(this));
  if (FMainMenu) FMainMenu->SetImages(nullptr);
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
  FCmdOptionsDebugServeur->SetVisible(!ADistance);
  FExplorerOptionsdebugServeur->SetVisible(!ADistance);
  FPanelPilotageServeur->SetColor(FCouleurFond);
  FPanelBarreNavigation->SetColor(FCouleurFond);
  FScrollBoxContainer->SetColor(FCouleurFond);

  // The lock picture (a missing one leaves it empty).
  try {
    FImageVerrouillage->Picture().SetGraphic(nullptr);
    if (!AAffichage.NomImageVerrouillage.empty()) {
      TNVPngImage image;
      image.LoadFromResourceName(ModuleRessourcesImages(), AAffichage.NomImageVerrouillage);
      FImageVerrouillage->Picture().SetGraphic(&image);
    }
  } catch (const Exception&) {
  }
  FImageVerrouillage->SetStretch(AAffichage.StrechImageVerrouillage);
  FImageVerrouillage->SetCenter(!AAffichage.StrechImageVerrouillage);

  // The start button, 20 pixels from the right and bottom edges.
  FIdentifiantFicheDemarrer.clear();
  bool demarrer = false;
  if (!AAffichage.NomImageBoutonDemarrer.empty() && !AAffichage.IdentifiantMFicheDemarrer.empty()) {
    try {
      TNVPngImage image;
      image.LoadFromResourceName(ModuleRessourcesImages(), AAffichage.NomImageBoutonDemarrer);
      FBoutonDemarrer->SetImage(&image);
      // The button at its picture's size, with a small margin around it.
      const int marge = MulDiv(4, CurrentPPI(), 96);
      FBoutonDemarrer->SetBounds(0, 0, image.Width() + 2 * marge, image.Height() + 2 * marge);
      demarrer = true;
    } catch (const Exception&) {
    }
  }
  if (demarrer) {
    FIdentifiantFicheDemarrer = AAffichage.IdentifiantMFicheDemarrer;
    FBoutonDemarrer->SetLeft(FSkinPanelArrondi->ClientWidth() - FBoutonDemarrer->Width() - 20);
    FBoutonDemarrer->SetTop(FSkinPanelArrondi->ClientHeight() - FBoutonDemarrer->Height() - 20);
    FBoutonDemarrer->SetAnchors(TAnchors{akRight, akBottom});
  }
  FBoutonDemarrer->SetVisible(demarrer && FImageVerrouillageAffichee);

  // The product's picture, at its own height.
  try {
    FImageProduit->Picture().SetGraphic(nullptr);
    FImageProduit->SetHeight(0);
    if (!AAffichage.NomImageProduit.empty()) {
      TNVPngImage image;
      image.LoadFromResourceName(ModuleRessourcesImages(), AAffichage.NomImageProduit);
      FImageProduit->Picture().SetGraphic(&image);
      FImageProduit->SetHeight(FImageProduit->Picture().Height());
    }
  } catch (const Exception&) {
    FImageProduit->SetHeight(0);
  }

  PrendreTailleMinimaleProduit();
}

TRect TFormePrincipaleAdminServeur::ZoneDeTravail() const {
  TMonitor* ecran = Monitor();
  return ecran ? ecran->WorkareaRect() : Screen()->WorkAreaRect();
}

namespace {
// A size kept within a limit of the screen (none known: as it is).
int Plafonner(int ATaille, int ALimite) { return ALimite > 0 ? std::min(ATaille, ALimite) : ATaille; }
}  // namespace

void TFormePrincipaleAdminServeur::PrendreTailleMinimaleProduit() {
  const TRect zone = ZoneDeTravail();
  if (FHauteurMin > 0) {
    Constraints().SetMinHeight(0);
    SetHeight(Plafonner(FHauteurMin, zone.Height()));
    Constraints().SetMinHeight(Height());
  }
  if (FLargeurMin > 0) {
    Constraints().SetMinWidth(0);
    SetWidth(Plafonner(FLargeurMin, zone.Width()));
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
  AjusterTailleMinimale();
}

void TFormePrincipaleAdminServeur::MettreAJourVisibiliteBarre(int32_t AExclus) {
  bool visible = true;
  if (OptionsAdminServeur.ForcerVisibiliteBarre) {
  } else if (FGestionServeurs && !FGestionServeurs->GetEntiteRacine()) {
    const int32_t nombre = static_cast<int32_t>(FGestionServeurs->GetServeurs().size()) - AExclus;
    visible = nombre > 1;
  }
  if (visible == FPanelListeServeurs->Visible()) return;
  const int largeur = FPanelListeServeurs->Width();
  const int client = ClientWidth() + (visible ? largeur : -largeur);
  FPanelListeServeurs->SetVisible(visible);
  // The minimum follows the bar first: the one the bar asked while shown
  // would hold the window as it narrows.
  AjusterTailleMinimale();
  // The active entity's area keeps its size unless a minimum width was
  // given, the window staying inside the work area.
  if (FLargeurMin == 0) {
    SetClientWidth(client);
    GarderDansLaZoneDeTravail();
  }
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
  // The lock picture is the shown tile's, laid out before its content as a
  // lock does it: the lock already answers for the new tile, but no lock
  // change comes for a tile that is not locked, which kept the previous
  // tile's picture (and the explanation under it) in its area, laid out
  // without its margins.
  AfficherImageVerrouillage(!ANouvelleGestion || !ANouvelleGestion->BoutonVerrouVisible());
  if (FGestion) FGestion->SurChangementServeurActif(AAncienneGestion, ANouvelleGestion, ADeverrouiller);
}

// ---- Refreshes

void TFormePrincipaleAdminServeur::ActualisationPeriodique() {
  if (FGestion) FGestion->ActualisationPeriodique();
}

void TFormePrincipaleAdminServeur::Actualiser() {
  ActionAjoutServeurUpdate();
  CmdDeclenchementExceptionServeurUpdate();
  if (FGestion) FGestion->ActualisationInactivite();
  // The banner's buttons change with the entity's state, the tabs with its rights.
  AjusterTailleMinimale();
}

void TFormePrincipaleAdminServeur::AjusterTailleMinimale() {
  if (!FPanelServeurActif || !FPanelBarreNavigation) return;
  auto echelle = [this](int AValeur) { return MulDiv(AValeur, CurrentPPI(), 96); };
  // The title strip: the menu bar's items, then the title buttons.
  int titre = 0;
  for (int i = 0; i < FMainToolBar->ButtonCount(); ++i)
    if (FMainToolBar->Buttons(i)->Visible()) titre += FMainToolBar->Buttons(i)->Width();
  if (FPanelBoutons->Visible()) titre += FPanelBoutons->LargeurNecessaire(false);
  // The banner.
  int bandeau = 0;
  if (auto* b = dynamic_cast<TLargeurMinimaleBandeau*>(FBandeau.Get())) bandeau = b->LargeurMinimale();
  if (FImageBandeau->Visible()) bandeau += FImageBandeau->Width();
  // The tabs beside a content area still worth reading.
  const int pilotage = FPanelBarreNavigation->Width() + echelle(320);
  int largeur = std::max({titre, bandeau, pilotage});
  if (FPanelListeServeurs->Visible()) largeur += FPanelListeServeurs->Width();

  int onglets = FImageProduit->Height();
  for (affichage::TGraphicTab* o : FOngletsAS->Onglets())
    if (o->Visible()) onglets += o->Height();
  const int hauteur =
      FPanelBordure->Height() + FPanelBandeauServeur->Height() + std::max(onglets + echelle(8), echelle(240));

  const int cadreL = Width() - ClientWidth(), cadreH = Height() - ClientHeight();
  const TRect zone = ZoneDeTravail();
  Constraints().SetMinWidth(Plafonner(std::max(FLargeurMin, largeur + cadreL), zone.Width()));
  Constraints().SetMinHeight(Plafonner(std::max(FHauteurMin, hauteur + cadreH), zone.Height()));
  GarderDansLaZoneDeTravail();
}

void TFormePrincipaleAdminServeur::GarderDansLaZoneDeTravail() {
  if (!Visible() || WindowState() != wsNormal) return;
  const TRect zone = ZoneDeTravail();
  if (zone.IsEmpty()) return;
  const int largeur = std::min(Width(), zone.Width()), hauteur = std::min(Height(), zone.Height());
  const int gauche = std::clamp(Left(), zone.Left, zone.Right - largeur);
  const int haut = std::clamp(Top(), zone.Top, zone.Bottom - hauteur);
  if (gauche != Left() || haut != Top() || largeur != Width() || hauteur != Height())
    SetBounds(gauche, haut, largeur, hauteur);
}

void TFormePrincipaleAdminServeur::WindowFrameChanged() {
  // The minimum counts the frame; the window, placed again inside its
  // bounds with the window manager's frame, stays inside the work area.
  AjusterTailleMinimale();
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
  AjusterTailleMinimale();
}

void TFormePrincipaleAdminServeur::SetIndicationBandeau(const String& AIndication) {
  FImageBandeau->SetHint(AIndication);
}

void TFormePrincipaleAdminServeur::AfficherBoutonVerrou(bool AVisible) {
  FBtnVerrou->SetVisible(AVisible);
  // The lock picture goes with the padlock: a tile that cannot be unlocked
  // (its server gone) shows no picture of a lock nobody can open.
  AfficherImageVerrouillage(!AVisible);
  ActualiserAspectVerrou();
}

void TFormePrincipaleAdminServeur::ActualiserAspectVerrou() {
  if (RefPtr<IVerrouillageAdministrationAuthentificationIU> verrou = VerrouIU()) verrou->ActualiserBouton(FBtnVerrou);
}

void TFormePrincipaleAdminServeur::ArrangerBoutonsTitre() {
  bool boutons = false;
  for (int i = 0; i < FPanelBoutons->ControlCount(); ++i) boutons = boutons || FPanelBoutons->Controls(i)->Visible();
  FPanelBoutons->SetVisible(boutons);
  if (!boutons) return;
  FPanelBoutons->DisposerMaintenant();
  FPanelBoutons->SetWidth(std::max(1, FPanelBoutons->LargeurNecessaire(false)));
  AjusterTailleMinimale();
}

void TFormePrincipaleAdminServeur::ChangeScale(int M, int D, bool AIsDpiChange) {
  TComposantAvecInterfaces::ChangeScale(M, D, AIsDpiChange);
  if (FMainToolBar) {
    FMainToolBar->SetMenu(nullptr);
    FMainToolBar->SetMenu(FMainMenu);
  }
  // The explanation was measured at the former scale.
  if (FGestion && FNVHtmlViewer->Visible() && M != D) FGestion->AfficherMessageInaccessibilite();
  if (M != D) AjusterTailleMinimale();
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

// ---- The console lock

RefPtr<IVerrouillageAdministrationAuthentificationIU> TFormePrincipaleAdminServeur::VerrouIU() const {
  return QueryRef<IVerrouillageAdministrationAuthentificationIU>(FVerrouillage.get());
}

bool TFormePrincipaleAdminServeur::EstVerrouille() const {
  RefPtr<IVerrouillageAdministrationAuthentificationIU> verrou = VerrouIU();
  return verrou && verrou->EstVerrouille();
}

void TFormePrincipaleAdminServeur::BtnVerrouClick(TObject*) {
  RefPtr<IVerrouillageAdministrationAuthentificationIU> verrou = VerrouIU();
  if (!verrou) return;
  if (verrou->EstVerrouille()) {
    // The window follows by itself too: a lock that only follows the active
    // entity sees no change once the entity has cleared its own flag.
    TEntiteAdministrable* entite = FGestion ? FGestion->EntiteActive() : nullptr;
    if (entite && entite->Deverrouiller())
      AppliquerVerrouillage();
    else
      ActualiserAspectVerrou();
  } else {
    // The padlock is the console's: every entity is locked, not only the
    // one shown, or another tile would stay open behind it.
    verrou->VerrouillerTout();
  }
}

void TFormePrincipaleAdminServeur::SurChangementVerrouillage(bool) {
  // An edit left open would write into a frame about to go: it is abandoned,
  // and the rest waits for the main loop, out of the edit's own handlers.
  if (TSingletonGestionSaisies::SortirSiEnSaisie(true) && FGestionTraitementDiffere) {
    TComponentRef<TFormePrincipaleAdminServeur> fenetre(this);
    FGestionTraitementDiffere->AjouterCallback(
        [fenetre] {
          if (auto* f = fenetre.Get()) f->AppliquerVerrouillage();
        },
        true);
    return;
  }
  AppliquerVerrouillage();
}

void TFormePrincipaleAdminServeur::AppliquerVerrouillage() {
  if (forms::TApplication* application = forms::Application(); application && application->Terminated()) return;
  // The console opened by a login on the tile shown (reachable: a server
  // that went is unlocked without one): the root entity locked with it that
  // has no login of its own to ask (the controller's client not connected)
  // opens with it. Chosen while the console is locked, it shows locked and
  // opens by its padlock.
  TEntiteAdministrable* active = FGestion ? FGestion->EntiteActive() : nullptr;
  if (active && active->EstAccessible() && !active->Verrouille()) {
    TEntiteAdministrable* racine = FGestionServeurs ? FGestionServeurs->GetEntiteRacine() : nullptr;
    RefPtr<IVerrouillageAdminAS> entites = QueryRef<IVerrouillageAdminAS>(FVerrouillage.get());
    if (racine && racine != active && entites && racine->Verrouille() && racine->DeverrouillageSansLogin())
      entites->VerrouillerEntite(racine, false);
  }
  // The padlock shows on a tile that can be locked, or that is locked and
  // opens with it (the entity answers both).
  if (active) FBtnVerrou->SetVisible(active->BoutonVerrouVisible());
  AfficherImageVerrouillage(!FBtnVerrou->Visible());
  auto* collection = FOngletsAS->Collection();
  if (EstVerrouille()) {
    // The frame goes: the tab shows its caption under the lock picture.
    if (FGestion->FrameOnglet()) FGestion->ChangerAffichage(collection ? collection->ObjetAffichageCourant() : nullptr);
  } else if (collection && !FGestion->FrameOnglet()) {
    // Its page again; a page shown stays as it is (another tile's lock
    // changed, which this one's page need not be rebuilt for).
    FGestion->ChangerAffichage(collection->ObjetAffichageCourant());
  }
  ActualiserAspectVerrou();
  ArrangerBoutonsTitre();
}

void TFormePrincipaleAdminServeur::AfficherImageVerrouillage(bool AForcerMasquage) {
  const bool afficher = EstVerrouille() && !AForcerMasquage;
  if (afficher == FImageVerrouillageAffichee) return;
  FImageVerrouillageAffichee = afficher;
  FImageVerrouillage->SetVisible(afficher);
  FBoutonDemarrer->SetVisible(afficher && !FIdentifiantFicheDemarrer.empty());
  FScrollBoxContainer->SetAlignWithMargins(!afficher);
  if (afficher) {
    FNVHtmlViewer->SetVisible(false);
    FSkinPanelArrondi->SetAlign(alClient);
    // Placed again once shown: the panel and the button have their sizes now.
    if (FBoutonDemarrer->Visible()) {
      FBoutonDemarrer->SetLeft(FSkinPanelArrondi->ClientWidth() - FBoutonDemarrer->Width() - 20);
      FBoutonDemarrer->SetTop(FSkinPanelArrondi->ClientHeight() - FBoutonDemarrer->Height() - 20);
    }
    FBoutonDemarrer->BringToFront();
  } else {
    FSkinPanelArrondi->SetAlign(alNone);
    FSkinPanelArrondi->SetBounds(0, 0, 200, 200);
  }
}

void TFormePrincipaleAdminServeur::BoutonDemarrerClick(TObject*) {
  if (FMonsieurFiche && !FIdentifiantFicheDemarrer.empty()) FMonsieurFiche->AfficherFiche(FIdentifiantFicheDemarrer);
}

// ---- The notification area

void TFormePrincipaleAdminServeur::TrayIconDblClick(TObject*) {
  FTrayIcon->SetVisible(false);
  TNVFenetrePrincipaleCommune::Restaurer();
  PrendreTailleMinimaleProduit();
  Show();
  BringToFront();
}

void TFormePrincipaleAdminServeur::Restaurer() {
  if (FTrayIcon && FTrayIcon->Visible())
    TrayIconDblClick(FTrayIcon);
  else
    TNVFenetrePrincipaleCommune::Restaurer();
}

void TFormePrincipaleAdminServeur::FirstFramePainted() {
  // Queued: it runs once the whole frame, the controls' included, is done;
  // the writes that waited for the first window then follow it.
  forms::TApplication* application = forms::Application();
  const char* signal = std::getenv("NV_SIGNAL_PREMIER_AFFICHAGE");
  if (signal && *signal && application)
    application->Queue([] {
      std::fputs("premier-affichage\n", stdout);
      std::fflush(stdout);
    });
  if (application)
    application->Queue([] { TerminerAttentePremierAffichage(); });
  else
    TerminerAttentePremierAffichage();
}

// ---- The internal-use menu

void TFormePrincipaleAdminServeur::CmdOptionsdebugClick(TObject*) {
  TNVFicheParametrageNorvane::AfficherOptions(
      {new TOptionsWrapperAdminServeur(), new TOptionsWrapperCommunProduits(), new TOptionsWrapperLibrairies()},
      LoadResString(STitreOptionsDynamiques), 1, false);
}

void TFormePrincipaleAdminServeur::CmdOptionsDebugServeurClick(TObject*) {
  auto* serveur = dynamic_cast<TGestionServeurAdministre*>(FGestion ? FGestion->EntiteActive() : nullptr);
  if (!serveur || !serveur->EstAccessible() || !serveur->Deverrouiller()) return;
  std::unique_ptr<TGestionOptionsDynamiques> options = serveur->CreerGestionOptionsDynamiques();
  if (options) options->ChargerOptionsServeur();
}

// The folder of the servers' option files is not known to the console yet.
void TFormePrincipaleAdminServeur::ExplorerOptionsdebugServeurClick(TObject*) {}

void TFormePrincipaleAdminServeur::CmdDeclenchementExceptionServeurUpdate() {
  FCmdDeclencherExceptionServeur->SetEnabled(FGestion && FGestion->EntiteActive());
}

// The servers' administration interface offers no exception trigger yet:
// the command stays without effect.
void TFormePrincipaleAdminServeur::CmdDeclenchementExceptionServeurExecute(TObject*) {}

// ---- Adding a remote server

bool TFormePrincipaleAdminServeur::SaisirServeurADistance(TypeServeurAdministreADistance& AServeur) {
  // The search by UDP starts from the console's settings and keeps what the
  // user changed there.
  TypeParametresRechercheUDP defauts = ParametresRechercheUDPParDefaut();
  TypeParametresRechercheUDP parametres = defauts;
  RefPtr<IParametresRechercheUDP> recherche;
  if (TSingletonDictionnaireExtensions::TryGet(recherche) && recherche) {
    defauts = recherche->GetParametresParDefaut();
    parametres = recherche->GetParametres();
  }
  std::vector<uint16_t> interdits;
  if (FListeServeursADistance) interdits = FListeServeursADistance->GetPortsInterdits();
  TypeProduitsNorvane produits;
  if (FInformationApplication) produits.Include(FInformationApplication->GetProduit());
  TypeGenresApplicationNorvane genres;
  genres.Include(GANV_ServiceWeb);
  String hote = AServeur.AdresseServeur;
  uint16_t port = AServeur.PortServeur;
  String description = AServeur.Description;
  TypeProduitNorvane produit{};
  // No search offered: the servers that answer it are data servers and
  // controllers at their own TCP port, never a web service at its
  // remote-administration port, so every row it listed was red and none could
  // be chosen.
  if (!ModifierConnexionServeur(FInformationApplication.get(), defauts, parametres, false, 4, produits, genres,
                                interdits, hote, port, description, produit))
    return false;
  if (recherche) {
    recherche->SetPortUDP(parametres.PortUDP);
    recherche->SetAdresseGroupeMulticast(parametres.AdresseGroupeMulticast);
  }
  AServeur.AdresseServeur = hote;
  AServeur.PortServeur = port;
  AServeur.Description = description;
  return true;
}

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
    r = r.Inflate(-1, -1);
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
