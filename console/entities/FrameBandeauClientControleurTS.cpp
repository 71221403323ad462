/*
 * Builds the banner shown for the controller's client and keeps its label, button and menu entries
 * in step with the connection state. CreerFrameBandeau checks the entity type, attaches the
 * entity, then adds the menu entries that run the entity's connection action and the banner's own
 * password action. A state change arrives in SurChangementEtat, which rewrites the status text,
 * asks the entity for a deferred refresh and then either moves to the plannings tab or releases
 * the console lock. FEntiteControleur is the shared link: it is not owned, and methods that can
 * run without it test it first.
 */
#include "console/entities/FrameBandeauClientControleurTS.h"

#include "administration/controller/GestionServeurAdministreClientControleurServeurSecondaire.h"
#include "administration/entities/CollectionAffichage.h"
#include "console/band/EcransAssistance.h"
#include "console/menus/GestionMenuConfiguration.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "dialogs/passwords/ContexteMotsDePasseBaseUTI.h"
#include "dialogs/passwords/EcranMotDePasse.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "userbase/management/ImplGestionBaseUtilisateurs.h"

using namespace forms;

TFrameBandeauClientControleurTS::TFrameBandeauClientControleurTS(TComponent* AOwner, TNVSkinData* ASkinData,
                                                                 TColor ACouleurFond)
    : TFrameBandeauEntite(AOwner, ASkinData, ACouleurFond) {
  LabelGestionDesPlannings = NouveauLibelle(this, PanelEtat, 18);
  LabelGestionDesPlannings->SetLeft(12);
  LabelGestionDesPlannings->SetTop(6);
  LabelGestionDesPlannings->SetCaption(LoadResString(FrameBandeauClientControleurTS_RS_GestionDesPlannings));
  LabelEtat = NouveauLibelle(this, PanelEtat, 14);
  LabelEtat->SetLeft(12);
  LabelEtat->SetTop(36);
  BtnAction = new TBoutonActionBandeau(this);
  BtnAction->SetParent(PanelEtat);
  // Created without an owner because the unique_ptr member alone deletes it; a component owner
  // would be a second one. The caption and both handlers are set here, so the action is complete
  // before the menu receives it.
  FActionModifierMotDePasse = std::make_unique<TAction>(nullptr);
  FActionModifierMotDePasse->SetCaption(LoadResString(Chaines_TS_RS_ModifierMotDePasse));
  FActionModifierMotDePasse->OnUpdate =
      TNotifyEvent(this, &TFrameBandeauClientControleurTS::ActionModifierMotDePasseUpdate);
  FActionModifierMotDePasse->OnExecute =
      TNotifyEvent(this, &TFrameBandeauClientControleurTS::ActionModifierMotDePasseExecute);
}

// The action on the button belongs to the entity, not to the banner, so the link is cut while the
// button still exists.
TFrameBandeauClientControleurTS::~TFrameBandeauClientControleurTS() { BtnAction->SetAction(nullptr); }

// The entity is stored before Attacher, so that an override called from there on already finds it.
// Updating the connection action at once gives the button its current state before the final
// layout pass.
void TFrameBandeauClientControleurTS::AttacherClientControleur(TGestionServeurAdministreClientControleur* AEntite) {
  FEntiteControleur = AEntite;
  Attacher(AEntite);
  if (AEntite) {
    BtnAction->SetAction(AEntite->ActionConnexion());
    if (AEntite->ActionConnexion()) AEntite->ActionConnexion()->Update();
  }
  ActualiserAffichage();
  PanelEtatPostResize();
}

void TFrameBandeauClientControleurTS::ActualiserAffichage() {
  if (FEntiteControleur) LabelEtat->SetCaption(FEntiteControleur->GetTexteEtat());
}

void TFrameBandeauClientControleurTS::SurChangementEtat() {
  if (!FEntiteControleur) return;
  ActualiserAffichage();
  FEntiteControleur->ForcerActualisationDifferee(true, 0, 0);
  // Three outcomes: editing brings up the list of plannings, connected leaves the tab and the lock
  // as they are, and any other state releases the lock if there is one.
  switch (FEntiteControleur->GetEtatConnexion()) {
    case kEtatConnexionEnEdition: {
      TCollectionAffichage* onglets = FEntiteControleur->Affichages();
      // While the console is locked, only the collection's current tab is changed, and only if
      // that tab exists. When it is unlocked, the display control is asked to show the tab,
      // provided the entity is the one on screen.
      if (FEntiteControleur->Verrouille()) {
        if (onglets)
          if (TOngletAS* onglet = onglets->GetItemFromID(kOngletListePlannings)) onglets->SetCourant(onglet);
      } else if (FEntiteControleur->EstAffichee()) {
        FEntiteControleur->ControleAffichage()->AfficherOnglet(kOngletListePlannings, false);
      }
      break;
    }
    case kEtatConnexionConnecte:
      break;
    default:
      if (const RefPtr<IVerrouillageAdministrationAuthentification>& verrou = FEntiteControleur->Verrouillage())
        verrou->SetVerrouille(false);
  }
  PanelEtatPostResize();
}

void TFrameBandeauClientControleurTS::ActionModifierMotDePasseUpdate(TObject*) {
  // Without an entity the state counts as 0. The entry is visible only in the connected and
  // editing states, and this is worked out again at each update of the action.
  const uint8_t etat = FEntiteControleur ? FEntiteControleur->GetEtatConnexion() : 0;
  FActionModifierMotDePasse->SetVisible(etat == kEtatConnexionConnecte || etat == kEtatConnexionEnEdition);
}

void TFrameBandeauClientControleurTS::ActionModifierMotDePasseExecute(TObject*) {
  // Deverrouiller must succeed before the user base is even looked up; a refusal ends the command
  // without opening the dialog.
  if (!FEntiteControleur || !FEntiteControleur->Deverrouiller()) return;
  const RefPtr<TGestionBaseUtilisateurs>& gestion = FEntiteControleur->GestionBaseUtilisateurs();
  if (!gestion || !gestion->GetBase()) return;
  // Over the access: the dialog may outlive the base (the server lost while it is open).
  RefPtr<TContexteMotsDePasseBaseUTI> contexte = New<TContexteMotsDePasseBaseUTI>(
      RefPtr<IGestionBaseUtilisateurs>(static_cast<IGestionNetBaseUtilisateurs*>(gestion.get())));
  TEcranMotDePasse::Executer(contexte.get(), FEntiteControleur->InformationConsole().get());
}

// The result of TryGet is not tested: the pointer starts null, and whatever it holds afterwards is
// handed to the about box.
void TFrameBandeauClientControleurTS::AfficherAPropos(TObject*) {
  RefPtr<IInformationApplication> information;
  TSingletonDictionnaireExtensions::TryGet(information);
  AfficherAProposDe(information.get());
}

TNVSkinFrame* TInstanciateurFrameBandeauClientControleurTS::CreerFrameBandeau(
    TComponent* AOwner, TMainMenu* AMainMenu, TEntiteAdministrable* AEntite, TNVSkinData* ASkinData,
    TColor ACouleurFond, const String& AImageEnteteAssistance, TGestionMenuConfiguration* AMenuConfiguration,
    std::vector<TypeInfosMenus>& AInfosMenus, RefPtr<IInterface>& AFournisseurAssistance) {
  auto* entite = dynamic_cast<TGestionServeurAdministreClientControleur*>(AEntite);
  // A null entity fails the cast too. Leaving here keeps AInfosMenus and AFournisseurAssistance
  // untouched.
  if (!entite) return nullptr;
  auto* bandeau = TNVSkinFrame::Creer<TFrameBandeauClientControleurTS>(AOwner, ASkinData, ACouleurFond);
  bandeau->AttacherClientControleur(entite);
  bandeau->SetMainMenu(AMainMenu);
  const String fichier = LoadResString(UtilitairesAffichageAdminServeur_RS_MenuFichier);
  AInfosMenus.push_back(ConstruireInfosMenus({fichier}, {false}, {0}, {entite->ActionConnexion()},
                                             {TypeOptionsFabricationMenus{}}));
  // The lists go in step: one flag and one number for each caption of the path, one options value
  // for each action. Here two captions take {false, true} and {0, 50}, while the single action
  // takes one options value.
  AInfosMenus.push_back(ConstruireInfosMenus({fichier, LoadResString(UtilitairesAffichageAdminServeur_RS_MenuUtilitaires)},
                                             {false, true}, {0, 50}, {bandeau->ActionModifierMotDePasse()},
                                             {TypeOptionsFabricationMenus{}}));
  if (AMenuConfiguration) {
    if (AMenuConfiguration->Action_APropos)
      AMenuConfiguration->Action_APropos->OnExecute =
          TNotifyEvent(bandeau, &TFrameBandeauClientControleurTS::AfficherAPropos);
    if (AMenuConfiguration->Action_AProposDeLaBase) {
      // Clearing OnUpdate along with hiding the entry matters: a handler left in place could make
      // it visible again at the next update.
      AMenuConfiguration->Action_AProposDeLaBase->SetVisible(false);
      AMenuConfiguration->Action_AProposDeLaBase->OnUpdate = nullptr;
      AMenuConfiguration->Action_AProposDeLaBase->OnExecute = nullptr;
    }
  }
  // The assistance screens' provider for this tile (none before they register).
  AFournisseurAssistance = CreerFournisseurAssistance(AEntite, AImageEnteteAssistance, tbaServeurAdministre);
  return bandeau;
}
