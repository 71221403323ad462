/*
 * Implements events, mutexes and semaphores as kernel objects that pair a small state with a
 * wake-up descriptor. A wait uses three methods: TryAcquire takes the object if it can,
 * UndoAcquire gives such a taking back, and Source tells what to sleep on meanwhile. The public
 * functions look the object up by handle and call its methods. State and descriptor have to change
 * together, which is why the releasing methods hold an AcquisitionGuard.
 */
#include "platform/system/Synchro.h"

#include "platform/system/Threads.h"

namespace {

class EventObject : public KernelObject {
 public:
  explicit EventObject(bool manualReset) : manual_(manualReset) {}
  bool Open(bool initialState) { return flag_.Open(initialState); }

  bool Waitable() const override { return true; }
  WaitOutcome TryAcquire() override {
    // Clear both tests and takes an auto-reset event, so one setting satisfies one wait. A
    // manual-reset event is only looked at, which is why UndoAcquire has nothing to restore for
    // it.
    bool taken = manual_ ? flag_.IsSet() : flag_.Clear();
    return taken ? WaitOutcome::Acquired : WaitOutcome::NotSignalled;
  }
  void UndoAcquire(WaitOutcome) override {
    if (!manual_) flag_.Set();
  }
  WaitSource Source() const override { return {flag_.fd(), 0}; }

  void Set() { flag_.Set(); }
  void Reset() {
    AcquisitionGuard guard;
    flag_.Clear();
  }

 private:
  const bool manual_;
  WakeFd flag_;
};

class MutexObject : public OwnedObject {};

class SemaphoreObject : public KernelObject {
 public:
  SemaphoreObject(int32_t initial, int32_t maximum) : count_(initial), max_(maximum) {}
  bool Open() { return available_.Open(count_ > 0); }

  bool Waitable() const override { return true; }
  WaitOutcome TryAcquire() override {
    if (count_ == 0) return WaitOutcome::NotSignalled;
    // The descriptor stays set while units are left: going from 2 to 1 changes nothing, going from
    // 1 to 0 clears it.
    if (--count_ == 0) available_.Clear();
    return WaitOutcome::Acquired;
  }
  void UndoAcquire(WaitOutcome) override { Add(1); }
  WaitSource Source() const override { return {available_.fd(), 0}; }

  bool Release(int32_t n, int32_t* previous) {
    AcquisitionGuard guard;
    if (n <= 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    // Written as a subtraction because count_ + n could overflow. With a maximum of 10 and a count
    // of 8, releasing 3 is refused (3 > 2) and the count stays 8.
    if (n > max_ - count_) {
      SetLastError(ERROR_TOO_MANY_POSTS);
      return false;
    }
    if (previous) *previous = count_;
    Add(n);
    return true;
  }

 private:
  void Add(int32_t n) {
    count_ += n;
    available_.Set();
  }

  int32_t count_;
  const int32_t max_;
  WakeFd available_;  // set while the count is above 0
};

}  // namespace

HANDLE CreateEvent(bool manualReset, bool initialState) {
  auto event = std::make_shared<EventObject>(manualReset);
  if (!event->Open(initialState)) return 0;
  return RegisterKernelObject(std::move(event));
}

bool SetEvent(HANDLE event) {
  auto object = LookupKernelObjectAs<EventObject>(event);
  if (!object) return false;
  object->Set();
  return true;
}

bool ResetEvent(HANDLE event) {
  auto object = LookupKernelObjectAs<EventObject>(event);
  if (!object) return false;
  object->Reset();
  return true;
}

HANDLE CreateMutex(bool initialOwner) {
  auto mutex = std::make_shared<MutexObject>();
  if (!mutex->Open()) return 0;
  if (initialOwner) {
    AcquisitionGuard guard;
    // Cannot fail: the mutex is new, has no owner and no part beyond the process, and no other
    // thread can reach it before it is registered.
    mutex->TryAcquire();
  }
  return RegisterKernelObject(std::move(mutex));
}

bool ReleaseMutex(HANDLE mutex) {
  // Looks for the base class, so a mutex that overrides the "Outside" hooks is released here too.
  auto object = LookupKernelObjectAs<OwnedObject>(mutex);
  return object && object->Release();
}

HANDLE CreateSemaphore(int32_t initialCount, int32_t maximumCount) {
  // Establishes 0 <= count <= maximum, on which the subtraction in SemaphoreObject::Release
  // relies.
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto semaphore = std::make_shared<SemaphoreObject>(initialCount, maximumCount);
  if (!semaphore->Open()) return 0;
  return RegisterKernelObject(std::move(semaphore));
}

bool ReleaseSemaphore(HANDLE semaphore, int32_t releaseCount, int32_t* previousCount) {
  auto object = LookupKernelObjectAs<SemaphoreObject>(semaphore);
  return object && object->Release(releaseCount, previousCount);
}

// ---- OwnedObject ----

bool OwnedObject::Open() { return free_.Open(true); }

WaitOutcome OwnedObject::TryAcquire() {
  const DWORD me = GetCurrentThreadId();
  // The owner only counts deeper; the outside part is taken once, with the first taking, and given
  // back with the last release.
  if (owner_ == me) {
    ++recursion_;
    return WaitOutcome::Acquired;
  }
  if (owner_ != 0) return WaitOutcome::NotSignalled;
  bool outsideAbandoned = false;
  outsideRefused_ = !TakeOutside(outsideAbandoned);
  if (outsideRefused_) return WaitOutcome::NotSignalled;
  owner_ = me;
  recursion_ = 1;
  free_.Clear();
  // shared_from_this needs an object already held by a shared_ptr, as CreateMutex makes it.
  NoteOwnedByCurrentThread(shared_from_this());
  // Either side may report abandonment. The flag is cleared at once, so only the first taker hears
  // of it.
  const bool abandoned = abandoned_ || outsideAbandoned;
  abandoned_ = false;
  return abandoned ? WaitOutcome::AcquiredAbandoned : WaitOutcome::Acquired;
}

void OwnedObject::UndoAcquire(WaitOutcome outcome) {
  if (--recursion_ > 0) return;
  NoteReleasedByCurrentThread(this);
  // An abandoned mutex given back unseen stays abandoned for the next taker.
  FreeInProcess(outcome == WaitOutcome::AcquiredAbandoned);
}

WaitSource OwnedObject::Source() const {
  // After an outside refusal free_ is still set, as no thread here owns the mutex. Waiting on it
  // would return at once and spin, so the waiter gets no descriptor and looks again after
  // OutsidePollMs, 10 ms by default.
  if (owner_ == 0 && outsideRefused_) return {-1, OutsidePollMs()};
  return {free_.fd(), 0};
}

void OwnedObject::Abandon() {
  if (owner_ != GetCurrentThreadId()) return;
  // The thread is ending, so its takings are dropped together, however deep they were nested.
  recursion_ = 0;
  FreeInProcess(true);
}

bool OwnedObject::Release() {
  AcquisitionGuard guard;
  if (owner_ != GetCurrentThreadId()) {
    SetLastError(ERROR_NOT_OWNER);
    return false;
  }
  if (--recursion_ == 0) {
    NoteReleasedByCurrentThread(this);
    FreeInProcess(false);
  }
  return true;
}

void OwnedObject::FreeInProcess(bool abandoned) {
  owner_ = 0;
  abandoned_ = abandoned;
  // Given back before free_ is set, so that a thread woken by the descriptor finds the outside
  // part already released.
  GiveOutside(abandoned);
  free_.Set();
}
