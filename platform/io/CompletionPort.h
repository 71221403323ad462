// Completion ports and overlapped I/O: our stand-in for the Windows I/O model.
//
// A completion port is a queue of completion packets plus an epoll reactor.
// Handles of this folder (pipe ends, pipe instances, sockets) are associated
// with a port; an overlapped ReadFile, WriteFile, ConnectNamedPipe or ConnectEx
// first tries its work at once, and otherwise stays pending until the reactor
// sees the descriptor ready; either way its end becomes one packet carrying
// the OVERLAPPED address given at the start, as on Windows:
// - a start that finished at once answers true and still queues its packet;
// - a start that is pending answers false with ERROR_IO_PENDING (997);
// - a start that failed answers false with the error and queues nothing.
// The reactor runs inside GetQueuedCompletionStatus, in the thread that waits
// on the port; other threads only post packets (PostQueuedCompletionStatus),
// which wake that wait. Pending operations of a handle complete in the order
// they were started; CancelIo and CloseHandle complete them with
// ERROR_OPERATION_ABORTED (995).
//
// Codes the callers branch on: 0, 109 (broken pipe), 233 (pipe not
// connected), 234 (more data in the message), 258 (time-out of the wait),
// 535 (client already connected), 997 (pending).
#pragma once

#include <cstdint>

#include "platform/system/KernelObject.h"

struct OVERLAPPED {
  uint64_t Internal = 0;      // completion code of the operation, STATUS_PENDING while it runs
  uint64_t InternalHigh = 0;  // bytes transferred
  uint32_t Offset = 0;
  uint32_t OffsetHigh = 0;
  HANDLE hEvent = 0;
};

// An overlapped start of this folder sets Internal to STATUS_PENDING; the
// operation's end sets it to its code: when its start failed or finished at
// once, or when its packet is taken from the port.
inline constexpr uint64_t STATUS_PENDING = 0x103;
inline bool HasOverlappedIoCompleted(const OVERLAPPED* overlapped) { return overlapped->Internal != STATUS_PENDING; }

// Creates a port (file INVALID_HANDLE_VALUE, existingPort 0) or associates
// `file` with `existingPort` under `key`; answers the port, or 0 with the last
// error set. `concurrency` is accepted for the callers and not used: one
// thread waits on a port.
HANDLE CreateIoCompletionPort(HANDLE file, HANDLE existingPort, uintptr_t key, DWORD concurrency);

// Waits up to `milliseconds` (INFINITE for no limit) for one packet.
// - a packet of a successful operation: true;
// - a packet of a failed operation: false, `*overlapped` set, last error the code;
// - no packet: false, `*overlapped` null, last error WAIT_TIMEOUT (or the failure).
bool GetQueuedCompletionStatus(HANDLE port, DWORD* bytes, uintptr_t* key, OVERLAPPED** overlapped,
                               DWORD milliseconds);
// GetQueuedCompletionStatus limited to the packets already queued: the
// watched handles are not looked at, nothing is waited for.
bool GetQueuedCompletionPacket(HANDLE port, DWORD* bytes, uintptr_t* key, OVERLAPPED** overlapped);
// Queues a packet; callable from any thread.
bool PostQueuedCompletionStatus(HANDLE port, DWORD bytes, uintptr_t key, OVERLAPPED* overlapped);

// Overlapped (handle associated with a port, `overlapped` given) or blocking
// (`overlapped` null) reads and writes on the handles of this folder. On a
// message-mode pipe a read smaller than the message answers the first part
// with ERROR_MORE_DATA (234); the next reads give the rest.
bool ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* bytesRead, OVERLAPPED* overlapped);
bool WriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* bytesWritten, OVERLAPPED* overlapped);
// WriteFile of `prefix` (at most 16 bytes, copied at the start) followed by
// `buffer`, gathered into one write (one message of a pipe): a header goes
// before a payload without moving it. `bytesWritten` counts the buffer only.
bool WriteFileGather(HANDLE file, const void* prefix, DWORD prefixSize, const void* buffer, DWORD size,
                     DWORD* bytesWritten, OVERLAPPED* overlapped);
// The same write done at once by the calling thread, without a completion
// packet, when the handle has no write pending and its descriptor takes the
// bytes now: true when all of them went. False with ERROR_IO_PENDING when
// nothing was written (the caller starts an overlapped write instead), or
// with the error of a failed write. A write that went in part is finished
// before the call returns.
bool WriteFileNow(HANDLE file, const void* prefix, DWORD prefixSize, const void* buffer, DWORD size);
// Completes every pending operation of the handle with ERROR_OPERATION_ABORTED.
bool CancelIo(HANDLE file);

// A port's work may be run by a thread that sleeps elsewhere (a TSleepPlace
// of platform/loop watching the port's descriptor) instead of a thread
// waiting in GetQueuedCompletionStatus; the one running it at a time calls
// GetQueuedCompletionStatus with no wait until it gives nothing.
// The descriptor: readable while the port has work (a watched handle ready,
// or, while the port is watched elsewhere, a packet posted); -1 for a
// handle that is not a port.
int CompletionPortDescriptor(HANDLE port);
// While on, a packet posted by a thread that is not running the port's work
// makes the descriptor readable; packets already waiting make it readable at once.
bool SetCompletionPortWatchedElsewhere(HANDLE port, bool on);
// While it lives, the calling thread runs the port's work: what it posts to
// the port itself wakes no one (it finds it before it sleeps).
class TCompletionPortWork {
 public:
  explicit TCompletionPortWork(HANDLE port);
  ~TCompletionPortWork();
  TCompletionPortWork(const TCompletionPortWork&) = delete;
  TCompletionPortWork& operator=(const TCompletionPortWork&) = delete;

 private:
  const void* saved_;
};
