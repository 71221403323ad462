// The console's screens as the managed entities ask for them
// (IEcransAdministration): the skinned message boxes, the login dialog and
// the wait forms of the console. What has no screen here yet (the labels'
// and the first super administrator's dialogs, the options editor, the
// product's services) answers that nothing was done.
//
// Published in the process-wide extension dictionary at start-up unless
// screens are already published there (a test's scripted ones stay), and
// withdrawn at the end only when they are these.
#pragma once

void InstallerEcransAdministrationConsole();
void RetirerEcransAdministrationConsole();
