#include "dialogs/InitialisationDialogs.h"

#include "dialogs/certificates/FichesCertificats.h"
// dialogs/http: the pop-up lists of the HTTP configuration dialog
#include "dialogs/http/AfficheurListesConfigHttp.h"
#include "dialogs/security/FicheAutorisations.h"
// dialogs/application: the console's lock of the screens and its activity watch
#include "dialogs/application/InstallationVerrouillageAdmin.h"

void InitialiserDialogs() {
  InstallerDialoguesCertificats();
  InstallerEditeurSecurite();
  // dialogs/http: the pop-up lists of the HTTP configuration dialog
  InstallerAfficheurListesConfigHttp();
  // dialogs/application: the console's lock of the screens and its activity watch
  InstallerVerrouillageAdmin();
}

void FinaliserDialogs() {
  // dialogs/application: the console's lock of the screens and its activity watch
  RetirerVerrouillageAdmin();
  // dialogs/http: the pop-up lists of the HTTP configuration dialog
  RetirerAfficheurListesConfigHttp();
  RetirerEditeurSecurite();
  RetirerDialoguesCertificats();
}
