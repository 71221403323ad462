// The main thread's waits of the application framework run unchanged on the
// form library's Qt loop: a nested wait ends when another thread wakes it,
// its interval timer ticks with the queue's clock, and its window disabling
// reaches the forms.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "application/services/AttenteApplicationVcl.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "platform/loop/MessageQueue.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {
// A condition met when `fini` is set (or the application ends); it counts
// the questions asked between two wake-ups.
struct Condition : IConditionFinDAttente {
  std::atomic<bool> fini{false};
  int questions = 0;
  HRESULT QueryInterface(const GUID&, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return 1; }
  int32_t _Release() override { return 1; }
  bool EstRemplie(bool AArret, bool) override {
    ++questions;
    return fini || AArret;
  }
};
}  // namespace

TEST(AttenteSurBoucleQt, UneAttenteImbriqueeSeTermineAuReveilDUnAutreThread) {
  RefPtr<IAttente> attente(new TAttenteApplicationVcl);
  Condition condition;
  std::thread reveil([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    condition.fini = true;
    attente->Reveiller();
  });
  attente->Attendre(&condition, 0);
  reveil.join();
  EXPECT_TRUE(condition.fini);
  EXPECT_LT(condition.questions, 20) << "l'attente a dormi au lieu de tourner";
}

TEST(AttenteSurBoucleQt, LeTimerDeLAttenteSuitLHorlogeDeLaFile) {
  RefPtr<IAttente> attente(new TAttenteApplicationVcl);
  Condition condition;
  // Another thread moves the queue's clock past the wait's 500 ms interval
  // three times: each tick wakes the wait, which asks its condition again.
  std::thread horloge([&] {
    for (int i = 0; i < 3; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      MainThreadMessageQueue().AdvanceClock(500);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    condition.fini = true;
    attente->Reveiller();
  });
  attente->Attendre(&condition, 500);
  horloge.join();
  // Without ticks the wait asks three times (before, at the sleep, after the
  // wake-up); each tick adds a question after it and one before sleeping again.
  EXPECT_GE(condition.questions, 7);
}

TEST(AttenteSurBoucleQt, DesactiverFenetresAtteintLesFiches) {
  RefPtr<IAttente> attente(new TAttenteApplicationVcl);
  TForm fiche(nullptr);
  fiche.Show();
  essai_forms::Pomper();
  ASSERT_TRUE(IsWindowEnabled(fiche.Handle()));
  TypeJetonFenetres jeton = attente->DesactiverFenetres();
  EXPECT_FALSE(IsWindowEnabled(fiche.Handle()));
  EXPECT_TRUE(fiche.Enabled());
  attente->ReactiverFenetres(jeton);
  EXPECT_TRUE(IsWindowEnabled(fiche.Handle()));
}
