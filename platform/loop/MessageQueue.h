// The main thread's message queue: the headless kernel of the main loop.
//
// It holds what reaches the main thread from anywhere: messages posted to a
// message window or to the thread, the quit request, wake-ups, and the timers
// of message windows. Underneath there is one epoll descriptor watching an
// eventfd (set while a posted message or the quit request waits) and a timerfd
// (armed at the earliest timer due time). So:
// - Descriptor() is readable while PeekMessage has something to give, or a
//   descriptor another thread had the loop watch (SleepPlace) is ready.
//   A windowed backend watches this one descriptor beside its own events, and
//   timers, posted messages and wake-ups keep arriving in any loop that
//   watches it; every wait on it ends with DispatchReady (or Dispatch of the
//   events it got), which runs the procedures of the watched descriptors.
// - Posting, the quit request and Wake may come from any thread; everything
//   else belongs to the thread that runs the loop.
// - PeekMessage gives posted messages first (in posting order), then the quit
//   request, then one tick of the timer that is due first. A timer ticks at
//   most once per retrieval (ticks never pile up) and its next tick is due one
//   interval after the retrieval.
// - Window handles are never reused: posting to a freed window fails.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>

#include <sys/epoll.h>
#include <vector>

#include "platform/loop/Messages.h"
#include "platform/loop/SleepPlace.h"
#include "platform/system/KernelObject.h"

class TMessageQueue {
 public:
  using THandler = std::function<void(TMsg&)>;

  // Raises EOSError when the system refuses the descriptors.
  TMessageQueue();
  ~TMessageQueue();
  TMessageQueue(const TMessageQueue&) = delete;
  TMessageQueue& operator=(const TMessageQueue&) = delete;

  int Descriptor() const { return epoll_; }

  // ---- Any thread
  // False, with ERROR_INVALID_WINDOW_HANDLE as last error, for a window that
  // does not exist; hwnd 0 posts to the thread.
  bool PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // The loop will find WM_QUIT (wParam = exitCode) once the posted messages are taken.
  void PostQuitMessage(int exitCode);
  // Ends the current or next wait of the loop: posts WM_NULL to the thread,
  // unless a wake-up is already waiting there.
  void Wake();
  bool IsWindow(HWND hwnd) const;

  // ---- The loop's thread
  HWND AllocateHWnd(THandler handler);
  // Kills the window's timers and drops its waiting messages.
  void DeallocateHWnd(HWND hwnd);
  // Starts or restarts (same window and id) a timer; the interval is brought
  // into [USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM]. Answers the id, or 0 for a
  // window that does not exist or an id of 0.
  UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse);
  bool KillTimer(HWND hwnd, UINT_PTR id);

  // What PeekMessage may take, so that a loop can put other work between the
  // kinds (the windowed loop runs window-system events after posted messages,
  // and paints before timers).
  enum TKinds : unsigned { pkPosted = 1, pkQuit = 2, pkTimer = 4, pkAll = 7 };
  bool PeekMessage(TMsg& msg, bool remove = true, unsigned kinds = pkAll);
  // Takes a message as PeekMessage does and, for a window's message, its
  // handler in the same step (empty when the window is gone), for a loop that
  // dispatches it at once.
  bool TakeMessage(TMsg& msg, unsigned kinds, std::shared_ptr<THandler>& handler);
  bool HasMessage();
  // Calls the handler of the message's window; false for a thread message or
  // a window that no longer exists. The handler runs outside the queue's lock.
  bool DispatchMessage(TMsg& msg);
  // Sleeps until PeekMessage would give something, at most `timeoutMs` (-1:
  // no limit); a watched descriptor that gets ready meanwhile has its
  // procedure run and ends the sleep too.
  void WaitMessage(int timeoutMs = -1);
  // The loop's thread sleeps here: other threads may add descriptors to its
  // sleeps (see SleepPlace.h). A backend that sleeps on Descriptor() in a
  // wait of its own marks the sleep with Enter and Leave, and runs
  // DispatchReady after it.
  TSleepPlace& SleepPlace() { return *sleepPlace_; }
  bool DispatchReady();
  // The same when the loop has neither slept nor looked for `intervalMs`.
  bool DispatchReadyIfDue(uint64_t intervalMs);
  // Sleeps until one of the kernel objects can be taken (it is taken, as
  // WaitForMultipleObjects in "any" mode does: WAIT_OBJECT_0 + i or
  // WAIT_ABANDONED_0 + i), or the queue has a message (WAIT_OBJECT_0 + count),
  // or the time is over (WAIT_TIMEOUT). At most MAXIMUM_WAIT_OBJECTS - 1
  // objects; WAIT_FAILED with the last error set otherwise.
  DWORD MsgWaitForMultipleObjects(std::span<const HANDLE> handles, DWORD milliseconds);

  // In a child process just forked (one thread): the kernel objects become
  // the child's own (the parent's stay the parent's), with the windows,
  // messages, timers and watched descriptors kept. The main thread's queue
  // does it by itself.
  void RenewAfterFork();

  // Drops the messages waiting for the thread itself and the quit request;
  // for a loop that ends and must not leave them to the next one.
  void DiscardThreadMessages();

  // ---- The queue's clock (timers' due times, messages' times)
  // Milliseconds of the monotonic clock, or of the manual clock once chosen.
  uint64_t Now() const;
  // Tests move time themselves instead of sleeping: from now on the timers
  // follow a manual clock that starts at the current time and moves only by
  // AdvanceClock. A timer that becomes due makes Descriptor() readable at once.
  void UseManualClock();
  void AdvanceClock(uint64_t milliseconds);
  // Back to the monotonic clock (due times keep their distance from now).
  void UseMonotonicClock();

 private:
  struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    uint64_t due;
  };

  void CloseDescriptors();
  // Runs the watched descriptors' procedures of `events` (all ready ones
  // when null): what they post, the loop takes before it sleeps again, so
  // it sets no signal.
  bool DispatchWatched(const epoll_event* events, int count, bool look);
  // Makes the epoll descriptor, the eventfd and the timerfd; false, with
  // errno, when the system refuses one (what was made is closed).
  bool OpenDescriptors();
  // Under the lock: whether the caller must set the eventfd once the lock
  // is released (WriteSignal); clearing it when nothing waits any more.
  bool RaiseSignalLocked();
  void WriteSignal();
  void LowerSignalLocked();
  void ArmTimerLocked();
  bool TakeTimerLocked(TMsg& msg, bool remove);
  uint64_t NowLocked() const;
  uint32_t MessageTimeLocked() const;

  mutable std::mutex lock_;
  std::deque<TMsg> posted_;
  std::unordered_map<HWND, std::shared_ptr<THandler>> windows_;
  std::vector<Timer> timers_;
  HWND nextHwnd_ = 0x10;
  // The last window posted to, known to exist (posts come in bursts to one window).
  HWND lastPosted_ = 0;
  bool quitPending_ = false;
  int quitCode_ = 0;
  bool wakePending_ = false;
  bool signalSet_ = false;
  uint64_t armedFor_ = 0;  // 0: disarmed
  bool manualClock_ = false;
  uint64_t manualNow_ = 0;
  int epoll_ = -1;
  int event_ = -1;
  int timer_ = -1;
  std::unique_ptr<TSleepPlace> sleepPlace_;
};

// The queue of the process's main thread, created on first use.
TMessageQueue& MainThreadMessageQueue();
