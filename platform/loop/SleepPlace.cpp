/*
 * Keeps a table of descriptors registered in a sleeper's epoll instance, keyed by an id that epoll
 * hands back with each event. Dispatch looks those ids up under the lock and runs the procedures
 * after releasing it, so a procedure may itself add or remove registrations. The active flag
 * covers the gap between the two steps. The owner brackets each wait with Enter and Leave, then
 * dispatches what the wait returned; TSleeper does this over an epoll descriptor and an eventfd of
 * its own.
 */
#include "platform/loop/SleepPlace.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/system/Threads.h"
#include "platform/system/Ticks.h"

NV_RESOURCESTRING(SCreationLieuSommeilImpossible, u"Impossible de préparer l'attente du thread (0x%0:.8x) : %1:s");

TSleepPlace::TSleepPlace(int epoll) : epoll_(epoll) {}

TSleepPlace::~TSleepPlace() {
  std::lock_guard guard(lock_);
  for (auto& [id, watch] : watches_) {
    // The descriptors themselves stay open: they belong to whoever registered them.
    watch->active = false;
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, watch->fd, nullptr);
  }
}

uint64_t TSleepPlace::Watch(int fd, uint32_t events, TReady ready, TAwake awake) {
  auto watch = std::make_shared<TWatch>();
  watch->fd = fd;
  watch->events = events;
  watch->ready = std::move(ready);
  watch->awake = std::move(awake);
  std::lock_guard guard(lock_);
  // Ids count up from 16 and are not reused, so a late event of a removed registration finds no
  // entry instead of another's.
  const uint64_t id = next_++;
  epoll_event ev{};
  ev.events = events;
  ev.data.u64 = id;
  // The lock stays held until the entry is stored: a descriptor already ready may wake the sleeper
  // at once, and its Dispatch must then find the id.
  if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) != 0) {
    SetLastErrorFromErrno();
    return 0;
  }
  if (watch->awake) awakeCount_.fetch_add(1, std::memory_order_release);
  watches_.emplace(id, std::move(watch));
  watchCount_.fetch_add(1, std::memory_order_release);
  return id;
}

bool TSleepPlace::Rearm(uint64_t registration, uint32_t events) {
  std::lock_guard guard(lock_);
  auto it = watches_.find(registration);
  if (it == watches_.end()) return false;
  epoll_event ev{};
  ev.events = events;
  ev.data.u64 = registration;
  // Remembered because RenewAfterFork registers the descriptor again with these events.
  it->second->events = events;
  return ::epoll_ctl(epoll_, EPOLL_CTL_MOD, it->second->fd, &ev) == 0;
}

void TSleepPlace::RenewAfterFork(int epoll) {
  // The parent's threads are gone: a lock one of them held stays held in
  // this copy, so the lock is made again.
  new (&lock_) std::mutex;
  epoll_ = epoll;
  asleep_ = false;
  for (auto& [id, watch] : watches_) {
    epoll_event ev{};
    ev.events = watch->events;
    ev.data.u64 = id;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, watch->fd, &ev);
  }
}

void TSleepPlace::Unwatch(uint64_t registration) {
  std::shared_ptr<TWatch> dropped;  // released outside the lock
  std::lock_guard guard(lock_);
  auto it = watches_.find(registration);
  if (it == watches_.end()) return;
  dropped = std::move(it->second);
  watches_.erase(it);
  // Dispatch or Leave may already hold a copy of this entry; the cleared flag makes them skip it
  // if its call has not begun.
  dropped->active = false;
  ::epoll_ctl(epoll_, EPOLL_CTL_DEL, dropped->fd, nullptr);
  if (dropped->awake) awakeCount_.fetch_sub(1, std::memory_order_release);
  watchCount_.fetch_sub(1, std::memory_order_release);
}

bool TSleepPlace::Asleep(uint64_t& awakeSince) const {
  std::lock_guard guard(lock_);
  awakeSince = awakeSince_;
  return asleep_;
}

void TSleepPlace::Enter() {
  // Stored before asleep_, so a thread that sees the sleeper asleep also finds its id in Sleeper.
  sleeper_.store(GetCurrentThreadId(), std::memory_order_release);
  std::lock_guard guard(lock_);
  asleep_ = true;
}

void TSleepPlace::Leave() {
  std::vector<std::shared_ptr<TWatch>> awake;
  {
    std::lock_guard guard(lock_);
    asleep_ = false;
    // A finished sleep counts as a look, which postpones DispatchReadyIfDue.
    awakeSince_ = lastLook_ = GetTickCount64();
    if (awakeCount_.load(std::memory_order_relaxed) != 0)
      for (auto& [id, watch] : watches_)
        if (watch->awake) awake.push_back(watch);
  }
  for (auto& watch : awake)
    if (watch->active) watch->awake();
}

bool TSleepPlace::Dispatch(const epoll_event* events, int count) {
  if (!HasWatches()) return false;
  std::vector<std::pair<std::shared_ptr<TWatch>, uint32_t>> ready;
  {
    std::lock_guard guard(lock_);
    for (int i = 0; i < count; ++i) {
      // Copied out: epoll_event is packed.
      const uint64_t id = events[i].data.u64;
      if (id < kFirstWatch) continue;
      auto it = watches_.find(id);
      // The shared copy keeps the procedure alive while it runs, even if it removes its own
      // registration.
      if (it != watches_.end()) ready.emplace_back(it->second, events[i].events);
    }
  }
  // A procedure may remove a registration whose turn comes later: it is
  // skipped then.
  bool ran = false;
  for (auto& [watch, flags] : ready) {
    if (!watch->active) continue;
    watch->ready(flags);
    ran = true;
  }
  return ran;
}

bool TSleepPlace::DispatchReadyIfDue(uint64_t intervalMs) {
  // With an interval of 50 and a last look at 1000, a call at 1049 does nothing and one at 1050
  // looks.
  if (!HasWatches() || GetTickCount64() - lastLook_ < intervalMs) return false;
  return DispatchReady();
}

bool TSleepPlace::DispatchReady() {
  if (!HasWatches()) return false;
  lastLook_ = GetTickCount64();
  epoll_event events[16];
  // Timeout 0 returns at once; ready descriptors beyond the 16 taken are left for a later wait.
  const int n = ::epoll_wait(epoll_, events, 16, 0);
  return n > 0 && Dispatch(events, n);
}

// ---------------------------------------------------------------------------
// TSleeper

namespace {
// Below kFirstWatch, so Dispatch passes over the wake-up event.
constexpr uint64_t kSleeperEvent = 1;
}

TSleeper::TSleeper() {
  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  event_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kSleeperEvent;
  if (epoll_ < 0 || event_ < 0 || ::epoll_ctl(epoll_, EPOLL_CTL_ADD, event_, &ev) != 0) {
    // Read before the closes, which may change errno. They are needed here because the destructor
    // does not run when a constructor throws.
    const DWORD code = SetLastErrorFromErrno();
    if (epoll_ >= 0) ::close(epoll_);
    if (event_ >= 0) ::close(event_);
    throw EOSError(Format(SCreationLieuSommeilImpossible, code, SysErrorMessage(code)), code);
  }
  place_ = std::make_unique<TSleepPlace>(epoll_);
}

TSleeper::~TSleeper() {
  // Goes first, since its destructor still uses the epoll descriptor.
  place_.reset();
  ::close(event_);
  ::close(epoll_);
}

void TSleeper::Wake() {
  // Wake-ups add up in the eventfd's counter: two given before a sleep end just that one, as a
  // single read clears both.
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(event_, &one, sizeof one);
}

bool TSleeper::Sleep(int milliseconds) {
  epoll_event events[16];
  place_->Enter();
  int n;
  do n = ::epoll_wait(epoll_, events, 16, milliseconds);
  while (n < 0 && errno == EINTR);
  place_->Leave();
  if (n <= 0) return false;
  for (int i = 0; i < n; ++i) {
    if (events[i].data.u64 != kSleeperEvent) continue;
    // Without this read the eventfd would stay readable and end every later sleep at once. It
    // comes before Dispatch, so a Wake from a ready procedure still counts for the next sleep.
    uint64_t value;
    [[maybe_unused]] ssize_t r = ::read(event_, &value, sizeof value);
  }
  place_->Dispatch(events, n);
  return true;
}
