#include "console/InitialisationConsole.h"
#include "console/userbase/ChoixAttributsUtilisateursBU.h"
#include "userscreens/users/ChoixAttributsUtilisateurs.h"

// ---- elevation, httpserver, services: the Windows administration
#include "console/elevation/AdministrationWindows.h"
#include "console/services/FichesConfigAdminWindows.h"
#include "console/services/ServicesAdminWindows.h"
#include "console/main/FormePrincipaleAdminServeur.h"
#include "console/main/EcransAdministrationConsole.h"
#include "application/objects/MessageSimple.h"
#include "platform/forms/Forms.h"
#include <memory>
#include "dialogs/application/ApplicationConfigAdminWindows.h"
#include "platform/core/Exception.h"

namespace {

// The request carried out in this process: by an administrator, or by a user
// who declined the elevation (who then changes nothing). With pages, in the
// skinned window, shown modally; without, only its actions and their message.
void ExecuterAdministrationWindowsIci(TComponent* AParent, const TypeParamConfigAdminWindows& ARequete,
                                      ISessionsClientsHttp* ASessions, IAttente* AAttente) {
  if (ARequete.Affichages.Empty() || !forms::Application()) {
    ExecuterRequeteAdminWindowsSansFenetre(ARequete, UtilisateurAdministrateurWindows(), ASessions, AAttente);
    return;
  }
  std::unique_ptr<TFicheConfigAdminWindowsSkinnee> fiche;
  try {
    fiche = std::make_unique<TFicheConfigAdminWindowsSkinnee>(AParent);
  } catch (const Exception& e) {
    AfficherInformation(e.Message());
    return;
  }
  if (fiche->Initialiser(ARequete, ASessions, AAttente)) fiche->ShowModal();
  else forms::Application()->ProcessMessages();  // the queued message shows
}

// The elevated copy's mode: the plain window, which ends the program when it
// closes; a request without pages is carried out without it.
bool AfficherConfigAdminWindowsIci(const TypeParamConfigAdminWindows& ARequete, ISessionsClientsHttp* ASessions,
                                   IAttente* AAttente) {
  if (ARequete.Affichages.Empty()) {
    ExecuterRequeteAdminWindowsSansFenetre(ARequete, UtilisateurAdministrateurWindows(), ASessions, AAttente);
    return false;
  }
  auto* fiche = new TFicheConfigAdminWindows(forms::Application());
  if (!fiche->Initialiser(ARequete, ASessions, AAttente)) {
    delete fiche;
    return false;
  }
  fiche->Show();
  return true;
}

}  // namespace
// ---- end of the Windows administration

// ---- journal: what the update settings frame asks of the console
#include "console/journal/ActionsConfigMajConsole.h"
#include "console/journal/JournalEnvoiCourriers.h"
#include "dialogs/mail/FicheParametresInternet.h"
// ---- end of journal

// ---- entities: connection parameters, update settings and journal tabs
#include "console/entities/InstanciateurFrameTSUtilisateurs.h"
#include "console/entities/OngletsConnexionMajJournal.h"
// ---- end of entities (connection, update, journal)

// ---- menus: the Configuration menu's sending profiles
#include "console/menus/EditeurProfilsMessagerieConsole.h"
// ---- end of menus
// ---- application: the data folder's rights fixed by the elevated request
#include "dialogs/application/ApplicationCommuneGraphique.h"
#include "dialogs/http/FicheConfigClientsHttp.h"  // the system's HTTP settings

namespace {

// At start-up, before any window: the elevated copy is waited for blocking.
void LancerAttributionDroitsDossier(const TypeParamConfigAdminWindows& ARequete) {
  LancerAdministrationWindows(nullptr, ARequete, nullptr);
}

}  // namespace
// ---- end of the data folder's rights
#include "console/entities/EnregistrementEntites.h"  // entities' frames

// ---- entities: the managed entities' screens
#include "console/entities/EcransServiceWebTS.h"
// ---- end of entities

// ---- entities: the wait form of a signalled server's remote calls
#include "administration/entities/PatienceInterlocuteurAS.h"
#include "controls/waiting/NVToastForm.h"

namespace {

RefPtr<TPatienceInterlocuteurAS> CreerPatienceServeurAdministre(TGestionServeurAdministreSignale* AEntite) {
  return New<TPatienceInterlocuteurAS>(AEntite);
}

}  // namespace
// ---- end of the calls' wait form

void InitialiserConsole() {
  EnregistrerExecuteurAdministrationWindows(&ExecuterAdministrationWindowsIci);  // Windows administration
  EnregistrerAfficheurConfigAdminWindows(&AfficherConfigAdminWindowsIci);      // Windows administration
  InstallerActionsConfigMajConsole();                                          // journal
  EnregistrerAfficheurJournalEnvoiCourriers(&AfficherJournalEnvoiCourriers);   // journal
  InstallerEditeurProfilsMessagerieConsole();                                  // menus
  EnregistrerLanceurAdministrationWindows(&LancerAttributionDroitsDossier);   // data folder's rights
  EnregistrerLanceurAdministrationWindowsHttp(&LancerAdministrationWindows,   // the system's HTTP settings
                                              &UtilisateurAdministrateurWindows);
  EnregistrerFormePrincipaleAdminServeur();                                    // main window
  InstallerEcransAdministrationConsole();                                      // the entities' screens
  EnregistrerFramesEntites();                                                  // entities' frames
  EnregistrerOngletsConnexionMajJournal();  // entities: connection, update, journal
  EnregistrerOngletUtilisateurs();  // entities: the controller client's users tab
  EnregistrerChoixAttributsUtilisateursBU();  // users list: places and families pop-ups
  EnregistrerEcransServiceWebTS();                                             // entities
  EnregistrerFabriquePatienceServeurAdministre(&CreerPatienceServeurAdministre);  // entities: the calls' wait form
  InstanciateurToast = RefPtr<IInstanciateurToast>(New<TInstanciateurToast>());  // the skinned forms' toasts
}

void FinaliserConsole() {
  EnregistrerExecuteurAdministrationWindows(nullptr);  // Windows administration
  EnregistrerAfficheurConfigAdminWindows(nullptr);     // Windows administration
  RetirerActionsConfigMajConsole();                    // journal
  EnregistrerAfficheurJournalEnvoiCourriers(nullptr);  // journal
  RetirerEditeurProfilsMessagerieConsole();            // menus
  EnregistrerLanceurAdministrationWindows(nullptr);    // data folder's rights
  EnregistrerLanceurAdministrationWindowsHttp(nullptr);  // the system's HTTP settings
  RetirerFormePrincipaleAdminServeur();                // main window
  RetirerEcransAdministrationConsole();                // the entities' screens
  RetirerFramesEntites();                              // entities' frames
  RetirerOngletsConnexionMajJournal();  // entities: connection, update, journal
  RetirerOngletUtilisateurs();
  EnregistrerChoixAttributsUtilisateurs({});  // users list: places and families pop-ups
  RetirerEcransServiceWebTS();                         // entities
  EnregistrerFabriquePatienceServeurAdministre(nullptr);  // entities: the calls' wait form
  InstanciateurToast = nullptr;                            // the skinned forms' toasts
}
