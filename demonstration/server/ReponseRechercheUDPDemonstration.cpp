/*
 * Answers the consoles' UDP searches with datagrams serialised once, when an endpoint is declared,
 * so that handling a request only sends ready bytes. The constructor opens the listening socket,
 * AjouterPoint adds a socket with its own reply, and Traiter empties the listening socket without
 * blocking. A request must pass checks of size, signature, origin and content before the main
 * reply and then those of the added endpoints go back to its sender. A socket or bind that fails
 * during setup raises through Echec.
 */
#include "demonstration/server/ReponseRechercheUDPDemonstration.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "communication/network/ImplParametresRechercheUDP.h"
#include "communication/network/ParametresReseau.h"
#include "platform/core/Exception.h"

namespace {

// Reads errno at the moment it is called, so nothing that may change errno can stand between the
// failing call and this one.
[[noreturn]] void Echec(const char* AEtape) {
  throw Exception(FromUtf8(std::string("Recherche UDP du serveur de démonstration : ") + AEtape + " : " +
                           std::strerror(errno)));
}

}  // namespace

bool RechercheDeCetteMachine(const sockaddr_storage& AEmetteur) {
  // The cast below holds for IPv4 alone; another family is refused first.
  if (AEmetteur.ss_family != AF_INET) return false;
  char texte[INET_ADDRSTRLEN] = {};
  const auto& a = reinterpret_cast<const sockaddr_in&>(AEmetteur);
  if (!::inet_ntop(AF_INET, &a.sin_addr, texte, sizeof texte)) return false;
  return EstAdresseIpv4Locale(FromUtf8(texte), true);
}

TReponseRechercheUDPDemonstration::TReponseRechercheUDPDemonstration(uint16_t APort, StringView AGroupe,
                                                                     TEnvoiHostServeur ADescription) {
  TBytes charge;
  ADescription.Serialiser(VHS_HostServeur, charge);
  FReponse = ConstruireDatagrammeReponseRecherche(charge);
  FSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (FSocket < 0) Echec("socket");
  const int oui = 1;
  ::setsockopt(FSocket, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_ANY);
  adresse.sin_port = htons(APort);
  if (::bind(FSocket, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0) {
    // close may overwrite errno, and Echec would then report the wrong reason.
    const int code = errno;
    ::close(FSocket);
    errno = code;
    Echec("bind");
  }
  socklen_t taille = sizeof adresse;
  ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&adresse), &taille);
  // With APort 0 the system chose the port, so the one kept is read back from the socket.
  FPort = ntohs(adresse.sin_port);
  ip_mreq groupe{};
  // A group that is not an IPv4 address in text skips the membership and raises nothing.
  if (::inet_pton(AF_INET, ToUtf8(AGroupe).c_str(), &groupe.imr_multiaddr) == 1) {
    groupe.imr_interface.s_addr = htonl(INADDR_ANY);
    // Without a multicast route the requests sent to this machine are still answered.
    ::setsockopt(FSocket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &groupe, sizeof groupe);
  }
}

TReponseRechercheUDPDemonstration::~TReponseRechercheUDPDemonstration() {
  if (FSocket >= 0) ::close(FSocket);
  for (const TypeAutrePoint& point : FAutresPoints) ::close(point.Socket);
}

void TReponseRechercheUDPDemonstration::AjouterPoint(TEnvoiHostServeur ADescription) {
  TypeAutrePoint point;
  TBytes charge;
  ADescription.Serialiser(VHS_HostServeur, charge);
  point.Reponse = ConstruireDatagrammeReponseRecherche(charge);
  point.Socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (point.Socket < 0) Echec("socket");
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_ANY);
  // The port left at 0 lets the system pick a free one, distinct from the listening port.
  if (::bind(point.Socket, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0) {
    const int code = errno;
    ::close(point.Socket);
    errno = code;
    Echec("bind");
  }
  // Stored once bound: the destructor then closes only sockets that are still open.
  FAutresPoints.push_back(std::move(point));
}

int TReponseRechercheUDPDemonstration::Traiter() {
  int reponses = 0;
  uint8_t tampon[2048];
  for (;;) {
    sockaddr_storage emetteur{};
    socklen_t taille = sizeof emetteur;
    // MSG_TRUNC returns the datagram's real length: one of 3000 bytes gives 3000, more than the
    // 2048 of the buffer, and is dropped below.
    const ssize_t n = ::recvfrom(FSocket, tampon, sizeof tampon, MSG_TRUNC, reinterpret_cast<sockaddr*>(&emetteur),
                                 &taille);
    if (n < 0) return reponses;  // nothing more (EAGAIN) or a passing error: the next pass reads again
    if (static_cast<size_t>(n) > sizeof tampon || n < 8) continue;
    // A request starts with the search's signature (its first 8 bytes).
    uint64_t signature = 0;
    // Byte 0 gives the lowest 8 bits, whatever the byte order of the machine.
    for (int i = 0; i < 8; ++i) signature |= static_cast<uint64_t>(tampon[i]) << (8 * i);
    if (signature != kSignatureDatagrammeRecherche) continue;
    // A console elsewhere could not reach the loopback it would be given.
    if (!RechercheDeCetteMachine(emetteur)) continue;
    // Another server's answer carries the same signature: never answered,
    // or two servers would answer each other without end.
    if (!VerifierDatagrammeRecherche(std::span<const uint8_t>(tampon, static_cast<size_t>(n))).empty()) continue;
    if (::sendto(FSocket, FReponse.data(), FReponse.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&emetteur),
                 taille) == static_cast<ssize_t>(FReponse.size()))
      ++reponses;
    for (const TypeAutrePoint& point : FAutresPoints)
      if (::sendto(point.Socket, point.Reponse.data(), point.Reponse.size(), MSG_NOSIGNAL,
                   reinterpret_cast<sockaddr*>(&emetteur), taille) == static_cast<ssize_t>(point.Reponse.size()))
        ++reponses;
  }
}
