#include "platform/system/KernelObject.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <unordered_map>
#include <vector>

KernelObject::~KernelObject() = default;

namespace {

// Both live for the whole process (never destroyed), so that threads ending
// after main has returned still find them.
struct HandleTable {
  std::mutex lock;
  std::unordered_map<HANDLE, std::shared_ptr<KernelObject>> objects;
  HANDLE next = 0x100;  // never reused, so a stale handle never names a newer object
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;
  return *table;
}

std::recursive_mutex& AcquisitionLock() {
  static std::recursive_mutex* lock = new std::recursive_mutex;
  return *lock;
}

// The objects the current thread owns; abandoned when the thread ends, whoever
// created the thread.
struct OwnedObjects {
  std::vector<std::weak_ptr<KernelObject>> items;
  ~OwnedObjects() { AbandonAll(); }
  void AbandonAll() {
    if (items.empty()) return;
    std::vector<std::weak_ptr<KernelObject>> pending;
    pending.swap(items);
    AcquisitionGuard guard;
    for (auto& weak : pending)
      if (auto object = weak.lock()) object->Abandon();
  }
};

OwnedObjects& CurrentThreadOwned() {
  static thread_local OwnedObjects owned;
  return owned;
}

// A wait that knows nothing better looks again this often, so that it never
// sleeps forever on an object that cannot announce itself.
constexpr int kFallbackPollMs = 10;

}  // namespace

AcquisitionGuard::AcquisitionGuard() { AcquisitionLock().lock(); }
AcquisitionGuard::~AcquisitionGuard() { AcquisitionLock().unlock(); }

HANDLE RegisterKernelObject(std::shared_ptr<KernelObject> object) {
  if (!object) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  HandleTable& t = Table();
  std::lock_guard guard(t.lock);
  HANDLE h = t.next;
  t.next += 4;
  t.objects.emplace(h, std::move(object));
  return h;
}

std::shared_ptr<KernelObject> LookupKernelObject(HANDLE h) {
  HandleTable& t = Table();
  {
    std::lock_guard guard(t.lock);
    auto it = t.objects.find(h);
    if (it != t.objects.end()) return it->second;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return {};
}

bool CloseHandle(HANDLE h) {
  std::shared_ptr<KernelObject> dropped;  // released after the table is unlocked
  HandleTable& t = Table();
  {
    std::lock_guard guard(t.lock);
    auto it = t.objects.find(h);
    if (it == t.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    dropped = std::move(it->second);
    t.objects.erase(it);
  }
  return true;
}

bool DuplicateHandle(HANDLE source, HANDLE* target) {
  auto object = LookupKernelObject(source);
  if (!object || !target) {
    if (object) SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  *target = RegisterKernelObject(std::move(object));
  return true;
}

void NoteOwnedByCurrentThread(const std::shared_ptr<KernelObject>& object) {
  auto& items = CurrentThreadOwned().items;
  for (auto& weak : items)
    if (weak.lock() == object) return;
  items.push_back(object);
}

void NoteReleasedByCurrentThread(const KernelObject* object) {
  auto& items = CurrentThreadOwned().items;
  std::erase_if(items, [object](const std::weak_ptr<KernelObject>& weak) {
    auto held = weak.lock();
    return !held || held.get() == object;
  });
}

void AbandonObjectsOfCurrentThread() { CurrentThreadOwned().AbandonAll(); }

DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds) {
  return WaitForMultipleObjects(std::span<const HANDLE>(&h, 1), false, milliseconds);
}

namespace {

// One attempt under the acquisition lock. Answers the wait's result, or
// WAIT_TIMEOUT after filling `sleepOn` with what to watch until the next one.
DWORD TryOnce(const std::vector<std::shared_ptr<KernelObject>>& objects, bool waitAll,
              std::vector<WaitSource>& sleepOn) {
  AcquisitionGuard guard;
  sleepOn.clear();
  const DWORD n = static_cast<DWORD>(objects.size());
  if (!waitAll) {
    for (DWORD i = 0; i < n; ++i) {
      switch (objects[i]->TryAcquire()) {
        case WaitOutcome::Acquired: return WAIT_OBJECT_0 + i;
        case WaitOutcome::AcquiredAbandoned: return WAIT_ABANDONED_0 + i;
        case WaitOutcome::NotSignalled: break;
      }
    }
    for (auto& object : objects) sleepOn.push_back(object->Source());
    return WAIT_TIMEOUT;
  }
  // All or nothing: take them in order, give back on the first refusal and
  // sleep on the object that refused.
  std::vector<WaitOutcome> taken;
  for (DWORD i = 0; i < n; ++i) {
    WaitOutcome outcome = objects[i]->TryAcquire();
    if (outcome == WaitOutcome::NotSignalled) {
      for (DWORD j = i; j-- > 0;) objects[j]->UndoAcquire(taken[j]);
      sleepOn.push_back(objects[i]->Source());
      return WAIT_TIMEOUT;
    }
    taken.push_back(outcome);
  }
  for (DWORD i = 0; i < n; ++i)
    if (taken[i] == WaitOutcome::AcquiredAbandoned) return WAIT_ABANDONED_0 + i;
  return WAIT_OBJECT_0;
}

}  // namespace

DWORD WaitForMultipleObjects(std::span<const HANDLE> handles, bool waitAll, DWORD milliseconds) {
  if (handles.empty() || handles.size() > MAXIMUM_WAIT_OBJECTS) {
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
    if (waitAll && std::find(objects.begin(), objects.end(), object) != objects.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);  // as Windows: one object twice in a wait for all
      return WAIT_FAILED;
    }
    objects.push_back(std::move(object));
  }

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  std::vector<WaitSource> sources;
  std::vector<pollfd> fds;
  for (;;) {
    DWORD result = TryOnce(objects, waitAll, sources);
    if (result != WAIT_TIMEOUT) return result;

    int timeout = -1;
    if (milliseconds != INFINITE) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return WAIT_TIMEOUT;
      timeout = static_cast<int>(std::min<int64_t>(left, INT32_MAX));
    }
    fds.clear();
    int pollMs = 0;
    for (const WaitSource& s : sources) {
      if (s.fd >= 0) fds.push_back(pollfd{s.fd, POLLIN, 0});
      if (s.pollMs > 0) pollMs = pollMs == 0 ? s.pollMs : std::min(pollMs, s.pollMs);
    }
    if (fds.empty() && pollMs == 0) pollMs = kFallbackPollMs;
    if (pollMs > 0) timeout = timeout < 0 ? pollMs : std::min(timeout, pollMs);
    if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
      SetLastErrorFromErrno();
      return WAIT_FAILED;
    }
  }
}

WakeFd::~WakeFd() {
  if (fd_ >= 0) ::close(fd_);
}

bool WakeFd::Open(bool initiallySet) {
  fd_ = ::eventfd(initiallySet ? 1 : 0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd_ < 0) {
    SetLastErrorFromErrno();
    return false;
  }
  return true;
}

void WakeFd::Set() {
  uint64_t one = 1;
  // EAGAIN only when the counter is at its maximum: the flag is set anyway.
  [[maybe_unused]] ssize_t n = ::write(fd_, &one, sizeof one);
}

bool WakeFd::Clear() {
  uint64_t value = 0;
  return ::read(fd_, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
}

bool WakeFd::IsSet() const {
  pollfd p{fd_, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}
