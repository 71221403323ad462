#include "dialogs/InitialisationDialogs.h"

#include "dialogs/certificates/FichesCertificats.h"
// dialogs/http: the pop-up lists of the HTTP configuration dialog
#include "dialogs/http/AfficheurListesConfigHttp.h"
// dialogs/passwords: the controller client's login dialog
#include "dialogs/passwords/EcransClientControleur.h"
#include "dialogs/security/FicheAutorisations.h"
// ---- mail: the workstation's mail settings editor
#include "dialogs/mail/EditeurConfigSmtpPoste.h"
#include "dialogs/mail/FicheParametresInternet.h"
// ---- end of mail
// dialogs/application: the console's lock of the screens and its activity watch
#include "dialogs/application/InstallationVerrouillageAdmin.h"

void InitialiserDialogs() {
  InstallerDialoguesCertificats();
  InstallerEditeurSecurite();
  // dialogs/http: the pop-up lists of the HTTP configuration dialog
  InstallerAfficheurListesConfigHttp();
  InstallerEditeurParametresEmails();  // mail: the workstation's mail settings editor
  InstallerEditeurConfigSmtpPoste();   // mail: its SMTP account dialog
  // dialogs/application: the console's lock of the screens and its activity watch
  InstallerVerrouillageAdmin();
  // dialogs/passwords: the controller client's login dialog
  InstallerEcransClientControleur();
}

void FinaliserDialogs() {
  // dialogs/passwords: the controller client's login dialog
  RetirerEcransClientControleur();
  // dialogs/application: the console's lock of the screens and its activity watch
  RetirerVerrouillageAdmin();
  // dialogs/http: the pop-up lists of the HTTP configuration dialog
  RetirerAfficheurListesConfigHttp();
  RetirerEditeurConfigSmtpPoste();  // mail
  RetirerEditeurSecurite();
  RetirerDialoguesCertificats();
}
