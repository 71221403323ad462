// The socket components' events over loopback TCP, the main loop's queue
// pumped by the test: read events while bytes remain, one event for what
// arrives while its message waits, no event inside another of the same
// socket, write events while room is wanted, the peer's end after its
// bytes; and a connected socket's registration left armed while its events
// run (the system is not asked again after each one).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/loop/MessageQueue.h"
#include "platform/loop/SocketComponents.h"
#include "tests/platform/PaireSocketEssai.h"

namespace {

// Dispatches the main queue's messages and sleeps in it until `fin` holds
// (at most a minute: a loaded machine may be slow to run the loop).
bool Pomper(const std::function<bool()>& fin) {
  TMessageQueue& q = MainThreadMessageQueue();
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fin()) {
    if (std::chrono::steady_clock::now() > limite) return false;
    TMsg msg;
    if (q.PeekMessage(msg)) {
      q.DispatchMessage(msg);
      continue;
    }
    q.WaitMessage(10);
  }
  return true;
}

// Runs what is posted now, without sleeping.
void Vider() {
  TMessageQueue& q = MainThreadMessageQueue();
  TMsg msg;
  while (q.PeekMessage(msg)) q.DispatchMessage(msg);
}

// A client socket connected to a plain blocking peer on a loopback port.
struct Paire {
  TClientSocket Client;
  int Pair = -1;
  bool Connecte = false;

  Paire() {
    Pair = essai_sockets::OuvrirVersUnPair(Client, Connecte);
    const int un = 1;
    ::setsockopt(Pair, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
    EXPECT_TRUE(Pomper([this] { return Connecte; }));
  }
  ~Paire() {
    if (Pair >= 0) ::close(Pair);
  }
  void Envoyer(const std::string& octets) const {
    ASSERT_EQ(::write(Pair, octets.data(), octets.size()), static_cast<ssize_t>(octets.size()));
  }
  // Waits until the client's socket has `n` bytes waiting.
  void AttendreEnAttente(int n) {
    ASSERT_TRUE(Pomper([&] { return Client.ReceiveLength() >= n; }));
  }
};

std::string Recevoir(TCustomWinSocket& s, int n) {
  std::string t(static_cast<size_t>(n), '\0');
  const int lus = s.ReceiveBuf(t.data(), n);
  t.resize(static_cast<size_t>(std::max(lus, 0)));
  return t;
}

// The events watched for descriptor `fd` in the main queue's epoll set, as
// the system shows them (-1 when it is not there).
long EvenementsSurveilles(int fd) {
  std::ifstream f("/proc/self/fdinfo/" + std::to_string(MainThreadMessageQueue().Descriptor()));
  std::string ligne;
  while (std::getline(f, ligne)) {
    std::istringstream l(ligne);
    std::string mot, evenements;
    int tfd = -1;
    if (!(l >> mot) || mot != "tfd:" || !(l >> tfd) || tfd != fd) continue;
    l >> mot >> evenements;
    return std::stol(evenements, nullptr, 16);
  }
  return -1;
}

}  // namespace

// A handler that takes part of what arrived gets another event for the
// rest, as many as it needs, with nothing sent meanwhile; a handler that
// takes nothing of it as well.
TEST(SocketComponents, BytesLeftByTheHandlerGiveAnotherReadEvent) {
  struct Cas {
    const char* nom;
    int parEvenement;  // bytes read by each event (0: the first event reads none)
  };
  for (const Cas& c : {Cas{"cent par événement", 100}, Cas{"rien au premier", 0}}) {
    SCOPED_TRACE(c.nom);
    Paire p;
    std::string recus;
    int evenements = 0;
    p.Client.OnRead = [&](TCustomWinSocket& s) {
      ++evenements;
      recus += Recevoir(s, c.parEvenement == 0 ? (evenements == 1 ? 0 : 1000) : c.parEvenement);
    };
    p.Envoyer(std::string(1000, 'a'));
    ASSERT_TRUE(Pomper([&] { return recus.size() == 1000; })) << recus.size() << " octets en " << evenements;
    EXPECT_EQ(evenements, c.parEvenement == 0 ? 2 : 10);
  }
}

// Bytes arriving while the event's message waits come in that same event:
// the loop looking at the sockets again posts nothing more, and no event
// finds nothing to read.
TEST(SocketComponents, BytesArrivingWhileTheEventWaitsComeInThatEvent) {
  Paire p;
  std::vector<std::string> lectures;
  p.Client.OnRead = [&](TCustomWinSocket& s) { lectures.push_back(Recevoir(s, 4096)); };
  p.Envoyer("un");
  TMessageQueue& q = MainThreadMessageQueue();
  // The socket's readiness seen, its message posted, not yet run.
  ASSERT_TRUE(Pomper([&] { return q.HasMessage(); }));
  p.Envoyer("deux");
  p.Envoyer("trois");
  // Every byte in the socket before the event runs (waited for, not assumed).
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const int attendus = static_cast<int>(std::string("undeuxtrois").size());
  while (p.Client.ReceiveLength() < attendus && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(p.Client.ReceiveLength(), attendus);
  q.DispatchReady();
  q.DispatchReady();
  Vider();
  EXPECT_EQ(lectures, std::vector<std::string>{"undeuxtrois"});
  // Later bytes, a later event.
  p.Envoyer("quatre");
  ASSERT_TRUE(Pomper([&] { return lectures.size() == 2; }));
  EXPECT_EQ(lectures[1], "quatre");
  Vider();
  EXPECT_EQ(lectures.size(), 2u);
}

// A loop nested in a read event runs no event of the same socket: the bytes
// arriving meanwhile come in the next event, after the first one ended.
TEST(SocketComponents, NoEventOfTheSocketRunsInsideAnother) {
  Paire p;
  int enCours = 0, imbrications = 0;
  std::vector<std::string> lectures;
  p.Client.OnRead = [&](TCustomWinSocket& s) {
    imbrications += enCours;
    ++enCours;
    lectures.push_back(Recevoir(s, 4096));
    if (lectures.size() == 1) {
      p.Envoyer("pendant");
      // The nested loop sees the socket ready and runs what is posted.
      for (int i = 0; i < 20; ++i) {
        MainThreadMessageQueue().WaitMessage(5);
        Vider();
      }
    }
    --enCours;
  };
  p.Envoyer("avant");
  ASSERT_TRUE(Pomper([&] { return lectures.size() == 2; }));
  EXPECT_EQ(imbrications, 0);
  EXPECT_EQ(lectures, (std::vector<std::string>{"avant", "pendant"}));
}

// Write events come while room is wanted, each time the system can take
// data: a handler that sends less than the room gets the next at once, one
// that fills the socket gets it when the peer has read.
TEST(SocketComponents, WriteEventsComeWhileRoomIsWanted) {
  Paire p;
  // Fills the socket until the system takes nothing more.
  const std::string bloc(65536, 'w');
  while (true) {
    const int n = p.Client.SendBuf(bloc.data(), static_cast<int>(bloc.size()));
    ASSERT_GE(n, 0);
    if (n == 0) break;
  }
  int evenements = 0;
  p.Client.OnWrite = [&](TCustomWinSocket& s) {
    ++evenements;
    // A few bytes at a time: room remains after each.
    EXPECT_EQ(s.SendBuf("x", 1), 1);
    if (evenements == 5) s.SetWantWrite(false);
  };
  p.Client.SetWantWrite(true);
  // Full: no event until the peer reads.
  for (int i = 0; i < 10; ++i) {
    MainThreadMessageQueue().WaitMessage(5);
    Vider();
  }
  EXPECT_EQ(evenements, 0);
  // The peer reads until its reading side is shut.
  std::thread lecteur([pair = p.Pair] {
    std::string t(1 << 20, '\0');
    while (::read(pair, t.data(), t.size()) > 0) {
    }
  });
  const bool cinq = Pomper([&] { return evenements == 5; });
  ::shutdown(p.Pair, SHUT_RD);
  lecteur.join();
  EXPECT_TRUE(cinq) << evenements;
  for (int i = 0; i < 10; ++i) {
    MainThreadMessageQueue().WaitMessage(2);
    Vider();
  }
  EXPECT_EQ(evenements, 5);  // no longer wanted: no more
}

// The peer's bytes, then its end: the read events give every byte, then one
// disconnect event.
TEST(SocketComponents, ThePeersEndComesOnceAfterItsBytes) {
  Paire p;
  std::string recus;
  std::vector<std::string> suite;
  p.Client.OnRead = [&](TCustomWinSocket& s) {
    const std::string r = Recevoir(s, 7);
    recus += r;
    if (!r.empty()) suite.push_back("lecture");
  };
  p.Client.OnDisconnect = [&](TCustomWinSocket&) { suite.push_back("fin:" + recus); };
  p.Envoyer("les derniers octets");
  ::close(p.Pair);
  p.Pair = -1;
  ASSERT_TRUE(Pomper([&] { return !suite.empty() && suite.back().rfind("fin:", 0) == 0; }));
  for (int i = 0; i < 5; ++i) {
    MainThreadMessageQueue().WaitMessage(2);
    Vider();
  }
  EXPECT_EQ(recus, "les derniers octets");
  EXPECT_EQ(suite.back(), "fin:les derniers octets");
  EXPECT_EQ(std::count(suite.begin(), suite.end(), "fin:les derniers octets"), 1);
  EXPECT_FALSE(p.Client.Active());
}

// A connected socket stays watched while its read event runs and after it:
// nothing is asked of the system to watch it again (its readiness is
// reported by each arrival).
TEST(SocketComponents, TheRegistrationStaysArmedWhileItsEventsRun) {
  Paire p;
  std::vector<long> pendant;
  p.Client.OnRead = [&](TCustomWinSocket& s) {
    pendant.push_back(EvenementsSurveilles(s.Handle()));
    Recevoir(s, 4096);
  };
  for (const char* t : {"un", "deux", "trois"}) {
    const size_t avant = pendant.size();
    p.Envoyer(t);
    ASSERT_TRUE(Pomper([&] { return pendant.size() > avant; }));
  }
  for (long e : pendant) {
    ASSERT_GE(e, 0);
    EXPECT_TRUE(e & EPOLLIN) << std::hex << e;
    EXPECT_TRUE(e & EPOLLRDHUP) << std::hex << e;
  }
}

// A peer thread racing the loop: it writes while the read events run, waits
// for answers, closes at once after its last bytes. Every byte comes once
// and in order, in the main thread, never in an event inside another of the
// same socket (some handlers run a nested loop), and the peer's end comes
// once, after them; nothing is lost (a lost readiness leaves the loop
// asleep and the wait runs out). Handlers that read less than what is
// there, or all of it, as a table.
TEST(SocketComponents, APeerThreadsBytesAndEndComeOnceEachWithoutLoss) {
  struct Cas {
    const char* nom;
    int parLecture;    // most bytes one read event takes (0: all there is, in a larger buffer)
    bool pingPong;     // the peer waits for an answer after each message
  };
  const Cas cas[] = {
      {"aller-retour, tout lu", 0, true},
      {"aller-retour, lu par 700", 700, true},
      {"rafales puis fin, tout lu", 0, false},
      {"rafales puis fin, lu par 333", 333, false},
  };
  constexpr int kTours = 40, kMessages = 50;
  const std::thread::id principal = std::this_thread::get_id();
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    for (int tour = 0; tour < kTours; ++tour) {
      Paire p;
      ASSERT_TRUE(p.Connecte);
      // The peer's bytes: message i is i+1 times 1 to 2,000 bytes of a
      // running count, so that a byte lost, doubled or moved shows.
      std::string attendu;
      std::vector<size_t> fins;
      for (int i = 0; i < kMessages; ++i) {
        const size_t n = 1 + static_cast<size_t>((i * 7919 + tour * 104729) % 2000);
        for (size_t k = 0; k < n; ++k) attendu += static_cast<char>('A' + attendu.size() % 53);
        fins.push_back(attendu.size());
      }
      std::string recus;
      int enCours = 0, imbrications = 0, ailleurs = 0, fins_vues = 0, octetsApresFin = 0;
      size_t reponses = 0;
      p.Client.OnRead = [&](TCustomWinSocket& s) {
        imbrications += enCours;
        ailleurs += std::this_thread::get_id() != principal;
        ++enCours;
        const int n = c.parLecture > 0 ? c.parLecture : 1 << 16;
        const std::string lu = Recevoir(s, n);
        if (fins_vues) octetsApresFin += static_cast<int>(lu.size());
        recus += lu;
        // Every whole message answered by one byte.
        while (c.pingPong && reponses < fins.size() && recus.size() >= fins[reponses]) {
          ++reponses;
          ASSERT_EQ(s.SendBuf("r", 1), 1);
        }
        // Now and then a nested loop, as a modal wait runs one.
        if (recus.size() % 5 == 0) {
          TMessageQueue& q = MainThreadMessageQueue();
          q.WaitMessage(0);
          Vider();
        }
        --enCours;
      };
      p.Client.OnDisconnect = [&](TCustomWinSocket&) { ++fins_vues; };
      const int pair = p.Pair;
      p.Pair = -1;  // the thread closes it
      // A lost answer ends the peer's wait with the loop's (a minute).
      const timeval minute{60, 0};
      ::setsockopt(pair, SOL_SOCKET, SO_RCVTIMEO, &minute, sizeof minute);
      std::thread pairFil([&, pair] {
        for (size_t i = 0, debut = 0; i < fins.size(); debut = fins[i++]) {
          const std::string morceau = attendu.substr(debut, fins[i] - debut);
          if (::send(pair, morceau.data(), morceau.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(morceau.size())) break;
          if (c.pingPong) {
            char r;
            if (::recv(pair, &r, 1, 0) != 1) break;
          } else if (i % 8 == 0) {
            std::this_thread::yield();
          }
        }
        ::close(pair);
      });
      const bool fini = Pomper([&] { return fins_vues > 0; });
      pairFil.join();
      ASSERT_TRUE(fini) << "tour " << tour << " : " << recus.size() << " octets sur " << attendu.size()
                        << ", pas de fin";
      Vider();
      ASSERT_EQ(recus.size(), attendu.size()) << "tour " << tour;
      ASSERT_TRUE(recus == attendu) << "tour " << tour;
      ASSERT_EQ(fins_vues, 1) << "tour " << tour;
      ASSERT_EQ(octetsApresFin, 0) << "tour " << tour;
      ASSERT_EQ(imbrications, 0) << "tour " << tour;
      ASSERT_EQ(ailleurs, 0) << "tour " << tour;
      if (c.pingPong) ASSERT_EQ(reponses, fins.size()) << "tour " << tour;
    }
  }
}
