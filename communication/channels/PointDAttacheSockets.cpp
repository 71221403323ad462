/*
 * Opens TCP channels for the sequencer, as the connecting side or as the accepting side.
 * OuvrirCanal creates a socket, ties it to the completion port and starts an overlapped connection
 * or accept; once that has ended, ValiderOuvertureCanal completes the socket's context and
 * describes both ends as JSON. The server also owns a listening socket, which Ecouter creates and
 * Initialiser ties to the port of the run. That socket must exist before a server channel can be
 * opened.
 */
#include "communication/channels/PointDAttacheSockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>
#include <string>
#include <utility>

#include "communication/channels/PointDAttacheTubesNommes.h"
#include "platform/io/Sockets.h"

namespace {

// The brackets around an IPv6 address keep its own colons apart from the one before the port. Any
// family other than AF_INET6 is read as IPv4. Ports are stored in network order, hence ntohs.
String TexteAdresse(const sockaddr_storage& AAdresse) {
  char tampon[INET6_ADDRSTRLEN] = {};
  if (AAdresse.ss_family == AF_INET6) {
    const auto& a = reinterpret_cast<const sockaddr_in6&>(AAdresse);
    ::inet_ntop(AF_INET6, &a.sin6_addr, tampon, sizeof tampon);
    return FromUtf8("[" + std::string(tampon) + "]:" + std::to_string(ntohs(a.sin6_port)));
  }
  const auto& a = reinterpret_cast<const sockaddr_in&>(AAdresse);
  ::inet_ntop(AF_INET, &a.sin_addr, tampon, sizeof tampon);
  return FromUtf8(std::string(tampon) + ":" + std::to_string(ntohs(a.sin_port)));
}

// Only the addresses pass through ChaineJson; the role is inserted as it is, so it must be text
// that needs no escaping.
String DescriptionTcp(StringView ARole, HANDLE ACanal, const sockaddr_storage& ALocale,
                      const sockaddr_storage& ADistante) {
  return u"{\"type\":\"tcp\",\"role\":\"" + String(ARole) + u"\",\"localaddress\":" +
         ChaineJson(TexteAdresse(ALocale)) + u",\"remoteaddress\":" + ChaineJson(TexteAdresse(ADistante)) +
         u",\"handle\":\"" + TexteHandle(ACanal) + u"\"}";
}

// Gives the length of the structure that matches the family, which is shorter than
// sockaddr_storage.
socklen_t LongueurAdresse(const sockaddr_storage& AAdresse) {
  return AAdresse.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

}  // namespace

TPointDAttacheClientSocket::TPointDAttacheClientSocket(const sockaddr_storage& AAdresse)
    : TAvecInterfaces(true), FAdresse(AAdresse) {
  std::memset(&FAdresseLocale, 0, sizeof FAdresseLocale);
  // A zeroed address with only its family set means any local address and a port chosen by the
  // system.
  FAdresseLocale.ss_family = FAdresse.ss_family;
}

DWORD TPointDAttacheClientSocket::OuvrirCanal(HANDLE APortTerminaison, OVERLAPPED* APtrOverlapped, uint8_t*,
                                              HANDLE& ACanal) {
  // The sequencer asks for more than one opening, but a client has one channel per run. Later
  // calls return 0 and leave ACanal alone; TerminerOuverture sees no channel and stops there. The
  // flag is set before the attempt, so a failed connection is not tried again until Initialiser
  // clears it.
  if (FCanalOuvert) return 0;
  FCanalOuvert = true;
  SOCKET s = CreateStreamSocket(FAdresse.ss_family);
  if (s == INVALID_SOCKET) return WSAGetLastError();
  // Handed out before the steps that can fail, so that the caller holds the socket and closes it
  // through FermerCanal.
  ACanal = s;
  if (!CreateIoCompletionPort(s, APortTerminaison, 0, 0)) return GetLastError();
  // ConnectEx requires a socket that is already bound, unlike a plain connect.
  if (!BindSocket(s, reinterpret_cast<const sockaddr*>(&FAdresseLocale), sizeof FAdresseLocale))
    return WSAGetLastError();
  // A connection under way also comes back as false: its pending code is returned as such and the
  // end arrives through APtrOverlapped.
  if (ConnectEx(s, reinterpret_cast<const sockaddr*>(&FAdresse), sizeof FAdresse, APtrOverlapped)) return 0;
  return WSAGetLastError();
}

bool TPointDAttacheClientSocket::ValiderOuvertureCanal(HANDLE ACanal, String& ANom) {
  sockaddr_storage locale{}, distante{};
  // The context is updated first, as Windows Sockets requires after ConnectEx before the addresses
  // of the socket can be asked for.
  if (!UpdateConnectContext(ACanal) || !GetSocketLocalAddress(ACanal, &locale) ||
      !GetSocketPeerAddress(ACanal, &distante))
    return false;
  ANom = DescriptionTcp(u"client", ACanal, locale, distante);
  return true;
}

DWORD TPointDAttacheClientSocket::FermerCanal(HANDLE ACanal) {
  if (ACanal == INVALID_HANDLE_VALUE) return 0;
  return closesocket(ACanal) ? 0 : WSAGetLastError();
}

// ---------------------------------------------------------------------------
// Server

TPointDAttacheServeurSocket::TPointDAttacheServeurSocket(const sockaddr_storage& AAdresse,
                                                         TypePolitiquePairSocket APolitique)
    : TAvecInterfaces(true), FAdresse(AAdresse), FPolitique(std::move(APolitique)) {}

TPointDAttacheServeurSocket::~TPointDAttacheServeurSocket() {
  if (FEcoute != INVALID_SOCKET) closesocket(FEcoute);
}

DWORD TPointDAttacheServeurSocket::Ecouter() {
  // Already listening: this lets Initialiser call Ecouter whether or not the owner did so before
  // the run.
  if (FEcoute != INVALID_SOCKET) return 0;
  SOCKET s = CreateStreamSocket(FAdresse.ss_family);
  if (s == INVALID_SOCKET) return WSAGetLastError();
  sockaddr_storage locale{};
  if (!SetSocketReuseAddress(s) ||
      !BindSocket(s, reinterpret_cast<const sockaddr*>(&FAdresse), LongueurAdresse(FAdresse)) ||
      !ListenSocket(s, SOMAXCONN) || !GetSocketLocalAddress(s, &locale)) {
    // Read before closesocket, which could replace the last error.
    const DWORD code = WSAGetLastError();
    closesocket(s);
    return code;
  }
  FEcoute = s;
  // A new socket is tied to no completion port yet, which 0 tells Initialiser.
  FPortEcoute = 0;
  // The port is read back from the socket, not from FAdresse, because a request for port 0 gets
  // its real number only when bound.
  FPort = ntohs(locale.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6&>(locale).sin6_port
                                             : reinterpret_cast<const sockaddr_in&>(locale).sin_port);
  // The next runs listen on this port again.
  if (FAdresse.ss_family == AF_INET6)
    reinterpret_cast<sockaddr_in6&>(FAdresse).sin6_port = htons(FPort);
  else
    reinterpret_cast<sockaddr_in&>(FAdresse).sin_port = htons(FPort);
  return 0;
}

DWORD TPointDAttacheServeurSocket::Initialiser(HANDLE APortTerminaison) {
  // A handle stays with its first completion port for life, so another port needs a new listening
  // socket. One opened early by Ecouter has FPortEcoute at 0 and is kept.
  if (FEcoute != INVALID_SOCKET && FPortEcoute != 0 && FPortEcoute != APortTerminaison) Finaliser();
  if (DWORD code = Ecouter(); code != 0) return code;
  if (FPortEcoute == APortTerminaison) return 0;
  if (!CreateIoCompletionPort(FEcoute, APortTerminaison, 0, 0)) return GetLastError();
  FPortEcoute = APortTerminaison;
  return 0;
}

DWORD TPointDAttacheServeurSocket::Finaliser() {
  if (FEcoute == INVALID_SOCKET) return 0;
  const DWORD code = closesocket(FEcoute) ? 0 : WSAGetLastError();
  FEcoute = INVALID_SOCKET;
  FPortEcoute = 0;
  return code;
}

DWORD TPointDAttacheServeurSocket::OuvrirCanal(HANDLE APortTerminaison, OVERLAPPED* APtrOverlapped, uint8_t*,
                                               HANDLE& ACanal) {
  if (FEcoute == INVALID_SOCKET) return WSAENOTSOCK;
  SOCKET s = CreateStreamSocket(FAdresse.ss_family);
  if (s == INVALID_SOCKET) return WSAGetLastError();
  ACanal = s;
  if (!CreateIoCompletionPort(s, APortTerminaison, 0, 0)) return GetLastError();
  if (AcceptEx(FEcoute, s, APtrOverlapped)) return 0;
  return WSAGetLastError();
}

bool TPointDAttacheServeurSocket::ValiderOuvertureCanal(HANDLE ACanal, String& ANom) {
  sockaddr_storage locale{}, distante{};
  // The accepted socket takes its context from the listening one, so FEcoute must still be open
  // here.
  if (!UpdateAcceptContext(ACanal, FEcoute) || !GetSocketLocalAddress(ACanal, &locale) ||
      !GetSocketPeerAddress(ACanal, &distante))
    return false;
  // Asked once the peer's address is known and before ANom is filled: a refused client is never
  // announced to the subscriber.
  if (FPolitique && !FPolitique(distante)) return false;
  ANom = DescriptionTcp(u"server", ACanal, locale, distante);
  return true;
}

DWORD TPointDAttacheServeurSocket::FermerCanal(HANDLE ACanal) {
  if (ACanal == INVALID_HANDLE_VALUE) return 0;
  return closesocket(ACanal) ? 0 : WSAGetLastError();
}
