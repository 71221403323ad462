// Blocking waits of secondary threads, delay conditions and AttendreDelai,
// with real threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "foundation/system/Attente.h"
#include "foundation/system/AttenteBloquante.h"
#include "foundation/texts/Horloges.h"

namespace {

// A condition over when the test says so, counting how often it is asked.
class ConditionEssai : public TAvecInterfaces<TObjetInterfacable, IConditionFinDAttente> {
 public:
  ConditionEssai() : TAvecInterfaces(true) {}
  // The counters go up first, then pendant runs, then the answer is computed. A callback can
  // therefore set remplieApres and end the wait on the very question that called it, or throw
  // through the wait.
  bool EstRemplie(bool terminaison, bool avantSommeil) override {
    ++questions;
    if (avantSommeil) ++questionsAvantSommeil;
    if (terminaison) ++questionsTerminaison;
    if (pendant) pendant();
    return remplieApres > 0 && questions >= remplieApres;
  }
  // Atomic because the test thread reads the counters while another thread may be waiting on the
  // condition.
  std::atomic<int> questions{0};
  std::atomic<int> questionsAvantSommeil{0};
  std::atomic<int> questionsTerminaison{0};
  std::atomic<int> remplieApres{0};  // over from this question on (0: never)
  std::function<void()> pendant;
};

RefPtr<IAttente> NouvelleAttente() { return RefPtr<IAttente>(new TAttenteBloquante); }

}  // namespace

// Wake-ups are remembered as one flag, not counted. Question 1 is answered no and the first block
// ends on the remembered wake-up; question 2 is answered no and the second block really sleeps;
// the last wake-up leads to question 3, which is answered yes.
TEST(AttenteBloquante, TwoWakeUpsBeforeAWaitReleaseASingleBlock) {
  RefPtr<IAttente> attente = NouvelleAttente();
  auto condition = New<ConditionEssai>();
  condition->remplieApres = 3;
  RefPtr<IReveilThread> reveil = attente;
  // Joined before the wait starts, so both wake-ups surely come first.
  std::thread([reveil] {
    reveil->Reveiller();
    reveil->Reveiller();
  }).join();

  std::thread attendant([&] { attente->Attendre(condition.get(), 0); });
  // The first block ends at once (the remembered wake-up); the second needs
  // another wake-up, whatever the scheduler does.
  while (condition->questions.load() < 2) std::this_thread::yield();
  // Leaves time for a wrongly counted second wake-up to show: it would bring a third question.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(condition->questions.load(), 2);
  reveil->Reveiller();
  attendant.join();
  EXPECT_EQ(condition->questions.load(), 3);
  // By default this wait does not repeat its question just before sleeping.
  EXPECT_EQ(condition->questionsAvantSommeil.load(), 0);
  EXPECT_EQ(condition->questionsTerminaison.load(), 0);
}

TEST(AttenteBloquante, WaitInProgressOnlyDuringTheWaitEvenWhenTheConditionRaises) {
  RefPtr<IAttente> attente = NouvelleAttente();
  auto dejaRemplie = New<ConditionEssai>();
  // The condition is asked before any block, so one already met returns after a single question,
  // even with no interval and nobody to wake the thread.
  dejaRemplie->remplieApres = 1;
  attente->Attendre(dejaRemplie.get(), 0);  // never blocks
  EXPECT_EQ(dejaRemplie->questions.load(), 1);
  EXPECT_FALSE(attente->AttenteEnCours());

  auto condition = New<ConditionEssai>();
  bool enCours = false;
  // Reads the state from inside the wait, then leaves it by an exception. The wait must reset its
  // state on that path too, or it would seem in progress for ever.
  condition->pendant = [&] {
    enCours = attente->AttenteEnCours();
    throw EConvertError(u"condition en échec");
  };
  EXPECT_THROW(attente->Attendre(condition.get(), 0), EConvertError);
  EXPECT_TRUE(enCours);
  EXPECT_FALSE(attente->AttenteEnCours());
  // This kind of wait has no windows to disable: it hands out a null token and must accept it
  // back.
  EXPECT_EQ(attente->DesactiverFenetres(), nullptr);
  attente->ReactiverFenetres(nullptr);
}

TEST(AttenteBloquante, WakeUpFromAnotherThreadEndsAnEndlessBlockAtOnce) {
  RefPtr<IAttente> attente = NouvelleAttente();
  auto condition = New<ConditionEssai>();
  std::atomic<bool> fini{false};
  // Runs at each question. Since fini is set before the wake-up, the question that follows the
  // wake-up sees it and is answered yes at once.
  condition->pendant = [&] {
    if (fini.load()) condition->remplieApres = 1;
  };
  RefPtr<IReveilThread> reveil = attente;
  std::thread autre([&fini, reveil] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fini = true;
    reveil->Reveiller();
  });
  // An interval of 0 means no polling, so only the wake-up can end the block.
  attente->Attendre(condition.get(), 0);
  autre.join();
  EXPECT_TRUE(fini.load());
}

TEST(AttenteBloquante, PollIntervalEndsEachBlockWithoutAnyWakeUp) {
  RefPtr<IAttente> attente = NouvelleAttente();
  auto condition = New<ConditionEssai>();
  condition->remplieApres = 4;
  // The first question comes before any block, then one follows each block: 1 + 3 = 4 questions.
  attente->Attendre(condition.get(), 5);  // three blocks of 5 ms, nobody wakes
  EXPECT_EQ(condition->questions.load(), 4);
}

namespace {

// Replaces the default iteration state: the wait does not sleep and asks the condition a second
// time in each round, with avantSommeil set.
class AttenteSansSommeil : public TAttenteBloquante {
 protected:
  void EtatIteration(bool& attendre, bool& redemanderAvantSommeil) override {
    attendre = false;
    redemanderAvantSommeil = true;
  }
};

}  // namespace

TEST(AttenteBloquante, IterationStateCanAskTheConditionBeforeSleeping) {
  RefPtr<IAttente> attente(new AttenteSansSommeil);
  auto condition = New<ConditionEssai>();
  condition->remplieApres = 4;  // ask (false,false), (false,true), (false,false), (false,true)
  attente->Attendre(condition.get(), 0);
  // Questions 2 and 4 are the ones asked before sleeping; the 4th is answered yes and ends the
  // wait.
  EXPECT_EQ(condition->questionsAvantSommeil.load(), 2);
}

namespace {

std::atomic<int> g_detruites{0};
class AttenteComptee : public TAttenteBloquante {
 public:
  ~AttenteComptee() override { ++g_detruites; }
};

}  // namespace

// Eight threads each take and drop 2000 references at the same time. A count that was not atomic
// could reach zero early, or never, and the destructor counter would show it.
TEST(AttenteBloquante, ReferencesAreCountedAcrossThreadsAndAnswerItsInterfaces) {
  g_detruites = 0;
  {
    RefPtr<IAttente> attente(new AttenteComptee);
    std::vector<std::thread> threads;
    // The capture by value gives each thread a reference of its own.
    for (int i = 0; i < 8; ++i)
      threads.emplace_back([attente] {
        for (int j = 0; j < 2000; ++j) {
          RefPtr<IReveilThread> copie = QueryRef<IReveilThread>(attente);
          copie->Reveiller();
        }
      });
    for (auto& t : threads) t.join();
    // The local attente still holds a reference here, so nothing may have been destroyed yet.
    EXPECT_EQ(g_detruites.load(), 0);
    EXPECT_TRUE(QueryRef<IInterface>(attente));
    EXPECT_FALSE(QueryRef<IConditionFinDAttente>(attente));
  }
  EXPECT_EQ(g_detruites.load(), 1);
}

TEST(ConditionAttenteDelai, OverOnceTheDeadlineIsPassedOrTheApplicationTerminates) {
  // The deadline is an hour away, so only the termination flag can end this condition. The third
  // question comes without the flag and must still be answered yes: the condition remembers that
  // it was met.
  auto lointaine = New<TConditionAttenteDelai>(3600 * 1000);
  EXPECT_FALSE(lointaine->EstRemplie(false, true));
  EXPECT_TRUE(lointaine->EstRemplie(true, false));
  EXPECT_TRUE(lointaine->EstRemplie(false, false));  // stays over

  auto proche = New<TConditionAttenteDelai>(5);
  const int64_t debut = TickCountMs();
  while (!proche->EstRemplie(false, false)) std::this_thread::yield();
  EXPECT_GT(TickCountMs(), debut + 5);
}

namespace {

// Records what AttendreDelai asks of the wait.
class AttenteEnregistree : public TAvecInterfaces<TObjetInterfacable, IAttente> {
 public:
  AttenteEnregistree() : TAvecInterfaces(true) {}
  void Reveiller() override {}
  // Returns at once without asking the condition, so the test checks the arguments of
  // AttendreDelai without any time passing.
  void Attendre(IConditionFinDAttente* condition, int64_t intervalle) override {
    ++appels;
    dernierIntervalle = intervalle;
    conditionDelai = dynamic_cast<TConditionAttenteDelai*>(condition) != nullptr;
  }
  bool AttenteEnCours() override { return false; }
  TypeJetonFenetres DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(TypeJetonFenetres) override {}
  int appels = 0;
  // Starts at -1 so that an interval of 0 passed on unchanged could not be mistaken for no call.
  int64_t dernierIntervalle = -1;
  bool conditionDelai = false;
};

}  // namespace

// A delay of 0 never reaches the wait. A delay of 500 with interval 0 polls every 500 ms, so that
// the block ends by itself; with interval 20 it polls every 20 ms.
TEST(AttendreDelai, ZeroDelayAsksNothingOtherwiseTheIntervalDefaultsToTheDelay) {
  auto attente = New<AttenteEnregistree>();
  AttendreDelai(attente.get(), 0, 10);
  EXPECT_EQ(attente->appels, 0);
  AttendreDelai(attente.get(), 500, 0);
  EXPECT_EQ(attente->appels, 1);
  EXPECT_EQ(attente->dernierIntervalle, 500);
  EXPECT_TRUE(attente->conditionDelai);
  AttendreDelai(attente.get(), 500, 20);
  EXPECT_EQ(attente->dernierIntervalle, 20);
}

TEST(AttendreDelai, BlockingWaitReturnsOnceTheDelayHasPassedWithoutWakeUp) {
  RefPtr<IAttente> attente = NouvelleAttente();
  const int64_t debut = TickCountMs();
  // Nobody wakes this wait: its block ends only because the interval falls back to the delay.
  AttendreDelai(attente.get(), 60);
  EXPECT_GT(TickCountMs(), debut + 60);
}

TEST(AttendreDelai, StoppingApplicationRaisesTheSilentAbort) {
  // The function returns the exception and leaves the throwing to its caller.
  EAbort e = CreerExceptionArretApplication();
  EXPECT_EQ(e.Message(), u"Arrêt de l'application en cours...");
  EXPECT_EQ(e.ClassName(), u"EAbort");
}
