// A long blocking treatment in a secondary thread, collected by an idle
// service of the main thread.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "application/services/AttenteApplicationVcl.h"
#include "application/services/ServiceTraitementLongBloquantThreadSecondaire.h"
#include "platform/system/Synchro.h"
#include "tests/application/BoucleEssai.h"

namespace {

// A thread that blocks until its event is set, then answers 42.
class ThreadBloquant : public TThread {
 public:
  explicit ThreadBloquant(HANDLE AFin) : FFin(AFin) {}
  // Waits for Execute to return, so the event must be set before the thread is destroyed: the wait
  // in Execute has no time limit and would otherwise block this one for ever.
  ~ThreadBloquant() override { StopAndWait(); }

 protected:
  void Execute() override {
    WaitForSingleObject(FFin, INFINITE);
    SetReturnValue(42);
  }

 private:
  HANDLE FFin;
};

class Traitement : public TServiceTraitementLongBloquantThreadSecondaire {
 public:
  Traitement() { FFin = CreateEvent(true, false); }
  ~Traitement() override {
    // The order matters: setting the event lets a blocked thread end, reset then waits for it, and
    // only after that can the handle it waits on be closed.
    SetEvent(FFin);
    FThread.reset();
    CloseHandle(FFin);
  }
  void Demarrer() {
    FThread = std::make_unique<ThreadBloquant>(FFin);
    FThread->Start();
    InscrireServiceIdle();
  }
  void Finir() { SetEvent(FFin); }
  // Also false when there is no thread, whether not yet started or already collected.
  bool ThreadTermine() const { return FThread && FThread->Finished(); }

  std::string journal;
  bool echouer = false;
  std::function<void()> apres;

 protected:
  void TraiterFinThread() override {
    journal += "fin" + std::to_string(FThread->ReturnValue());
    if (echouer) throw EConvertError(u"traitement en échec");
  }
  void ApresTraitement() override {
    journal += "+apres";
    if (apres) apres();
  }

 private:
  HANDLE FFin = 0;
};

// Runs no idle pass, so the thread ends up finished but not collected. Call it after Demarrer and
// Finir only, since the loop has no time limit.
void AttendreFinThread(Traitement& t) {
  while (!t.ThreadTermine()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class LongBloquant : public ::testing::Test {
 protected:
  void TearDown() override {
    TServicesApplication::Arreter();
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  }
};

}  // namespace

TEST_F(LongBloquant, TheFinishedThreadIsCollectedHandledAndFreedAtTheNextIdlePass) {
  auto t = New<Traitement>();
  EXPECT_FALSE(t->GetActif());
  t->Demarrer();
  EXPECT_TRUE(t->GetActif());
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));  // still running: nothing
  EXPECT_EQ(t->journal, "");

  t->Finir();
  AttendreFinThread(*t);
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_EQ(t->journal, "fin42+apres");
  EXPECT_FALSE(t->GetActif());
  EXPECT_FALSE(TServicesApplication::Enlever(t.get()));  // no longer registered
  EXPECT_EQ(t->CompteReferences(), 1);
}

TEST_F(LongBloquant, AFailingHandlingStillFreesTheThreadAndSkipsTheAfterStep) {
  auto t = New<Traitement>();
  t->echouer = true;
  t->Demarrer();
  t->Finir();
  AttendreFinThread(*t);
  // Called directly because a registry pass would swallow this exception.
  EXPECT_THROW(t->Executer(), EConvertError);
  EXPECT_EQ(t->journal, "fin42");
  EXPECT_FALSE(t->GetActif());
  EXPECT_FALSE(TServicesApplication::Enlever(t.get()));
}

TEST_F(LongBloquant, SwitchingOffWaitsForTheThreadAndFreesItUnhandled) {
  auto t = New<Traitement>();
  t->Demarrer();
  // Finir has to come from another thread, as the main one is blocked in SetActif(false). The
  // delay makes it likely that the treatment is still running at that point.
  std::thread fin([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    t->Finir();
  });
  t->SetActif(true);  // does nothing
  EXPECT_TRUE(t->GetActif());
  t->SetActif(false);  // blocks until the thread has ended
  fin.join();
  EXPECT_FALSE(t->GetActif());
  // Neither TraiterFinThread nor ApresTraitement ran.
  EXPECT_EQ(t->journal, "");
}

TEST_F(LongBloquant, TheEndOfTheThreadWakesTheSleepingMainLoopWhichCollectsIt) {
  essai::Boucle boucle;
  auto t = New<Traitement>();
  // Only the after step ends the loop, so Run returns only if the finished thread was really
  // collected; a missed wake-up would leave the test hanging.
  t->apres = [&] { boucle.app.Terminate(); };
  t->Demarrer();
  std::thread fin([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    t->Finir();
  });
  RefPtr<IConditionFinDAttente> condition = CreerConditionAttenteBouclePrincipale();
  boucle.app.Run(condition.get());  // sleeps until the thread's end wakes it
  fin.join();
  EXPECT_EQ(t->journal, "fin42+apres");
}
