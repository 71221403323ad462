// Internals shared by the units of the I/O layer: the port, and the stream
// handle behind pipe ends, pipe instances and sockets. Not for other folders.
#pragma once

#include <sys/types.h>

#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/io/CompletionPort.h"

namespace nvio {

struct Packet {
  DWORD code = 0;
  DWORD bytes = 0;
  uintptr_t key = 0;
  OVERLAPPED* overlapped = nullptr;
};

// Something whose descriptor the reactor watches (edge-triggered).
class Pollable {
 public:
  virtual ~Pollable() = default;
  // In the thread waiting on the port; `events` as epoll gives them.
  virtual void OnReady(uint32_t events) = 0;
};

class CompletionPortObject : public KernelObject {
 public:
  CompletionPortObject();
  ~CompletionPortObject() override;
  bool Open();

  void Post(const Packet& packet);
  void PostAll(const std::vector<Packet>& packets);
  // The thread running the port's work (its loop, or a TPortWork scope)
  // finds what it posts itself before it sleeps: no wake-up for it.
  bool RunningHere() const;
  // GetQueuedCompletionStatus without the handle lookup; false with the last
  // error WAIT_TIMEOUT when nothing came.
  bool Dequeue(Packet& packet, DWORD milliseconds);
  // A packet already queued, without looking at the watched descriptors.
  bool TakeQueued(Packet& packet);

  // The epoll descriptor: readable while the port has work (a packet posted
  // while the port is watched elsewhere, or a watched descriptor ready).
  int Descriptor() const { return epoll_; }
  // While on, a packet posted by a thread that is not running the port's
  // work makes the descriptor readable, for a thread that sleeps elsewhere
  // with the descriptor in its sleep; packets already queued make it
  // readable at once.
  void SetWatchedElsewhere(bool on);

  // Watches `fd` for `target`, edge-triggered, for input and the peer's
  // close, and also for room to write when `output`; answers the registration
  // to pass to Unwatch.
  uint64_t Watch(int fd, std::weak_ptr<Pollable> target, bool output = false);
  // Starts or stops watching a registered descriptor for room to write. A
  // descriptor that can take bytes when the watch starts gives its event at once.
  void WatchOutput(uint64_t registration, int fd, bool output);
  void Unwatch(uint64_t registration, int fd);

 private:
  void RunReady(int timeoutMs);

  int epoll_ = -1;
  int wake_ = -1;
  std::mutex mutex_;
  std::deque<Packet> queue_;
  bool sleeping_ = false;
  bool watchedElsewhere_ = false;
  std::mutex pollMutex_;  // one thread runs the reactor at a time
  std::mutex watchMutex_;
  std::unordered_map<uint64_t, std::weak_ptr<Pollable>> watched_;
  uint64_t nextRegistration_ = 1;
};

// The port whose work the calling thread runs (TCompletionPortWork): answers
// the one it replaces, to give back to EndPortWork.
const void* BeginPortWork(const CompletionPortObject* port);
void EndPortWork(const void* saved);

enum class StreamKind { PipeClient, PipeServer, Tcp };

// A connected (or connecting, or waiting) byte stream with its pending
// operations. Pipes frame every write with its 4-byte length.
class StreamHandle : public KernelObject, public Pollable {
 public:
  StreamHandle(StreamKind kind, int fd);
  ~StreamHandle() override;

  StreamKind Kind() const { return kind_; }
  bool IsPipe() const { return kind_ != StreamKind::Tcp; }
  int Fd();

  bool Associate(const std::shared_ptr<CompletionPortObject>& port, uintptr_t key);
  bool Read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped);
  // `prefix` (at most kMaxPrefix bytes, copied) and `buffer` as one write:
  // one message of a pipe, whose length word counts both.
  bool Write(const void* prefix, DWORD prefixSize, const void* buffer, DWORD size, DWORD* done,
             OVERLAPPED* overlapped);
  // The same, at once and whole from the calling thread, or not at all:
  // false with ERROR_IO_PENDING when writes are pending or the descriptor
  // cannot take it now, with the error when the write failed.
  bool WriteNow(const void* prefix, DWORD prefixSize, const void* buffer, DWORD size);
  static constexpr DWORD kMaxPrefix = 16;
  bool Cancel();
  void SetMessageRead(bool on);

  // TCP: connection of a bound non-blocking socket.
  bool StartConnect(const sockaddr* address, socklen_t length, OVERLAPPED* overlapped);
  // TCP: a listening socket (after ::listen).
  void SetListening();
  bool IsListening();
  // TCP, listening socket: the next connection goes to `target` (an
  // unconnected socket), completing on this socket's port and key; false
  // with the last error when it did not start or failed at once.
  bool StartAccept(const std::shared_ptr<StreamHandle>& target, OVERLAPPED* overlapped, bool& done);
  // TCP, accepting socket: its wait, then the connection it receives.
  bool BeginAcceptWait(const std::shared_ptr<CompletionPortObject>& port, uintptr_t key, OVERLAPPED* overlapped);
  bool AcceptWaits(OVERLAPPED* overlapped);
  // Takes the accepted descriptor in place of its own; false (nothing
  // taken) when its wait ended meanwhile.
  bool FinishAccept(int fd, OVERLAPPED* overlapped);
  // Ends the wait with `code` (on the listening socket's port); false when none.
  bool EndAcceptWait(OVERLAPPED* overlapped, DWORD code);

  // Pipe instance: the listener hands over an accepted client.
  void Attach(int fd);
  // Pipe instance: drops the client; pending operations end with `code`.
  void Detach(DWORD code);
  // Pipe instance: the wait for a client (ConnectNamedPipe).
  void SetConnectWait(OVERLAPPED* overlapped);
  bool IsWaitingForClient();
  std::shared_ptr<void> listener;  // what keeps the server's listening socket  // the shared listener of a server instance

  void OnReady(uint32_t events) override;

  std::shared_ptr<CompletionPortObject> Port();
  uintptr_t Key();
  // Completes the wait of a pipe instance (from the listener).
  void CompleteConnectWait(DWORD code);

 private:
  enum class Try { Done, WouldBlock };
  struct ReadOp {
    uint8_t* buffer;
    DWORD size;
    DWORD got = 0;
    OVERLAPPED* overlapped;
  };
  struct WriteOp {
    const uint8_t* buffer;
    DWORD size;
    uint8_t header[4 + kMaxPrefix];  // a pipe's length word, then the caller's prefix
    size_t headerSize = 0;
    size_t sent = 0;  // header included
    OVERLAPPED* overlapped;
  };
  WriteOp MakeWriteOp(const void* prefix, DWORD prefixSize, const void* buffer, DWORD size, OVERLAPPED* overlapped);
  // Under mutex_: progress of one operation; `code`/`bytes` set when Done.
  Try TryRead(ReadOp& op, DWORD& code, DWORD& bytes);
  ssize_t Receive(uint8_t* buffer, size_t size);
  Try TryWrite(WriteOp& op, DWORD& code, DWORD& bytes);
  void Progress(std::vector<Packet>& out);
  void AbortAll(DWORD code, std::vector<Packet>& out);
  // Under mutex_, listening socket: accepts while a wait and a connection are there.
  void ProgressAccepts(std::vector<Packet>& out);
  // Under mutex_, listening socket: ends every wait with `code`.
  void AbortAccepts(DWORD code);
  // Ends this socket's own accept wait with `code` (destruction, CancelIo).
  void AbortOwnAcceptWait(DWORD code);
  void WatchLocked();
  // Under mutex_: room to write is watched only while a write or a connection
  // waits for it, so that the peer's reads never wake this port for nothing.
  void UpdateOutputWatchLocked();
  bool WaitFd(short events);

  const StreamKind kind_;
  std::mutex mutex_;
  int fd_ = -1;
  std::shared_ptr<CompletionPortObject> port_;
  uintptr_t key_ = 0;
  uint64_t registration_ = 0;
  bool watchingOutput_ = false;
  bool messageRead_ = false;
  // Incoming pipe message: header bytes gathered and what is left of it.
  uint8_t header_[4] = {};
  int headerHave_ = 0;
  bool inMessage_ = false;
  uint32_t messageLeft_ = 0;
  // Pipe bytes received ahead of the reads that take them.
  static constexpr size_t kStage = 16384;
  std::unique_ptr<uint8_t[]> stage_;
  size_t stageBegin_ = 0, stageEnd_ = 0;
  // The last receive emptied the descriptor and no readiness came since.
  bool drained_ = false;
  bool ended_ = false;
  std::deque<ReadOp> reads_;
  std::deque<WriteOp> writes_;
  OVERLAPPED* connecting_ = nullptr;
  OVERLAPPED* connectWait_ = nullptr;
  // Listening socket: the accept waits, in the order they started.
  struct AcceptOp {
    std::weak_ptr<StreamHandle> target;
    OVERLAPPED* overlapped;
  };
  bool listening_ = false;
  std::deque<AcceptOp> accepts_;
  // Accepting socket: its wait and where its end is posted.
  OVERLAPPED* acceptWait_ = nullptr;
  std::shared_ptr<CompletionPortObject> acceptPort_;
  uintptr_t acceptKey_ = 0;

 public:
  std::weak_ptr<StreamHandle> self;
};

// Runs the start of an overlapped operation (`start` answers as the public
// call does) with the OVERLAPPED marked STATUS_PENDING while it runs, and
// given its code when it did not stay pending.
template <class Start>
bool MarkStart(OVERLAPPED* overlapped, Start&& start) {
  if (!overlapped) return start();
  overlapped->Internal = STATUS_PENDING;
  const bool done = start();
  const DWORD code = done ? 0 : GetLastError();
  if (code != ERROR_IO_PENDING) overlapped->Internal = code;
  SetLastError(code);
  return done;
}

std::shared_ptr<CompletionPortObject> LookupPort(HANDLE h);
std::shared_ptr<StreamHandle> LookupStream(HANDLE h);
HANDLE RegisterStream(const std::shared_ptr<StreamHandle>& stream);

}  // namespace nvio
