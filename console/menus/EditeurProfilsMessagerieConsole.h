// The Configuration menu's sending-profiles action, over the server's
// profiles service.
#pragma once

void InstallerEditeurProfilsMessagerieConsole();
void RetirerEditeurProfilsMessagerieConsole();
