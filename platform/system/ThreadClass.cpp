/*
 * Runs Execute on a thread of its own and keeps its result or exception for the code that waits.
 * Start creates the thread and Run carries it to its end; Terminate only raises a flag and calls
 * TerminatedSet. WaitFor and StopAndWait wait on the handle, which stays open until the
 * destructor.
 */
#include "platform/system/ThreadClass.h"

#include <exception>

TThread::~TThread() {
  StopAndWait();
  if (handle_) CloseHandle(handle_);
}

void TThread::Start() {
  if (handle_) throw EInvalidOperation(SThreadDejaDemarre);
  DWORD id = 0;
  // Created suspended and let go by ResumeThread, so handle_ and threadId_ are in place before Run
  // can read them.
  HANDLE h = CreateThread(&TThread::ThreadProc, this, true, &id);
  if (!h) {
    DWORD code = GetLastError();
    throw EOSError(Format(SThreadCreationImpossible, code, SysErrorMessage(code)), code);
  }
  handle_ = h;
  threadId_ = id;
  ResumeThread(h);
}

void TThread::Terminate() {
  terminated_.store(true);
  TerminatedSet();
}

int32_t TThread::WaitFor() {
  if (!handle_) throw EInvalidOperation(SThreadNonDemarre);
  // A thread waiting for its own end would never wake.
  if (GetCurrentThreadId() == threadId_) throw EInvalidOperation(SThreadAttenteSurLuiMeme);
  WaitForSingleObject(handle_, INFINITE);
  return ReturnValue();
}

void TThread::StopAndWait() {
  if (!handle_ || GetCurrentThreadId() == threadId_) return;
  if (!Finished()) Terminate();
  // Even when Finished is already true, the thread may still be running its
  // end-of-run wake-up: wait for the handle.
  WaitForSingleObject(handle_, INFINITE);
}

std::unique_ptr<Exception> TThread::TakeFatalException() {
  // Until then Run may still write fatal_. Taking it moves it out, so a second call answers null.
  if (!Finished()) return nullptr;
  return std::move(fatal_);
}

DWORD TThread::ThreadProc(void* self) { return static_cast<TThread*>(self)->Run(); }

DWORD TThread::Run() {
  try {
    Execute();
  } catch (const Exception& e) {
    fatal_ = e.Clone();
  } catch (const std::exception& e) {
    fatal_ = std::make_unique<Exception>(FromUtf8(e.what()));
  } catch (...) {
    fatal_ = std::make_unique<Exception>(Format(SThreadExceptionInconnue, threadId_));
  }
  // Both values are copied to locals because no member may be touched after the delete below.
  const bool freeThread = FreeOnTerminate();
  const DWORD result = static_cast<DWORD>(ReturnValue());
  DoTerminate();
  finished_.store(true);
  WakeUpAtEnd();
  // The destructor then runs on this very thread, where StopAndWait recognises its own id and
  // returns without waiting.
  if (freeThread) delete this;
  return result;
}
