// The console's single main window. From left to right: the server bar (one
// tile per managed entity, hidden while there is only one entity to show),
// then the active entity's area: the title strip (the main menu as a menu
// bar, the title buttons: lock, assistance), the entity's banner, and the
// piloting area with the tab strip and the content panel (the chosen tab's
// frame, its caption, or why the server cannot be reached).
//
// The window follows the set of administered servers as a subscriber; the
// switch of the active entity, the content panel and the deferred work are
// its TGestionEntiteActive's, to which the window lends its controls and for
// which it does its own part (IFenetreEntiteActive). It is made through the
// maker registered by InitialiserConsole (`EnregistrerFormePrincipaleAdminServeur`).
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "administration/discovery/GestionServeursAdministres.h"
#include "application/services/ServiceNorvaneActualisation.h"
#include "console/main/ControleServeurAdministrable.h"
#include "console/main/FusionMenusAdminServeur.h"
#include "console/main/GestionEntiteActive.h"
#include "console/main/InstanciateurFrameAdminServeur.h"
#include "console/main/MoteurAffichageAS.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/input/ImplMonsieurFiche.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "dialogs/application/NVFenetrePrincipaleCommune.h"
#include "dialogs/application/PersonnalisationAdminServeur.h"
#include "dialogs/application/VerrouillageAdmin.h"
#include "platform/forms/Forms.h"
#include "platform/forms/controls/Image.h"
#include "platform/forms/controls/Menus.h"
#include "platform/forms/controls/Panel.h"
#include "platform/forms/controls/ToolBar.h"
#include "platform/forms/controls/TrayIcon.h"
#include "platform/forms/graphics/ImageList.h"

class TNVPanelTitre;
class TNVFlatBoutonImage;
class TBoutonSansImageEcranPrincipaux;

NV_RESOURCESTRING(FichePrincipaleAdminServeur_RS_ProblemeInstallation,
                  u"Un problème est survenu lors de l'installation.\r\n Veuillez arrêter tous les services windows %s "
                  u"avant de relancer l'installation.");
NV_RESOURCESTRING(FichePrincipaleAdminServeur_RS_Ouvrir, u"Ouvrir ...");
NV_RESOURCESTRING(FichePrincipaleAdminServeur_RS_Quitter, u"Quitter");
NV_RESOURCESTRING(FichePrincipaleAdminServeur_RS_ExceptionTest, u"Exception de test du rapport d'erreur (MenuNorvane)");
NV_RESOURCESTRING(FichePrincipaleAdminServeur_RS_AjouterServeur, u"Ajouter un serveur ...");
NV_RESOURCESTRING(FichePrincipaleAdminServeur_RS_OptionsDebug, u"Options debug AdminServeur");
NV_RESOURCESTRING(FichePrincipaleAdminServeur_RS_OptionsDebugServeur, u"Options debug Serveur");
NV_RESOURCESTRING(FichePrincipaleAdminServeur_RS_ExplorerOptionsDebugServeur, u"Explorer Options debug Serveur");
NV_RESOURCESTRING(FichePrincipaleAdminServeur_RS_DeclencherException, u"Déclencher une exception");
NV_RESOURCESTRING(FichePrincipaleAdminServeur_RS_DeclencherExceptionServeur, u"Déclencher une exception sur le service");

class TPublicationEcransConsole;
class TFormePrincipaleAdminServeur
    : public forms::TComposantAvecInterfaces<TNVFenetrePrincipaleCommune, IAbonneGestionServeursAdministres>,
      public IFenetreEntiteActive {
  NV_OBJET(TFormePrincipaleAdminServeur, TNVFenetrePrincipaleCommune);

 public:
  // The services the next window takes at its creation (empty ones clear them).
  static void DefinirDependances(const TypeDependancesFormePrincipaleAdminServeur& ADependances);

  // Creation (the window's FormCreate): builds the controls, subscribes to
  // the set of servers, the periodic refresh and the idle trigger.
  explicit TFormePrincipaleAdminServeur(forms::TComponent* AOwner);
  // FormDestroy: every subscription withdrawn, the active entity let go.
  ~TFormePrincipaleAdminServeur() override;

  // The look and the banner makers, given once after the creation.
  void InitialiserPersonnalisation(bool ADistance, const TypePersonnalisationAffichage& AAffichage,
                                   const TypePersonnalisationInstanciationServeursAdministres& AServeurs,
                                   const TypePersonnalisationInstanciateurServeurs& ARacine);

  // The bar is shown unless there is no root entity and at most one server
  // (leaving `AExclus` out); without a minimum width the window's client
  // width follows so that the active entity's area keeps its size.
  void MettreAJourVisibiliteBarre(int32_t AExclus);
  // The periodic refresh (every 10 seconds).
  void ActualisationPeriodique();

  // ---- The console lock
  // Locked: the active entity, if any, is asked to unlock (its login);
  // unlocked: the console locks.
  void BtnVerrouClick(forms::TObject* ASender);
  // Each lock change: an in-place edit in progress is abandoned and the rest
  // runs from the main loop; otherwise at once.
  void SurChangementVerrouillage(bool AVerrou);
  // The lock picture follows the lock, the tab frame goes while locked and
  // the current tab comes back once unlocked.
  void AppliquerVerrouillage();
  // The lock picture shows while the console is locked, unless forced hidden.
  void AfficherImageVerrouillage(bool AForcerMasquage);
  bool EstVerrouille() const;
  // Restores the window from the notification area (also "Ouvrir ...").
  void TrayIconDblClick(forms::TObject* ASender);
  // The options editor over the console's own, the products' and the
  // libraries' options.
  void CmdOptionsdebugClick(forms::TObject* ASender);
  // The active managed server's options, once it is reachable and unlocked.
  void CmdOptionsDebugServeurClick(forms::TObject* ASender);
  // The start button: the information sheet of its identifier.
  void BoutonDemarrerClick(forms::TObject* ASender);

  // ---- IAbonneGestionServeursAdministres
  void SurAjoutServeur(TGestionServeurAdministreSignale* AEntite) override;
  void SurSuppressionServeur(TGestionServeurAdministreSignale* AEntite) override;
  void SurChangementServeurActif(TEntiteAdministrable* AAncienneGestion, TEntiteAdministrable* ANouvelleGestion,
                                 bool ADeverrouiller) override;

  // ---- IFenetreEntiteActive
  void RetirerBandeau() override;
  void InstallerBandeau(TEntiteAdministrable* AEntite, TGestionMenuConfigurationAdminServeur* AGestionMenu) override;
  void SetIndicationBandeau(const String& AIndication) override;
  void AfficherBoutonVerrou(bool AVisible) override;
  void ActualiserAspectVerrou() override;
  void ArrangerBoutonsTitre() override;
  void SetTitre(const String& ATitre) override;
  void SetErreurInstallationVisible(bool AVisible) override;
  void ActualiserTuile(const String& AIdentifiant) override;
  bool SaisirServeurADistance(TypeServeurAdministreADistance& AServeur) override;

  // ---- The controls (named as the window designs them)
  TNVSkinPanel* PanelListeServeurs() const { return FPanelListeServeurs; }
  TNVSkinPanel* PanelServeurActif() const { return FPanelServeurActif; }
  TNVSkinPanel* PanelBandeauServeur() const { return FPanelBandeauServeur; }
  forms::TImage* ImageBandeau() const { return FImageBandeau; }
  forms::TToolBar* MainToolBar() const { return FMainToolBar; }
  TNVPanelTitre* PanelBoutons() const { return FPanelBoutons; }
  TNVFlatBoutonImage* BtnVerrou() const { return FBtnVerrou; }
  TNVSkinPanel* PanelPilotageServeur() const { return FPanelPilotageServeur; }
  TNVSkinPanel* PanelBarreNavigation() const { return FPanelBarreNavigation; }
  forms::TScrollBox* ScrollBoxContainer() const { return FScrollBoxContainer; }
  TNVSkinPanel* SkinPanelArrondi() const { return FSkinPanelArrondi; }
  TNVLabel* LabelErreur() const { return FLabelErreur; }
  TNVCustomHTMLViewer* NVHtmlViewer() const { return FNVHtmlViewer; }
  forms::TMainMenu* MainMenu() const { return FMainMenu; }
  forms::TMenuItem* CmdConfiguration() const { return FCmdConfiguration; }
  forms::TMenuItem* Ajouterunserveur() const { return FAjouterunserveur; }
  forms::TMenuItem* CmdQuitter() const { return FCmdQuitter; }
  forms::TMenuItem* MenuNorvane1() const { return FMenuNorvane1; }
  forms::TMenuItem* CmdDeclencherException() const { return FCmdDeclencherException; }
  forms::TMenuItem* CmdOptionsdebug() const { return FCmdOptionsdebug; }
  forms::TMenuItem* CmdOptionsDebugServeur() const { return FCmdOptionsDebugServeur; }
  forms::TMenuItem* ExplorerOptionsdebugServeur() const { return FExplorerOptionsdebugServeur; }
  forms::TMenuItem* CmdDeclencherExceptionServeur() const { return FCmdDeclencherExceptionServeur; }
  forms::TImage* ImageVerrouillage() const { return FImageVerrouillage; }
  TNVFlatBoutonImage* BoutonDemarrer() const { return FBoutonDemarrer; }
  forms::TImage* ImageProduit() const { return FImageProduit; }
  forms::TImage* ImageDrapeau() const { return FImageDrapeau; }
  forms::TTrayIcon* TrayIcon() const { return FTrayIcon; }
  forms::TPopupMenu* PopupMenuTrayIcon() const { return FPopupMenuTrayIcon; }
  forms::TMenuItem* CmdOuvrir() const { return FCmdOuvrir; }
  forms::TPanel* PanelBordure() const { return FPanelBordure; }
  int32_t IndexImageElevation() const { return FIndexImageElevation; }
  affichage::TNVControleCollectionAffichageAS* OngletsAS() const { return FOngletsAS; }
  TBarreServeursAdministrables* Barre() const { return FBarre; }
  TGestionEntiteActive* GestionEntiteActive() const { return FGestion; }
  TFusionMenusAdminServeur* FusionMenus() const { return FFusion; }
  TBoutonSansImageEcranPrincipaux* BoutonAssistance() const { return FBoutonAssistance; }
  TNVSkinFrame* Bandeau() const { return FBandeau.Get(); }
  const TypeAffichagesConfigAdminWindows& PagesAdminWindows() const { return FPagesAdminWindows; }
  // The caption without active entity: the application's title and version.
  String TitreApplication() const;

 protected:
  // FormShow: the bar initialised once, its visibility, the content panel sized.
  void AvantAffichage() override;
  // The idle refresh (at most every 500 ms).
  void Actualiser() override;
  // FormCloseQuery: an in-place edit in progress is validated and the window
  // stays open this time.
  bool CloseQuery() override;
  // The menu bar's buttons measured again at the new density.
  void ChangeScale(int M, int D, bool AIsDpiChange) override;
  // From the notification area when the icon shows there.
  void Restaurer() override;
  // Under NV_SIGNAL_PREMIER_AFFICHAGE, "premier-affichage" goes to the
  // standard output once the window's first frame is painted (the start-up
  // measure of bench/).
  void FirstFramePainted() override;
  // The window manager's frame known: the minimum and the place taken again with it.
  void WindowFrameChanged() override;

 private:
  // While a tab frame is shown the content panel keeps at least the frame's
  // designed size; otherwise it takes the scroll box's client size, the
  // explanation staying centred.
  void ScrollBoxContainerResize(forms::TObject* ASender);
  // The window's minimum keeps every command in view: the menu bar beside
  // the title buttons (padlock, "Assistance"), the banner's buttons beside
  // its status lines, the tabs one under the other; never below the minimum
  // the product asks for, but never beyond the work area of the window's
  // screen either (the screen less the desktop's panels): a minimum taller
  // than a 1366 x 768 screen under a panel put the menu bar or the bottom
  // of the window out of reach. What then does not fit scrolls: the tab's
  // content in its scroll box, the tiles with the bar's arrows.
  void AjusterTailleMinimale();
  // The work area of the screen the window is on.
  forms::TRect ZoneDeTravail() const;
  // The window at the product's minimum size, kept inside the work area.
  void PrendreTailleMinimaleProduit();
  // Once shown, the window within the work area, frame included.
  void GarderDansLaZoneDeTravail();
  void CreerControles();
  void CreerMenu();
  void CmdQuitterClick(forms::TObject* ASender);
  void CmdDeclencherExceptionClick(forms::TObject* ASender);
  void ActionAjoutServeurExecute(forms::TObject* ASender);
  void ActionAjoutServeurUpdate();
  void PanelPilotageServeurPaint(forms::TObject* ASender);
  void CmdDeclenchementExceptionServeurUpdate();
  void CmdDeclenchementExceptionServeurExecute(forms::TObject* ASender);
  void ExplorerOptionsdebugServeurClick(forms::TObject* ASender);
  void CreerImagesEtBoutons();
  void ChargerDrapeau();
  void PreparerBouclier();
  RefPtr<IVerrouillageAdministrationAuthentificationIU> VerrouIU() const;

  // The nine services.
  RefPtr<ISessionsClientsHttp> FSessionsClientsHttp;
  RefPtr<IAttente> FAttente;
  RefPtr<IGestionTraitementDiffere> FGestionTraitementDiffere;
  RefPtr<IListeServeursAdministresADistance> FListeServeursADistance;
  RefPtr<IVerrouillageAdministrationAuthentification> FVerrouillage;
  RefPtr<IGestionServeursAdministres> FGestionServeurs;
  RefPtr<IGestionSkin> FGestionSkin;
  RefPtr<IInformationApplication> FInformationApplication;
  RefPtr<IMonsieurFiche> FMonsieurFiche;

  RefPtr<TServiceNorvaneActualisation> FActualisation;
  RefPtr<IActualisable> FActualisable;
  // The console's screens, published while the window exists.
  std::unique_ptr<TPublicationEcransConsole> FPublicationEcrans;
  TEntiteAdministrable* FRacineAbonnee = nullptr;  // whose demand actions the window follows
  TJeuxCouleurs FJeuxCouleurs{};
  forms::TColor FCouleurFond = forms::clWhite;
  TInstanciateursBandeaux FInstanciateurs;
  forms::TComponentRef<TNVSkinFrame> FBandeau;
  String FLogoAssistance;
  bool FOcculterModificationLibelles = false;
  TypeAffichagesConfigAdminWindows FPagesAdminWindows;
  int32_t FLargeurMin = 0;
  int32_t FHauteurMin = 0;
  bool FBarreInitialisee = false;
  String FIdentifiantFicheDemarrer;
  bool FImageVerrouillageAffichee = false;
  int32_t FIndexImageElevation = -1;
  TEvenementNotificationChangementVerrouillageIU FAbonnementVerrou;

  TNVSkinPanel* FPanelListeServeurs = nullptr;
  TNVSkinPanel* FPanelServeurActif = nullptr;
  forms::TPanel* FPanelBordure = nullptr;
  forms::TToolBar* FMainToolBar = nullptr;
  TNVPanelTitre* FPanelBoutons = nullptr;
  TNVFlatBoutonImage* FBtnVerrou = nullptr;
  TBoutonSansImageEcranPrincipaux* FBoutonAssistance = nullptr;
  TNVSkinPanel* FPanelBandeauServeur = nullptr;
  forms::TImage* FImageBandeau = nullptr;
  TNVSkinPanel* FPanelPilotageServeur = nullptr;
  TNVSkinPanel* FPanelBarreNavigation = nullptr;
  forms::TScrollBox* FScrollBoxContainer = nullptr;
  TNVSkinPanel* FSkinPanelArrondi = nullptr;
  TNVLabel* FLabelErreur = nullptr;
  TNVCustomHTMLViewer* FNVHtmlViewer = nullptr;
  affichage::TNVControleCollectionAffichageAS* FOngletsAS = nullptr;
  TBarreServeursAdministrables* FBarre = nullptr;
  forms::TMainMenu* FMainMenu = nullptr;
  forms::TMenuItem* FMenuFichier = nullptr;
  forms::TMenuItem* FN3 = nullptr;
  forms::TMenuItem* FAjouterunserveur = nullptr;
  forms::TMenuItem* FCmdQuitter = nullptr;
  forms::TMenuItem* FCmdConfiguration = nullptr;
  forms::TMenuItem* FMenuNorvane1 = nullptr;
  forms::TMenuItem* FCmdDeclencherException = nullptr;
  forms::TMenuItem* FCmdOptionsdebug = nullptr;
  forms::TMenuItem* FCmdOptionsDebugServeur = nullptr;
  forms::TMenuItem* FExplorerOptionsdebugServeur = nullptr;
  forms::TMenuItem* FCmdDeclencherExceptionServeur = nullptr;
  forms::TImage* FImageVerrouillage = nullptr;
  TNVFlatBoutonImage* FBoutonDemarrer = nullptr;
  forms::TImage* FImageProduit = nullptr;
  forms::TImage* FImageDrapeau = nullptr;
  forms::TTrayIcon* FTrayIcon = nullptr;
  forms::TPopupMenu* FPopupMenuTrayIcon = nullptr;
  forms::TMenuItem* FCmdOuvrir = nullptr;
  forms::TImageList* FImagesMenu = nullptr;
  TFusionMenusAdminServeur* FFusion = nullptr;
  TGestionEntiteActive* FGestion = nullptr;
};

// The console's maker of its main window, registered by InitialiserConsole
// unless another maker is registered already; withdrawn only when it is ours.
void EnregistrerFormePrincipaleAdminServeur();
void RetirerFormePrincipaleAdminServeur();
