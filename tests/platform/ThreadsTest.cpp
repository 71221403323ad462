// Thread kernel objects and the class library's thread class.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/system/Synchro.h"
#include "platform/system/ThreadClass.h"
#include "platform/system/Threads.h"

namespace {

// The return value becomes the thread's exit code. The DWORD behind parameter must outlive the
// thread, so callers wait before leaving its scope.
DWORD RecordId(void* parameter) {
  *static_cast<DWORD*>(parameter) = GetCurrentThreadId();
  return 42;
}

}  // namespace

TEST(Threads, SuspendedThreadRunsOnResumeAndItsHandleSignalsItsEnd) {
  DWORD seenId = 0, id = 0;
  HANDLE t = CreateThread(&RecordId, &seenId, true, &id);
  ASSERT_NE(t, 0u);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // A zero timeout polls the handle without blocking: the suspended thread has not ended, so it is
  // not signalled.
  EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_TIMEOUT);
  EXPECT_EQ(seenId, 0u);  // not run while suspended

  // ResumeThread returns the suspend count from before the call: 1 here, and 0 further down, once
  // the thread has ended.
  EXPECT_EQ(ResumeThread(t), 1u);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0);  // stays signalled
  EXPECT_EQ(seenId, id);
  ASSERT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(ResumeThread(t), 0u);
  CloseHandle(t);
}

namespace {

// A library's per-thread state (as OpenSSL's error queue): taken by the
// thread's routine, given back by the destructor of a thread-specific key as
// the thread ends, slowly here.
std::atomic<bool> g_etatRendu{false};

// The flag is set only after the pause, so a handle signalled before the key destructors have run
// would let the waiting test read false.
void RendreEtatDuThread(void*) {
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  g_etatRendu = true;
}

// The stored value must not be null, since pthread runs a key's destructor only for non-null
// values. The flag's address serves as one; the destructor ignores its argument.
DWORD PrendreEtatDuThread(void* cle) {
  ::pthread_setspecific(*static_cast<pthread_key_t*>(cle), &g_etatRendu);
  return 5;
}

}  // namespace

// Waited on, then the process ending: a library's exit clean-up must not come
// before the thread's own (the state would be lost, or freed twice).
TEST(Threads, HandleIsSignalledOnceTheLibrariesGaveBackTheThreadsState) {
  // A thread first, so that the threads' own keys come before the library's.
  DWORD premierId = 0;
  HANDLE premier = CreateThread(&RecordId, &premierId, false);
  ASSERT_NE(premier, 0u);
  WaitForSingleObject(premier, INFINITE);
  CloseHandle(premier);

  pthread_key_t cle;
  ASSERT_EQ(::pthread_key_create(&cle, &RendreEtatDuThread), 0);
  HANDLE t = CreateThread(&PrendreEtatDuThread, &cle, false);
  ASSERT_NE(t, 0u);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  // Read straight after the wait, with no further delay: the signal itself must mean that the
  // destructor is over.
  EXPECT_TRUE(g_etatRendu.load());
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 5u);
  // The key is deleted only after the thread has ended, as pthread_key_delete runs no destructors
  // and the thread's value would never be given back.
  CloseHandle(t);
  ::pthread_key_delete(cle);
}

TEST(Threads, MainThreadIdentifierIsTheProcessOne) {
  // Holds only if the test runs on the process's main thread.
  EXPECT_EQ(MainThreadID(), GetCurrentThreadId());
  DWORD other = 0;
  std::thread([&] { other = GetCurrentThreadId(); }).join();
  EXPECT_NE(other, MainThreadID());
  // The identifiers are kept between calls: the child of a fork (from this
  // thread, or from another one) has its own, and its one thread is its main
  // thread. The child answers through its exit code.
  const DWORD parent = MainThreadID();
  // Returns 0 when the child's checks hold, 1 when one fails, and -1 when the child did not exit
  // normally.
  auto enfant = [parent] {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The child leaves through _exit, so the exit handlers and unflushed output copied from the
      // parent are not run or written a second time.
      const bool bon = MainThreadID() == static_cast<DWORD>(::getpid()) && MainThreadID() != parent &&
                       GetCurrentThreadId() == MainThreadID();
      ::_exit(bon ? 0 : 1);
    }
    int etat = -1;
    ::waitpid(pid, &etat, 0);
    return WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
  };
  EXPECT_EQ(enfant(), 0);
  int depuisAutreThread = -1;
  // Here the child's only thread is a copy of a secondary one, so an identifier remembered for
  // that thread must be renewed as well as the main one. The join comes before the result is read.
  std::thread([&] { depuisAutreThread = enfant(); }).join();
  EXPECT_EQ(depuisAutreThread, 0);
  EXPECT_EQ(MainThreadID(), parent);
  EXPECT_EQ(GetCurrentThreadId(), parent);
}

namespace {

std::atomic<int> g_mainWakeUps{0};
void CountMainWakeUp() { ++g_mainWakeUps; }

// The mode picks how the run ends: a return value, a library exception, a standard exception, or a
// loop left on request. The atomic members are written by the run and read by the test.
class ThreadEssai : public TThread {
 public:
  enum class Mode { Normal, Raise, RaiseStd, UntilTerminated };
  explicit ThreadEssai(Mode mode) : mode_(mode) {}
  // The wait belongs in this destructor, not only in the base: once it returns, the members and
  // overrides the run still uses are gone.
  ~ThreadEssai() override { StopAndWait(); }

  std::atomic<bool> finishedAtWakeUp{false};
  std::atomic<int> terminations{0};

 protected:
  void Execute() override {
    switch (mode_) {
      case Mode::Normal: SetReturnValue(7); break;
      case Mode::Raise: throw EConvertError(u"mauvaise valeur");
      case Mode::RaiseStd: throw std::runtime_error("plain");
      case Mode::UntilTerminated:
        while (!Terminated()) Sleep(1);
        SetReturnValue(9);
        break;
    }
  }
  void DoTerminate() override { ++terminations; }
  // Records whether the finished flag was up and DoTerminate had run exactly once by now, then
  // lets the base class go on to the main thread's wake-up.
  void WakeUpAtEnd() override {
    finishedAtWakeUp = Finished() && terminations.load() == 1;
    TThread::WakeUpAtEnd();
  }

 private:
  Mode mode_;
};

}  // namespace

TEST(TThreadClasse, RunEndsWithNotificationFinishedFlagThenWakeUp) {
  auto previous = SetWakeMainThreadHandler(&CountMainWakeUp);
  g_mainWakeUps = 0;
  {
    ThreadEssai t(ThreadEssai::Mode::Normal);
    EXPECT_FALSE(t.Started());
    t.Start();
    EXPECT_THROW(t.Start(), EInvalidOperation);
    EXPECT_EQ(t.WaitFor(), 7);
    EXPECT_TRUE(t.Finished());
    EXPECT_TRUE(t.finishedAtWakeUp.load());
    EXPECT_EQ(t.FatalException(), nullptr);
  }
  // t was destroyed at the end of the block, so its run is over and the count is final. The former
  // handler is then put back for later tests.
  EXPECT_EQ(g_mainWakeUps.load(), 1);
  SetWakeMainThreadHandler(previous);
}

TEST(TThreadClasse, ExceptionEndingTheRunIsKeptWithItsClass) {
  ThreadEssai t(ThreadEssai::Mode::Raise);
  t.Start();
  t.WaitFor();
  ASSERT_NE(t.FatalException(), nullptr);
  EXPECT_EQ(t.FatalException()->Message(), u"mauvaise valeur");
  // Taking the exception moves it out of the thread object, which then reports none. Raise throws
  // it with its original class, so a handler for EConvertError still matches.
  auto taken = t.TakeFatalException();
  ASSERT_TRUE(taken);
  EXPECT_EQ(t.FatalException(), nullptr);
  EXPECT_THROW(taken->Raise(), EConvertError);

  ThreadEssai s(ThreadEssai::Mode::RaiseStd);
  s.Start();
  s.WaitFor();
  ASSERT_NE(s.FatalException(), nullptr);
  EXPECT_EQ(s.FatalException()->Message(), u"plain");
}

TEST(TThreadClasse, DestroyingARunningThreadTerminatesItAndWaits) {
  auto* t = new ThreadEssai(ThreadEssai::Mode::UntilTerminated);
  t->Start();
  HANDLE copy = 0;
  // A second handle is needed because the thread is examined after the object, and its own handle,
  // are gone.
  ASSERT_TRUE(DuplicateHandle(t->Handle(), &copy));
  delete t;
  // The zero timeout shows that delete itself waited. Exit code 9 then shows that Execute left its
  // loop through Terminated and was not cut short.
  EXPECT_EQ(WaitForSingleObject(copy, 0), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(copy, &code);
  EXPECT_EQ(code, 9u);
  CloseHandle(copy);

  ThreadEssai never(ThreadEssai::Mode::Normal);  // destroyed without a start
  EXPECT_THROW(never.WaitFor(), EInvalidOperation);
}

namespace {

// Deletes itself when its run ends, so the test keeps no claim on the object. The run blocks on
// go_ until the test has copied the handle, and the destructor reports through a flag the test
// owns.
class ThreadAutoLibere : public TThread {
 public:
  ThreadAutoLibere(std::atomic<bool>& destroyed, HANDLE go) : destroyed_(destroyed), go_(go) {
    SetFreeOnTerminate(true);
  }
  ~ThreadAutoLibere() override { destroyed_ = true; }

 protected:
  void Execute() override { WaitForSingleObject(go_, INFINITE); }
  void WakeUpAtEnd() override {}

 private:
  std::atomic<bool>& destroyed_;
  HANDLE go_;
};

}  // namespace

TEST(TThreadClasse, FreeOnTerminateDestroysTheObjectInItsThread) {
  std::atomic<bool> destroyed{false};
  HANDLE go = CreateEvent(true, false);
  auto* t = new ThreadAutoLibere(destroyed, go);
  t->Start();
  HANDLE copy = 0;
  ASSERT_TRUE(DuplicateHandle(t->Handle(), &copy));  // before the run may end and free t
  // From here on t may be deleted at any moment and must not be touched; only the copied handle
  // and the flag are used.
  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(copy, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(destroyed.load());
  CloseHandle(copy);
  CloseHandle(go);
}

TEST(TThreadClasse, MutexHeldAtTheEndOfARunIsAbandoned) {
  HANDLE m = CreateMutex(false);
  // Takes the free mutex and ends its run without releasing it.
  class Preneur : public TThread {
   public:
    explicit Preneur(HANDLE m) : m_(m) {}
   protected:
    void Execute() override { WaitForSingleObject(m_, 0); }
    void WakeUpAtEnd() override {}
   private:
    HANDLE m_;
  } preneur(m);
  preneur.Start();
  preneur.WaitFor();
  // An abandoned mutex is still granted to the waiter, so this thread now owns it and has to
  // release it.
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_ABANDONED_0);
  ReleaseMutex(m);
  CloseHandle(m);
}
