// The TCP mode of the demonstration server: a listening endpoint of the
// product's protocol on the loopback, whose network interlocutor is joined
// to the server's own interlocutor, so that a console connected over TCP
// reaches the same services as one connected over the pipe (the server then
// stands for the controller, or for a data server). The program hands its
// switches to this unit first, then starts it once its interlocutor is up.
#pragma once

#include <map>

#include <cstdint>
#include <string>

#include "application/information/I_InformationApplication.h"
#include "application/information/Version.h"
#include "communication/interlocutors/InterlocuteurServiceCommunication.h"
#include "foundation/system/I_Attente.h"

// The one address the endpoints listen on: this machine's loopback (a
// demonstration with a well-known account takes no connection from the
// network). The search's answers announce it as the server's host, so that
// the console connects where the server listens, whatever this machine's
// name resolves to (127.0.1.1 on a stock Debian).
inline constexpr const char16_t* kAdresseEcouteDemonstration = u"127.0.0.1";

struct TypeOptionsTcpDemonstration {
  bool Actif = false;
  uint16_t Port = 0;  // 0: a free port
  TypeGenreApplicationNorvane Genre = GANV_Controleur;
};

// Removes the TCP switches from the command line ("--port-tcp N",
// "--genre-tcp controleur|serveur") into `AOptions`; the new argument
// count. A bad value ends the program with a message (exit code 2).
int RetirerOptionsTcpDemonstration(int argc, char** argv, TypeOptionsTcpDemonstration& AOptions);
// The functions the server's interlocutor carries besides its own in the
// TCP mode: the controller's (8) when it stands for the controller.
int32_t FonctionsTcpDemonstration(const TypeOptionsTcpDemonstration& AOptions);
// Starts the endpoint when asked (nothing otherwise); kept as long as the
// server runs. The endpoint describes itself with this version and the
// options' kind; `APortEcoute` gets the port it listens on (0 without).
// `APointsDesConsoles`, when given, gets the endpoint's kind, keyed by the
// identifier of its interlocutor, which the route of the requests of the
// consoles connected through it names.
// Raises when it cannot listen.
RefPtr<IInterface> DemarrerServeurTcpDemonstration(TInterlocuteurServiceCommunication* AInterlocuteur,
                                                   const RefPtr<IAttente>& AAttente, const TypeVersion& AVersion,
                                                   const TypeOptionsTcpDemonstration& AOptions,
                                                   uint16_t& APortEcoute,
                                                   std::map<GUID, TypeGenreApplicationNorvane>* APointsDesConsoles =
                                                       nullptr);
