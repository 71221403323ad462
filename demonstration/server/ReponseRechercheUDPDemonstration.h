// The demonstration server's answer to the consoles' search for servers on
// the network (the search dialog of "Ajouter un serveur"): it listens on a
// UDP port (21200 by default) and in the search's multicast group
// ("239.192.0.48" by default), and answers each search request with the
// description of its TCP endpoint (product, kind, version, host, TCP port),
// as the product's servers do. A process with a second endpoint (its
// controller beside its data server) answers for each, the second from a
// socket of its own: the console lists the servers that answer by the
// address an answer comes from, so two answers from one socket would make
// one row. Its endpoints listen on the loopback only: only the searches of
// this machine's consoles (sent from one of its addresses) are answered, and
// the answers announce the loopback address as the host. Anything else that
// arrives is ignored.
// Whether a search sent from `AEmetteur` is this machine's: a loopback
// address or one of its adapters' addresses.
bool RechercheDeCetteMachine(const sockaddr_storage& AEmetteur);

// Main thread only; nothing blocks: requests are handled at each pass of
// the server's loop.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <vector>

#include "application/tcp/EnvoiHost.h"
#include "platform/core/Strings.h"

class TReponseRechercheUDPDemonstration {
 public:
  // Listens on 0.0.0.0:APort (0: a free port); joins `AGroupe` when the
  // network lets it (a machine without a multicast route still answers the
  // requests sent to its address). Raises with the system's reason when the
  // port cannot be had.
  TReponseRechercheUDPDemonstration(uint16_t APort, StringView AGroupe, TEnvoiHostServeur ADescription);
  ~TReponseRechercheUDPDemonstration();
  // Another endpoint of this process, answered with each request from a
  // socket of its own (a free port of every address). Raises as above.
  void AjouterPoint(TEnvoiHostServeur ADescription);
  TReponseRechercheUDPDemonstration(const TReponseRechercheUDPDemonstration&) = delete;
  TReponseRechercheUDPDemonstration& operator=(const TReponseRechercheUDPDemonstration&) = delete;

  // Answers the requests that have arrived; how many answers went out.
  int Traiter();
  uint16_t Port() const { return FPort; }

 private:
  int FSocket = -1;
  uint16_t FPort = 0;
  TBytes FReponse;
  struct TypeAutrePoint {
    int Socket = -1;
    TBytes Reponse;
  };
  std::vector<TypeAutrePoint> FAutresPoints;
};
