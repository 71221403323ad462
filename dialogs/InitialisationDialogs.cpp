#include "dialogs/InitialisationDialogs.h"

#include "dialogs/certificates/FichesCertificats.h"
#include "dialogs/security/FicheAutorisations.h"
// ---- mail: the workstation's mail settings editor
#include "dialogs/mail/FicheParametresInternet.h"
// ---- end of mail

void InitialiserDialogs() {
  InstallerDialoguesCertificats();
  InstallerEditeurSecurite();
  InstallerEditeurParametresEmails();  // mail: the workstation's mail settings editor
}

void FinaliserDialogs() {
  RetirerEditeurSecurite();
  RetirerDialoguesCertificats();
}
