// Where a thread sleeps, as other threads see it.
//
// A thread that sleeps in epoll_wait on a descriptor of its own (the main
// thread's message queue, or a TSleeper) may let other threads add
// descriptors to its sleep: while one is registered, the sleeper also wakes
// when it is ready and runs the registration's `ready` procedure itself, in
// its own thread. So a thread that does its work when something arrives (a
// communication thread reading a channel, the socket components) need not be
// woken first and then wake the sleeper: the sleeper is woken once, by the
// kernel, and does the work.
//
// A registration may also give an `awake` procedure, which the sleeper runs
// each time one of its sleeps ends (before anything else); with Asleep, it
// lets the registering thread see when the sleeper stays away from its sleep
// for long.
//
// Guarantees:
// - procedures run in the sleeper's thread only, outside every lock of this
//   object; a registration removed from the sleeper's thread never runs
//   again; removed from another thread, a procedure already picked up may
//   still run once (it checks its own state);
// - Watch, Rearm, Unwatch and Asleep may be called from any thread; Enter,
//   Leave, Dispatch and DispatchReady from the sleeper only.
#pragma once

#include <sys/epoll.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/core/WinError.h"

class TSleepPlace {
 public:
  using TReady = std::function<void(uint32_t events)>;
  using TAwake = std::function<void()>;

  // Registrations of others use data.u64 values from this one up; smaller
  // values are the owner's own descriptors, which Dispatch leaves alone.
  static constexpr uint64_t kFirstWatch = 16;

  // Over the sleeper's epoll descriptor, which the owner keeps open as long as this object lives.
  explicit TSleepPlace(int epoll);
  ~TSleepPlace();
  TSleepPlace(const TSleepPlace&) = delete;
  TSleepPlace& operator=(const TSleepPlace&) = delete;

  // ---- Any thread
  // Adds `fd` to the sleep for `events` (level- or edge-triggered, one-shot
  // allowed); answers the registration, or 0 with the last error set.
  uint64_t Watch(int fd, uint32_t events, TReady ready, TAwake awake = nullptr);
  // New events for a registration (arms a one-shot registration again).
  bool Rearm(uint64_t registration, uint32_t events);
  void Unwatch(uint64_t registration);
  // Whether the sleeper is asleep here now; else `awakeSince` is when its
  // last sleep ended (GetTickCount64), 0 when it never slept here.
  bool Asleep(uint64_t& awakeSince) const;
  // The thread that last slept here (0 before its first sleep).
  DWORD Sleeper() const { return sleeper_.load(std::memory_order_acquire); }
  bool HasWatches() const { return watchCount_.load(std::memory_order_acquire) != 0; }

  // ---- The sleeper
  // Around each sleep on the descriptor; Leave runs the awake procedures.
  void Enter();
  void Leave();
  // Runs the ready procedures of the registrations among `events`; true when one ran.
  bool Dispatch(const epoll_event* events, int count);
  // Looks at the descriptor without waiting and runs what is ready.
  bool DispatchReady();
  // The same, for a thread that does not sleep for a while: only when the
  // last sleep or look is at least `intervalMs` old.
  bool DispatchReadyIfDue(uint64_t intervalMs);

  // In a child process just forked (one thread): the sleeper's descriptor is
  // a new one; the registrations join it.
  void RenewAfterFork(int epoll);

 private:
  struct TWatch {
    int fd;
    uint32_t events;
    TReady ready;
    TAwake awake;
    // Cleared under the lock when removed; read by the sleeper outside it.
    std::atomic<bool> active{true};
  };

  int epoll_;
  mutable std::mutex lock_;
  std::unordered_map<uint64_t, std::shared_ptr<TWatch>> watches_;
  uint64_t next_ = kFirstWatch;
  std::atomic<size_t> watchCount_{0};
  std::atomic<size_t> awakeCount_{0};
  bool asleep_ = false;
  uint64_t awakeSince_ = 0;
  uint64_t lastLook_ = 0;  // the sleeper's own
  std::atomic<DWORD> sleeper_{0};
};

// A sleeping place for a thread of its own (not the main loop's): an epoll
// descriptor with a wake-up. Wake may come from any thread; a wake-up given
// while the thread is awake ends its next sleep at once.
class TSleeper {
 public:
  TSleeper();  // raises EOSError when the system refuses the descriptors
  ~TSleeper();
  TSleeper(const TSleeper&) = delete;
  TSleeper& operator=(const TSleeper&) = delete;

  void Wake();
  // Sleeps until a wake-up, a registration's readiness (its procedure has
  // run then) or the end of `milliseconds` (-1: no end); true unless the
  // time ran out with nothing.
  bool Sleep(int milliseconds);
  TSleepPlace& Place() { return *place_; }

 private:
  int epoll_ = -1;
  int event_ = -1;
  std::unique_ptr<TSleepPlace> place_;
};
