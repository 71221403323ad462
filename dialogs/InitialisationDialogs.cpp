#include "dialogs/InitialisationDialogs.h"

#include "dialogs/certificates/FichesCertificats.h"
// dialogs/http: the pop-up lists of the HTTP configuration dialog
#include "dialogs/http/AfficheurListesConfigHttp.h"
#include "dialogs/security/FicheAutorisations.h"

void InitialiserDialogs() {
  InstallerDialoguesCertificats();
  InstallerEditeurSecurite();
  // dialogs/http: the pop-up lists of the HTTP configuration dialog
  InstallerAfficheurListesConfigHttp();
}

void FinaliserDialogs() {
  // dialogs/http: the pop-up lists of the HTTP configuration dialog
  RetirerAfficheurListesConfigHttp();
  RetirerEditeurSecurite();
  RetirerDialoguesCertificats();
}
