// The send buffer of a TCP connection: frames kept whole from the byte the
// socket did not take (or copied from there when they do not come first),
// pieces added as copies, all written out in order as the socket takes them.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "application/tcp/CommunicationTcp.h"
#include "platform/loop/MessageQueue.h"
#include "platform/loop/SocketComponents.h"
#include "tests/platform/PaireSocketEssai.h"

namespace {

TBytes OctetsEmission(size_t n, uint8_t graine) {
  TBytes t(n);
  for (size_t i = 0; i < n; ++i) t[i] = static_cast<uint8_t>(graine + i * 7 + (i >> 9));
  return t;
}

// A client socket connected to a plain peer that reads everything into `Recus`.
struct PaireEmission {
  TClientSocket Client;
  int Pair = -1;
  bool Connecte = false;
  std::string Recus;
  std::thread Lecteur;

  PaireEmission() {
    Pair = essai_sockets::OuvrirVersUnPair(Client, Connecte);
    TMessageQueue& q = MainThreadMessageQueue();
    for (int i = 0; i < 500 && !Connecte; ++i) {
      TMsg msg;
      while (q.PeekMessage(msg)) q.DispatchMessage(msg);
      if (!Connecte) q.WaitMessage(10);
    }
    EXPECT_TRUE(Connecte);
  }
  void Lire() {
    Lecteur = std::thread([this] {
      char t[65536];
      ssize_t n;
      while ((n = ::read(Pair, t, sizeof t)) > 0) Recus.append(t, static_cast<size_t>(n));
    });
  }
  ~PaireEmission() {
    Client.Close();
    if (Lecteur.joinable()) Lecteur.join();
    ::close(Pair);
  }
};

std::string TexteEmission(const TBytes& t, size_t debut = 0) {
  return std::string(reinterpret_cast<const char*>(t.data()) + debut, t.size() - debut);
}

}  // namespace

TEST(TamponEmissionTcp, FramesKeptFromTheirFirstUnsentByteGoOutInOrder) {
  struct Cas {
    const char* nom;
    size_t premierDebut;  // bytes of the first frame already sent
    size_t secondDebut;   // the same for a frame that does not come first
  };
  for (const Cas& c : {Cas{"entière", 0, 0}, Cas{"en partie", 1000, 0}, Cas{"suivante en partie", 1000, 17}}) {
    SCOPED_TRACE(c.nom);
    PaireEmission p;
    const TBytes a = OctetsEmission(3 << 20, 1), b = OctetsEmission(5000, 2), d = OctetsEmission(70000, 3);
    TTamponEmissionTcp tampon;
    tampon.Ajouter(TBytes(a), c.premierDebut);
    tampon.Ajouter(std::span<const uint8_t>(b));
    tampon.Ajouter(TBytes(d), c.secondDebut);
    const std::string attendu = TexteEmission(a, c.premierDebut) + TexteEmission(b) + TexteEmission(d, c.secondDebut);
    EXPECT_EQ(tampon.Taille(), attendu.size());
    p.Lire();
    for (int i = 0; i < 5000 && !tampon.EstVide(); ++i) {
      ASSERT_TRUE(tampon.Ecrire(p.Client));
      if (!tampon.EstVide()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(tampon.EstVide());
    EXPECT_EQ(tampon.Taille(), 0u);
    ::shutdown(p.Client.Handle(), SHUT_WR);
    p.Lecteur.join();
    EXPECT_TRUE(p.Recus == attendu) << p.Recus.size() << " octets reçus sur " << attendu.size();
  }
}

// A frame sent as a head and a borrowed suite: straight to the socket while
// nothing waits, the rest kept; what is kept of the suite is the buffer's own,
// so the lender may reuse its bytes as soon as the send returns.
TEST(TamponEmissionTcp, AHeadAndABorrowedSuiteGoOutWholeInOrderWhateverTheSocketTakes) {
  struct Cas {
    const char* nom;
    size_t tete, suite;
    size_t enAttente;  // a frame already waiting in the buffer
  };
  for (const Cas& c : {Cas{"tête seule", 92, 0, 0}, Cas{"petite suite", 92, 3000, 0},
                       Cas{"suite que le système ne prend pas toute", 92, 3 << 20, 0},
                       Cas{"tête plus longue qu'un envoi", 300000, 1 << 20, 0},
                       Cas{"derrière une trame en attente", 92, 1 << 20, 3 << 20}}) {
    SCOPED_TRACE(c.nom);
    PaireEmission p;
    const TBytes tete = OctetsEmission(c.tete, 4), attente = OctetsEmission(c.enAttente, 6);
    TBytes suite = OctetsEmission(c.suite, 5);
    const std::string attendu = TexteEmission(attente) + TexteEmission(tete) + TexteEmission(suite);
    TTamponEmissionTcp tampon;
    tampon.Ajouter(TBytes(attente), 0);
    // The peer reads nothing yet: the socket takes what its buffers hold.
    ASSERT_TRUE(tampon.Envoyer(p.Client, TBytes(tete), suite));
    std::fill(suite.begin(), suite.end(), uint8_t{0xEE});
    p.Lire();
    for (int i = 0; i < 5000 && !tampon.EstVide(); ++i) {
      ASSERT_TRUE(tampon.Ecrire(p.Client));
      if (!tampon.EstVide()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(tampon.EstVide());
    ::shutdown(p.Client.Handle(), SHUT_WR);
    p.Lecteur.join();
    EXPECT_TRUE(p.Recus == attendu) << p.Recus.size() << " octets reçus sur " << attendu.size();
  }
}
