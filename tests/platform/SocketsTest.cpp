// The overlapped accept of the I/O layer over loopback TCP: waits served in
// order, a connection already waiting, the peer's end in the middle of a
// message, waits ended by closing or cancelling, and refused connections.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/io/CompletionPort.h"
#include "platform/io/Sockets.h"

namespace {

sockaddr_in Bouclage(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

uint16_t PortDe(const sockaddr_storage& a) { return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port); }

// A listening socket on a free loopback port, associated with a new port
// under key 3.
struct Ecoute {
  SOCKET socket = INVALID_SOCKET;
  HANDLE port = 0;
  uint16_t numero = 0;

  Ecoute() {
    socket = CreateStreamSocket(AF_INET);
    EXPECT_NE(socket, INVALID_SOCKET);
    const sockaddr_in a = Bouclage(0);
    EXPECT_TRUE(BindSocket(socket, reinterpret_cast<const sockaddr*>(&a), sizeof a));
    EXPECT_TRUE(ListenSocket(socket, 64));
    sockaddr_storage locale{};
    EXPECT_TRUE(GetSocketLocalAddress(socket, &locale));
    numero = PortDe(locale);
    port = CreateIoCompletionPort(socket, 0, 3, 1);
    EXPECT_NE(port, 0u);
  }
  ~Ecoute() {
    if (socket != INVALID_SOCKET) closesocket(socket);
    CloseHandle(port);
  }
};

// A plain blocking client of the loopback port.
int Connecter(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in a = Bouclage(port);
  EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
  return fd;
}

uint16_t PortLocalDe(int fd) {
  sockaddr_in a{};
  socklen_t longueur = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &longueur);
  return ntohs(a.sin_port);
}

struct Paquet {
  bool ok = false;
  DWORD code = 0;
  DWORD octets = 0;
  uintptr_t cle = 0;
  OVERLAPPED* overlapped = nullptr;
};

Paquet Prendre(HANDLE port, DWORD ms = 10000) {
  Paquet p;
  p.ok = GetQueuedCompletionStatus(port, &p.octets, &p.cle, &p.overlapped, ms);
  p.code = p.ok ? 0 : GetLastError();
  return p;
}

}  // namespace

// Many waits started before any client: each connection ends the oldest
// wait, on the listening socket's port and key, and the accepted socket is
// the client's peer, in both directions.
TEST(Sockets, AcceptWaitsAreServedInTheOrderTheyStarted) {
  Ecoute ecoute;
  constexpr int kNombre = 24;
  std::vector<SOCKET> acceptes(kNombre);
  std::vector<OVERLAPPED> attentes(kNombre);
  for (int i = 0; i < kNombre; ++i) {
    acceptes[i] = CreateStreamSocket(AF_INET);
    ASSERT_NE(acceptes[i], INVALID_SOCKET);
    EXPECT_FALSE(AcceptEx(ecoute.socket, acceptes[i], &attentes[i]));
    EXPECT_EQ(WSAGetLastError(), ERROR_IO_PENDING);
    EXPECT_FALSE(HasOverlappedIoCompleted(&attentes[i]));
  }
  std::vector<int> clients;
  for (int i = 0; i < kNombre; ++i) clients.push_back(Connecter(ecoute.numero));
  for (int i = 0; i < kNombre; ++i) {
    const Paquet p = Prendre(ecoute.port);
    ASSERT_TRUE(p.ok) << p.code;
    EXPECT_EQ(p.overlapped, &attentes[i]);
    EXPECT_EQ(p.cle, 3u);
    EXPECT_TRUE(HasOverlappedIoCompleted(&attentes[i]));
  }
  // Each accepted socket's peer is one client, each client once.
  std::set<uint16_t> pairs;
  for (int i = 0; i < kNombre; ++i) {
    ASSERT_TRUE(UpdateAcceptContext(acceptes[i], ecoute.socket));
    sockaddr_storage pair{}, locale{};
    ASSERT_TRUE(GetSocketPeerAddress(acceptes[i], &pair));
    ASSERT_TRUE(GetSocketLocalAddress(acceptes[i], &locale));
    EXPECT_EQ(PortDe(locale), ecoute.numero);
    pairs.insert(PortDe(pair));
  }
  std::set<uint16_t> attendus;
  for (int fd : clients) attendus.insert(PortLocalDe(fd));
  EXPECT_EQ(pairs, attendus);

  // Bytes go both ways, the accepted socket read and written through the port.
  HANDLE port = CreateIoCompletionPort(acceptes[5], 0, 9, 1);
  ASSERT_NE(port, 0u);
  const int client = [&] {
    sockaddr_storage pair{};
    GetSocketPeerAddress(acceptes[5], &pair);
    for (int fd : clients)
      if (PortLocalDe(fd) == PortDe(pair)) return fd;
    return -1;
  }();
  ASSERT_GE(client, 0);
  ASSERT_EQ(::write(client, "bonjour", 7), 7);
  char tampon[16] = {};
  OVERLAPPED lecture{};
  DWORD lus = 0;
  if (!ReadFile(acceptes[5], tampon, sizeof tampon, &lus, &lecture)) ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
  Paquet p = Prendre(port);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.overlapped, &lecture);
  EXPECT_EQ(std::string(tampon, p.octets), "bonjour");
  OVERLAPPED ecriture{};
  DWORD ecrits = 0;
  if (!WriteFile(acceptes[5], "merci", 5, &ecrits, &ecriture)) ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
  p = Prendre(port);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.overlapped, &ecriture);
  char recu[8] = {};
  ASSERT_EQ(::read(client, recu, sizeof recu), 5);
  EXPECT_EQ(std::string(recu, 5), "merci");

  for (SOCKET s : acceptes) closesocket(s);
  for (int fd : clients) ::close(fd);
  CloseHandle(port);
}

// A connection that came before the wait is taken at once: true, and its
// packet is queued all the same.
TEST(Sockets, AConnectionAlreadyWaitingIsAcceptedAtOnce) {
  Ecoute ecoute;
  const int client = Connecter(ecoute.numero);
  SOCKET accepte = CreateStreamSocket(AF_INET);
  OVERLAPPED attente{};
  EXPECT_TRUE(AcceptEx(ecoute.socket, accepte, &attente));
  EXPECT_TRUE(HasOverlappedIoCompleted(&attente));
  const Paquet p = Prendre(ecoute.port, 0);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.overlapped, &attente);
  sockaddr_storage pair{};
  ASSERT_TRUE(GetSocketPeerAddress(accepte, &pair));
  EXPECT_EQ(PortDe(pair), PortLocalDe(client));
  closesocket(accepte);
  ::close(client);
}

// A peer that sends part of a message and leaves: the reads give the bytes
// it sent, then the end (0 bytes); the next wait serves the next client.
TEST(Sockets, APeerLeavingInTheMiddleOfAMessageGivesItsBytesThenTheEnd) {
  Ecoute ecoute;
  SOCKET accepte = CreateStreamSocket(AF_INET);
  OVERLAPPED attente{};
  EXPECT_FALSE(AcceptEx(ecoute.socket, accepte, &attente));
  const int client = Connecter(ecoute.numero);
  ASSERT_TRUE(Prendre(ecoute.port).ok);
  HANDLE port = CreateIoCompletionPort(accepte, 0, 1, 1);
  ASSERT_EQ(::write(client, "\xA5NORV", 5), 5);
  ::close(client);
  uint8_t tampon[16];
  DWORD total = 0;
  for (;;) {
    OVERLAPPED lecture{};
    DWORD lus = 0;
    if (!ReadFile(accepte, tampon + total, sizeof tampon - total, &lus, &lecture))
      ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    const Paquet p = Prendre(port);
    ASSERT_TRUE(p.ok) << p.code;
    if (p.octets == 0) break;
    total += p.octets;
  }
  EXPECT_EQ(total, 5u);
  EXPECT_EQ(std::memcmp(tampon, "\xA5NORV", 5), 0);
  closesocket(accepte);
  CloseHandle(port);

  SOCKET suivant = CreateStreamSocket(AF_INET);
  OVERLAPPED attenteSuivante{};
  EXPECT_FALSE(AcceptEx(ecoute.socket, suivant, &attenteSuivante));
  const int autre = Connecter(ecoute.numero);
  const Paquet p = Prendre(ecoute.port);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.overlapped, &attenteSuivante);
  closesocket(suivant);
  ::close(autre);
}

// Closing the accepting socket, or cancelling the listening one, or closing
// it, ends a wait with 995 on the listening socket's port; the waits left
// keep their order.
TEST(Sockets, ClosingOrCancellingEndsTheWaitsWith995) {
  Ecoute ecoute;
  SOCKET a = CreateStreamSocket(AF_INET), b = CreateStreamSocket(AF_INET);
  OVERLAPPED attenteA{}, attenteB{};
  EXPECT_FALSE(AcceptEx(ecoute.socket, a, &attenteA));
  EXPECT_FALSE(AcceptEx(ecoute.socket, b, &attenteB));
  // The same socket cannot wait twice.
  OVERLAPPED encore{};
  EXPECT_FALSE(AcceptEx(ecoute.socket, a, &encore));
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  closesocket(a);
  Paquet p = Prendre(ecoute.port);
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.code, ERROR_OPERATION_ABORTED);
  EXPECT_EQ(p.overlapped, &attenteA);
  // B is served by the next client.
  const int client = Connecter(ecoute.numero);
  p = Prendre(ecoute.port);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.overlapped, &attenteB);
  ::close(client);
  closesocket(b);

  SOCKET c = CreateStreamSocket(AF_INET), d = CreateStreamSocket(AF_INET);
  OVERLAPPED attenteC{}, attenteD{};
  EXPECT_FALSE(AcceptEx(ecoute.socket, c, &attenteC));
  ASSERT_TRUE(CancelIo(ecoute.socket));
  p = Prendre(ecoute.port);
  EXPECT_EQ(p.code, ERROR_OPERATION_ABORTED);
  EXPECT_EQ(p.overlapped, &attenteC);
  EXPECT_FALSE(AcceptEx(ecoute.socket, d, &attenteD));
  closesocket(ecoute.socket);
  ecoute.socket = INVALID_SOCKET;
  p = Prendre(ecoute.port);
  EXPECT_EQ(p.code, ERROR_OPERATION_ABORTED);
  EXPECT_EQ(p.overlapped, &attenteD);
  closesocket(c);
  closesocket(d);
}

// A port nobody listens on refuses the connection (10061); a socket that
// does not listen accepts nothing (10022), and is told at once.
TEST(Sockets, ARefusedConnectionAndAnAcceptOnASocketThatDoesNotListen) {
  uint16_t libre;
  {
    Ecoute ecoute;
    libre = ecoute.numero;
  }
  SOCKET s = CreateStreamSocket(AF_INET);
  HANDLE port = CreateIoCompletionPort(s, 0, 0, 1);
  const sockaddr_in tout = Bouclage(0);
  ASSERT_TRUE(BindSocket(s, reinterpret_cast<const sockaddr*>(&tout), sizeof tout));
  const sockaddr_in cible = Bouclage(libre);
  OVERLAPPED connexion{};
  if (!ConnectEx(s, reinterpret_cast<const sockaddr*>(&cible), sizeof cible, &connexion) &&
      WSAGetLastError() == ERROR_IO_PENDING) {
    const Paquet p = Prendre(port);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.code, WSAECONNREFUSED);
  } else {
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  }
  EXPECT_TRUE(HasOverlappedIoCompleted(&connexion));

  SOCKET autre = CreateStreamSocket(AF_INET);
  OVERLAPPED attente{};
  EXPECT_FALSE(AcceptEx(s, autre, &attente));
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  EXPECT_TRUE(HasOverlappedIoCompleted(&attente));
  closesocket(autre);
  closesocket(s);
  CloseHandle(port);
}
