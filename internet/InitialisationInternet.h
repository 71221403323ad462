// The start-up registration of the internet library: the HTTP client serves
// the lower layers that waited for it, through the interfaces they declare —
// the error reports' POST (IEnvoiRapportErreur) and the download of language
// modules (IClientHttpModulesRessources).
//
// Both go through the application's HTTP sessions once published
// (PublierSessionsClientsHttp), else through a session on the machine's
// default proxy configuration.
// The mail area's remote interfaces and the server's sending results
// (serialisable objects of remote calls) are registered here too.
#pragma once

void InitialiserInternet();
// Withdraws the registrations and waits for the reports still being sent.
void FinaliserInternet();
