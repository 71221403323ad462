// Kernel objects and their handles, and the waits on them.
//
// A HANDLE names a reference to a kernel object in the process's handle table,
// as on Windows: each handle keeps its object alive until CloseHandle, and an
// object lives as long as one handle or one running user holds it.
//
// Waiting: every waitable object says, under the process's acquisition lock,
// whether the calling thread can take it now (consuming it when its kind says
// so: auto-reset event, mutex, semaphore), and otherwise which file descriptor
// will become readable when it may have changed, or how often to look again
// when no descriptor can tell (a lock file held by another process). A wait
// polls those descriptors, so any object backed by a descriptor (an eventfd
// of a message queue, a timerfd) joins the same waits by deriving from
// KernelObject and registering with RegisterKernelObject.
//
// Guarantees: WaitForMultipleObjects takes at most one object in "any" mode,
// the first signalled in handle order; in "all" mode it takes every object or
// none. Taking and giving back objects is serialised by one process-wide lock,
// so a wait never sees an object half taken.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/core/WinError.h"

using HANDLE = uintptr_t;

inline constexpr HANDLE INVALID_HANDLE_VALUE = static_cast<HANDLE>(-1);
inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_ABANDONED_0 = 0x80;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
// WAIT_TIMEOUT (258) comes from WinError.h.

// What an attempt to take an object gave.
enum class WaitOutcome { NotSignalled, Acquired, AcquiredAbandoned };

// Where a wait should sleep until an object that could not be taken may change.
struct WaitSource {
  int fd = -1;       // readable when the object may have changed; -1 for none
  int pollMs = 0;    // when > 0, look again at least that often
};

class KernelObject : public std::enable_shared_from_this<KernelObject> {
 public:
  KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;
  virtual ~KernelObject();

  // Objects that are not waitable (a file) answer false, and a wait on them fails.
  virtual bool Waitable() const { return false; }

  // The operations below run under the acquisition lock (AcquisitionGuard).
  // Takes the object for the calling thread when it is signalled.
  virtual WaitOutcome TryAcquire() { return WaitOutcome::NotSignalled; }
  // Gives back what a successful TryAcquire took (a wait for all objects that
  // could not take every one).
  virtual void UndoAcquire(WaitOutcome) {}
  // Where to sleep after TryAcquire answered NotSignalled.
  virtual WaitSource Source() const { return {}; }
  // The owning thread ended without giving the object back.
  virtual void Abandon() {}
};

// An eventfd used as a flag that polls can watch: readable while set. Objects
// built on a descriptor use it for their own signalled state.
class WakeFd {
 public:
  WakeFd() = default;
  WakeFd(const WakeFd&) = delete;
  WakeFd& operator=(const WakeFd&) = delete;
  ~WakeFd();

  // Creates the descriptor; false, with the last error set, when it cannot.
  bool Open(bool initiallySet);
  int fd() const { return fd_; }
  void Set();
  // Clears the flag; answers whether it was set (true for one caller only).
  bool Clear();
  bool IsSet() const;

 private:
  int fd_ = -1;
};

// The process-wide lock that serialises taking and giving back objects.
class AcquisitionGuard {
 public:
  AcquisitionGuard();
  ~AcquisitionGuard();
  AcquisitionGuard(const AcquisitionGuard&) = delete;
  AcquisitionGuard& operator=(const AcquisitionGuard&) = delete;
};

// Enters an object in the handle table and answers its new handle.
HANDLE RegisterKernelObject(std::shared_ptr<KernelObject> object);
// The object behind a handle; empty (and ERROR_INVALID_HANDLE as last error)
// for a closed or unknown handle.
std::shared_ptr<KernelObject> LookupKernelObject(HANDLE h);
template <class T>
std::shared_ptr<T> LookupKernelObjectAs(HANDLE h) {
  auto object = std::dynamic_pointer_cast<T>(LookupKernelObject(h));
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

bool CloseHandle(HANDLE h);
// A second handle on the same object.
bool DuplicateHandle(HANDLE source, HANDLE* target);

// Owned objects (mutexes) note here which thread holds them, so that the end
// of the thread abandons them as Windows does.
void NoteOwnedByCurrentThread(const std::shared_ptr<KernelObject>& object);
void NoteReleasedByCurrentThread(const KernelObject* object);
// Abandons every object the calling thread still owns; run when a thread ends.
void AbandonObjectsOfCurrentThread();

// WAIT_OBJECT_0 + i, WAIT_ABANDONED_0 + i, WAIT_TIMEOUT, or WAIT_FAILED with
// the last error set (ERROR_INVALID_HANDLE, ERROR_INVALID_PARAMETER).
DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds);
DWORD WaitForMultipleObjects(std::span<const HANDLE> handles, bool waitAll, DWORD milliseconds);
inline DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, bool waitAll, DWORD milliseconds) {
  return WaitForMultipleObjects(std::span<const HANDLE>(handles, count), waitAll, milliseconds);
}
