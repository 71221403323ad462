// Two processes exchange framed messages through their communication
// threads: over a named pipe (both sides) and over TCP on loopback (the peer
// echoes the bytes it receives, frames included).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "communication/channels/PointDAttacheSockets.h"
#include "communication/channels/PointDAttacheTubesNommes.h"
#include "tests/communication/CommunicationTestSupport.h"

using namespace nvtest;

namespace {

// Both processes must use the same name: the child serves it and the parent connects to it.
const char16_t kNomTube[] = u"\\\\.\\pipe\\Norvane\\Test\\DeuxProcessus";

// The child: a pipe server that echoes every message until its client leaves.
int ServeurEcho(int signal) {
  // The return value becomes the child's exit code, so a failed test shows the step that broke: 2
  // the pipe server never started, 3 the ready byte was not written, 4 the exchange did not end
  // properly.
  RefPtr<IPointDAttacheCanauxCommunication> point(NewObject<TPointDAttacheServeurTubesNommes>(
      kNomTube, ModeOuvertureTubesSignalement, 0, 255, 65536, 65536, 50, u""));
  ServiceTest serveur(point, true);
  // The parent must not connect before the pipe exists, so the ready byte is written only after
  // the Init event.
  if (!serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Init) == 1; })) return 2;
  char pret = 'p';
  if (::write(signal, &pret, 1) != 1) return 3;
  // Kept outside the condition, which is evaluated repeatedly over a growing list. If 3 events
  // were handled in one pass, the next starts at index 3, and each message is echoed once.
  size_t renvoyes = 0;
  bool fini = serveur.Pomper(
      [&] {
        auto& ev = serveur.abonne.evenements;
        for (; renvoyes < ev.size(); ++renvoyes)
          if (ev[renvoyes].genre == Evenement::Reception)
            serveur.thread->DemanderEnvoiDonnees(ev[renvoyes].canal, ev[renvoyes].donnees, 0);
        return serveur.abonne.Compter(Evenement::Fermeture) == 1;
      },
      20000);
  return fini && serveur.abonne.Compter(Evenement::Erreur) == 0 ? 0 : 4;
}

int EchoTcp(int ecoute) {
  int connexion = ::accept(ecoute, nullptr, nullptr);
  if (connexion < 0) return 2;
  char tampon[65536];
  for (;;) {
    ssize_t n = ::read(connexion, tampon, sizeof tampon);
    // A read of 0 means the client closed its side, the expected end; a negative result is an
    // error.
    if (n <= 0) return n == 0 ? 0 : 3;
    // A write may take fewer bytes than asked. With n = 65536 and a first write of 40000, the
    // second sends the remaining 25536 from offset 40000.
    for (ssize_t fait = 0; fait < n;) {
      ssize_t e = ::write(connexion, tampon + fait, n - fait);
      if (e <= 0) return 4;
      fait += e;
    }
  }
}

// ASSERT_* leaves the function with a plain return, so this helper has to return void.
void EchangerEtVerifier(ServiceTest& client) {
  ASSERT_TRUE(client.Pomper([&] { return client.abonne.Compter(Evenement::Ouverture) == 1; }))
      << (client.abonne.Premier(Evenement::Erreur) ? ToUtf8(client.abonne.Premier(Evenement::Erreur)->texte) : "");
  const HANDLE canal = client.abonne.Premier(Evenement::Ouverture)->canal;
  // The last message is empty and must still come back as a reception of its own, which is why 4
  // are awaited below.
  const std::vector<TBytes> messages = {Octets(1, 1), Octets(4096, 2), Octets(300000, 3), {}};
  for (auto& m : messages) client.thread->DemanderEnvoiDonnees(canal, m, 1);
  ASSERT_TRUE(client.Pomper([&] { return client.abonne.Compter(Evenement::Reception) == 4; }));
  std::vector<TBytes> recus;
  for (auto& e : client.abonne.evenements)
    if (e.genre == Evenement::Reception) recus.push_back(e.donnees);
  // Compares order as well as content.
  EXPECT_EQ(recus, messages);
  // This closure is also what ends the peer: ServeurEcho waits for its Fermeture event, and
  // EchoTcp for a read of 0.
  client.thread->DemanderFermetureCanal(canal, u"Fin de l'échange");
  ASSERT_TRUE(client.Pomper([&] { return client.thread->Finished(); }));
}

int AttendreEnfant(pid_t enfant) {
  int statut = 0;
  ::waitpid(enfant, &statut, 0);
  // 100 lies outside the codes 0 to 4 that the children return, so a child killed by a signal can
  // be told apart.
  return WIFEXITED(statut) ? WEXITSTATUS(statut) : 100;
}

}  // namespace

TEST(DeuxProcessus, FramedMessagesOverAPipe) {
  int signal[2];
  ASSERT_EQ(::pipe(signal), 0);
  // Forks before this test creates its client and communication thread, since a fork carries only
  // the calling thread into the child.
  pid_t enfant = ::fork();
  ASSERT_GE(enfant, 0);
  // The child leaves through _exit so that it neither returns into the test runner nor runs the
  // exit handlers inherited from the parent.
  if (enfant == 0) {
    ::close(signal[0]);
    ::_exit(ServeurEcho(signal[1]));
  }
  ::close(signal[1]);
  char pret = 0;
  // Blocks until the server is ready. Because the parent has closed its own write end, a child
  // that dies early makes this read return 0, and the test fails instead of hanging.
  ASSERT_EQ(::read(signal[0], &pret, 1), 1);
  ::close(signal[0]);
  {
    RefPtr<IPointDAttacheCanauxCommunication> point(
        NewObject<TPointDAttacheClientTubeNomme>(kNomTube, AccesClientTubes, 0));
    ServiceTest client(point, true);
    EchangerEtVerifier(client);
  }
  EXPECT_EQ(AttendreEnfant(enfant), 0);
}

TEST(DeuxProcessus, FramedMessagesOverTcpLoopback) {
  int ecoute = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in adresse{};
  // The port stays 0, so the system picks a free one at bind; getsockname then reads it back into
  // `adresse` for the client.
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(ecoute, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  // Listening starts before the fork, so a connection can already be queued while the child has
  // not reached accept. No ready byte is needed here.
  ASSERT_EQ(::listen(ecoute, 4), 0);
  socklen_t longueur = sizeof adresse;
  ASSERT_EQ(::getsockname(ecoute, reinterpret_cast<sockaddr*>(&adresse), &longueur), 0);
  pid_t enfant = ::fork();
  ASSERT_GE(enfant, 0);
  if (enfant == 0) ::_exit(EchoTcp(ecoute));
  ::close(ecoute);
  {
    sockaddr_storage serveur{};
    std::memcpy(&serveur, &adresse, sizeof adresse);
    RefPtr<IPointDAttacheCanauxCommunication> point(NewObject<TPointDAttacheClientSocket>(serveur));
    ServiceTest client(point, true);
    EchangerEtVerifier(client);
    const String description = client.abonne.Premier(Evenement::Ouverture)->texte;
    const String distante = u"\"remoteaddress\":\"127.0.0.1:" + IntToStr(ntohs(adresse.sin_port)) + u"\"";
    // `rfind(..., 0) == 0` tests for a prefix. The client's local port is chosen by the system, so
    // the comparison stops just before it.
    EXPECT_EQ(description.rfind(u"{\"type\":\"tcp\",\"role\":\"client\",\"localaddress\":\"127.0.0.1:", 0), 0u);
    EXPECT_NE(description.find(distante), String::npos) << ToUtf8(description);
  }
  EXPECT_EQ(AttendreEnfant(enfant), 0);
}

TEST(DeuxProcessus, TcpWithoutListenerReportsAConnectionError) {
  // Binding obtains a free port number, and closing the socket without ever listening leaves a
  // port that refuses connections.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  socklen_t longueur = sizeof adresse;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&adresse), &longueur);
  ::close(s);  // a port nobody listens on
  sockaddr_storage serveur{};
  std::memcpy(&serveur, &adresse, sizeof adresse);
  RefPtr<IPointDAttacheCanauxCommunication> point(NewObject<TPointDAttacheClientSocket>(serveur));
  ServiceTest client(point, true);
  // No closure is requested: the thread has to end by itself after the failed connection.
  ASSERT_TRUE(client.Pomper([&] { return client.thread->Finished(); }));
  client.Collecter();
  ASSERT_NE(client.abonne.Premier(Evenement::Erreur), nullptr);
  // Only the beginning is compared, up to the colon; the message that follows is left open.
  EXPECT_EQ(client.abonne.Premier(Evenement::Erreur)->texte.rfind(u"Erreur de connexion (0x0000274D) : ", 0), 0u)
      << ToUtf8(client.abonne.Premier(Evenement::Erreur)->texte);
  EXPECT_EQ(client.abonne.Compter(Evenement::Ouverture), 0);
}
