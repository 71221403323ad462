// The server side of the channels over TCP, alone and beside a pipe server
// in one composed attachment point, with clients of the channels' own TCP
// client and raw loopback sockets.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "communication/channels/PointDAttacheServeurCompose.h"
#include "communication/channels/PointDAttacheSockets.h"
#include "communication/channels/PointDAttacheTubesNommes.h"
#include "platform/io/NamedPipes.h"
#include "tests/communication/CommunicationTestSupport.h"

using namespace nvtest;

namespace {

sockaddr_storage Bouclage(uint16_t port) {
  sockaddr_storage s{};
  auto& a = reinterpret_cast<sockaddr_in&>(s);
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return s;
}

// A listening server point on a free loopback port.
RefPtr<TPointDAttacheServeurSocket> ServeurTcp(TypePolitiquePairSocket politique = nullptr) {
  RefPtr<TPointDAttacheServeurSocket> point = NewObject<TPointDAttacheServeurSocket>(Bouclage(0), std::move(politique));
  EXPECT_EQ(point->Ecouter(), 0u);
  EXPECT_NE(point->Port(), 0);
  return point;
}

RefPtr<IPointDAttacheCanauxCommunication> Point(const RefPtr<TPointDAttacheServeurSocket>& p) {
  return RefPtr<IPointDAttacheCanauxCommunication>(p.get());
}

RefPtr<IPointDAttacheCanauxCommunication> ClientTcp(uint16_t port) {
  return RefPtr<IPointDAttacheCanauxCommunication>(NewObject<TPointDAttacheClientSocket>(Bouclage(port)));
}

int ConnecterBrut(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_storage a = Bouclage(port);
  EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(sockaddr_in)), 0);
  return fd;
}

// Whether the peer closed the raw socket (read gives 0 or fails), within `ms`.
bool FermeParLePair(int fd, int ms = 60000) {
  timeval delai{ms / 1000, (ms % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
  char c;
  const ssize_t n = ::read(fd, &c, 1);
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

}  // namespace

// Framed messages both ways between the channels' TCP client and server, with
// the descriptions of both ends; the server keeps accepting while a channel
// is open.
TEST(ServeurSocket, ClientAndServerExchangeFramedMessages) {
  auto point = ServeurTcp();
  const uint16_t port = point->Port();
  ServiceTest serveur(Point(point), true);
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Init) == 1; }));
  ServiceTest client(ClientTcp(port), true);
  ASSERT_TRUE(client.Pomper([&] { return client.abonne.Compter(Evenement::Ouverture) == 1; }));
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Ouverture) == 1; }));
  // A copy: the events that follow grow the list and move its elements.
  ASSERT_NE(serveur.abonne.Premier(Evenement::Ouverture), nullptr);
  const Evenement ouverture = *serveur.abonne.Premier(Evenement::Ouverture);
  const String portTexte = FromUtf8(std::to_string(port));
  EXPECT_EQ(ouverture.texte.find(u"{\"type\":\"tcp\",\"role\":\"server\",\"localaddress\":\"127.0.0.1:" + portTexte +
                                  u"\",\"remoteaddress\":\"127.0.0.1:"),
            0u)
      << ToUtf8(ouverture.texte);
  EXPECT_NE(ouverture.texte.find(u"\"handle\":\"" + TexteHandle(ouverture.canal) + u"\"}"), String::npos);

  const HANDLE canalClient = client.abonne.Premier(Evenement::Ouverture)->canal;
  client.thread->DemanderEnvoiDonnees(canalClient, Octets(10, 1), 1);
  client.thread->DemanderEnvoiDonnees(canalClient, Octets(300000, 2), 2);
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Reception) == 2; }));
  std::vector<TBytes> recus;
  for (auto& e : serveur.abonne.evenements)
    if (e.genre == Evenement::Reception) recus.push_back(e.donnees);
  EXPECT_EQ(recus, (std::vector<TBytes>{Octets(10, 1), Octets(300000, 2)}));
  serveur.thread->DemanderEnvoiDonnees(ouverture.canal, Octets(70000, 3), 0);
  ASSERT_TRUE(client.Pomper([&] { return client.abonne.Compter(Evenement::Reception) == 1; }));
  EXPECT_EQ(client.abonne.Premier(Evenement::Reception)->donnees, Octets(70000, 3));

  // A second client while the first is open.
  ServiceTest second(ClientTcp(port), true);
  ASSERT_TRUE(second.Pomper([&] { return second.abonne.Compter(Evenement::Ouverture) == 1; }));
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Ouverture) == 2; }));
  second.Arreter();
  client.Arreter();
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Fermeture) == 2; }));
  EXPECT_EQ(serveur.abonne.Compter(Evenement::Erreur), 0);
}

// A peer the policy refuses is closed before it is served: no opening, no
// reception, its bytes unread; the policy saw its address. A raw peer
// leaving in the middle of a frame closes its channel without a message.
TEST(ServeurSocket, RefusedPeersAndPeersLeavingMidFrame) {
  std::atomic<int> refus{0};
  std::atomic<bool> accepter{false};
  auto point = ServeurTcp([&](const sockaddr_storage& pair) {
    EXPECT_EQ(pair.ss_family, AF_INET);
    EXPECT_EQ(ntohl(reinterpret_cast<const sockaddr_in&>(pair).sin_addr.s_addr), INADDR_LOOPBACK);
    if (accepter) return true;
    ++refus;
    return false;
  });
  const uint16_t port = point->Port();
  ServiceTest serveur(Point(point), true);
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Init) == 1; }));
  for (int i = 0; i < 3; ++i) {
    const int fd = ConnecterBrut(port);
    TBytes trame = Octets(40, 5);
    EncapsulerMessage(trame);
    ASSERT_EQ(::write(fd, trame.data(), trame.size()), static_cast<ssize_t>(trame.size()));
    EXPECT_TRUE(FermeParLePair(fd));
    ::close(fd);
  }
  EXPECT_EQ(refus.load(), 3);

  accepter = true;
  const int fd = ConnecterBrut(port);
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Ouverture) == 1; }));
  TBytes trame = Octets(5000, 6);
  EncapsulerMessage(trame);
  ASSERT_EQ(::write(fd, trame.data(), 2000), 2000);
  ::close(fd);
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Fermeture) == 1; }));
  EXPECT_EQ(serveur.abonne.Compter(Evenement::Reception), 0);
  // The server still serves.
  ServiceTest client(ClientTcp(port), true);
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Ouverture) == 2; }));
}

// A pipe and a TCP socket composed: clients of both, in any order and
// several at once, are served by the one sequencer, and each part keeps a
// client waiting for its next one.
TEST(ServeurSocket, ComposedWithAPipeServerBothServeTheirClients) {
  const String nom = u"\\\\.\\pipe\\Norvane\\Test\\Compose";
  auto tcp = ServeurTcp();
  const uint16_t port = tcp->Port();
  RefPtr<IPointDAttacheCanauxCommunication> tube(NewObject<TPointDAttacheServeurTubesNommes>(
      nom, FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE | PIPE_ACCESS_DUPLEX, 0, 255, 65536, 65536, 50, u""));
  RefPtr<IPointDAttacheCanauxCommunication> compose(NewObject<TPointDAttacheServeurCompose>(
      std::vector<RefPtr<IPointDAttacheCanauxCommunication>>{tube, Point(tcp)}));
  ServiceTest serveur(compose, true);
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Init) == 1; }));

  std::vector<HANDLE> tubes;
  std::vector<int> sockets;
  // Two TCP clients in a row, then pipes and sockets alternately, then three pipes.
  const std::string ordre = "ttptptppp";
  for (size_t i = 0; i < ordre.size(); ++i) {
    if (ordre[i] == 't') {
      sockets.push_back(ConnecterBrut(port));
    } else {
      HANDLE h = OpenNamedPipe(nom, AccesClientTubes);
      ASSERT_NE(h, INVALID_HANDLE_VALUE);
      tubes.push_back(h);
    }
    ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Ouverture) == static_cast<int>(i + 1); }))
        << "client " << i << " (" << ordre[i] << ")";
  }
  int descriptionsTcp = 0;
  for (auto& e : serveur.abonne.evenements)
    if (e.genre == Evenement::Ouverture) descriptionsTcp += e.texte.find(u"\"type\":\"tcp\"") != String::npos;
  EXPECT_EQ(descriptionsTcp, 4);

  // A framed message from each kind arrives.
  TBytes trame = Octets(100, 7);
  EncapsulerMessage(trame);
  ASSERT_EQ(::write(sockets.back(), trame.data(), trame.size()), static_cast<ssize_t>(trame.size()));
  DWORD ecrits = 0;
  ASSERT_TRUE(WriteFile(tubes.front(), trame.data(), static_cast<DWORD>(trame.size()), &ecrits, nullptr));
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Reception) == 2; }));
  for (auto& e : serveur.abonne.evenements)
    if (e.genre == Evenement::Reception) EXPECT_EQ(e.donnees, Octets(100, 7));

  for (int fd : sockets) ::close(fd);
  for (HANDLE h : tubes) CloseHandle(h);
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Fermeture) == 9; }));
  EXPECT_EQ(serveur.abonne.Compter(Evenement::Erreur), 0);
}

// Parts that disagree on the message mode, or none, are refused.
TEST(ServeurSocket, ACompositionMustAgreeOnTheMessageMode) {
  RefPtr<IPointDAttacheCanauxCommunication> messages(NewObject<TPointDAttacheServeurTubesNommes>(
      u"\\\\.\\pipe\\Norvane\\Test\\ComposeMessages", PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE, 255, 65536, 65536, 50,
      u""));
  auto tcp = ServeurTcp();
  EXPECT_THROW(NewObject<TPointDAttacheServeurCompose>(
                   std::vector<RefPtr<IPointDAttacheCanauxCommunication>>{messages, Point(tcp)}),
               Exception);
  EXPECT_THROW(NewObject<TPointDAttacheServeurCompose>(std::vector<RefPtr<IPointDAttacheCanauxCommunication>>{}),
               Exception);
}
