// The system's thread base: start-up handshake and the wake-up of the
// controlling thread at the end of a run, with real threads.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "foundation/system/AttenteBloquante.h"
#include "foundation/system/NVThread.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/system/Synchro.h"

namespace {

class ThreadEssai : public TNVThread {
 public:
  ThreadEssai(RefPtr<IReveilThread> reveil, bool avecInitialisation, std::function<void(ThreadEssai&)> corps)
      : TNVThread(std::move(reveil), avecInitialisation), corps_(std::move(corps)) {}
  // The thread must be over before corps_ is destroyed, since Execute runs it on the other thread.
  // Stopping in the base destructor would come too late: the members of this class are gone by
  // then.
  ~ThreadEssai() override { StopAndWait(); }

  using TNVThread::Terminated;

 protected:
  void Execute() override { corps_(*this); }

 private:
  std::function<void(ThreadEssai&)> corps_;
};

// A condition over when a thread has finished.
class ConditionFin : public TAvecInterfaces<TObjetInterfacable, IConditionFinDAttente> {
 public:
  explicit ConditionFin(TThread& t) : TAvecInterfaces(true), t_(t) {}
  bool EstRemplie(bool, bool) override { return t_.Finished(); }

 private:
  TThread& t_;
};

}  // namespace

TEST(NVThread, CreatorWaitsForTheSignalledStartUp) {
  HANDLE continuer = CreateEvent(true, false);
  std::atomic<bool> initialise{false};
  ThreadEssai t(nullptr, true, [&](ThreadEssai& self) {
    initialise = true;
    self.SignalerFinInitialisation();
    WaitForSingleObject(continuer, INFINITE);  // still running when the creator resumes
  });
  t.Start();
  t.AttendreFinInitialisation();
  EXPECT_TRUE(initialise.load());
  // The body cannot have returned, as it is blocked on `continuer` until the SetEvent below, so
  // this result does not depend on timing.
  EXPECT_FALSE(t.Finished());
  SetEvent(continuer);
  t.WaitFor();
  CloseHandle(continuer);
}

TEST(NVThread, ThreadEndingWithoutSignallingRaisesAucunMessage) {
  // The body returns at once without signalling, so the wait can end only through the end of the
  // thread, and there is no exception of the thread's own to pass on.
  ThreadEssai t(nullptr, true, [](ThreadEssai&) {});
  t.Start();
  try {
    t.AttendreFinInitialisation();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Aucun message");
    EXPECT_EQ(e.ClassName(), u"Exception");
  }
}

TEST(NVThread, ThreadDyingDuringStartUpRaisesItsOwnExceptionInTheCreator) {
  ThreadEssai t(nullptr, true, [](ThreadEssai&) { throw EConvertError(u"démarrage impossible"); });
  t.Start();
  try {
    t.AttendreFinInitialisation();
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"démarrage impossible");
  }
  // Taken over: the thread no longer holds it.
  EXPECT_EQ(t.GetExceptionNonGeree(true, false), nullptr);
  // With the second argument true, a finished thread that holds nothing yields a placeholder
  // exception instead of null.
  EXPECT_EQ(t.GetExceptionNonGeree(false, true)->Message(), u"Aucun message");
}

TEST(NVThread, SignalledInitialisationWinsOverTheEndOfTheThread) {
  ThreadEssai t(nullptr, true, [](ThreadEssai& self) {
    self.SignalerFinInitialisation();
    throw EConvertError(u"après le démarrage");
  });
  t.Start();
  // Joining first makes both outcomes present before the wait begins: the signal and the thread's
  // failure. The wait must then settle on the signal and not raise the exception.
  t.WaitFor();
  EXPECT_NO_THROW(t.AttendreFinInitialisation());
  // The exception stays with the thread; a copy leaves it there.
  auto copie = t.GetExceptionNonGeree(false, false);
  ASSERT_TRUE(copie);
  EXPECT_EQ(copie->Message(), u"après le démarrage");
  // The first argument true takes the exception out, which also shows that the copy above had left
  // it in place.
  EXPECT_TRUE(t.GetExceptionNonGeree(true, false));
}

TEST(NVThread, RunningThreadHasNoUnhandledException) {
  HANDLE continuer = CreateEvent(true, false);
  ThreadEssai t(nullptr, false, [&](ThreadEssai&) { WaitForSingleObject(continuer, INFINITE); });
  t.Start();
  // Null even with the second argument true: the placeholder seen for a finished thread is not
  // made while the body still runs.
  EXPECT_EQ(t.GetExceptionNonGeree(true, true), nullptr);
  SetEvent(continuer);
  t.WaitFor();
  CloseHandle(continuer);
}

TEST(NVThread, WaitWithoutHandshakeFailsWithTheInternalError) {
  ThreadEssai t(nullptr, false, [](ThreadEssai&) {});
  t.Start();
  try {
    // The constructor was told there is no handshake, so the wait fails as on an invalid handle
    // (error 6), whether or not the thread has already ended.
    t.AttendreFinInitialisation();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Erreur interne (WaitForMultipleObjects, 0x00000006) : Descripteur non valide");
  }
}

TEST(NVThread, EndOfRunWakesTheControllingThread) {
  RefPtr<IAttente> attente(new TAttenteBloquante);
  ThreadEssai t(attente, false, [](ThreadEssai&) { Sleep(10); });
  auto fin = New<ConditionFin>(t);
  t.Start();
  attente->Attendre(fin.get(), 0);  // endless blocks: only the thread's wake-up ends them
  EXPECT_TRUE(t.Finished());
}

namespace {
std::atomic<int> g_reveilsPrincipal{0};
void CompterReveil() { ++g_reveilsPrincipal; }
}  // namespace

TEST(NVThread, WithoutControllerTheMainThreadIsWoken) {
  auto precedent = SetWakeMainThreadHandler(&CompterReveil);
  g_reveilsPrincipal = 0;
  {
    ThreadEssai t(nullptr, false, [](ThreadEssai&) {});
    t.Start();
    t.WaitFor();
  }
  // Read after the block, when the thread is joined and destroyed: one run gives exactly one
  // wake-up, with none added by the destructor.
  EXPECT_EQ(g_reveilsPrincipal.load(), 1);
  SetWakeMainThreadHandler(precedent);
}

TEST(NVThread, DestroyingAStartedThreadTerminatesItFirst) {
  std::atomic<bool> vuTermine{false};
  {
    ThreadEssai t(nullptr, false, [&](ThreadEssai& self) {
      while (!self.Terminated()) Sleep(1);
      // Reached only once the loop has seen Terminated, so a true flag shows that the destructor
      // asked for the stop and waited for the body. The flag is declared outside the block to
      // outlive the thread.
      vuTermine = true;
    });
    t.Start();
  }
  EXPECT_TRUE(vuTermine.load());
}
