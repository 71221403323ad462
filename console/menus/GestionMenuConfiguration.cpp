/*
 * Builds the actions of a configuration menu, sorts them into the sectors of a menu structure, and
 * rebuilds a real menu item from that structure. The full constructor makes the actions, captions
 * them, fills the structure, then prepares the images; the menu item arrives later through
 * SetMenuConfiguration. Update handlers derive visibility from the collaborators received at
 * construction, and Execute handlers hand the work over to them or to a dialog. The mail-profile
 * editor is reached through a pointer registered from outside.
 */
#include "console/menus/GestionMenuConfiguration.h"

#include "foundation/objects/JonctionsProcessus.h"

#include "application/information/I_DossierSpecial.h"
#include "application/information/I_InformationApplication.h"
#include "application/menus/UtilAffichageListeActions.h"
#include "application/objects/MessageSimple.h"
#include "application/processes/LancementProcessus.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "console/elevation/AdministrationWindows.h"
#include "controls/buttons/NVStdCtrls.h"
#include "dialogs/application/FicheChoixLangue.h"
#include "dialogs/http/SessionsClientsHttpAppGraphique.h"
#include "foundation/translation/ChangementDeLangue.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "platform/core/Exception.h"
#include "platform/forms/Forms.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/ImageList.h"
#include "userbase/rights/QuiUTI.h"
#include "userbase/sessions/GestionSessionsUtilisateurs.h"
#include "userbase/sessions/I_SessionUtilisateur.h"

namespace {

// Null until an editor is registered, and null again once it is withdrawn; the Execute handler
// tests it before the call.
TEditeurProfilsMessagerie GEditeurProfilsMessagerie = nullptr;
NV_JONCTION_PROCESSUS(GEditeurProfilsMessagerie, GEditeurProfilsMessagerie);

// The remote functions that serve the sending profiles, by preference.
constexpr uint32_t kFonctionProfilsMessagerie = 8;
constexpr uint32_t kFonctionProfilsMessagerieSecours = 4;

// The module is the action's owner, so the action goes away with it; the list only groups it with
// the others.
TAction* NouvelleActionMenuConfig(TGestionMenuConfiguration* AModule, TActionList* AListe, StringView ANom) {
  auto* action = new TAction(AModule);
  action->SetName(ANom);
  action->SetActionList(AListe);
  return action;
}

}  // namespace

// The buttons' shield (controls/buttons), for the menus and the console's own buttons.
void DessinerBouclier(forms::TBitmap& ABitmap) { DessinerBouclierElevation(ABitmap); }

void EnregistrerEditeurProfilsMessagerie(TEditeurProfilsMessagerie AEditeur) { GEditeurProfilsMessagerie = AEditeur; }

// Makes the actions with their literal captions but no menu structure, so AjouterAction and
// ActualiserMenu return at once on such an instance.
TGestionMenuConfiguration::TGestionMenuConfiguration(TComponent* AOwner) : TComponent(AOwner) { CreerComposants(); }

TGestionMenuConfiguration::TGestionMenuConfiguration(
    TComponent* AOwner, bool AAutoriserProfilsMessagerie, bool AAfficherAProposDeLaBase,
    IFichierVacances* AFichierVacances, IAccesseurLectureSessionCourante* ASessionCourante,
    IDossierSpecial* ADossierSpecial, IInformationApplication* AInformation, IDiagnostiqueurReseau* ADiagnostiqueur,
    ISessionsClientsHttp* ASessions, IAttente* AAttente, const TypeAffichagesConfigAdminWindows& AAffichages)
    : TComponent(AOwner),
      FAfficherAProposDeLaBase(AAfficherAProposDeLaBase),
      FAutoriserProfilsMessagerie(AAutoriserProfilsMessagerie),
      FFichierVacances(AFichierVacances),
      FSessionCourante(ASessionCourante),
      FDossierSpecial(ADossierSpecial),
      FInformation(AInformation),
      FSessions(ASessions),
      FAttente(AAttente),
      FAffichages(AAffichages),
      FDiagnostiqueur(ADiagnostiqueur) {
  // Has to come first: the lines below dereference the actions it makes, and replace its literal
  // captions with resource strings.
  CreerComposants();
  Action_GestionProfilMessagerie->SetCaption(LoadResString(SMenuConfigProfilsMessagerie));
  Action_ConfigClientsHttp->SetCaption(LoadResString(SMenuConfigClientsHttp));
  Action_TesterPerformancesConnexion->SetCaption(LoadResString(SMenuConfigDiagnostic));
  Action_MettreAJourFichierVacances->SetCaption(LoadResString(SMenuConfigVacances));
  Action_AdministrerParametresWindows->SetCaption(LoadResString(SMenuConfigAdminWindows));
  Action_AccederFichiersConfiguration->SetCaption(LoadResString(SMenuConfigFichiers));
  Action_ChoixLangues->SetCaption(LoadResString(SMenuConfigLangues));
  Action_APropos->SetCaption(LoadResString(SMenuConfigAPropos));
  Action_AProposDeLaBase->SetCaption(LoadResString(SMenuConfigAProposBase));

  FStructureMenu = std::make_unique<TStructureMenu>();
  // The sectors are declared before actions are placed in them, and AjouterAction ignores a sector
  // missing from this structure. The first three receive nothing here; they can be filled later
  // through AjouterAction.
  FStructureMenu->AjouterSecteurs(kSecteurMenuConfiguration,
                                  {kSecteurConfigurationNorvane1, kSecteurConfigurationNorvane2,
                                   kSecteurConfigurationTuto, kSecteurConfigurationConfig, kSecteurConfigurationAdmin,
                                   kSecteurAPropos});
  FStructureMenu->AjouterActionMenu(kSecteurConfigurationConfig, Action_GestionProfilMessagerie, auDebut);
  FStructureMenu->AjouterActionMenu(kSecteurConfigurationConfig, Action_ConfigClientsHttp, aLaFin);
  FStructureMenu->AjouterActionMenu(kSecteurConfigurationConfig, Action_TesterPerformancesConnexion, aLaFin);
  FStructureMenu->AjouterActionMenu(kSecteurConfigurationConfig, Action_MettreAJourFichierVacances, aLaFin);
  FStructureMenu->AjouterActionMenu(kSecteurConfigurationAdmin, Action_AdministrerParametresWindows, aLaSuite);
  FStructureMenu->AjouterActionMenu(kSecteurConfigurationAdmin, Action_AccederFichiersConfiguration, aLaSuite);
  FStructureMenu->AjouterActionMenu(kSecteurAPropos, Action_ChoixLangues, aLaFin);
  FStructureMenu->AjouterActionMenu(kSecteurAPropos, Action_APropos, aLaFin);
  FStructureMenu->AjouterActionMenu(kSecteurAPropos, Action_AProposDeLaBase, aLaFin);

  // The list must be in place before PreparerBouclier, which takes it back from the action list
  // and adds to it.
  ActionsMenuConfiguration->SetImages(new forms::TImageList(this));
  PreparerBouclier();
  Action_AdministrerParametresWindows->SetVisible(!FAffichages.Empty());
}

TGestionMenuConfiguration::~TGestionMenuConfiguration() = default;

void TGestionMenuConfiguration::CreerComposants() {
  ActionsMenuConfiguration = new TActionList(this);
  ActionsMenuConfiguration->SetName(u"ActionsMenuConfiguration");
  // Names, lists, captions and wires one action to this module. A null AUpdate leaves OnUpdate
  // unset, as for Action_ConfigClientsHttp, whose visibility is therefore not recomputed by a
  // handler of this class.
  auto creer = [this](StringView ANom, StringView ALegende, void (TGestionMenuConfiguration::*AUpdate)(TObject*),
                      void (TGestionMenuConfiguration::*AExecute)(TObject*)) {
    TAction* action = NouvelleActionMenuConfig(this, ActionsMenuConfiguration, ANom);
    action->SetCaption(ALegende);
    // Pointers to virtual members: a subclass's override answers.
    if (AUpdate) action->OnUpdate = TNotifyEvent(this, AUpdate);
    action->OnExecute = TNotifyEvent(this, AExecute);
    return action;
  };
  using T = TGestionMenuConfiguration;
  Action_GestionProfilMessagerie = creer(u"Action_GestionProfilMessagerie", u"Gérer les profils de messagerie",
                                         &T::Action_GestionProfilMessagerieUpdate,
                                         &T::Action_GestionProfilMessagerieExecute);
  Action_ConfigClientsHttp =
      creer(u"Action_ConfigClientsHttp", u"Configuration HTTP", nullptr, &T::Action_ConfigClientsHttpExecute);
  Action_TesterPerformancesConnexion =
      creer(u"Action_TesterPerformancesConnexion", u"Diagnostiquer la connexion",
            &T::Action_TesterPerformancesConnexionUpdate, &T::Action_TesterPerformancesConnexionExecute);
  Action_MettreAJourFichierVacances =
      creer(u"Action_MettreAJourFichierVacances", u"Fichier vacances", &T::Action_MettreAJourFichierVacancesUpdate,
            &T::Action_MettreAJourFichierVacancesExecute);
  Action_AdministrerParametresWindows =
      creer(u"Action_AdministrerParametresWindows", u"Administration Windows",
            &T::Action_AdministrerParametresWindowsUpdate, &T::Action_AdministrerParametresWindowsExecute);
  Action_AccederFichiersConfiguration =
      creer(u"Action_AccederFichiersConfiguration", u"Fichiers de configuration",
            &T::Action_AccederFichiersConfigurationUpdate, &T::Action_AccederFichiersConfigurationExecute);
  Action_APropos = creer(u"Action_APropos", u"A propos", &T::Action_AProposUpdate, &T::Action_AProposExecute);
  Action_AProposDeLaBase = creer(u"Action_AProposDeLaBase", u"A propos de la base", &T::Action_AProposDeLaBaseUpdate,
                                 &T::Action_AProposDeLaBaseExecute);
  Action_ChoixLangues =
      creer(u"Action_ChoixLangues", u"Langues", &T::Action_ChoixLanguesUpdate, &T::Action_ChoixLanguesExecute);
}

void TGestionMenuConfiguration::PreparerBouclier() {
  // An elevated console needs no shield: the administration runs in it.
  if (UtilisateurAdministrateurWindows()) return;
  auto* images = static_cast<forms::TImageList*>(ActionsMenuConfiguration->Images());
  forms::TBitmap bouclier;
  // The shield is only decoration: if drawing it raises, the entry is kept without it.
  try {
    DessinerBouclier(bouclier);
  } catch (const Exception&) {
    return;
  }
  // Read before the addition, which changes the count. On an empty list Count() is 0 and AddMasked
  // answers 0, so the action gets image 0; if the list already held pictures, or the answer is not
  // 0, the action keeps its image index.
  const bool premiere = images->Count() == 0;
  const int indice = images->AddMasked(bouclier, forms::clBlack);
  if (premiere && indice == 0) Action_AdministrerParametresWindows->SetImageIndex(0);
}

// Null is accepted and detaches the module: later refreshes do nothing, and the former menu item
// stays as it was last built.
void TGestionMenuConfiguration::SetMenuConfiguration(TMenuItem* AMenu) {
  FMenuConfiguration = AMenu;
  // Only a menu without sub-menu images receives the module's list, so images already set on it
  // are not replaced.
  if (FMenuConfiguration && !FMenuConfiguration->SubMenuImages())
    TUtilAffichageListeActions::AjouterListeImage(ActionsMenuConfiguration->Images(), FMenuConfiguration);
  ActualiserMenu();
}

// Places an action in an existing sector and rebuilds the menu at once. A null action or an
// unknown sector is turned away before anything changes, so a rejected action keeps its former
// action list.
void TGestionMenuConfiguration::AjouterAction(StringView ASecteur, TAction* AAction,
                                              TypePositionDansSecteur APosition) {
  if (!FStructureMenu || !AAction) return;
  if (FStructureMenu->IndiceSecteur(ASecteur) < 0) return;
  AAction->SetActionList(ActionsMenuConfiguration);
  FStructureMenu->AjouterActionMenu(ASecteur, AAction, APosition);
  ActualiserMenu();
}

// Reached from SetMenuConfiguration and AjouterAction, in either order: actions added while no
// menu is set wait in the structure, and the first call with a menu shows them together.
void TGestionMenuConfiguration::ActualiserMenu() {
  if (!FMenuConfiguration || !FStructureMenu) return;
  FStructureMenu->MettreAJourMenu(FMenuConfiguration, u"");
  // The rebuilt item's own action only refreshes its sub-items: no handler
  // answers it, which must not disable the whole menu at the idle pass.
  if (auto* action = dynamic_cast<TCustomAction*>(FMenuConfiguration->Action())) action->SetDisableIfNoHandler(false);
}

// Hidden unless every condition holds: profiles allowed at construction, a session accessor, a
// current session, a user of type TQuiUTI, and super administrator rights. A null at any step
// leaves visible false.
void TGestionMenuConfiguration::Action_GestionProfilMessagerieUpdate(TObject* ASender) {
  bool visible = false;
  if (FAutoriserProfilsMessagerie && FSessionCourante) {
    RefPtr<ISessionUtilisateur> session = FSessionCourante->GetSessionCourante();
    // Only a user of the user base counts: any other acting user is not one.
    auto* qui = session ? dynamic_cast<TQuiUTI*>(session->GetQui()) : nullptr;
    visible = qui && qui->EstSuperAdministrateur();
  }
  static_cast<TAction*>(ASender)->SetVisible(visible);
}

// When there is a diagnostic object, it alone sets the action's state; without one the action is
// both disabled and hidden, as its Execute would do nothing.
void TGestionMenuConfiguration::Action_TesterPerformancesConnexionUpdate(TObject* ASender) {
  auto* action = static_cast<TAction*>(ASender);
  if (FDiagnostiqueur) {
    FDiagnostiqueur->MettreAJourAction(action);
    return;
  }
  action->SetEnabled(false);
  action->SetVisible(false);
}

void TGestionMenuConfiguration::Action_MettreAJourFichierVacancesUpdate(TObject* ASender) {
  static_cast<TAction*>(ASender)->SetVisible(FFichierVacances && FFichierVacances->MiseAJourPossible());
}

void TGestionMenuConfiguration::Action_AProposDeLaBaseUpdate(TObject* ASender) {
  static_cast<TAction*>(ASender)->SetVisible(FAfficherAProposDeLaBase);
}

void TGestionMenuConfiguration::Action_ChoixLanguesUpdate(TObject* ASender) {
  // A language module that cannot be read offers no choice.
  bool plusieurs = false;
  try {
    // One language is no choice: a size of 1 gives false, 2 gives true, and an Exception leaves
    // the initial false.
    plusieurs = DefinitionsLangues().size() > 1;
  } catch (const Exception&) {
  }
  static_cast<TAction*>(ASender)->SetVisible(plusieurs);
}

// Looks for an interlocutor under function 8, then under function 4 only if the first search finds
// none. Any Exception raised on the way, including one from the editor itself, ends in the same
// message; the texts thrown here do not reach the user.
void TGestionMenuConfiguration::Action_GestionProfilMessagerieExecute(TObject*) {
  try {
    RefPtr<IInterlocuteur> interlocuteur =
        ChercherInterlocuteurPublie(kFonctionProfilsMessagerie, kFonctionProfilsMessagerie);
    if (!interlocuteur)
      interlocuteur = ChercherInterlocuteurPublie(kFonctionProfilsMessagerieSecours, kFonctionProfilsMessagerieSecours);
    if (!interlocuteur) throw Exception(u"Interlocuteur non trouvé.");
    if (!GEditeurProfilsMessagerie) throw Exception(LoadResString(SMenuConfigActionImpossible));
    // The editor receives bare pointers; the local reference keeps the interlocutor alive until it
    // returns.
    GEditeurProfilsMessagerie(FInformation.get(), FSessions.get(), FAttente.get(), interlocuteur.get());
  } catch (const Exception&) {
    AfficherMessage(LoadResString(SMenuConfigActionImpossible));
  }
}

void TGestionMenuConfiguration::Action_ConfigClientsHttpExecute(TObject*) {
  RefPtr<ISessionsClientsHttpAppGraphique> graphique;
  // The configuration dialog needs the graphical interface of the sessions object; when the object
  // is null or does not offer it, the command does nothing.
  if (!FSessions || !Supports(FSessions.get(), graphique)) return;
  forms::TControl* proprietaire = forms::Application() ? forms::Application()->MainForm() : nullptr;
  graphique->AfficherConfiguration(proprietaire, FAttente.get(), false);
}

void TGestionMenuConfiguration::Action_TesterPerformancesConnexionExecute(TObject*) {
  if (FDiagnostiqueur) FDiagnostiqueur->Executer();
}

void TGestionMenuConfiguration::Action_MettreAJourFichierVacancesExecute(TObject*) {
  if (FFichierVacances) FFichierVacances->MettreAJourFichierVacances();
}

// The request carries the same set of displays that decided the entry's initial visibility. The
// module's owner is passed on, not the module itself.
void TGestionMenuConfiguration::Action_AdministrerParametresWindowsExecute(TObject*) {
  TypeParamConfigAdminWindows requete;
  requete.Affichages = FAffichages;
  requete.Titre = LoadResString(SMenuConfigTitreAdminWindows);
  LancerAdministrationWindows(Owner(), requete, FSessions.get(), FAttente.get());
}

void TGestionMenuConfiguration::Action_AccederFichiersConfigurationExecute(TObject*) {
  if (!FDossierSpecial) return;
  AfficherDansExplorateur(FDossierSpecial->Dossier(rdsDonneesCommunes, NDS_Application, {}, u""));
}

void TGestionMenuConfiguration::Action_ChoixLanguesExecute(TObject*) { TFicheChoixLangue::Executer(); }
