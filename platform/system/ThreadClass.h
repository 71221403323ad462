// The class library's thread class: derive, write Execute, Start the thread.
//
// - A thread object is always created suspended: its constructor cannot start
//   Execute before the derived constructors have run. Start begins the run.
// - An exception escaping Execute ends the run and is kept (FatalException);
//   the owner takes it over with TakeFatalException.
// - End of a run, in the thread, in this order: DoTerminate (the termination
//   notification), the finished flag, then WakeUpAtEnd (by default the process's
//   main-thread wake-up), then the object frees itself when FreeOnTerminate is
//   set. The thread's handle is signalled after all of it.
// - Destroying a started thread from another thread asks it to terminate and
//   waits for its end. A derived class with state of its own calls
//   StopAndWait() first in its destructor, so that the run never sees that
//   state destroyed. A thread never started ends without running Execute.
#pragma once

#include <atomic>
#include <memory>

#include "platform/core/Exception.h"
#include "platform/system/Threads.h"

NV_RESOURCESTRING(SThreadDejaDemarre, u"Le thread est déjà démarré.");
NV_RESOURCESTRING(SThreadNonDemarre, u"Le thread n'a pas été démarré.");
NV_RESOURCESTRING(SThreadAttenteSurLuiMeme, u"Un thread ne peut pas attendre sa propre fin.");
NV_RESOURCESTRING(SThreadCreationImpossible, u"Impossible de créer le thread (0x%0:.8x) : %1:s");
NV_RESOURCESTRING(SThreadExceptionInconnue, u"Exception inconnue dans le thread %0:d.");

class TThread {
 public:
  TThread() = default;
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;
  virtual ~TThread();

  // Starts the run; raises EInvalidOperation when already started, EOSError
  // when the system refuses the thread.
  void Start();
  // Asks the run to stop: sets Terminated, which Execute checks.
  void Terminate();
  // Waits for the end of the run and answers ReturnValue.
  int32_t WaitFor();

  bool Started() const { return handle_ != 0; }
  bool Terminated() const { return terminated_.load(); }
  bool Finished() const { return finished_.load(); }
  HANDLE Handle() const { return handle_; }
  DWORD ThreadID() const { return threadId_; }
  int32_t ReturnValue() const { return returnValue_.load(); }

  bool FreeOnTerminate() const { return freeOnTerminate_.load(); }
  void SetFreeOnTerminate(bool value) { freeOnTerminate_.store(value); }

  // The exception that ended the run, still owned by the thread; null while
  // the run goes on or when it ended normally.
  const Exception* FatalException() const { return Finished() ? fatal_.get() : nullptr; }
  // Takes over that exception (the thread forgets it); null as above.
  std::unique_ptr<Exception> TakeFatalException();

 protected:
  virtual void Execute() = 0;
  // The termination notification, run in the thread at the end of its run.
  virtual void DoTerminate() {}
  // Run by Terminate, in the caller's thread, once the flag is set.
  virtual void TerminatedSet() {}
  // The end-of-run wake-up, in the thread, once Finished is true.
  virtual void WakeUpAtEnd() { WakeMainThread(); }

  void SetReturnValue(int32_t value) { returnValue_.store(value); }
  // Asks for termination and waits for the end of a started run (from
  // another thread); nothing otherwise. Safe to call more than once.
  void StopAndWait();

 private:
  static DWORD ThreadProc(void* self);
  DWORD Run();

  HANDLE handle_ = 0;
  DWORD threadId_ = 0;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> freeOnTerminate_{false};
  std::atomic<int32_t> returnValue_{0};
  std::unique_ptr<Exception> fatal_;
};
