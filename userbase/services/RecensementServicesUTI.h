// The remote interfaces of the user base: the controller's services that
// change it, the transfer of its file and the notifications of the states
// of its servers, registered once at start-up.
#pragma once

void RecenserServicesBaseUtilisateurs();
