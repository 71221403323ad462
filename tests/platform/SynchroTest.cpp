// Events, mutexes, semaphores, critical sections and the waits on them, with
// real threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/system/Synchro.h"
#include "platform/system/Threads.h"

namespace {

// Closes the handles of a test whatever happens.
struct Handles {
  std::vector<HANDLE> list;
  // Returns the handle so that a creation can be registered in the same expression. A zero handle
  // fails the test without stopping it, and is listed all the same.
  HANDLE Add(HANDLE h) {
    EXPECT_NE(h, 0u);
    list.push_back(h);
    return h;
  }
  // Also runs when a failed ASSERT returns early from the test body, so the tests need no closing
  // code of their own.
  ~Handles() {
    for (HANDLE h : list) CloseHandle(h);
  }
};

}  // namespace

// The set state is a flag, not a count: two settings with no wait between them release one wait,
// and the next times out.
TEST(Evenements, AutoResetReleasesOneWaitPerSettingEvenWhenSetTwice) {
  Handles h;
  HANDLE e = h.Add(CreateEvent(false, false));
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(SetEvent(e));
  ASSERT_TRUE(SetEvent(e));
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);

  // The second argument is the initial state: this event releases one wait without any SetEvent.
  HANDLE initial = h.Add(CreateEvent(false, true));
  EXPECT_EQ(WaitForSingleObject(initial, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(initial, 0), WAIT_TIMEOUT);
}

// A successful wait leaves a manual-reset event set, so one SetEvent serves all three waits until
// ResetEvent.
TEST(Evenements, ManualResetReleasesEveryWaitUntilReset) {
  Handles h;
  HANDLE e = h.Add(CreateEvent(true, false));
  ASSERT_TRUE(SetEvent(e));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  ASSERT_TRUE(ResetEvent(e));
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  // Resetting an auto-reset event forgets a setting nobody consumed.
  HANDLE a = h.Add(CreateEvent(false, true));
  ASSERT_TRUE(ResetEvent(a));
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);
}

TEST(Evenements, OneSettingWakesExactlyOneOfTwoBlockedThreads) {
  Handles h;
  HANDLE e = h.Add(CreateEvent(false, false));
  std::atomic<int> woken{0};
  auto waiter = [&] {
    EXPECT_EQ(WaitForSingleObject(e, INFINITE), WAIT_OBJECT_0);
    ++woken;
  };
  std::thread t1(waiter), t2(waiter);
  // A thread may not be waiting yet; the setting then stays until one of the two takes it, so the
  // start order does not matter.
  SetEvent(e);
  while (woken.load() == 0) std::this_thread::yield();
  // The other one stays blocked whatever the scheduler does: no second wake-up
  // exists until we give one.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(woken.load(), 1);
  // Set only once the first setting has been consumed, otherwise the two would merge into one.
  // Both waits are endless, so without this the joins would never return.
  SetEvent(e);
  t1.join();
  t2.join();
  EXPECT_EQ(woken.load(), 2);
}

TEST(Attentes, AnyTakesOnlyTheFirstSignalledObjectInHandleOrder) {
  Handles h;
  HANDLE a = h.Add(CreateEvent(false, false));
  HANDLE b = h.Add(CreateEvent(false, false));
  HANDLE c = h.Add(CreateEvent(false, false));
  HANDLE list[] = {a, b, c};
  EXPECT_EQ(WaitForMultipleObjects(3, list, false, 0), WAIT_TIMEOUT);
  // Set in the reverse of the list order, so that getting index 1 (b) before index 2 (c) shows
  // that the position in the list decides, not the time of setting.
  SetEvent(c);
  SetEvent(b);
  EXPECT_EQ(WaitForMultipleObjects(3, list, false, 0), WAIT_OBJECT_0 + 1);
  // c was not consumed by the first wait.
  EXPECT_EQ(WaitForMultipleObjects(3, list, false, 0), WAIT_OBJECT_0 + 2);
  EXPECT_EQ(WaitForMultipleObjects(3, list, false, 0), WAIT_TIMEOUT);
}

TEST(Attentes, AllTakesEveryObjectOrNone) {
  Handles h;
  HANDLE a = h.Add(CreateEvent(false, false));
  HANDLE s = h.Add(CreateSemaphore(1, 5));
  HANDLE list[] = {a, s};
  EXPECT_EQ(WaitForMultipleObjects(2, list, true, 0), WAIT_TIMEOUT);
  // The semaphore taken during the failed attempt was given back.
  int32_t previous = -1;
  // The previous count of 1 is the initial one, untouched by the wait that timed out; this release
  // brings it to 2.
  ASSERT_TRUE(ReleaseSemaphore(s, 1, &previous));
  EXPECT_EQ(previous, 1);
  SetEvent(a);
  EXPECT_EQ(WaitForMultipleObjects(2, list, true, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(ReleaseSemaphore(s, 1, &previous));
  EXPECT_EQ(previous, 1);  // 2 - 1 taken by the wait for all

  // The same object listed twice is refused in a wait for all, even with a zero timeout.
  HANDLE twice[] = {a, a};
  EXPECT_EQ(WaitForMultipleObjects(2, twice, true, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Attentes, WaitForAllCompletesWhenAnotherThreadSignalsTheLastObject) {
  Handles h;
  HANDLE a = h.Add(CreateEvent(true, true));
  HANDLE b = h.Add(CreateEvent(false, false));
  // Either order works: if b is set before the wait starts, it stays set until the wait takes it.
  std::thread setter([&] { SetEvent(b); });
  HANDLE list[] = {a, b};
  EXPECT_EQ(WaitForMultipleObjects(2, list, true, INFINITE), WAIT_OBJECT_0);
  setter.join();
}

TEST(Attentes, BadHandlesAndArgumentsFail) {
  // Kept out of Handles, because the test closes it itself and then needs the stale value.
  HANDLE e = CreateEvent(false, false);
  ASSERT_TRUE(CloseHandle(e));
  struct Case {
    std::vector<HANDLE> handles;
    DWORD error;
  } cases[] = {
      {{e}, ERROR_INVALID_HANDLE},                      // closed
      {{INVALID_HANDLE_VALUE}, ERROR_INVALID_HANDLE},   // never a handle
      {{0}, ERROR_INVALID_HANDLE},
      {{}, ERROR_INVALID_PARAMETER},
      {std::vector<HANDLE>(65, e), ERROR_INVALID_PARAMETER},
  };
  // In the last case all 65 handles are closed ones, yet the expected error is the parameter one:
  // the count is judged before the handles.
  for (const Case& c : cases) {
    // Cleared so that an error left by the previous case cannot satisfy the check, as neighbouring
    // cases expect the same code.
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(c.handles, false, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_FALSE(CloseHandle(e));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetEvent(e));
  Handles h;
  HANDLE m = h.Add(CreateMutex(false));
  EXPECT_FALSE(SetEvent(m));  // not an event
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Attentes, TimeOutElapsesAndASettingFromAnotherThreadEndsAnEndlessWait) {
  Handles h;
  HANDLE e = h.Add(CreateEvent(false, false));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(e, 40), WAIT_TIMEOUT);
  // Only the lower bound is checked, since a busy machine may return later.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));

  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SetEvent(e);
  });
  EXPECT_EQ(WaitForSingleObject(e, INFINITE), WAIT_OBJECT_0);
  setter.join();
}

TEST(Attentes, DuplicatedHandleNamesTheSameObject) {
  Handles h;
  HANDLE e = h.Add(CreateEvent(false, false));
  HANDLE copy = 0;
  ASSERT_TRUE(DuplicateHandle(e, &copy));
  // The copy needs its own closing, separate from that of e.
  h.Add(copy);
  EXPECT_NE(copy, e);
  SetEvent(copy);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
}

TEST(Mutex, OwnerTakesAgainAndOnlyTheOwnerReleases) {
  Handles h;
  // Created owned by this thread, so the wait below makes two holds and two releases are needed to
  // free it.
  HANDLE m = h.Add(CreateMutex(true));
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // second taking
  DWORD otherResult = 0, releaseError = 0;
  bool otherReleased = true;
  // Run in a new thread each time and joined before its results are read, so plain variables are
  // enough. When its wait succeeds, its own release frees the mutex before the thread ends, so
  // nothing is abandoned.
  auto other = [&] {
    otherResult = WaitForSingleObject(m, 0);
    otherReleased = ReleaseMutex(m);
    releaseError = GetLastError();
  };
  std::thread(other).join();
  EXPECT_EQ(otherResult, WAIT_TIMEOUT);
  EXPECT_FALSE(otherReleased);
  EXPECT_EQ(releaseError, ERROR_NOT_OWNER);

  ASSERT_TRUE(ReleaseMutex(m));
  std::thread(other).join();
  EXPECT_EQ(otherResult, WAIT_TIMEOUT);  // still held once
  ASSERT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));  // no longer owned
  std::thread(other).join();
  EXPECT_EQ(otherResult, WAIT_OBJECT_0);
  EXPECT_TRUE(otherReleased);
}

TEST(Mutex, AThreadEndingWhileOwningItAbandonsIt) {
  Handles h;
  HANDLE m = h.Add(CreateMutex(false));
  // The thread ends without releasing the mutex, which is what abandons it.
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0); }).join();
  HANDLE e = h.Add(CreateEvent(false, false));
  HANDLE list[] = {e, m};
  // The event is never set, so only the mutex at index 1 can end the wait. An abandoned result
  // still gives ownership, hence the release that follows.
  EXPECT_EQ(WaitForMultipleObjects(2, list, false, INFINITE), WAIT_ABANDONED_0 + 1);
  ASSERT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // abandonment is reported once
  ASSERT_TRUE(ReleaseMutex(m));
}

TEST(Mutex, WaitingThreadTakesItWhenTheOwnerReleases) {
  Handles h;
  HANDLE m = h.Add(CreateMutex(true));
  std::atomic<bool> taken{false};
  std::thread waiter([&] {
    EXPECT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
    taken = true;
    ReleaseMutex(m);
  });
  // Cannot fail through timing: this thread still owns the mutex, whether or not the waiter has
  // started.
  EXPECT_FALSE(taken.load());
  ReleaseMutex(m);
  waiter.join();
  EXPECT_TRUE(taken.load());
}

TEST(Semaphores, CountsDownAndNeverPassesItsMaximum) {
  Handles h;
  HANDLE s = h.Add(CreateSemaphore(2, 3));
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
  int32_t previous = -1;
  // The count is 0 and 0 + 4 passes the maximum of 3, so nothing is added: the next release still
  // reports 0 as previous, not a partly raised count.
  EXPECT_FALSE(ReleaseSemaphore(s, 4, &previous));
  EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
  EXPECT_TRUE(ReleaseSemaphore(s, 3, &previous));
  EXPECT_EQ(previous, 0);
  // The count is now 3, so even one more is refused, and exactly three waits succeed afterwards.
  EXPECT_FALSE(ReleaseSemaphore(s, 1));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
  // An initial count above the maximum gives no handle, so this call does not go through Add,
  // which expects one.
  EXPECT_EQ(CreateSemaphore(2, 1), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(SectionsCritiques, OwnerEntersAgainOthersWait) {
  TCriticalSection section;
  section.Enter();
  // A second entry by the owner, which must be matched by a second Leave before another thread can
  // enter.
  EXPECT_TRUE(section.TryEnter());
  bool otherEntered = true;
  std::thread([&] { otherEntered = section.TryEnter(); }).join();
  EXPECT_FALSE(otherEntered);
  section.Leave();
  section.Leave();
  // This entry blocks instead of trying: if the section were still held after the two Leave calls,
  // the join would never return.
  std::thread([&] {
    CriticalSectionLock lock(section);
    otherEntered = true;
  }).join();
  EXPECT_TRUE(otherEntered);
}
