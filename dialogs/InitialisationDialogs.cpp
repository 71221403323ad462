#include "dialogs/InitialisationDialogs.h"

#include "dialogs/certificates/FichesCertificats.h"
// dialogs/http: the pop-up lists of the HTTP configuration dialog
#include "dialogs/http/AfficheurListesConfigHttp.h"
// dialogs/passwords: the controller client's login dialog
#include "dialogs/passwords/EcransClientControleur.h"
#include "dialogs/security/FicheAutorisations.h"

void InitialiserDialogs() {
  InstallerDialoguesCertificats();
  InstallerEditeurSecurite();
  // dialogs/http: the pop-up lists of the HTTP configuration dialog
  InstallerAfficheurListesConfigHttp();
  // dialogs/passwords: the controller client's login dialog
  InstallerEcransClientControleur();
}

void FinaliserDialogs() {
  // dialogs/passwords: the controller client's login dialog
  RetirerEcransClientControleur();
  // dialogs/http: the pop-up lists of the HTTP configuration dialog
  RetirerAfficheurListesConfigHttp();
  RetirerEditeurSecurite();
  RetirerDialoguesCertificats();
}
