// The start-up registration of the administration library: what readers
// re-create by name and the remote interfaces of the administered servers.
#pragma once

void RecenserAdministration();
// Withdraws what RecenserAdministration published in the extension dictionary.
void FinaliserAdministration();
