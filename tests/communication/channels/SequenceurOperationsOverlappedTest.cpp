// The completion loop: ticks, commands, operations failed at start, strays,
// operations that wait for a moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/core/Exception.h"

#include "communication/channels/SequenceurOperationsOverlapped.h"

namespace {

struct Compteur : TParamOperationOverlapped {
  std::vector<std::pair<DWORD, DWORD>> appels;
  void Terminer(DWORD code, DWORD n) override { appels.emplace_back(code, n); }
};

struct Operation : TParamOperationOverlapped {
  std::vector<std::pair<DWORD, DWORD>>* sortie;
  explicit Operation(std::vector<std::pair<DWORD, DWORD>>* s) : sortie(s) {}
  void Terminer(DWORD code, DWORD n) override { sortie->emplace_back(code, n); }
};

struct SequenceurTest : TSequenceurOperationsOverlapped {
  int inconnus = 0;
  void TraiterOverlappedInconnu(OVERLAPPED*, DWORD, DWORD) override { ++inconnus; }
};

}  // namespace

TEST(SequenceurOperationsOverlapped, EmptyLoopReturnsAtOnce) {
  SequenceurTest s;
  s.Boucler();
  EXPECT_EQ(s.NbOperations(), 0u);
}

TEST(SequenceurOperationsOverlapped, OperationsFailedAtStartCommandsAndStrays) {
  SequenceurTest s;
  auto* commandes = new Compteur;
  s.SetParamCommandes(commandes);
  std::vector<std::pair<DWORD, DWORD>> fins;
  auto* echec = new Operation(&fins);
  echec->FCodeDebut = ERROR_BROKEN_PIPE;
  s.AjouterParamOperation(echec);
  auto* attente = new Operation(&fins);
  attente->FCodeDebut = ERROR_IO_PENDING;
  s.AjouterParamOperation(attente);
  for (int i = 0; i < 3; ++i) s.SignalerCommandes();
  OVERLAPPED inconnu;
  s.SignalerPtrOverlapped(&inconnu);
  s.SignalerParamOperation(attente);  // the last packet: ends the loop
  s.Boucler();
  // Each completed once: the failed start with its own code, the other by its packet.
  std::sort(fins.begin(), fins.end());
  ASSERT_EQ(fins.size(), 2u);
  EXPECT_EQ(fins[0], std::make_pair(DWORD(0), DWORD(0)));
  EXPECT_EQ(fins[1], std::make_pair(DWORD(ERROR_BROKEN_PIPE), DWORD(0)));
  EXPECT_EQ(commandes->appels.size(), 3u);
  EXPECT_EQ(s.inconnus, 1);
  s.DetruireParamCommandes();
}

TEST(SequenceurOperationsOverlapped, MaximumWaitTicksAboutOnceASecond) {
  SequenceurTest s;
  auto* commandes = new Compteur;
  s.SetParamCommandes(commandes);
  std::vector<std::pair<DWORD, DWORD>> fins;
  auto* attente = new Operation(&fins);
  attente->FCodeDebut = ERROR_IO_PENDING;
  s.AjouterParamOperation(attente);
  s.SetAttenteMax(1000);
  std::thread arret([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    s.SignalerParamOperation(attente);
  });
  s.Boucler();
  arret.join();
  // About 3 ticks in 3.5 s; wide bounds keep a loaded machine from failing it.
  EXPECT_GE(commandes->appels.size(), 2u);
  EXPECT_LE(commandes->appels.size(), 4u);
  for (auto& appel : commandes->appels) EXPECT_EQ(appel, std::make_pair(DWORD(WAIT_TIMEOUT), DWORD(0)));
  s.DetruireParamCommandes();
}

TEST(SequenceurOperationsOverlapped, ExceptionOfAHandlerLeavesTheLoopAndFreesTheOperation) {
  struct Lanceur : TParamOperationOverlapped {
    bool* libere;
    explicit Lanceur(bool* l) : libere(l) {}
    ~Lanceur() override { *libere = true; }
    void Terminer(DWORD, DWORD) override { throw Exception(u"échec"); }
  };
  SequenceurTest s;
  bool libere = false;
  auto* op = new Lanceur(&libere);
  op->FCodeDebut = 2;
  s.AjouterParamOperation(op);
  EXPECT_THROW(s.Boucler(), Exception);
  EXPECT_TRUE(libere);
  EXPECT_EQ(s.NbOperations(), 0u);
}

// Operations that wait for a moment: completed with code 0 in the order of
// their moments, the wait cut short for them gives the command object no
// tick, and one removed no longer keeps the loop.
TEST(SequenceurOperationsOverlapped, MomentsCompleteTheirOperationsAndRemovedOnesNoLongerKeepTheLoop) {
  struct Marque : TParamOperationOverlapped {
    std::vector<std::pair<int, DWORD>>* ordre;
    int id;
    Marque(std::vector<std::pair<int, DWORD>>* o, int i) : ordre(o), id(i) {}
    void Terminer(DWORD code, DWORD) override { ordre->emplace_back(id, code); }
  };
  SequenceurTest s;
  auto* commandes = new Compteur;
  s.SetParamCommandes(commandes);
  std::vector<std::pair<int, DWORD>> ordre;
  s.AjouterParamEcheance(new Marque(&ordre, 2), 30);
  s.AjouterParamEcheance(new Marque(&ordre, 1), 1);
  EXPECT_TRUE(s.EcheanceEnAttente());
  s.Boucler();
  EXPECT_EQ(ordre, (std::vector<std::pair<int, DWORD>>{{1, 0}, {2, 0}}));
  EXPECT_TRUE(commandes->appels.empty());
  EXPECT_FALSE(s.EcheanceEnAttente());
  s.DetruireParamCommandes();

  // An hour away, removed by a command: the loop ends with the command.
  struct Retrait : TParamOperationOverlapped {
    SequenceurTest* s;
    TParamOperationOverlapped* cible;
    Retrait(SequenceurTest* as, TParamOperationOverlapped* c) : s(as), cible(c) {}
    void Terminer(DWORD, DWORD) override {
      s->EnleverParamOperation(cible);
      delete cible;
    }
  };
  std::vector<std::pair<DWORD, DWORD>> fins;
  auto* heure = new Operation(&fins);
  s.AjouterParamEcheance(heure, 3600 * 1000);
  s.SetParamCommandes(new Retrait(&s, heure));
  std::thread commande([&] { s.SignalerCommandes(); });
  s.Boucler();
  commande.join();
  EXPECT_TRUE(fins.empty());
  EXPECT_FALSE(s.EcheanceEnAttente());
  EXPECT_EQ(s.NbOperations(), 0u);
  s.DetruireParamCommandes();
}
