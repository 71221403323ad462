#include "platform/system/Threads.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>

namespace {

class ThreadObject : public KernelObject {
 public:
  bool Open() { return ended_.Open(false); }

  bool Waitable() const override { return true; }
  WaitOutcome TryAcquire() override {
    return endedFlag_.load() ? WaitOutcome::Acquired : WaitOutcome::NotSignalled;
  }
  WaitSource Source() const override { return {ended_.fd(), 0}; }

  // In the new thread: publishes its id, waits while suspended, runs. The
  // end is told by Ended, once the thread has really ended (see SignalAtExit).
  void Run(ThreadStartRoutine routine, void* parameter) {
    {
      std::unique_lock lock(lock_);
      id_ = GetCurrentThreadId();
      changed_.notify_all();
      changed_.wait(lock, [this] { return suspendCount_ == 0; });
    }
    DWORD code = routine(parameter);
    AbandonObjectsOfCurrentThread();
    exitCode_.store(code);
  }
  void Ended() {
    endedFlag_.store(true);
    ended_.Set();
  }

  DWORD WaitForId() {
    std::unique_lock lock(lock_);
    changed_.wait(lock, [this] { return id_ != 0; });
    return id_;
  }
  void SetSuspended(bool suspended) { suspendCount_ = suspended ? 1 : 0; }
  DWORD Resume() {
    std::lock_guard lock(lock_);
    DWORD previous = suspendCount_;
    if (suspendCount_ > 0 && --suspendCount_ == 0) changed_.notify_all();
    return previous;
  }
  DWORD ExitCode() const { return endedFlag_.load() ? exitCode_.load() : STILL_ACTIVE; }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  DWORD id_ = 0;
  DWORD suspendCount_ = 0;
  std::atomic<DWORD> exitCode_{STILL_ACTIVE};
  std::atomic<bool> endedFlag_{false};
  WakeFd ended_;
};

std::atomic<WakeMainThreadHandler> g_wakeMainThread{nullptr};

// A thread's handle is signalled once the thread has ended, its libraries'
// per-thread state given back (OpenSSL's error queue, libxml2's globals...),
// as on Windows, where it is signalled after the libraries' thread-detach
// notifications. Here those libraries give it back in destructors of
// thread-specific keys, which the C library runs after the routine has
// returned: signalled before them, a thread waited on and then the end of
// the process left that state to a library its exit had already cleaned up
// (leaked). The end is told by a destructor of a key of our own, which puts
// its value back once: in the second round of destructors, every key's first
// destructor has run, whatever the keys' order. Not the last round: the
// sanitizers tear their own thread state down there, and code run after it
// crashes.
constexpr int kTourFinThread = 2;
static_assert(kTourFinThread < PTHREAD_DESTRUCTOR_ITERATIONS);

struct EndAtExit {
  std::shared_ptr<ThreadObject> thread;
  int rounds = 0;
};

void OnThreadExit(void* value);

pthread_key_t* EndKey() {
  static pthread_key_t key;
  static const bool created = ::pthread_key_create(&key, &OnThreadExit) == 0;
  return created ? &key : nullptr;
}

void OnThreadExit(void* value) {
  auto* end = static_cast<EndAtExit*>(value);
  if (++end->rounds < kTourFinThread && ::pthread_setspecific(*EndKey(), end) == 0) return;
  end->thread->Ended();
  delete end;
}

// Called last in the thread's function.
void SignalAtExit(std::shared_ptr<ThreadObject> thread) {
  pthread_key_t* key = EndKey();
  auto* end = new EndAtExit{thread};
  if (key && ::pthread_setspecific(*key, end) == 0) return;
  delete end;
  thread->Ended();  // no key: told now, as the best that can be done
}

}  // namespace

// Both identifiers are asked on every pass of the main loop: they are kept
// rather than asked of the system each time, and taken again in the child of
// a fork (whose only thread is the one that forked, with a new identifier).
namespace {
std::atomic<DWORD> g_processId{0};
thread_local DWORD t_threadId = 0;

void ReprendreIdentifiantsApresFork() {
  g_processId.store(static_cast<DWORD>(::getpid()), std::memory_order_relaxed);
  t_threadId = static_cast<DWORD>(::syscall(SYS_gettid));
}

void SuivreLesForks() {
  static std::once_flag fait;
  std::call_once(fait, [] { ::pthread_atfork(nullptr, nullptr, ReprendreIdentifiantsApresFork); });
}
}  // namespace

DWORD GetCurrentThreadId() {
  if (t_threadId == 0) [[unlikely]] {
    SuivreLesForks();
    t_threadId = static_cast<DWORD>(::syscall(SYS_gettid));
  }
  return t_threadId;
}

DWORD MainThreadID() {
  DWORD id = g_processId.load(std::memory_order_relaxed);
  if (id == 0) [[unlikely]] {
    SuivreLesForks();
    id = static_cast<DWORD>(::getpid());
    g_processId.store(id, std::memory_order_relaxed);
  }
  return id;
}

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    ::sched_yield();
    return;
  }
  if (milliseconds == INFINITE) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

HANDLE CreateThread(ThreadStartRoutine routine, void* parameter, bool suspended, DWORD* threadId) {
  if (!routine) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto thread = std::make_shared<ThreadObject>();
  if (!thread->Open()) return 0;
  thread->SetSuspended(suspended);
  try {
    // The running thread keeps its object alive until it has ended.
    std::thread([thread, routine, parameter] {
      thread->Run(routine, parameter);
      SignalAtExit(thread);
    }).detach();
  } catch (const std::system_error&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  DWORD id = thread->WaitForId();
  if (threadId) *threadId = id;
  return RegisterKernelObject(std::move(thread));
}

DWORD ResumeThread(HANDLE thread) {
  auto object = LookupKernelObjectAs<ThreadObject>(thread);
  return object ? object->Resume() : 0xFFFFFFFFu;
}

bool GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
  auto object = LookupKernelObjectAs<ThreadObject>(thread);
  if (!object) return false;
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  *exitCode = object->ExitCode();
  return true;
}

WakeMainThreadHandler SetWakeMainThreadHandler(WakeMainThreadHandler handler) {
  return g_wakeMainThread.exchange(handler);
}

void WakeMainThread() {
  if (WakeMainThreadHandler handler = g_wakeMainThread.load()) handler();
}
