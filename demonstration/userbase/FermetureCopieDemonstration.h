// The console tells the server that it closes its copy of the user base (a
// lock, a logout, the tile closed). The demonstration keeps nothing per copy:
// its modification commands go to every logged-in console, and a console
// whose copy is gone drops them; so the word is taken and nothing is undone.
#pragma once

#include "communication/remote/ProxyServiceInvocable.h"
#include "platform/core/Interface.h"

// Offers the service in that list; kept as long as the server runs.
RefPtr<IInterface> ServirFermetureCopieDemonstration(TListeProxiesServicesInvocables* AListe);
