/*
 * Provides completion ports over epoll: an overlapped read, write, connect or accept is tried at
 * once, and what would block waits on its stream until the descriptor is ready. The thread waiting
 * in Dequeue is also the reactor: RunReady calls OnReady, Progress retries the waiting operations,
 * and results enter the port's queue as packets. Streams own their port through a shared_ptr; the
 * port knows them by registration number and weak_ptr. A stream's mutex_ is taken before the
 * port's mutex_ or watchMutex_, so the port calls into streams holding neither.
 */
#include "platform/io/CompletionPort.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <utility>

#include "platform/io/IoObjects.h"

namespace nvio {

// ---------------------------------------------------------------------------
// The port

CompletionPortObject::CompletionPortObject() = default;

CompletionPortObject::~CompletionPortObject() {
  if (epoll_ >= 0) ::close(epoll_);
  if (wake_ >= 0) ::close(wake_);
}

// On failure a descriptor that did open stays in its member, and the destructor closes it.
bool CompletionPortObject::Open() {
  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (epoll_ < 0 || wake_ < 0) {
    SetLastErrorFromErrno();
    return false;
  }
  epoll_event ev{};
  // Level-triggered, unlike the streams: the event is reported again until RunReady reads the
  // counter, so a wake-up written before the wait begins still ends it.
  ev.events = EPOLLIN;
  ev.data.u64 = 0;  // registration 0: the wake-up of the waiting thread
  if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev) != 0) {
    SetLastErrorFromErrno();
    return false;
  }
  return true;
}

namespace {
// The port whose work the calling thread is running now, if any.
thread_local const CompletionPortObject* tlsRunningPort = nullptr;

// Restores the previous port rather than null, so that work for one port may nest inside work for
// another.
struct RunningScope {
  const CompletionPortObject* saved;
  explicit RunningScope(const CompletionPortObject* port) : saved(std::exchange(tlsRunningPort, port)) {}
  ~RunningScope() { tlsRunningPort = saved; }
};
}  // namespace

bool CompletionPortObject::RunningHere() const { return tlsRunningPort == this; }

// The returned pointer has to go back to EndPortWork on the same thread, as the variable it
// restores is per thread.
const void* BeginPortWork(const CompletionPortObject* port) { return std::exchange(tlsRunningPort, port); }

void EndPortWork(const void* saved) { tlsRunningPort = static_cast<const CompletionPortObject*>(saved); }

// Wakes a thread that sleeps in Dequeue. When another loop watches the port, the wake-up is
// written just as the queue stops being empty, and not by a thread already running this port's
// work.
void CompletionPortObject::Post(const Packet& packet) {
  bool wake;
  {
    std::lock_guard lock(mutex_);
    wake = sleeping_ || (watchedElsewhere_ && queue_.empty() && !RunningHere());
    queue_.push_back(packet);
  }
  // Written outside the lock, so the woken thread does not run straight into it. The result can be
  // ignored: a write refused because the counter is full means that a wake-up is already pending.
  if (wake) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
  }
}

// Takes the lock once and wakes at most once for the whole batch, whose packets stay together in
// their order.
void CompletionPortObject::PostAll(const std::vector<Packet>& packets) {
  if (packets.empty()) return;
  bool wake;
  {
    std::lock_guard lock(mutex_);
    wake = sleeping_ || (watchedElsewhere_ && queue_.empty() && !RunningHere());
    queue_.insert(queue_.end(), packets.begin(), packets.end());
  }
  if (wake) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
  }
}

void CompletionPortObject::SetWatchedElsewhere(bool on) {
  bool wake;
  {
    std::lock_guard lock(mutex_);
    watchedElsewhere_ = on;
    // Packets queued before the switch caused no wake-up for the outside loop, and Post stays
    // silent while the queue is not empty. Without this one they could sit there unnoticed.
    wake = on && !queue_.empty();
  }
  if (wake) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
  }
}

// Alternates between the queue and the reactor until a packet appears or the deadline passes.
// pollMutex_ is held throughout, so one thread at a time runs the reactor.
bool CompletionPortObject::Dequeue(Packet& packet, DWORD milliseconds) {
  using Clock = std::chrono::steady_clock;
  const bool infinite = milliseconds == INFINITE;
  const auto deadline = Clock::now() + std::chrono::milliseconds(infinite ? 0 : milliseconds);
  std::lock_guard poll(pollMutex_);
  RunningScope running(this);
  bool polled = false;
  for (;;) {
    int timeout;
    {
      std::lock_guard lock(mutex_);
      if (!queue_.empty()) {
        packet = queue_.front();
        queue_.pop_front();
        return true;
      }
      if (infinite) {
        timeout = -1;
      } else {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
          // A timeout is reported after at least one look at the descriptors. With 0 milliseconds
          // the first turn polls without waiting and the second checks the queue again before
          // giving up.
          if (polled) {
            SetLastError(WAIT_TIMEOUT);
            return false;
          }
          // The cast cuts fractions off: with 2.4 ms left it gives 2, and the test below raises it
          // to 3.
          left = 0;
        } else if (Clock::now() + std::chrono::milliseconds(left) < deadline) {
          ++left;  // never wake a hair early and spin
        }
        // A DWORD can exceed INT_MAX, the largest wait epoll_wait takes. A longer one is served in
        // several turns, since the deadline stays fixed.
        timeout = static_cast<int>(std::min<long long>(left, INT_MAX));
      }
      // Set under the same lock that found the queue empty. A Post that comes between here and
      // epoll_wait sees sleeping_ and writes the wake-up, so its packet is not missed.
      sleeping_ = timeout != 0;
    }
    // Runs without mutex_, because OnReady ends in PostAll, which takes it.
    RunReady(timeout);
    polled = true;
    std::lock_guard lock(mutex_);
    sleeping_ = false;
  }
}

// Looks at the queue alone and does not run the reactor: a descriptor that is ready but not yet
// handled yields nothing here.
bool CompletionPortObject::TakeQueued(Packet& packet) {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) return false;
  packet = queue_.front();
  queue_.pop_front();
  return true;
}

// Handles up to 64 events a call; others stay with epoll for the next one. An interrupted wait
// gives a negative n and the loop is skipped, which Dequeue treats as an empty turn.
void CompletionPortObject::RunReady(int timeoutMs) {
  epoll_event events[64];
  int n = ::epoll_wait(epoll_, events, 64, timeoutMs);
  for (int i = 0; i < n; ++i) {
    // Copied out: epoll_event is packed, its 64-bit field misaligned, and
    // no reference may be bound to it.
    const uint64_t registration = events[i].data.u64;
    const uint32_t flags = events[i].events;
    if (registration == 0) {
      uint64_t value;
      // One read resets the counter to zero, however many wake-ups were added.
      [[maybe_unused]] ssize_t r = ::read(wake_, &value, sizeof value);
      continue;
    }
    // Holding a shared_ptr keeps the stream alive during OnReady. The call is made after
    // watchMutex_ is released, since streams call Watch and Unwatch with their own mutex held; the
    // reverse order could deadlock. An event for a number already unwatched is dropped.
    std::shared_ptr<Pollable> target;
    {
      std::lock_guard lock(watchMutex_);
      auto it = watched_.find(registration);
      if (it != watched_.end()) target = it->second.lock();
    }
    if (target) target->OnReady(flags);
  }
}

namespace {
// Edge-triggered: readiness is told once, when it arises, so a stream must go on until the
// descriptor would block or remember that more may be left.
uint32_t WatchedEvents(bool output) { return EPOLLIN | EPOLLRDHUP | EPOLLET | (output ? EPOLLOUT : 0u); }
}  // namespace

// Returns the registration number, or 0 on failure; 0 is also the number of the wake-up descriptor
// and so cannot name a stream.
uint64_t CompletionPortObject::Watch(int fd, std::weak_ptr<Pollable> target, bool output) {
  uint64_t id;
  {
    std::lock_guard lock(watchMutex_);
    id = nextRegistration_++;
    // Entered before epoll knows the descriptor: an event may come on another thread as soon as it
    // is added, and must find its target.
    watched_.emplace(id, std::move(target));
  }
  epoll_event ev{};
  ev.events = WatchedEvents(output);
  ev.data.u64 = id;
  if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) != 0) {
    std::lock_guard lock(watchMutex_);
    watched_.erase(id);
    SetLastErrorFromErrno();
    return 0;
  }
  return id;
}

// Modifying the registration arms it again: a descriptor that is already writable gives a new
// event, so turning output on late loses nothing.
void CompletionPortObject::WatchOutput(uint64_t registration, int fd, bool output) {
  if (!registration || fd < 0) return;
  epoll_event ev{};
  ev.events = WatchedEvents(output);
  ev.data.u64 = registration;
  ::epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &ev);
}

// Must run while fd is still open, because epoll needs the descriptor to remove it. An event
// already fetched finds no entry afterwards and is ignored.
void CompletionPortObject::Unwatch(uint64_t registration, int fd) {
  if (!registration) return;
  if (fd >= 0) ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
  std::lock_guard lock(watchMutex_);
  watched_.erase(registration);
}

// ---------------------------------------------------------------------------
// Stream handles

namespace {

// The same lost peer has one code for pipe reads and another for pipe writes: ERROR_BROKEN_PIPE
// here, ERROR_NO_DATA in WriteError.
DWORD ReadError(bool pipe, int err) {
  if (pipe && (err == ECONNRESET || err == EPIPE)) return ERROR_BROKEN_PIPE;
  return ErrnoToWinError(err, !pipe);
}

DWORD WriteError(bool pipe, int err) {
  if (pipe && (err == ECONNRESET || err == EPIPE)) return ERROR_NO_DATA;
  return ErrnoToWinError(err, !pipe);
}

}  // namespace

StreamHandle::StreamHandle(StreamKind kind, int fd) : kind_(kind), fd_(fd) {}

// Every operation still waiting gets its packet, so no OVERLAPPED is left without an end. The
// descriptor is unwatched before it is closed.
StreamHandle::~StreamHandle() {
  AbortOwnAcceptWait(ERROR_OPERATION_ABORTED);
  AbortAccepts(ERROR_OPERATION_ABORTED);
  std::vector<Packet> out;
  AbortAll(ERROR_OPERATION_ABORTED, out);
  if (port_) {
    port_->Unwatch(registration_, fd_);
    port_->PostAll(out);
  }
  if (fd_ >= 0) ::close(fd_);
}

int StreamHandle::Fd() {
  std::lock_guard lock(mutex_);
  return fd_;
}

std::shared_ptr<CompletionPortObject> StreamHandle::Port() {
  std::lock_guard lock(mutex_);
  return port_;
}

uintptr_t StreamHandle::Key() {
  std::lock_guard lock(mutex_);
  return key_;
}

// Called with mutex_ held, from each place where the port or the descriptor arrives, in either
// order; it acts once both are there. A descriptor that is already readable gives its event upon
// registration.
void StreamHandle::WatchLocked() {
  if (port_ && fd_ >= 0 && !registration_) {
    watchingOutput_ = !writes_.empty() || connecting_;
    registration_ = port_->Watch(fd_, self, watchingOutput_);
  }
}

// Room to write is watched just while a write or a connect waits for it. Otherwise the reactor
// would be woken for room that nothing needs.
void StreamHandle::UpdateOutputWatchLocked() {
  const bool wanted = !writes_.empty() || connecting_;
  if (wanted == watchingOutput_ || !port_ || !registration_) return;
  port_->WatchOutput(registration_, fd_, wanted);
  watchingOutput_ = wanted;
}

// A stream takes one port for its whole life. Its descriptor may still be missing, in which case
// Attach or FinishAccept registers it.
bool StreamHandle::Associate(const std::shared_ptr<CompletionPortObject>& port, uintptr_t key) {
  std::lock_guard lock(mutex_);
  if (port_) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  port_ = port;
  key_ = key;
  WatchLocked();
  return true;
}

// When on, a message longer than the buffer ends the read with ERROR_MORE_DATA, and an empty
// message completes a read with 0 bytes. When off, neither shows.
void StreamHandle::SetMessageRead(bool on) {
  std::lock_guard lock(mutex_);
  messageRead_ = on;
}

// Receives into `buffer`: the bytes, 0 at the peer's close, or -1 with
// errno (never EINTR). A short count means the descriptor was emptied.
ssize_t StreamHandle::Receive(uint8_t* buffer, size_t size) {
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer, size, 0);
    if (n < 0 && errno == EINTR) continue;
    // A full buffer proves nothing about what is left, so drained_ is then not set. OnReady clears
    // it at the next sign of input.
    if (n < 0 ? (errno == EAGAIN || errno == EWOULDBLOCK) : static_cast<size_t>(n) < size) drained_ = true;
    return n;
  }
}

// Runs with mutex_ held. On WouldBlock the op keeps in `got` what it has received, so a later call
// with the same op goes on from there. At a TCP peer's close it gives code 0 with 0 bytes, for a
// pipe ERROR_BROKEN_PIPE.
StreamHandle::Try StreamHandle::TryRead(ReadOp& op, DWORD& code, DWORD& bytes) {
  bytes = 0;
  if (fd_ < 0) {
    code = ERROR_PIPE_NOT_CONNECTED;
    return Try::Done;
  }
  if (!IsPipe()) {
    const ssize_t n = Receive(op.buffer, op.size);
    if (n >= 0) {
      code = 0;
      bytes = static_cast<DWORD>(n);
      return Try::Done;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) return Try::WouldBlock;
    code = ReadError(false, errno);
    return Try::Done;
  }
  // A pipe: length words and short payloads come through the staging
  // buffer, filled by one receive that also takes what follows (the next
  // messages, often); a payload at least as long as the buffer is received
  // straight into the caller's buffer.
  for (;;) {
    if (stageBegin_ == stageEnd_ && (!inMessage_ || std::min<size_t>(op.size - op.got, messageLeft_) < kStage)) {
      // A full caller's buffer inside a message needs no more input: receiving here could block a
      // read whose answer, ERROR_MORE_DATA or 0, is already known.
      if (!(inMessage_ && op.got == op.size)) {
        if (!stage_) stage_ = std::make_unique_for_overwrite<uint8_t[]>(kStage);
        const ssize_t n = Receive(stage_.get(), kStage);
        if (n == 0) {
          code = ERROR_BROKEN_PIPE;
          return Try::Done;
        }
        if (n < 0) {
          if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A byte-stream read is satisfied by what it has. A message read waits for the end of
            // its message or a full buffer.
            if (!messageRead_ && op.got > 0) {
              code = 0;
              bytes = op.got;
              return Try::Done;
            }
            return Try::WouldBlock;
          }
          code = ReadError(true, errno);
          return Try::Done;
        }
        stageBegin_ = 0;
        stageEnd_ = static_cast<size_t>(n);
      }
    }
    if (!inMessage_) {
      while (headerHave_ < 4 && stageBegin_ < stageEnd_) header_[headerHave_++] = stage_[stageBegin_++];
      // The length word may arrive in pieces; header_ and headerHave_ are members, so the bytes
      // received survive until a later call.
      if (headerHave_ < 4) continue;
      headerHave_ = 0;
      // Little-endian, as MakeWriteOp writes it: bytes 2C 01 00 00 give 300.
      messageLeft_ = uint32_t(header_[0]) | uint32_t(header_[1]) << 8 | uint32_t(header_[2]) << 16 |
                     uint32_t(header_[3]) << 24;
      inMessage_ = messageLeft_ != 0;
      if (!inMessage_) {
        if (!messageRead_) continue;  // an empty message adds nothing to a byte stream
        code = 0;
        return Try::Done;
      }
    }
    const DWORD room = op.size - op.got;
    // A message of 10 bytes read with a 4-byte buffer gives 4 bytes with ERROR_MORE_DATA, 4 more
    // with the same code, then 2 with code 0. messageLeft_ carries the rest from one read to the
    // next.
    if (room == 0) {
      code = messageRead_ ? ERROR_MORE_DATA : 0;
      bytes = op.got;
      return Try::Done;
    }
    const size_t want = std::min<size_t>(room, messageLeft_);
    size_t got;
    if (stageBegin_ < stageEnd_) {
      got = std::min(want, stageEnd_ - stageBegin_);
      std::memcpy(op.buffer + op.got, stage_.get() + stageBegin_, got);
      stageBegin_ += got;
    } else if (want >= kStage) {
      // Limited to what is left of this message, so the next length word cannot land in the
      // caller's buffer.
      const ssize_t n = Receive(op.buffer + op.got, want);
      if (n == 0) {
        code = ERROR_BROKEN_PIPE;
        return Try::Done;
      }
      if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
          if (!messageRead_ && op.got > 0) {
            code = 0;
            bytes = op.got;
            return Try::Done;
          }
          return Try::WouldBlock;
        }
        code = ReadError(true, errno);
        return Try::Done;
      }
      got = static_cast<size_t>(n);
    } else {
      continue;  // the staging buffer is filled first
    }
    op.got += static_cast<DWORD>(got);
    messageLeft_ -= static_cast<uint32_t>(got);
    // The end of a message ends the read in both modes, even with room left. Bytes of the next
    // message stay in the staging buffer.
    if (messageLeft_ == 0) {
      inMessage_ = false;
      code = 0;
      bytes = op.got;
      return Try::Done;
    }
  }
}

// Sends header and payload as one gathered stream, with op.sent counting over both. On WouldBlock
// the count stays in the op and the next call resumes there; `bytes` reports the payload without
// header or prefix.
StreamHandle::Try StreamHandle::TryWrite(WriteOp& op, DWORD& code, DWORD& bytes) {
  bytes = 0;
  if (fd_ < 0) {
    code = ERROR_PIPE_NOT_CONNECTED;
    return Try::Done;
  }
  const size_t head = op.headerSize;
  const size_t total = head + op.size;
  while (op.sent < total) {
    iovec parts[2];
    int count = 0;
    if (op.sent < head) parts[count++] = {op.header + op.sent, head - op.sent};
    // Position in the payload: with a 4-byte header and 10 bytes sent, the header is left out and
    // the payload resumes at 6.
    const size_t from = op.sent > head ? op.sent - head : 0;
    if (from < op.size) parts[count++] = {const_cast<uint8_t*>(op.buffer) + from, op.size - from};
    msghdr msg{};
    msg.msg_iov = parts;
    msg.msg_iovlen = count;
    // MSG_NOSIGNAL turns a closed peer into EPIPE, where SIGPIPE would by default end the process.
    ssize_t n = ::sendmsg(fd_, &msg, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return Try::WouldBlock;
      code = WriteError(IsPipe(), errno);
      return Try::Done;
    }
    op.sent += static_cast<size_t>(n);
  }
  code = 0;
  bytes = op.size;
  return Try::Done;
}

// The header and prefix are copied into the op, but the payload is just pointed to, so the
// caller's buffer must stay valid until the write completes. The prefix counts in a pipe's length
// word: 8 bytes of prefix and 292 of payload give 300.
StreamHandle::WriteOp StreamHandle::MakeWriteOp(const void* prefix, DWORD prefixSize, const void* buffer, DWORD size,
                                                OVERLAPPED* overlapped) {
  WriteOp op{static_cast<const uint8_t*>(buffer), size, {}, 0, 0, overlapped};
  if (IsPipe()) {
    const uint32_t length = prefixSize + size;
    op.header[0] = uint8_t(length);
    op.header[1] = uint8_t(length >> 8);
    op.header[2] = uint8_t(length >> 16);
    op.header[3] = uint8_t(length >> 24);
    op.headerSize = 4;
  }
  if (prefixSize) std::memcpy(op.header + op.headerSize, prefix, prefixSize);
  op.headerSize += prefixSize;
  return op;
}

// Retries the waiting operations under mutex_, each queue in order, until one would block. Packets
// gather in `out`, which the caller posts after releasing the lock.
void StreamHandle::Progress(std::vector<Packet>& out) {
  while (!reads_.empty()) {
    DWORD code, bytes;
    if (TryRead(reads_.front(), code, bytes) == Try::WouldBlock) break;
    out.push_back({code, bytes, key_, reads_.front().overlapped});
    reads_.pop_front();
  }
  while (!writes_.empty()) {
    DWORD code, bytes;
    if (TryWrite(writes_.front(), code, bytes) == Try::WouldBlock) break;
    out.push_back({code, bytes, key_, writes_.front().overlapped});
    writes_.pop_front();
  }
  if (listening_) ProgressAccepts(out);
  if (connecting_ && fd_ >= 0) {
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
    // SO_ERROR holds the outcome of a failed connect. Zero does not yet mean success, so
    // getpeername must also find a peer; otherwise the connect goes on waiting.
    if (err != 0) {
      out.push_back({ErrnoToWinError(err, true), 0, key_, connecting_});
      connecting_ = nullptr;
    } else {
      sockaddr_storage peer{};
      socklen_t plen = sizeof peer;
      if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &plen) == 0) {
        out.push_back({0, 0, key_, connecting_});
        connecting_ = nullptr;
      }
    }
  }
  UpdateOutputWatchLocked();
}

// Empties the queues as it reports them, so a second call adds nothing. The caller posts `out`.
void StreamHandle::AbortAll(DWORD code, std::vector<Packet>& out) {
  for (auto& op : reads_) out.push_back({code, 0, key_, op.overlapped});
  for (auto& op : writes_) out.push_back({code, 0, key_, op.overlapped});
  reads_.clear();
  writes_.clear();
  if (connecting_) out.push_back({code, 0, key_, std::exchange(connecting_, nullptr)});
  if (connectWait_) out.push_back({code, 0, key_, std::exchange(connectWait_, nullptr)});
}

// Copies the descriptor and polls without mutex_, so other calls on the stream can run during a
// blocking wait.
bool StreamHandle::WaitFd(short events) {
  pollfd p{};
  {
    std::lock_guard lock(mutex_);
    p.fd = fd_;
  }
  p.events = events;
  while (::poll(&p, 1, -1) < 0) {
    if (errno != EINTR) {
      SetLastErrorFromErrno();
      return false;
    }
  }
  return true;
}

// Without an OVERLAPPED it blocks until done and posts nothing. With one it needs a port: a read
// that succeeds at once still posts its packet, and one that would block is queued with
// ERROR_IO_PENDING.
bool StreamHandle::Read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) {
  if (done) *done = 0;
  ReadOp op{static_cast<uint8_t*>(buffer), size, 0, overlapped};
  DWORD code = 0, bytes = 0;
  if (!overlapped) {
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (TryRead(op, code, bytes) == Try::Done) break;
      }
      if (!WaitFd(POLLIN)) return false;
    }
    if (done) *done = bytes;
    SetLastError(code);
    return code == 0;
  }
  std::shared_ptr<CompletionPortObject> port;
  {
    std::lock_guard lock(mutex_);
    if (!port_) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    // A descriptor emptied by the last receive, with nothing staged, no
    // readiness since and no end of the peer seen, has nothing to give: the
    // read waits for the reactor without a receive that would fail.
    const bool vide = drained_ && !ended_ && stageBegin_ == stageEnd_ && registration_ != 0;
    if (!reads_.empty() || vide || TryRead(op, code, bytes) == Try::WouldBlock) {
      reads_.push_back(op);
      SetLastError(ERROR_IO_PENDING);
      return false;
    }
    port = port_;
  }
  // An immediate failure is told by the return value and posts no packet. ERROR_MORE_DATA did
  // deliver bytes, so it posts one although the call returns false.
  if (code != 0 && code != ERROR_MORE_DATA) {
    SetLastError(code);
    return false;
  }
  // Key() takes mutex_ itself, which is why the block above had to end first.
  port->Post({code, bytes, Key(), overlapped});
  if (done) *done = bytes;
  SetLastError(code);
  return code == 0;
}

bool StreamHandle::Write(const void* prefix, DWORD prefixSize, const void* buffer, DWORD size, DWORD* done,
                         OVERLAPPED* overlapped) {
  if (done) *done = 0;
  // The prefix must fit in the op's header, and a pipe's length word has 32 bits; the sum is made
  // in 64 bits so that it cannot wrap before the test.
  if (prefixSize > kMaxPrefix || (IsPipe() && uint64_t{prefixSize} + size > UINT32_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  WriteOp op = MakeWriteOp(prefix, prefixSize, buffer, size, overlapped);
  DWORD code = 0, bytes = 0;
  if (!overlapped) {
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (TryWrite(op, code, bytes) == Try::Done) break;
      }
      if (!WaitFd(POLLOUT)) return false;
    }
    if (done) *done = bytes;
    SetLastError(code);
    return code == 0;
  }
  std::shared_ptr<CompletionPortObject> port;
  {
    std::lock_guard lock(mutex_);
    if (!port_) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    // With writes already waiting, a new one is queued untried: sent at once, it would overtake
    // them and break into a half-sent message.
    if (!writes_.empty() || TryWrite(op, code, bytes) == Try::WouldBlock) {
      // The reactor goes on with it when the descriptor can take more: room
      // to write is watched from now on, and a descriptor that has room
      // again by then gives its event at once.
      writes_.push_back(op);
      UpdateOutputWatchLocked();
      SetLastError(ERROR_IO_PENDING);
      return false;
    }
    port = port_;
  }
  if (code != 0) {
    SetLastError(code);
    return false;
  }
  port->Post({0, bytes, Key(), overlapped});
  if (done) *done = bytes;
  SetLastError(0);
  return true;
}

// Sends the whole message or none of it, and posts no packet. Here ERROR_IO_PENDING means that
// nothing was sent and nothing was queued, so the caller still has the message to send, unlike
// after Write.
bool StreamHandle::WriteNow(const void* prefix, DWORD prefixSize, const void* buffer, DWORD size) {
  if (prefixSize > kMaxPrefix || (IsPipe() && uint64_t{prefixSize} + size > UINT32_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  WriteOp op = MakeWriteOp(prefix, prefixSize, buffer, size, nullptr);
  std::lock_guard lock(mutex_);
  if (!writes_.empty() || fd_ < 0) {
    SetLastError(ERROR_IO_PENDING);
    return false;
  }
  DWORD code = 0, bytes = 0;
  if (TryWrite(op, code, bytes) == Try::Done) {
    SetLastError(code);
    return code == 0;
  }
  // Nothing has left yet, so giving up is still possible without harm to the message order.
  if (op.sent == 0) {
    SetLastError(ERROR_IO_PENDING);
    return false;
  }
  // Part of it went: the rest must follow before anything else on the
  // descriptor, so it is finished here, waiting as a blocking write does.
  for (;;) {
    // mutex_ stays held during this wait, which keeps other writes from slipping into the
    // half-sent message.
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, -1) < 0 && errno != EINTR) {
      SetLastErrorFromErrno();
      return false;
    }
    if (TryWrite(op, code, bytes) == Try::Done) break;
  }
  SetLastError(code);
  return code == 0;
}

// Ends what waits on this stream, including accepts if it listens. The aborted operations are told
// by packets with ERROR_OPERATION_ABORTED.
bool StreamHandle::Cancel() {
  // Comes before the lock, as it takes mutex_ itself.
  AbortOwnAcceptWait(ERROR_OPERATION_ABORTED);
  std::vector<Packet> out;
  std::shared_ptr<CompletionPortObject> port;
  {
    std::lock_guard lock(mutex_);
    AbortAccepts(ERROR_OPERATION_ABORTED);
    AbortAll(ERROR_OPERATION_ABORTED, out);
    UpdateOutputWatchLocked();
    port = port_;
  }
  if (port) port->PostAll(out);
  return true;
}

// A connect that succeeds at once posts its packet and returns true; one in progress is finished
// by Progress. An immediate failure posts nothing.
bool StreamHandle::StartConnect(const sockaddr* address, socklen_t length, OVERLAPPED* overlapped) {
  std::shared_ptr<CompletionPortObject> port;
  {
    std::lock_guard lock(mutex_);
    if (!port_ || !overlapped || connecting_) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    int r;
    do r = ::connect(fd_, address, length);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
      if (errno == EINPROGRESS || errno == EAGAIN) {
        connecting_ = overlapped;
        UpdateOutputWatchLocked();
        SetLastError(ERROR_IO_PENDING);
        return false;
      }
      SetLastErrorFromErrno(true);
      return false;
    }
    port = port_;
  }
  port->Post({0, 0, Key(), overlapped});
  SetLastError(0);
  return true;
}

void StreamHandle::SetListening() {
  std::lock_guard lock(mutex_);
  listening_ = true;
}

bool StreamHandle::IsListening() {
  std::lock_guard lock(mutex_);
  return listening_;
}

// Pairs waiting accepts with incoming connections, oldest first. It runs with the listener's
// mutex_ held and takes the target's inside, so locks go from listener to target.
void StreamHandle::ProgressAccepts(std::vector<Packet>& out) {
  while (!accepts_.empty() && fd_ >= 0) {
    // A copy, because the entry is popped from the queue before its last use.
    const AcceptOp op = accepts_.front();
    auto target = op.target.lock();
    // A socket closed or cancelled while it waited has ended its wait itself.
    if (!target || !target->AcceptWaits(op.overlapped)) {
      accepts_.pop_front();
      continue;
    }
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      // A client gone between its connection and the accept: the next one.
      if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      // Descriptors exhausted, or the like: this wait fails, the next ones
      // try again when they start or at the next connection.
      const DWORD code = ErrnoToWinError(errno, true);
      accepts_.pop_front();
      if (target->AcceptWaits(op.overlapped)) {
        target->EndAcceptWait(op.overlapped, code);
      }
      return;
    }
    // Every write is a whole message: sent at once, as on the connecting side.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    accepts_.pop_front();
    // The target's lock was free since AcceptWaits, so its wait may have been cancelled meanwhile.
    // FinishAccept tests again, and a connection it refuses is closed.
    if (target->FinishAccept(fd, op.overlapped)) {
      out.push_back({0, 0, key_, op.overlapped});
    } else {
      ::close(fd);
    }
  }
}

void StreamHandle::AbortAccepts(DWORD code) {
  for (auto& op : accepts_)
    if (auto target = op.target.lock()) target->EndAcceptWait(op.overlapped, code);
  accepts_.clear();
}

// The packet goes to the listener's port with the listener's key, not the target's. `done` is true
// when a connection was already there for this very call.
bool StreamHandle::StartAccept(const std::shared_ptr<StreamHandle>& target, OVERLAPPED* overlapped, bool& done) {
  done = false;
  std::vector<Packet> out;
  std::shared_ptr<CompletionPortObject> port;
  {
    std::lock_guard lock(mutex_);
    // A target equal to the listener would have its mutex locked twice by the same thread.
    if (!listening_ || !port_ || !overlapped || !target || target.get() == this ||
        target->Kind() != StreamKind::Tcp) {
      SetLastError(WSAEINVAL);
      return false;
    }
    if (!target->BeginAcceptWait(port_, key_, overlapped)) {
      SetLastError(WSAEINVAL);
      return false;
    }
    accepts_.push_back({target, overlapped});
    ProgressAccepts(out);
    port = port_;
  }
  // The same pass may also have served accepts that were queued earlier, so the packet is
  // recognised by its OVERLAPPED.
  for (const Packet& packet : out)
    if (packet.overlapped == overlapped) done = true;
  port->PostAll(out);
  if (done) {
    SetLastError(0);
    return true;
  }
  // Still waiting, or ended at once by a failure (its packet then posted).
  SetLastError(ERROR_IO_PENDING);
  return false;
}

// Reserves the target: it can wait for one accept at a time, and not while it listens or connects.
bool StreamHandle::BeginAcceptWait(const std::shared_ptr<CompletionPortObject>& port, uintptr_t key,
                                   OVERLAPPED* overlapped) {
  std::lock_guard lock(mutex_);
  if (acceptWait_ || listening_ || connecting_) return false;
  acceptWait_ = overlapped;
  acceptPort_ = port;
  acceptKey_ = key;
  return true;
}

bool StreamHandle::AcceptWaits(OVERLAPPED* overlapped) {
  std::lock_guard lock(mutex_);
  return acceptWait_ == overlapped;
}

// Whichever of this and EndAcceptWait clears acceptWait_ first decides the outcome, so a wait gets
// a single packet.
bool StreamHandle::FinishAccept(int fd, OVERLAPPED* overlapped) {
  std::lock_guard lock(mutex_);
  if (acceptWait_ != overlapped) return false;
  acceptWait_ = nullptr;
  acceptPort_.reset();
  // The old descriptor is unwatched before it is closed. WatchLocked needs registration_ at 0 to
  // register the new one; if the target has no port yet, Associate does it later.
  if (port_ && registration_) port_->Unwatch(registration_, fd_);
  registration_ = 0;
  watchingOutput_ = false;
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  drained_ = ended_ = false;
  WatchLocked();
  return true;
}

bool StreamHandle::EndAcceptWait(OVERLAPPED* overlapped, DWORD code) {
  std::shared_ptr<CompletionPortObject> port;
  uintptr_t key;
  {
    std::lock_guard lock(mutex_);
    // The null test matters: with no wait pending, acceptWait_ is null too and would match a null
    // argument.
    if (acceptWait_ != overlapped || !overlapped) return false;
    acceptWait_ = nullptr;
    port = std::move(acceptPort_);
    key = acceptKey_;
  }
  if (port) port->Post({code, 0, key, overlapped});
  return true;
}

void StreamHandle::AbortOwnAcceptWait(DWORD code) {
  OVERLAPPED* overlapped;
  {
    std::lock_guard lock(mutex_);
    overlapped = acceptWait_;
  }
  // The wait may have ended since the lock was released; EndAcceptWait compares again and then
  // does nothing. The listener drops its own entry when it next reaches it.
  if (overlapped) EndAcceptWait(overlapped, code);
}

// Expects Detach to have run if there was a descriptor: the old one is not closed here, and a
// registration_ still set would keep WatchLocked from registering the new one. The parsing state
// starts afresh, so half a length word from the last peer is not joined to this one's bytes.
void StreamHandle::Attach(int fd) {
  std::lock_guard lock(mutex_);
  fd_ = fd;
  headerHave_ = 0;
  inMessage_ = false;
  messageLeft_ = 0;
  stageBegin_ = stageEnd_ = 0;
  drained_ = ended_ = false;
  WatchLocked();
}

// Ends the current connection but keeps port_ and key_, so that Attach can bring in another. A
// wait set by SetConnectWait is left in place.
void StreamHandle::Detach(DWORD code) {
  std::vector<Packet> out;
  std::shared_ptr<CompletionPortObject> port;
  {
    std::lock_guard lock(mutex_);
    for (auto& op : reads_) out.push_back({code, 0, key_, op.overlapped});
    for (auto& op : writes_) out.push_back({code, 0, key_, op.overlapped});
    reads_.clear();
    writes_.clear();
    // Unwatched before the close, after which the system may give the same number to another
    // descriptor.
    if (port_) port_->Unwatch(registration_, fd_);
    registration_ = 0;
    watchingOutput_ = false;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    port = port_;
  }
  if (port) port->PostAll(out);
}

void StreamHandle::SetConnectWait(OVERLAPPED* overlapped) {
  std::lock_guard lock(mutex_);
  connectWait_ = overlapped;
}

bool StreamHandle::IsWaitingForClient() {
  std::lock_guard lock(mutex_);
  return connectWait_ != nullptr;
}

void StreamHandle::CompleteConnectWait(DWORD code) {
  std::shared_ptr<CompletionPortObject> port;
  OVERLAPPED* overlapped;
  uintptr_t key;
  {
    std::lock_guard lock(mutex_);
    // Taking the pointer out under the lock lets one caller alone post the packet, even if two
    // arrive together.
    overlapped = std::exchange(connectWait_, nullptr);
    port = port_;
    key = key_;
  }
  if (port && overlapped) port->Post({code, 0, key, overlapped});
}

// Called by the reactor. drained_ has to be cleared before Progress, so that later reads try the
// descriptor again.
void StreamHandle::OnReady(uint32_t events) {
  std::vector<Packet> out;
  std::shared_ptr<CompletionPortObject> port;
  {
    std::lock_guard lock(mutex_);
    if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) drained_ = false;
    // The peer's end: its edge has come, a later short receive says nothing
    // of what remains (the end itself): receives are always tried from now on.
    if (events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) ended_ = true;
    Progress(out);
    port = port_;
  }
  if (port) port->PostAll(out);
}

std::shared_ptr<CompletionPortObject> LookupPort(HANDLE h) { return LookupKernelObjectAs<CompletionPortObject>(h); }

std::shared_ptr<StreamHandle> LookupStream(HANDLE h) { return LookupKernelObjectAs<StreamHandle>(h); }

HANDLE RegisterStream(const std::shared_ptr<StreamHandle>& stream) {
  // Watch hands `self` to the port. Without it the port's weak_ptr would be empty and events for
  // this stream would be dropped.
  stream->self = stream;
  return RegisterKernelObject(stream);
}

}  // namespace nvio

using namespace nvio;

// With INVALID_HANDLE_VALUE it makes a port alone, and existingPort must be 0. With a stream it
// ties it to the given port, or to a new one when existingPort is 0, and returns that port's
// handle.
HANDLE CreateIoCompletionPort(HANDLE file, HANDLE existingPort, uintptr_t key, DWORD) {
  if (file == INVALID_HANDLE_VALUE) {
    if (existingPort != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    auto port = std::make_shared<CompletionPortObject>();
    if (!port->Open()) return 0;
    return RegisterKernelObject(port);
  }
  auto stream = LookupStream(file);
  if (!stream) return 0;
  std::shared_ptr<CompletionPortObject> port;
  if (existingPort == 0) {
    port = std::make_shared<CompletionPortObject>();
    if (!port->Open()) return 0;
    existingPort = RegisterKernelObject(port);
  } else {
    port = LookupPort(existingPort);
    if (!port) return 0;
  }
  if (!stream->Associate(port, key)) return 0;
  return existingPort;
}

// On false, *overlapped tells the cases apart: null means no packet was taken, as at a timeout or
// a bad handle; otherwise that operation failed and the last error holds its code.
bool GetQueuedCompletionStatus(HANDLE port, DWORD* bytes, uintptr_t* key, OVERLAPPED** overlapped,
                               DWORD milliseconds) {
  *bytes = 0;
  *key = 0;
  *overlapped = nullptr;
  auto object = LookupPort(port);
  if (!object) return false;
  Packet packet;
  if (!object->Dequeue(packet, milliseconds)) return false;
  *bytes = packet.bytes;
  *key = packet.key;
  *overlapped = packet.overlapped;
  if (packet.overlapped) {
    packet.overlapped->Internal = packet.code;
    packet.overlapped->InternalHigh = packet.bytes;
  }
  SetLastError(packet.code);
  return packet.code == 0;
}

// Takes a packet without waiting or running the reactor. An empty queue gives WAIT_TIMEOUT with a
// null *overlapped; packets are reported as by GetQueuedCompletionStatus.
bool GetQueuedCompletionPacket(HANDLE port, DWORD* bytes, uintptr_t* key, OVERLAPPED** overlapped) {
  *bytes = 0;
  *key = 0;
  *overlapped = nullptr;
  auto object = LookupPort(port);
  if (!object) return false;
  Packet packet;
  if (!object->TakeQueued(packet)) {
    SetLastError(WAIT_TIMEOUT);
    return false;
  }
  *bytes = packet.bytes;
  *key = packet.key;
  *overlapped = packet.overlapped;
  if (packet.overlapped) {
    packet.overlapped->Internal = packet.code;
    packet.overlapped->InternalHigh = packet.bytes;
  }
  SetLastError(packet.code);
  return packet.code == 0;
}

bool PostQueuedCompletionStatus(HANDLE port, DWORD bytes, uintptr_t key, OVERLAPPED* overlapped) {
  auto object = LookupPort(port);
  if (!object) return false;
  object->Post({0, bytes, key, overlapped});
  return true;
}

bool ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* bytesRead, OVERLAPPED* overlapped) {
  auto stream = LookupStream(file);
  if (!stream) return false;
  return nvio::MarkStart(overlapped, [&] { return stream->Read(buffer, size, bytesRead, overlapped); });
}

bool WriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* bytesWritten, OVERLAPPED* overlapped) {
  return WriteFileGather(file, nullptr, 0, buffer, size, bytesWritten, overlapped);
}

bool WriteFileGather(HANDLE file, const void* prefix, DWORD prefixSize, const void* buffer, DWORD size,
                     DWORD* bytesWritten, OVERLAPPED* overlapped) {
  auto stream = LookupStream(file);
  if (!stream) return false;
  return nvio::MarkStart(overlapped,
                         [&] { return stream->Write(prefix, prefixSize, buffer, size, bytesWritten, overlapped); });
}

bool WriteFileNow(HANDLE file, const void* prefix, DWORD prefixSize, const void* buffer, DWORD size) {
  auto stream = LookupStream(file);
  if (!stream) return false;
  return stream->WriteNow(prefix, prefixSize, buffer, size);
}

bool CancelIo(HANDLE file) {
  auto stream = LookupStream(file);
  if (!stream) return false;
  return stream->Cancel();
}

int CompletionPortDescriptor(HANDLE port) {
  auto object = LookupPort(port);
  return object ? object->Descriptor() : -1;
}

bool SetCompletionPortWatchedElsewhere(HANDLE port, bool on) {
  auto object = LookupPort(port);
  if (!object) return false;
  object->SetWatchedElsewhere(on);
  return true;
}

// Marks the calling thread as running this port's work, so its posts do not wake a loop that
// watches the port. Just the port's address is kept, for comparison, and it must be destroyed on
// the thread that made it.
TCompletionPortWork::TCompletionPortWork(HANDLE port) : saved_(nvio::BeginPortWork(LookupPort(port).get())) {}

TCompletionPortWork::~TCompletionPortWork() { nvio::EndPortWork(saved_); }
