#include "communication/network/VCLBufferDynamique.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// A socket that accepts a scripted number of bytes at each send, as a
// non-blocking socket whose send buffer fills up does.
class TSocketQuotas : public TSocketNonBloquant {
 public:
  explicit TSocketQuotas(std::deque<int32_t> quotas) : FQuotas(std::move(quotas)) {}
  int32_t LongueurReception() override { return 0; }
  int32_t Recevoir(void*, int32_t) override { return -1; }
  int32_t Envoyer(const void* tampon, int32_t nombre) override {
    if (FQuotas.empty()) return -1;
    const int32_t quota = FQuotas.front();
    FQuotas.pop_front();
    const int32_t acceptes = quota < 0 ? -1 : std::min(quota, nombre);
    if (acceptes > 0) Envoye.insert(Envoye.end(), static_cast<const uint8_t*>(tampon),
                                    static_cast<const uint8_t*>(tampon) + acceptes);
    return acceptes;
  }
  std::vector<uint8_t> Envoye;

 private:
  std::deque<int32_t> FQuotas;
};

std::vector<uint8_t> SuiteOctets(size_t n, uint8_t depart = 0) {
  std::vector<uint8_t> v(n);
  std::iota(v.begin(), v.end(), depart);
  return v;
}

struct Liberer {
  void operator()(TBufferDynamique* b) const { b->ReleaseRef(); }
};
using TBuffer = std::unique_ptr<TBufferDynamique, Liberer>;

TEST(BufferDynamique, LectureAcrossChunksEtRetourArriere) {
  TBuffer b(new TBufferDynamique(4096));
  EXPECT_TRUE(b->EstVide());
  const auto dix = SuiteOctets(10), cinq = SuiteOctets(5, 10);
  b->Put(dix.data(), 10);
  b->Put(nullptr, 0);  // adds nothing
  b->Put(cinq.data(), 5);
  EXPECT_EQ(b->GetSize(), 15u);

  b->Sauver();
  std::vector<uint8_t> lu(12);
  ASSERT_TRUE(b->Get(lu.data(), 12));
  EXPECT_EQ(lu, SuiteOctets(12));
  EXPECT_EQ(b->GetSize(), 3u);
  b->Restaurer();
  EXPECT_EQ(b->GetSize(), 15u);

  // Too much: false, nothing moved.
  std::vector<uint8_t> trop(16);
  EXPECT_FALSE(b->Get(trop.data(), 16));
  EXPECT_EQ(b->GetSize(), 15u);

  // Commit a read, then read the rest exactly to the end.
  b->Sauver();
  ASSERT_TRUE(b->Get(lu.data(), 12));
  b->ReInitSauvegarde();
  b->Restaurer();  // nothing saved any more: no effect
  EXPECT_EQ(b->GetSize(), 3u);
  std::vector<uint8_t> reste(3);
  ASSERT_TRUE(b->Get(reste.data(), 3));
  EXPECT_EQ(reste, SuiteOctets(3, 12));
  EXPECT_TRUE(b->EstVide());

  // Data added after everything was read, even inside a read sequence, is
  // read next and survives a rollback.
  b->Sauver();
  const auto suite = SuiteOctets(4, 100);
  b->Put(suite.data(), 4);
  std::vector<uint8_t> deux(2);
  ASSERT_TRUE(b->Get(deux.data(), 2));
  b->Restaurer();
  EXPECT_EQ(b->GetSize(), 4u);
  std::vector<uint8_t> quatre(4);
  ASSERT_TRUE(b->Get(quatre.data(), 4));
  EXPECT_EQ(quatre, suite);

  b->Put(dix.data(), 10);
  b->Clear();
  EXPECT_TRUE(b->EstVide());
  EXPECT_EQ(b->GetSize(), 0u);
}

TEST(BufferDynamique, ReferencesComptees) {
  auto* b = new TBufferDynamique();
  b->AddRef();
  EXPECT_FALSE(b->ReleaseRef());
  EXPECT_TRUE(b->ReleaseRef());  // freed with its last reference
}

TEST(BufferDynamique, EcritureSocketPartielle) {
  TBuffer b(new TBufferDynamique());
  const auto donnees = SuiteOctets(3000);
  b->Put(donnees.data(), 1000);
  b->Put(donnees.data() + 1000, 2000);
  TSocketQuotas socket({1024, 500});
  EXPECT_TRUE(b->EcrireSocket(socket));
  EXPECT_EQ(b->GetSize(), 1476u);
  EXPECT_EQ(socket.Envoye, std::vector<uint8_t>(donnees.begin(), donnees.begin() + 1524));

  // A send error accepts nothing; the next call carries on where it stopped.
  TSocketQuotas enErreur({-1});
  b->EcrireSocket(enErreur);
  EXPECT_EQ(b->GetSize(), 1476u);
  TSocketQuotas libre({1024, 1024});
  b->EcrireSocket(libre);
  EXPECT_EQ(b->GetSize(), 0u);
  EXPECT_EQ(libre.Envoye, std::vector<uint8_t>(donnees.begin() + 1524, donnees.end()));
}

TEST(BufferDynamique, SocketsReelles) {
  int paire[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, paire), 0);
  TSocketNonBloquantPosix emetteur(paire[0]), recepteur(paire[1]);
  TBuffer sortie(new TBufferDynamique()), entree(new TBufferDynamique());

  EXPECT_FALSE(entree->LireSocket(recepteur));  // nothing pending
  const auto donnees = SuiteOctets(5000, 3);
  sortie->Put(donnees.data(), 5000);
  sortie->EcrireSocket(emetteur);
  EXPECT_EQ(sortie->GetSize(), 0u);
  while (entree->GetSize() < 5000) ASSERT_TRUE(entree->LireSocket(recepteur));
  std::vector<uint8_t> recu(5000);
  ASSERT_TRUE(entree->Get(recu.data(), 5000));
  EXPECT_EQ(recu, donnees);

  // More than the socket takes: the rest waits for the next call.
  std::vector<uint8_t> gros(8 << 20, 0x5A);
  sortie->Put(gros.data(), static_cast<uint32_t>(gros.size()));
  sortie->EcrireSocket(emetteur);
  const uint32_t restant = sortie->GetSize();
  EXPECT_GT(restant, 0u);
  EXPECT_LT(restant, gros.size());
  close(paire[0]);
  close(paire[1]);
}

}  // namespace

namespace {

// A socket whose receives give scripted counts of bytes (-1: an error), and
// that says how much waits when asked; every call is noted.
class TSocketScriptee : public TSocketNonBloquant {
 public:
  TSocketScriptee(std::deque<int32_t> recus, int32_t enAttente) : FRecus(std::move(recus)), FEnAttente(enAttente) {}
  int32_t LongueurReception() override {
    Appels.push_back("longueur");
    return FEnAttente;
  }
  int32_t Recevoir(void* tampon, int32_t nombre) override {
    Appels.push_back("recevoir " + std::to_string(nombre));
    if (FRecus.empty()) return 0;
    const int32_t n = std::min(FRecus.front(), nombre);
    FRecus.pop_front();
    if (n > 0) std::memset(tampon, 0x3C, static_cast<size_t>(n));
    return n;
  }
  int32_t Envoyer(const void*, int32_t) override { return -1; }
  std::vector<std::string> Appels;

 private:
  std::deque<int32_t> FRecus;
  int32_t FEnAttente;
};

}  // namespace

// A read asks the socket only what it must: a receive of the usual size at
// once; the size waiting only after a chunk filled whole; nothing at all
// after a receive that emptied the socket or failed (the next readiness
// brings the next call).
TEST(BufferDynamique, LireSocketAsksTheSocketOnlyWhatItMust) {
  TBuffer b(new TBufferDynamique());
  TSocketScriptee s({100, 16384, 50000, 7, -1}, 50000);
  EXPECT_TRUE(b->LireSocket(s));    // 100 bytes: the socket is empty now
  EXPECT_FALSE(b->LireSocket(s));   // said without asking
  EXPECT_TRUE(b->LireSocket(s));    // a whole chunk: more may wait
  EXPECT_TRUE(b->LireSocket(s));    // the socket says 50000 wait: all of them at once
  EXPECT_TRUE(b->LireSocket(s));    // full again: it is asked, then 7 come
  EXPECT_FALSE(b->LireSocket(s));
  EXPECT_TRUE(b->LireSocket(s));    // an error: nothing, and no second try
  EXPECT_FALSE(b->LireSocket(s));
  EXPECT_FALSE(b->LireSocket(s));   // nothing pending
  EXPECT_EQ(b->GetSize(), 100u + 16384u + 50000u + 7u);
  EXPECT_EQ(s.Appels, (std::vector<std::string>{"recevoir 16384", "recevoir 16384", "longueur", "recevoir 50000",
                                                 "longueur", "recevoir 50000", "recevoir 16384", "recevoir 16384"}));
}

// A large frame begun: what arrived moves into a chunk with room for the
// whole frame, the receives that follow go into that room (asking for no
// more than it), and its bytes are then lent where they lie, valid after the
// buffer is gone, the buffer going on with what came after. Bytes across
// chunks, short of the rest of a chunk, or behind a chunk kept for a restore
// are not lent, nothing moving.
TEST(BufferDynamique, TramePrepareeRecueDansUnMorceauPuisPretee) {
  std::shared_ptr<void> garde;
  {
    TBuffer b(new TBufferDynamique());
    const auto a = SuiteOctets(10), c = SuiteOctets(20, 10);
    b->Put(a.data(), 10);
    b->Put(c.data(), 20);
    EXPECT_TRUE(b->Preter(30, garde).empty());  // across two chunks
    b->Sauver();
    uint8_t lu[10];
    ASSERT_TRUE(b->Get(lu, 10));
    EXPECT_TRUE(b->Preter(20, garde).empty());  // the first chunk is kept for a restore
    b->Restaurer();
    EXPECT_EQ(b->GetSize(), 30u);
    EXPECT_EQ(garde, nullptr);
  }

  TBuffer b(new TBufferDynamique());
  const auto debut = SuiteOctets(100, 1);
  b->Put(debut.data(), 60);
  b->Put(debut.data() + 60, 40);
  const uint32_t trame = TBufferDynamique::kTrameEnUnMorceau;
  b->PreparerTrame(trame - 1);  // below the size: nothing changes
  b->PreparerTrame(trame);
  b->PreparerTrame(trame);      // prepared already
  TSocketScriptee s({30000, 100000, 5}, 0);
  EXPECT_TRUE(b->LireSocket(s));   // 30000 bytes into the room
  EXPECT_FALSE(b->LireSocket(s));  // the socket was emptied
  EXPECT_TRUE(b->LireSocket(s));   // the rest of the room, no more
  EXPECT_FALSE(b->LireSocket(s));  // full: the socket is asked what waits (nothing)
  EXPECT_TRUE(b->LireSocket(s));   // then a chunk of its own: 5 bytes
  EXPECT_EQ(s.Appels, (std::vector<std::string>{"recevoir " + std::to_string(trame - 100), "recevoir " +
                                                std::to_string(trame - 30100), "longueur", "recevoir 16384"}));
  EXPECT_EQ(b->GetSize(), trame + 5);

  b->Sauver();
  std::vector<uint8_t> tete(100);
  ASSERT_TRUE(b->Get(tete.data(), 100));
  EXPECT_EQ(tete, debut);
  EXPECT_TRUE(b->Preter(trame - 101, garde).empty());  // not the rest of the chunk
  const std::span<const uint8_t> prete = b->Preter(trame - 100, garde);
  ASSERT_EQ(prete.size(), trame - 100);
  ASSERT_NE(garde, nullptr);
  b->ReInitSauvegarde();
  EXPECT_EQ(b->GetSize(), 5u);
  std::vector<uint8_t> fin(5);
  ASSERT_TRUE(b->Get(fin.data(), 5));
  b.reset();
  EXPECT_TRUE(std::all_of(prete.begin(), prete.end(), [](uint8_t o) { return o == 0x3C; }));
  EXPECT_EQ(fin, std::vector<uint8_t>(5, 0x3C));
}
