// Threads as kernel objects: creation (possibly suspended), the thread's
// identifier, its exit code, and a handle that is signalled once the thread
// has ended, so that its end can be waited on like any other object.
//
// When a thread ends, the mutexes it still owns are abandoned before its
// handle is signalled, as on Windows. Thread identifiers are the system's
// thread ids; the process's main thread has the process id.
#pragma once

#include "platform/system/KernelObject.h"

inline constexpr DWORD STILL_ACTIVE = 259;

using ThreadStartRoutine = DWORD (*)(void* parameter);

DWORD GetCurrentThreadId();
// The identifier of the process's main thread.
DWORD MainThreadID();

// Sleeps the calling thread; 0 gives the processor to another thread,
// INFINITE never returns.
void Sleep(DWORD milliseconds);

// Runs `routine(parameter)` in a new thread. A suspended thread waits for
// ResumeThread; its identifier is known at once either way.
HANDLE CreateThread(ThreadStartRoutine routine, void* parameter, bool suspended, DWORD* threadId = nullptr);
// Answers the previous suspend count (0 for a running thread), or
// 0xFFFFFFFF with the last error set.
DWORD ResumeThread(HANDLE thread);
// STILL_ACTIVE while the thread runs, then the routine's result.
bool GetExitCodeThread(HANDLE thread, DWORD* exitCode);

// The process's default wake-up of the main thread, given by the main loop
// when it starts (the class library's WakeMainThread); threads that end
// without a controller of their own call it. Nothing happens until one is set.
using WakeMainThreadHandler = void (*)();
WakeMainThreadHandler SetWakeMainThreadHandler(WakeMainThreadHandler handler);
void WakeMainThread();
