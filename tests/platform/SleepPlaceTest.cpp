// Sleeping places: descriptors other threads add to a thread's sleeps, whose
// procedures the sleeper runs itself, and the sleeper's state as other
// threads see it; the main loop's queue is one such place.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/loop/MessageQueue.h"
#include "platform/loop/SleepPlace.h"
#include "platform/system/Threads.h"

namespace {

// An eventfd another thread sets; the ready procedure takes its count.
struct Signal {
  Signal() : fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~Signal() { ::close(fd); }
  void Set() const {
    const uint64_t one = 1;
    EXPECT_EQ(::write(fd, &one, sizeof one), 8);
  }
  void Take() const {
    uint64_t value;
    [[maybe_unused]] ssize_t n = ::read(fd, &value, sizeof value);
  }
  int fd;
};

bool LisibleSansAttendre(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

// Waits (bounded) until `condition` holds, looking every millisecond.
template <class F>
bool Eventually(F condition) {
  for (int i = 0; i < 10000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

}  // namespace

TEST(SleepPlace, AWatchedDescriptorEndsTheSleepAndItsProcedureRunsInTheSleepersThread) {
  TSleeper sleeper;
  Signal a, b;
  std::vector<int> order;
  DWORD ranIn = 0;
  int awake = 0;
  const uint64_t ida = sleeper.Place().Watch(
      a.fd, EPOLLIN,
      [&](uint32_t events) {
        EXPECT_TRUE(events & EPOLLIN);
        ranIn = GetCurrentThreadId();
        a.Take();
        order.push_back(1);
      },
      [&] { ++awake; });
  const uint64_t idb = sleeper.Place().Watch(b.fd, EPOLLIN, [&](uint32_t) {
    b.Take();
    order.push_back(2);
  });
  ASSERT_NE(ida, 0u);
  ASSERT_NE(idb, 0u);
  EXPECT_TRUE(sleeper.Place().HasWatches());

  // Nothing ready: the sleep runs out.
  EXPECT_FALSE(sleeper.Sleep(20));
  EXPECT_EQ(awake, 1);  // each sleep's end runs the awake procedures
  EXPECT_TRUE(order.empty());

  std::thread other([&] { a.Set(); });
  EXPECT_TRUE(sleeper.Sleep(10000));
  other.join();
  EXPECT_EQ(order, std::vector<int>{1});
  EXPECT_EQ(ranIn, GetCurrentThreadId());
  EXPECT_EQ(awake, 2);

  // Removed, a descriptor no longer counts, ready or not.
  sleeper.Place().Unwatch(ida);
  a.Set();
  EXPECT_FALSE(sleeper.Sleep(20));
  EXPECT_EQ(order, std::vector<int>{1});
  EXPECT_EQ(awake, 2);  // its awake procedure went with it

  // A wake-up given while the thread is awake ends its next sleep at once.
  sleeper.Wake();
  EXPECT_TRUE(sleeper.Sleep(10000));
  EXPECT_FALSE(sleeper.Sleep(0));

  // A procedure that removes a registration ready in the same sleep: the
  // other never runs.
  sleeper.Place().Unwatch(idb);
  Signal c, d;
  uint64_t idd = 0;
  int cRuns = 0, dRuns = 0;
  const uint64_t idc = sleeper.Place().Watch(c.fd, EPOLLIN, [&](uint32_t) {
    c.Take();
    ++cRuns;
    sleeper.Place().Unwatch(idd);
  });
  idd = sleeper.Place().Watch(d.fd, EPOLLIN, [&](uint32_t) {
    d.Take();
    ++dRuns;
    sleeper.Place().Unwatch(idc);
  });
  c.Set();
  d.Set();
  EXPECT_TRUE(sleeper.Sleep(10000));
  EXPECT_EQ(cRuns + dRuns, 1);
  // The one that ran stays; gone, none is left.
  sleeper.Place().Unwatch(idc);
  sleeper.Place().Unwatch(idd);
  EXPECT_FALSE(sleeper.Place().HasWatches());
}

TEST(SleepPlace, OtherThreadsSeeWhetherTheSleeperSleepsAndSinceWhenItIsAwake) {
  TSleeper sleeper;
  uint64_t since = 1;
  EXPECT_FALSE(sleeper.Place().Asleep(since));
  EXPECT_EQ(since, 0u);  // never slept here
  EXPECT_EQ(sleeper.Place().Sleeper(), 0u);

  DWORD sleeperId = 0;
  std::thread thread([&] {
    sleeperId = GetCurrentThreadId();
    sleeper.Sleep(-1);
  });
  uint64_t ignored = 0;
  ASSERT_TRUE(Eventually([&] { return sleeper.Place().Asleep(ignored); }));
  EXPECT_NE(sleeper.Place().Sleeper(), 0u);
  // A registration added while it sleeps joins the sleep at once.
  Signal s;
  std::atomic<int> runs{0};
  sleeper.Place().Watch(s.fd, EPOLLIN, [&](uint32_t) {
    s.Take();
    ++runs;
  });
  s.Set();
  thread.join();
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(sleeper.Place().Sleeper(), sleeperId);
  EXPECT_FALSE(sleeper.Place().Asleep(since));
  EXPECT_GT(since, 0u);
}

TEST(SleepPlace, TheMainLoopsWaitsRunTheWatchedDescriptorsAndTheDescriptorShowsThem) {
  TMessageQueue q;
  Signal s;
  int runs = 0;
  const uint64_t id = q.SleepPlace().Watch(s.fd, EPOLLIN, [&](uint32_t) {
    s.Take();
    ++runs;
  });
  ASSERT_NE(id, 0u);
  EXPECT_FALSE(LisibleSansAttendre(q.Descriptor()));

  // WaitMessage: the procedure runs, the wait ends though no message waits.
  std::thread other([&] { s.Set(); });
  q.WaitMessage(10000);
  other.join();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(q.HasMessage());

  // A backend sleeping on the descriptor sees it readable, and DispatchReady does the work.
  s.Set();
  EXPECT_TRUE(LisibleSansAttendre(q.Descriptor()));
  EXPECT_TRUE(q.DispatchReady());
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(LisibleSansAttendre(q.Descriptor()));

  // The message wait on kernel objects serves them too, and goes on waiting.
  s.Set();
  EXPECT_EQ(q.MsgWaitForMultipleObjects({}, 50), WAIT_TIMEOUT);
  EXPECT_EQ(runs, 3);

  // A loop that does not sleep still looks now and then.
  s.Set();
  EXPECT_FALSE(q.SleepPlace().DispatchReadyIfDue(60000));
  EXPECT_TRUE(q.SleepPlace().DispatchReadyIfDue(0));
  EXPECT_EQ(runs, 4);
  q.SleepPlace().Unwatch(id);
}
