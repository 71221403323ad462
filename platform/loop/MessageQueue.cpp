#include "platform/loop/MessageQueue.h"

#include <poll.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>
#include <new>

#include "platform/core/Exception.h"
#include "platform/system/Ticks.h"

NV_RESOURCESTRING(SCreationFileMessagesImpossible, u"Impossible de créer la file de messages (0x%0:.8x) : %1:s");

namespace {

[[noreturn]] void RaiseLastError() {
  const DWORD code = SetLastErrorFromErrno();
  throw EOSError(Format(SCreationFileMessagesImpossible, code, SysErrorMessage(code)), code);
}

// A wait that cannot be told by a descriptor looks again this often.
constexpr int kFallbackPollMs = 10;

// The queue whose watched descriptors the calling thread's loop is serving:
// what that loop posts to itself then is taken before it sleeps again.
thread_local const TMessageQueue* tlsServingQueue = nullptr;

// The queue's own descriptors in its epoll set, below TSleepPlace::kFirstWatch.
constexpr uint64_t kEventId = 1;
constexpr uint64_t kTimerId = 2;

}  // namespace

TMessageQueue::TMessageQueue() {
  if (!OpenDescriptors()) RaiseLastError();
  sleepPlace_ = std::make_unique<TSleepPlace>(epoll_);
}

bool TMessageQueue::OpenDescriptors() {
  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  event_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  timer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  bool ok = epoll_ >= 0 && event_ >= 0 && timer_ >= 0;
  for (int fd : {event_, timer_}) {
    if (!ok) break;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = fd == event_ ? kEventId : kTimerId;
    ok = ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) == 0;
  }
  if (!ok) {
    // Every failure closes what was made: a constructor that raises never
    // runs the destructor.
    const int saved = errno;
    CloseDescriptors();
    errno = saved;
  }
  return ok;
}

void TMessageQueue::RenewAfterFork() {
  new (&lock_) std::mutex;  // a lock held by one of the parent's threads stays held in this copy
  CloseDescriptors();
  if (!OpenDescriptors()) return;
  signalSet_ = false;
  armedFor_ = manualClock_ ? UINT64_MAX : 0;
  ArmTimerLocked();
  if (RaiseSignalLocked()) WriteSignal();
  sleepPlace_->RenewAfterFork(epoll_);
}

TMessageQueue::~TMessageQueue() {
  sleepPlace_.reset();
  CloseDescriptors();
}

void TMessageQueue::CloseDescriptors() {
  for (int* fd : {&timer_, &event_, &epoll_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

// The eventfd is set while a posted message or the quit request waits. A
// post decides under the lock and writes once the lock is released: a loop
// thread woken by the write never finds the lock still held by its waker
// (which would put it to sleep again at once). So the write may come a
// little after a taker emptied the queue and failed to clear it; the flag
// then stays up and the next clearing (taking the last message, or the
// check before any sleep) takes the late count away.
bool TMessageQueue::RaiseSignalLocked() {
  if (signalSet_ || (posted_.empty() && !quitPending_)) return false;
  signalSet_ = true;
  return true;
}

void TMessageQueue::WriteSignal() {
  uint64_t value = 1;
  [[maybe_unused]] ssize_t n = ::write(event_, &value, sizeof value);
}

void TMessageQueue::LowerSignalLocked() {
  if (!signalSet_ || !posted_.empty() || quitPending_) return;
  uint64_t value = 0;
  if (::read(event_, &value, sizeof value) == sizeof value) signalSet_ = false;
}

// The timerfd is armed at the earliest due time; re-arming also clears an
// expiry already read by epoll, so the descriptor stays readable only while a
// timer is really due.
void TMessageQueue::ArmTimerLocked() {
  uint64_t earliest = 0;
  for (const Timer& t : timers_)
    if (earliest == 0 || t.due < earliest) earliest = t.due;
  itimerspec echeance{};
  if (manualClock_) {
    // Manual time never passes by itself: the descriptor fires at once for a
    // timer already due, never for one still to come.
    const bool due = earliest != 0 && earliest <= manualNow_;
    const uint64_t wanted = due ? 1 : 0;
    if (wanted == armedFor_) return;
    if (due) echeance.it_value.tv_nsec = 1;
    ::timerfd_settime(timer_, 0, &echeance, nullptr);
    armedFor_ = wanted;
    return;
  }
  if (earliest == armedFor_) return;
  if (earliest != 0) {
    echeance.it_value.tv_sec = static_cast<time_t>(earliest / 1000);
    echeance.it_value.tv_nsec = static_cast<long>((earliest % 1000) * 1000000);
  }
  ::timerfd_settime(timer_, earliest != 0 ? TFD_TIMER_ABSTIME : 0, &echeance, nullptr);
  armedFor_ = earliest;
}

uint64_t TMessageQueue::NowLocked() const { return manualClock_ ? manualNow_ : GetTickCount64(); }

// A message's time: the coarse monotonic clock (a few milliseconds of
// resolution, as the system's tick count has), which costs far less to read
// than the precise one on every post.
uint32_t TMessageQueue::MessageTimeLocked() const {
  if (manualClock_) return static_cast<uint32_t>(manualNow_);
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000);
}

uint64_t TMessageQueue::Now() const {
  std::lock_guard guard(lock_);
  return NowLocked();
}

void TMessageQueue::UseManualClock() {
  std::lock_guard guard(lock_);
  if (manualClock_) return;
  manualNow_ = GetTickCount64();
  manualClock_ = true;
  armedFor_ = UINT64_MAX;  // forces the next arming
  ArmTimerLocked();
}

void TMessageQueue::AdvanceClock(uint64_t milliseconds) {
  std::lock_guard guard(lock_);
  if (!manualClock_) return;
  manualNow_ += milliseconds;
  ArmTimerLocked();
}

void TMessageQueue::UseMonotonicClock() {
  std::lock_guard guard(lock_);
  if (!manualClock_) return;
  const uint64_t real = GetTickCount64();
  for (Timer& t : timers_) t.due = t.due >= manualNow_ ? real + (t.due - manualNow_) : real;
  manualClock_ = false;
  armedFor_ = UINT64_MAX;
  ArmTimerLocked();
}

bool TMessageQueue::PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  bool signal;
  {
    std::lock_guard guard(lock_);
    if (hwnd != 0 && hwnd != lastPosted_) {
      if (!windows_.contains(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
      }
      lastPosted_ = hwnd;
    }
    posted_.push_back(TMsg{hwnd, message, wParam, lParam, MessageTimeLocked()});
    // The loop's own thread serving its watched descriptors takes this
    // message before it sleeps: the signal (a write now, a read then) is
    // left to the posts of other threads.
    signal = tlsServingQueue != this && RaiseSignalLocked();
  }
  if (signal) WriteSignal();
  return true;
}

void TMessageQueue::PostQuitMessage(int exitCode) {
  bool signal;
  {
    std::lock_guard guard(lock_);
    quitPending_ = true;
    quitCode_ = exitCode;
    signal = RaiseSignalLocked();
  }
  if (signal) WriteSignal();
}

void TMessageQueue::Wake() {
  bool signal;
  {
    std::lock_guard guard(lock_);
    if (wakePending_) return;
    wakePending_ = true;
    posted_.push_back(TMsg{0, WM_NULL, 0, 0, MessageTimeLocked()});
    signal = RaiseSignalLocked();
  }
  if (signal) WriteSignal();
}

bool TMessageQueue::IsWindow(HWND hwnd) const {
  std::lock_guard guard(lock_);
  return hwnd != 0 && windows_.contains(hwnd);
}

HWND TMessageQueue::AllocateHWnd(THandler handler) {
  std::lock_guard guard(lock_);
  const HWND hwnd = nextHwnd_;
  nextHwnd_ += 2;
  windows_.emplace(hwnd, std::make_shared<THandler>(std::move(handler)));
  return hwnd;
}

void TMessageQueue::DeallocateHWnd(HWND hwnd) {
  std::shared_ptr<THandler> dropped;  // released outside the lock
  std::lock_guard guard(lock_);
  auto it = windows_.find(hwnd);
  if (it == windows_.end()) return;
  dropped = std::move(it->second);
  windows_.erase(it);
  if (lastPosted_ == hwnd) lastPosted_ = 0;
  std::erase_if(timers_, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
  std::erase_if(posted_, [hwnd](const TMsg& m) { return m.hwnd == hwnd; });
  ArmTimerLocked();
  LowerSignalLocked();
}

UINT_PTR TMessageQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapse) {
  std::lock_guard guard(lock_);
  if (id == 0 || !windows_.contains(hwnd)) {
    SetLastError(id == 0 ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  const uint64_t due = NowLocked() + elapse;
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it != timers_.end()) {
    it->elapse = elapse;
    it->due = due;
  } else {
    timers_.push_back(Timer{hwnd, id, elapse, due});
  }
  ArmTimerLocked();
  return id;
}

bool TMessageQueue::KillTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard guard(lock_);
  const size_t removed = std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (removed == 0) return false;
  ArmTimerLocked();
  return true;
}

bool TMessageQueue::TakeTimerLocked(TMsg& msg, bool remove) {
  if (timers_.empty()) return false;
  auto first = std::min_element(timers_.begin(), timers_.end(),
                                [](const Timer& a, const Timer& b) { return a.due < b.due; });
  const uint64_t now = NowLocked();
  if (first->due > now) return false;
  msg = TMsg{first->hwnd, WM_TIMER, first->id, 0, static_cast<uint32_t>(now)};
  if (remove) {
    first->due = now + first->elapse;
    ArmTimerLocked();
  }
  return true;
}

bool TMessageQueue::PeekMessage(TMsg& msg, bool remove, unsigned kinds) {
  std::lock_guard guard(lock_);
  if ((kinds & pkPosted) && !posted_.empty()) {
    msg = posted_.front();
    if (remove) {
      posted_.pop_front();
      if (msg.hwnd == 0 && msg.message == WM_NULL) wakePending_ = false;
      LowerSignalLocked();
    }
    return true;
  }
  if ((kinds & pkQuit) && quitPending_) {
    msg = TMsg{0, WM_QUIT, static_cast<WPARAM>(quitCode_), 0, static_cast<uint32_t>(NowLocked())};
    if (remove) {
      quitPending_ = false;
      LowerSignalLocked();
    }
    return true;
  }
  LowerSignalLocked();  // a late signal of a message already taken
  return (kinds & pkTimer) && TakeTimerLocked(msg, remove);
}

bool TMessageQueue::TakeMessage(TMsg& msg, unsigned kinds, std::shared_ptr<THandler>& handler) {
  handler.reset();
  std::lock_guard guard(lock_);
  bool taken = false;
  if ((kinds & pkPosted) && !posted_.empty()) {
    msg = posted_.front();
    posted_.pop_front();
    if (msg.hwnd == 0 && msg.message == WM_NULL) wakePending_ = false;
    LowerSignalLocked();
    taken = true;
  } else if ((kinds & pkQuit) && quitPending_) {
    msg = TMsg{0, WM_QUIT, static_cast<WPARAM>(quitCode_), 0, MessageTimeLocked()};
    quitPending_ = false;
    LowerSignalLocked();
    taken = true;
  } else {
    LowerSignalLocked();  // a late signal of a message already taken
    taken = (kinds & pkTimer) && TakeTimerLocked(msg, true);
  }
  if (taken && msg.hwnd != 0) {
    auto it = windows_.find(msg.hwnd);
    if (it != windows_.end()) handler = it->second;
  }
  return taken;
}

bool TMessageQueue::HasMessage() {
  TMsg msg;
  return PeekMessage(msg, false);
}

bool TMessageQueue::DispatchMessage(TMsg& msg) {
  if (msg.hwnd == 0) return false;
  std::shared_ptr<THandler> handler;
  {
    std::lock_guard guard(lock_);
    auto it = windows_.find(msg.hwnd);
    if (it == windows_.end()) return false;
    handler = it->second;
  }
  if (*handler) (*handler)(msg);
  return true;
}

void TMessageQueue::WaitMessage(int timeoutMs) {
  if (HasMessage()) return;
  epoll_event events[16];
  sleepPlace_->Enter();
  // EINTR only shortens the wait, which callers tolerate.
  const int n = ::epoll_wait(epoll_, events, 16, timeoutMs);
  sleepPlace_->Leave();
  if (n > 0) DispatchWatched(events, n, false);
}

bool TMessageQueue::DispatchWatched(const epoll_event* events, int count, bool look) {
  const TMessageQueue* saved = std::exchange(tlsServingQueue, this);
  struct Restore {
    const TMessageQueue* saved;
    ~Restore() { tlsServingQueue = saved; }
  } restore{saved};
  return look ? sleepPlace_->DispatchReady() : sleepPlace_->Dispatch(events, count);
}

bool TMessageQueue::DispatchReady() {
  if (!sleepPlace_->HasWatches()) return false;
  return DispatchWatched(nullptr, 0, true);
}

bool TMessageQueue::DispatchReadyIfDue(uint64_t intervalMs) {
  if (!sleepPlace_->HasWatches()) return false;
  const TMessageQueue* saved = std::exchange(tlsServingQueue, this);
  struct Restore {
    const TMessageQueue* saved;
    ~Restore() { tlsServingQueue = saved; }
  } restore{saved};
  return sleepPlace_->DispatchReadyIfDue(intervalMs);
}

DWORD TMessageQueue::MsgWaitForMultipleObjects(std::span<const HANDLE> handles, DWORD milliseconds) {
  if (handles.size() > MAXIMUM_WAIT_OBJECTS - 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<KernelObject>> objects;
  for (HANDLE h : handles) {
    auto object = LookupKernelObject(h);
    if (!object) return WAIT_FAILED;
    if (!object->Waitable()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(std::move(object));
  }
  const DWORD count = static_cast<DWORD>(objects.size());

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  std::vector<pollfd> fds;
  for (;;) {
    fds.clear();
    int pollMs = 0;
    {
      AcquisitionGuard guard;
      for (DWORD i = 0; i < count; ++i) {
        switch (objects[i]->TryAcquire()) {
          case WaitOutcome::Acquired: return WAIT_OBJECT_0 + i;
          case WaitOutcome::AcquiredAbandoned: return WAIT_ABANDONED_0 + i;
          case WaitOutcome::NotSignalled: break;
        }
      }
      for (auto& object : objects) {
        const WaitSource s = object->Source();
        if (s.fd >= 0) fds.push_back(pollfd{s.fd, POLLIN, 0});
        int look = s.pollMs > 0 ? s.pollMs : (s.fd < 0 ? kFallbackPollMs : 0);
        if (look > 0) pollMs = pollMs == 0 ? look : std::min(pollMs, look);
      }
    }
    if (HasMessage()) return WAIT_OBJECT_0 + count;

    int timeout = -1;
    if (milliseconds != INFINITE) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return WAIT_TIMEOUT;
      timeout = static_cast<int>(std::min<int64_t>(left, INT32_MAX));
    }
    if (pollMs > 0) timeout = timeout < 0 ? pollMs : std::min(timeout, pollMs);
    fds.push_back(pollfd{epoll_, POLLIN, 0});
    sleepPlace_->Enter();
    const int polled = ::poll(fds.data(), fds.size(), timeout);
    const int saved = errno;
    sleepPlace_->Leave();
    if (polled < 0 && saved != EINTR) {
      errno = saved;
      SetLastErrorFromErrno();
      return WAIT_FAILED;
    }
    if (polled > 0 && (fds.back().revents & POLLIN)) DispatchReady();
  }
}

void TMessageQueue::DiscardThreadMessages() {
  std::lock_guard guard(lock_);
  std::erase_if(posted_, [](const TMsg& m) { return m.hwnd == 0; });
  wakePending_ = false;
  quitPending_ = false;
  LowerSignalLocked();
}

namespace {
TMessageQueue* gMainThreadQueue = nullptr;
// A forked child's main thread sleeps on kernel objects of its own: the
// parent's would give it the parent's wake-ups and sockets.
void RenewMainThreadQueueInChild() { gMainThreadQueue->RenewAfterFork(); }
}  // namespace

TMessageQueue& MainThreadMessageQueue() {
  // Never destroyed: threads may still wake the main thread while the
  // process ends.
  static TMessageQueue* queue = [] {
    gMainThreadQueue = new TMessageQueue;
    ::pthread_atfork(nullptr, nullptr, &RenewMainThreadQueueInChild);
    return gMainThreadQueue;
  }();
  return *queue;
}
