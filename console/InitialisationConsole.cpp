#include "console/InitialisationConsole.h"

// ---- elevation, httpserver, services: the Windows administration
#include "console/elevation/AdministrationWindows.h"
#include "console/services/ServicesAdminWindows.h"
#include "dialogs/application/ApplicationConfigAdminWindows.h"
#include "foundation/system/InfosSysteme.h"
#include "platform/core/Exception.h"

namespace {

// The request carried out in this process: by an administrator, or by a user
// who declined the elevation (who then changes nothing).
void ExecuterAdministrationWindowsIci(TComponent*, const TypeParamConfigAdminWindows& ARequete,
                                      ISessionsClientsHttp* ASessions, IAttente* AAttente) {
  bool administrateur = false;
  try {
    administrateur = EstMembreAdministrateurs();
  } catch (const Exception&) {
  }
  ExecuterRequeteAdminWindowsSansFenetre(ARequete, administrateur, ASessions, AAttente);
}

// The elevated copy's mode: no window is made yet, the request is carried
// out and its message shown.
bool AfficherConfigAdminWindowsIci(const TypeParamConfigAdminWindows& ARequete, ISessionsClientsHttp* ASessions,
                                   IAttente* AAttente) {
  ExecuterAdministrationWindowsIci(nullptr, ARequete, ASessions, AAttente);
  return false;
}

}  // namespace
// ---- end of the Windows administration

void InitialiserConsole() {
  EnregistrerExecuteurAdministrationWindows(&ExecuterAdministrationWindowsIci);  // Windows administration
  EnregistrerAfficheurConfigAdminWindows(&AfficherConfigAdminWindowsIci);      // Windows administration
}

void FinaliserConsole() {
  EnregistrerExecuteurAdministrationWindows(nullptr);  // Windows administration
  EnregistrerAfficheurConfigAdminWindows(nullptr);     // Windows administration
}
