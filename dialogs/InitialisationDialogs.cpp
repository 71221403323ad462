#include "dialogs/InitialisationDialogs.h"

#include "dialogs/certificates/FichesCertificats.h"
#include "dialogs/security/FicheAutorisations.h"

void InitialiserDialogs() {
  InstallerDialoguesCertificats();
  InstallerEditeurSecurite();
}

void FinaliserDialogs() {
  RetirerEditeurSecurite();
  RetirerDialoguesCertificats();
}
