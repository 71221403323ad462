// A client socket of the loop connected to a plain blocking peer on a
// loopback port the system picks, for the socket tests.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

#include "platform/loop/SocketComponents.h"

namespace essai_sockets {

// Opens `AClient` towards a fresh listening socket and answers the peer's
// end (accepted, blocking); `AConnecte` turns true once the loop has seen
// the connection.
// A socket listening on a loopback port the system picks (`APort`), with
// room for `AFile` pending connections.
inline int EcouterEnBoucleLocale(int AFile, uint16_t& APort) {
  const int ecoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t l = sizeof a;
  EXPECT_EQ(::bind(ecoute, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  EXPECT_EQ(::listen(ecoute, AFile), 0);
  EXPECT_EQ(::getsockname(ecoute, reinterpret_cast<sockaddr*>(&a), &l), 0);
  APort = ntohs(a.sin_port);
  return ecoute;
}

inline int OuvrirVersUnPair(TClientSocket& AClient, bool& AConnecte) {
  uint16_t port = 0;
  const int ecoute = EcouterEnBoucleLocale(1, port);
  AClient.Address = u"127.0.0.1";
  AClient.Port = port;
  AClient.OnConnect = [&AConnecte](TCustomWinSocket&) { AConnecte = true; };
  AClient.Open();
  const int pair = ::accept4(ecoute, nullptr, nullptr, SOCK_CLOEXEC);
  ::close(ecoute);
  return pair;
}

}  // namespace essai_sockets
