// The console's lock of the administration screens, made at start-up and
// published in the extension dictionary: the screens' lock
// (`IVerrouillageAdministrationAuthentificationIU`, which the main window
// fetches for its lock button) over the administration's lock
// (`IOperationsVerrouillageAdmin`, `IVerrouillageAdminAS`, which the managed
// entities call). The delay is kept in the application's settings file when
// the application object published one, else in memory only.
#pragma once

// Nothing when a lock is already published. Main thread only.
void InstallerVerrouillageAdmin();
// Withdraws the lock it published (none other).
void RetirerVerrouillageAdmin();
