// What the update settings frame asks of the console: starting the update
// service through the elevated request, and the modal journal of the service.
#pragma once

// Registered at the console's start-up, withdrawn at its end.
void InstallerActionsConfigMajConsole();
void RetirerActionsConfigMajConsole();
