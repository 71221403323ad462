// The main thread's message queue: posted messages, windows, timers, the
// descriptor a windowed backend watches, wake-ups from other threads and the
// message wait that also wakes on kernel objects.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/loop/MessageQueue.h"
#include "platform/system/Synchro.h"
#include "platform/system/Ticks.h"

namespace {

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

// A message window that records what it receives.
struct Window {
  explicit Window(TMessageQueue& q) : queue(q) {
    hwnd = queue.AllocateHWnd([this](TMsg& m) { received.push_back(m); });
  }
  ~Window() { queue.DeallocateHWnd(hwnd); }
  TMessageQueue& queue;
  HWND hwnd;
  std::vector<TMsg> received;
};

// Takes and dispatches everything waiting; answers the thread messages.
std::vector<TMsg> Pump(TMessageQueue& q) {
  std::vector<TMsg> threadMessages;
  TMsg m;
  while (q.PeekMessage(m)) {
    if (m.hwnd == 0)
      threadMessages.push_back(m);
    else
      q.DispatchMessage(m);
  }
  return threadMessages;
}

}  // namespace

TEST(MessageQueue, PostedMessagesReachTheirWindowsInOrderAndTheDescriptorTellsWhenSomethingWaits) {
  TMessageQueue q;
  Window a(q), b(q);
  EXPECT_FALSE(Readable(q.Descriptor()));
  EXPECT_FALSE(q.HasMessage());

  ASSERT_TRUE(q.PostMessage(a.hwnd, WM_USER + 1, 10, -1));
  ASSERT_TRUE(q.PostMessage(0, WM_APP, 7));
  ASSERT_TRUE(q.PostMessage(b.hwnd, WM_USER + 2));
  ASSERT_TRUE(q.PostMessage(a.hwnd, WM_USER + 3));
  EXPECT_TRUE(Readable(q.Descriptor()));

  TMsg peeked;
  ASSERT_TRUE(q.PeekMessage(peeked, false));  // looking does not take
  EXPECT_EQ(peeked.message, WM_USER + 1u);
  EXPECT_TRUE(Readable(q.Descriptor()));

  std::vector<TMsg> thread = Pump(q);
  EXPECT_FALSE(Readable(q.Descriptor()));
  ASSERT_EQ(thread.size(), 1u);
  EXPECT_EQ(thread[0].message, WM_APP);
  EXPECT_EQ(thread[0].wParam, 7u);
  ASSERT_EQ(a.received.size(), 2u);
  EXPECT_EQ(a.received[0].message, WM_USER + 1u);
  EXPECT_EQ(a.received[0].wParam, 10u);
  EXPECT_EQ(a.received[0].lParam, -1);
  EXPECT_EQ(a.received[1].message, WM_USER + 3u);
  ASSERT_EQ(b.received.size(), 1u);
  EXPECT_EQ(b.received[0].hwnd, b.hwnd);
}

TEST(MessageQueue, AFreedWindowLosesItsMessagesAndTimersAndItsHandleIsNeverReused) {
  TMessageQueue q;
  HWND freed;
  {
    Window w(q);
    freed = w.hwnd;
    ASSERT_TRUE(q.PostMessage(w.hwnd, WM_USER));
    ASSERT_NE(q.SetTimer(w.hwnd, 3, 10), 0u);
  }
  EXPECT_FALSE(q.IsWindow(freed));
  EXPECT_FALSE(Readable(q.Descriptor()));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(q.HasMessage());  // neither the message nor a tick

  SetLastError(0);
  EXPECT_FALSE(q.PostMessage(freed, WM_USER));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(q.SetTimer(freed, 1, 100), 0u);
  Window next(q);
  EXPECT_NE(next.hwnd, freed);

  // A message for a window freed after it was taken is not dispatched.
  Window gone(q);
  ASSERT_TRUE(q.PostMessage(gone.hwnd, WM_USER));
  TMsg m;
  ASSERT_TRUE(q.PeekMessage(m));
  q.DeallocateHWnd(gone.hwnd);
  EXPECT_FALSE(q.DispatchMessage(m));
  EXPECT_TRUE(gone.received.empty());
}

TEST(MessageQueue, TimersTickToTheirOwnerAfterPostedMessagesWithoutPilingUp) {
  TMessageQueue q;
  Window w(q);
  ASSERT_EQ(q.SetTimer(w.hwnd, 5, 20), 5u);
  EXPECT_FALSE(q.HasMessage());
  std::this_thread::sleep_for(std::chrono::milliseconds(120));  // several periods
  EXPECT_TRUE(Readable(q.Descriptor()));
  ASSERT_TRUE(q.PostMessage(w.hwnd, WM_USER));

  TMsg m;
  ASSERT_TRUE(q.PeekMessage(m));
  EXPECT_EQ(m.message, WM_USER);  // posted messages first
  ASSERT_TRUE(q.PeekMessage(m));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.hwnd, w.hwnd);
  EXPECT_EQ(m.wParam, 5u);
  // Six periods went by, yet one tick was given; the next is one period away.
  EXPECT_FALSE(q.PeekMessage(m));
  EXPECT_FALSE(Readable(q.Descriptor()));

  // Restarting the same id changes its period; killing it stops it.
  ASSERT_EQ(q.SetTimer(w.hwnd, 5, 100000), 5u);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  EXPECT_FALSE(q.HasMessage());
  EXPECT_TRUE(q.KillTimer(w.hwnd, 5));
  EXPECT_FALSE(q.KillTimer(w.hwnd, 5));
  EXPECT_EQ(q.SetTimer(w.hwnd, 0, 10), 0u);
}

TEST(MessageQueue, TwoTimersEachTickAtTheirOwnPeriod) {
  TMessageQueue q;
  Window w(q);
  q.SetTimer(w.hwnd, 1, 30);
  q.SetTimer(w.hwnd, 2, 200);
  const uint64_t start = GetTickCount64();
  int fast = 0, slow = 0;
  while (GetTickCount64() - start < 500) {
    q.WaitMessage(50);
    TMsg m;
    while (q.PeekMessage(m)) (m.wParam == 1 ? fast : slow)++;
  }
  // Lower bounds only: a timer never ticks early.
  EXPECT_GE(fast, 4);
  EXPECT_LE(slow, 2);
  EXPECT_GE(slow, 1);
}

TEST(MessageQueue, QuitComesAfterThePostedMessagesAndBeforeTimers) {
  TMessageQueue q;
  Window w(q);
  q.SetTimer(w.hwnd, 1, 10);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  q.PostQuitMessage(3);
  q.PostMessage(0, WM_USER);
  TMsg m;
  ASSERT_TRUE(q.PeekMessage(m));
  EXPECT_EQ(m.message, WM_USER);
  ASSERT_TRUE(q.PeekMessage(m));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  ASSERT_TRUE(q.PeekMessage(m));
  EXPECT_EQ(m.message, WM_TIMER);
}

TEST(MessageQueue, OtherThreadsEndASleepingWaitByPostingOrWakingAndWakeUpsDoNotPileUp) {
  TMessageQueue q;
  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    q.PostMessage(0, WM_USER + 9);
  });
  q.WaitMessage(-1);  // returns only because of the post
  poster.join();
  TMsg m;
  ASSERT_TRUE(q.PeekMessage(m));
  EXPECT_EQ(m.message, WM_USER + 9);

  std::thread waker([&] {
    for (int i = 0; i < 100; ++i) q.Wake();
  });
  waker.join();
  q.WaitMessage(-1);
  ASSERT_TRUE(q.PeekMessage(m));
  EXPECT_EQ(m.message, WM_NULL);
  EXPECT_EQ(m.hwnd, 0u);
  EXPECT_FALSE(q.PeekMessage(m));  // a hundred wake-ups, one message

  const uint64_t start = GetTickCount64();
  q.WaitMessage(60);  // nothing comes: the time limit ends it
  EXPECT_GE(GetTickCount64() - start, 55u);
}

TEST(MessageQueue, MessageWaitWakesOnKernelObjectsOnMessagesOrAtItsTimeLimit) {
  TMessageQueue q;
  HANDLE events[2] = {CreateEvent(false, false), CreateEvent(true, false)};
  ASSERT_NE(events[0], 0u);

  EXPECT_EQ(q.MsgWaitForMultipleObjects(events, 30), WAIT_TIMEOUT);

  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    SetEvent(events[1]);
  });
  EXPECT_EQ(q.MsgWaitForMultipleObjects(events, INFINITE), WAIT_OBJECT_0 + 1);
  setter.join();
  ResetEvent(events[1]);

  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    q.PostMessage(0, WM_USER);
  });
  EXPECT_EQ(q.MsgWaitForMultipleObjects(events, INFINITE), WAIT_OBJECT_0 + 2);
  poster.join();
  // An object wins over a waiting message; the auto-reset event is taken.
  SetEvent(events[0]);
  EXPECT_EQ(q.MsgWaitForMultipleObjects(events, 0), WAIT_OBJECT_0);
  EXPECT_EQ(q.MsgWaitForMultipleObjects(events, 0), WAIT_OBJECT_0 + 2);
  // No object at all: a plain message wait.
  EXPECT_EQ(q.MsgWaitForMultipleObjects({}, 0), WAIT_OBJECT_0);

  std::vector<HANDLE> tooMany(MAXIMUM_WAIT_OBJECTS, events[0]);
  EXPECT_EQ(q.MsgWaitForMultipleObjects(tooMany, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  HANDLE closed = CreateEvent(false, false);
  CloseHandle(closed);
  EXPECT_EQ(q.MsgWaitForMultipleObjects(std::span<const HANDLE>(&closed, 1), 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(events[0]);
  CloseHandle(events[1]);
}

TEST(MessageQueue, DiscardingThreadMessagesKeepsTheWindowsOnes) {
  TMessageQueue q;
  Window w(q);
  q.PostMessage(0, WM_USER);
  q.PostMessage(w.hwnd, WM_USER + 1);
  q.PostQuitMessage(0);
  q.Wake();
  q.DiscardThreadMessages();
  TMsg m;
  ASSERT_TRUE(q.PeekMessage(m));
  EXPECT_EQ(m.message, WM_USER + 1);
  EXPECT_FALSE(q.PeekMessage(m));
  EXPECT_FALSE(Readable(q.Descriptor()));
  q.Wake();  // a discarded wake-up does not block the next one
  EXPECT_TRUE(q.HasMessage());
}

// A child forked once the main thread's queue exists has kernel objects of
// its own: what it posts itself never shows in the parent's descriptor, and
// it still keeps the windows it inherited.
TEST(MessageQueue, AForkedChildsMainQueueIsItsOwn) {
  TMessageQueue& q = MainThreadMessageQueue();
  Window w(q);
  TMsg m;
  while (q.PeekMessage(m)) {
  }
  ASSERT_FALSE(Readable(q.Descriptor()));
  int poste[2], fin[2];
  ASSERT_EQ(::pipe(poste), 0);
  ASSERT_EQ(::pipe(fin), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child: its post shows in its own descriptor, its window still
    // exists; it keeps the message waiting until the parent has looked.
    int code = 0;
    if (!q.PostMessage(w.hwnd, WM_USER + 7)) code = 1;
    if (!Readable(q.Descriptor())) code = 2;
    char c = 'p';
    if (::write(poste[1], &c, 1) != 1 || ::read(fin[0], &c, 1) != 1) code = 5;
    if (!q.PeekMessage(m) || m.message != WM_USER + 7) code = 3;
    if (Readable(q.Descriptor())) code = 4;
    ::_exit(code);
  }
  char c = 0;
  ASSERT_EQ(::read(poste[0], &c, 1), 1);
  EXPECT_FALSE(Readable(q.Descriptor()));
  EXPECT_FALSE(q.HasMessage());
  ASSERT_EQ(::write(fin[1], &c, 1), 1);
  int statut = 0;
  ASSERT_EQ(::waitpid(pid, &statut, 0), pid);
  EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << statut;
  for (int fd : {poste[0], poste[1], fin[0], fin[1]}) ::close(fd);
}
