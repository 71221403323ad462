// Synchronisation objects: events (manual or automatic reset), mutexes,
// semaphores and critical sections, as the system uses them on Windows.
//
// Events, mutexes and semaphores are kernel objects (see KernelObject.h): they
// are reached through handles, waited on with WaitForSingleObject or
// WaitForMultipleObjects, and closed with CloseHandle.
// - An auto-reset event releases one wait per setting; setting it twice with
//   nobody waiting still releases a single wait. A manual-reset event releases
//   every wait until it is reset.
// - A mutex is owned by one thread at a time and may be taken again by its
//   owner (each taking needs its release). A thread that ends while owning it
//   abandons it: the next wait that takes it answers WAIT_ABANDONED_0 + i.
// - A semaphore counts down on each wait and never rises above its maximum.
// Failures answer 0 or false with the thread's last error set.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/system/KernelObject.h"

HANDLE CreateEvent(bool manualReset, bool initialState);
bool SetEvent(HANDLE event);
bool ResetEvent(HANDLE event);

HANDLE CreateMutex(bool initialOwner);
// Gives back one taking; fails with ERROR_ACCESS_DENIED when the calling
// thread does not own the mutex.
bool ReleaseMutex(HANDLE mutex);

HANDLE CreateSemaphore(int32_t initialCount, int32_t maximumCount);
// Fails with ERROR_INVALID_PARAMETER when the count would pass the maximum.
bool ReleaseSemaphore(HANDLE semaphore, int32_t releaseCount, int32_t* previousCount = nullptr);

// The class library's critical section: a lock its owner may enter again.
// Not a kernel object: it cannot be waited on with the functions above.
class TCriticalSection {
 public:
  void Enter() { lock_.lock(); }
  void Leave() { lock_.unlock(); }
  bool TryEnter() { return lock_.try_lock(); }
  void Acquire() { Enter(); }
  void Release() { Leave(); }

 private:
  std::recursive_mutex lock_;
};

// Holds a critical section for a scope.
class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(TCriticalSection& section) : section_(section) { section_.Enter(); }
  ~CriticalSectionLock() { section_.Leave(); }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

 private:
  TCriticalSection& section_;
};

// The ownership rules shared by every mutex: one owning thread, recursive
// takings, abandonment when the owner ends. A mutex whose ownership also lies
// beyond the process (a lock file) overrides the two "Outside" hooks, which
// run under the acquisition lock when the process's ownership starts and ends.
class OwnedObject : public KernelObject {
 public:
  bool Waitable() const override { return true; }
  WaitOutcome TryAcquire() override;
  void UndoAcquire(WaitOutcome outcome) override;
  WaitSource Source() const override;
  void Abandon() override;

  // Creates the descriptor that announces the mutex free in the process.
  bool Open();
  // One release by the calling thread (takes the acquisition lock).
  bool Release();

 protected:
  // Takes the part beyond the process; `abandoned` tells whether its last
  // owner ended without releasing it. False when someone else holds it.
  virtual bool TakeOutside(bool& abandoned) {
    abandoned = false;
    return true;
  }
  // Gives that part back; `abandoned` when the owning thread ended holding it.
  virtual void GiveOutside(bool abandoned) { (void)abandoned; }
  // How often to look again when the part beyond the process was refused.
  virtual int OutsidePollMs() const { return 10; }

 private:
  void FreeInProcess(bool abandoned);

  WakeFd free_;  // set while no thread of the process owns the mutex
  DWORD owner_ = 0;
  uint32_t recursion_ = 0;
  bool abandoned_ = false;
  bool outsideRefused_ = false;
};
