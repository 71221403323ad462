#include "platform/loop/SocketComponents.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/core/Exception.h"
#include "platform/loop/MessageQueue.h"
#include "platform/core/WinError.h"

namespace {

// A socket call's failure as the form library raises it.
[[noreturn]] void RaiseSocketError(int errnoValue) {
  const DWORD code = ErrnoToWinError(errnoValue, true);
  throw EOSError(SysErrorMessage(static_cast<DWORD>(code)), static_cast<uint32_t>(code));
}

// The message a socket's window receives: wParam the registration, lParam
// the epoll events.
constexpr UINT kMessageSocket = WM_USER + 0x0D31;

// The sockets are watched in the main loop's own sleeps (its message
// queue's sleeping place): a socket that gets ready ends the sleep, and its
// procedure posts the message to the owner's window, which the loop then
// dispatches in its turn. No thread stands between the kernel and the loop.
//
// A connected socket's registration is edge-triggered and stays armed: the
// kernel reports each arrival once, and nothing is asked of it again after an
// event whose handler emptied the socket (two epoll_ctl a call saved). Its
// events gather in the registration's pending set, and only the first of a
// gathering posts the message: one message waits at a time, whatever comes
// meanwhile. The listening socket's registration is one-shot, armed again
// after each accepting turn.
class TSocketWatcher {
 public:
  static TSocketWatcher& Instance() {
    static TSocketWatcher instance;
    return instance;
  }

  // `pending`: the edge-triggered registration's gathered events; null for
  // a one-shot registration (each event posted with its own events).
  uint64_t Register(int fd, HWND window, uint32_t events, std::shared_ptr<std::atomic<uint32_t>> pending) {
    // The registration is known to the procedure once Watch has answered:
    // the procedure runs in the loop's thread, later.
    auto id = std::make_shared<uint64_t>(0);
    const bool edge = pending != nullptr;
    const uint64_t registration =
        Place().Watch(fd, events | (edge ? EPOLLET : EPOLLONESHOT), [window, id, pending](uint32_t ready) {
          if (pending && pending->fetch_or(ready, std::memory_order_acq_rel) != 0) return;  // a message waits already
          MainThreadMessageQueue().PostMessage(window, kMessageSocket, static_cast<WPARAM>(*id),
                                               static_cast<LPARAM>(ready));
        });
    if (!registration) RaiseSocketError(errno);
    *id = registration;
    return registration;
  }

  // New events (arms a one-shot registration again; an edge-triggered one
  // reports at once what is ready already).
  void Rearm(uint64_t id, uint32_t events, bool edge) { Place().Rearm(id, events | (edge ? EPOLLET : EPOLLONESHOT)); }

  void Unregister(uint64_t id) { Place().Unwatch(id); }

 private:
  static TSleepPlace& Place() { return MainThreadMessageQueue().SleepPlace(); }
};

String AddressText(const sockaddr_in& a) {
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
  return FromUtf8(text);
}

sockaddr_in Name(int fd, bool peer) {
  sockaddr_in a{};
  socklen_t length = sizeof a;
  if (fd >= 0) {
    if (peer)
      ::getpeername(fd, reinterpret_cast<sockaddr*>(&a), &length);
    else
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  }
  return a;
}

void ApplyBufferSizes(int fd, int receive, int send) {
  if (receive > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive, sizeof receive);
  if (send > 0) ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &send, sizeof send);
}

int SocketOption(int fd, int option) {
  int value = 0;
  socklen_t length = sizeof value;
  if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, option, &value, &length) != 0) return 0;
  return value;
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomWinSocket

TCustomWinSocket::TCustomWinSocket() : alive_(std::make_shared<bool>(true)) {}

TCustomWinSocket::~TCustomWinSocket() {
  *alive_ = false;
  Detach();
}

void TCustomWinSocket::Attach(int fd, bool connecting) {
  fd_ = fd;
  connecting_ = connecting;
  connected_ = !connecting;
  addressesKnown_ = false;
  wantWrite_ = false;
  pending_ = std::make_shared<std::atomic<uint32_t>>(0);
  std::weak_ptr<bool> alive = alive_;
  window_ = MainThreadMessageQueue().AllocateHWnd([this, alive](TMsg& msg) {
    auto living = alive.lock();
    if (!living || !*living || msg.message != kMessageSocket) return;
    if (static_cast<uint64_t>(msg.wParam) != registration_) return;
    RunPending();
  });
  try {
    registration_ =
        TSocketWatcher::Instance().Register(fd, window_, connecting ? EPOLLOUT : EPOLLIN | EPOLLRDHUP, pending_);
  } catch (...) {
    Detach();
    throw;
  }
}

void TCustomWinSocket::Detach() {
  if (fd_ < 0) return;
  if (registration_) TSocketWatcher::Instance().Unregister(registration_);
  registration_ = 0;
  pending_ = nullptr;
  deferred_ = false;
  if (window_) MainThreadMessageQueue().DeallocateHWnd(window_);
  window_ = 0;
  ::close(fd_);
  fd_ = -1;
  connecting_ = connected_ = wantWrite_ = addressesKnown_ = false;
}

void TCustomWinSocket::Rearm() {
  if (fd_ < 0 || !registration_) return;
  uint32_t events = connecting_ ? EPOLLOUT : EPOLLIN | EPOLLRDHUP;
  if (connected_ && wantWrite_) events |= EPOLLOUT;
  TSocketWatcher::Instance().Rearm(registration_, events, true);
}

void TCustomWinSocket::RunPending() {
  if (handling_) {
    // An event of this socket runs (a loop nested in it): this one comes
    // after it, never inside.
    deferred_ = true;
    return;
  }
  const std::shared_ptr<std::atomic<uint32_t>> pending = pending_;
  if (!pending) return;
  const uint32_t events = pending->exchange(0, std::memory_order_acq_rel);
  if (events == 0) return;
  std::shared_ptr<bool> alive = alive_;
  struct TEnd {
    TCustomWinSocket* socket;
    const std::shared_ptr<bool>& alive;
    const std::shared_ptr<std::atomic<uint32_t>>& pending;
    ~TEnd() {
      if (!*alive) return;
      socket->handling_ = false;
      if (!socket->deferred_ || socket->pending_ != pending) return;
      socket->deferred_ = false;
      if (pending->load(std::memory_order_acquire) != 0)
        MainThreadMessageQueue().PostMessage(socket->window_, kMessageSocket,
                                             static_cast<WPARAM>(socket->registration_), 0);
    }
  } end{this, alive, pending};
  handling_ = true;
  readDrained_ = sendFull_ = false;
  HandleReadiness(events);
}

bool TCustomWinSocket::Settled(uint32_t events) const {
  // The peer's end or an error: asked again, as the next event tells it.
  if (events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) return false;
  // Bytes were there and no receive found the socket empty: some may remain,
  // which no new arrival would report.
  if ((events & EPOLLIN) && !readDrained_) return false;
  // Room was there, more is wanted and no send filled the socket.
  if ((events & EPOLLOUT) && wantWrite_ && !sendFull_) return false;
  return true;
}

void TCustomWinSocket::SetWantWrite(bool want) {
  if (wantWrite_ == want) return;
  wantWrite_ = want;
  Rearm();
}

int TCustomWinSocket::ReceiveLength() const {
  int n = 0;
  if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &n) != 0) return 0;
  if (n == 0) readDrained_ = true;
  return n;
}

int TCustomWinSocket::ReceiveBuf(void* buffer, int count) {
  if (fd_ < 0) return -1;
  const ssize_t n = ::recv(fd_, buffer, static_cast<size_t>(count), MSG_DONTWAIT);
  if (n < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno == EINTR ? 0 : -1;
    readDrained_ = true;
    return 0;
  }
  // Fewer bytes than asked: the socket had no more.
  if (n < count) readDrained_ = true;
  return static_cast<int>(n);
}

int TCustomWinSocket::SendBuf(const void* buffer, int count) {
  if (fd_ < 0 || !connected_) return -1;
  const ssize_t n = ::send(fd_, buffer, static_cast<size_t>(count), MSG_DONTWAIT | MSG_NOSIGNAL);
  if (n < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno == EINTR ? 0 : -1;
    sendFull_ = true;
    return 0;
  }
  // Fewer bytes than given: the socket is full, and tells when it has room.
  if (n < count) sendFull_ = true;
  return static_cast<int>(n);
}

int TCustomWinSocket::SendBuf(const void* first, int firstCount, const void* second, int secondCount) {
  if (fd_ < 0 || !connected_) return -1;
  iovec parts[2] = {{const_cast<void*>(first), static_cast<size_t>(firstCount)},
                    {const_cast<void*>(second), static_cast<size_t>(secondCount)}};
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = 2;
  const ssize_t n = ::sendmsg(fd_, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (n < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno == EINTR ? 0 : -1;
    sendFull_ = true;
    return 0;
  }
  if (n < static_cast<ssize_t>(firstCount) + secondCount) sendFull_ = true;
  return static_cast<int>(n);
}

const sockaddr_in& TCustomWinSocket::Address(bool peer) const {
  if (!connected_) {
    // Not connected (yet, or no longer): asked each time.
    (peer ? remote_ : local_) = Name(fd_, peer);
    return peer ? remote_ : local_;
  }
  if (!addressesKnown_) {
    local_ = Name(fd_, false);
    remote_ = Name(fd_, true);
    addressesKnown_ = true;
  }
  return peer ? remote_ : local_;
}

sockaddr_in TCustomWinSocket::RemoteSockAddr() const { return Address(true); }
sockaddr_in TCustomWinSocket::LocalSockAddr() const { return Address(false); }
String TCustomWinSocket::RemoteAddress() const { return fd_ < 0 ? String() : AddressText(Address(true)); }
int TCustomWinSocket::RemotePort() const { return fd_ < 0 ? 0 : ntohs(Address(true).sin_port); }
String TCustomWinSocket::LocalAddress() const { return fd_ < 0 ? String() : AddressText(Address(false)); }
int TCustomWinSocket::LocalPort() const { return fd_ < 0 ? 0 : ntohs(Address(false).sin_port); }

String TCustomWinSocket::RemoteHost() const {
  if (fd_ < 0) return {};
  const sockaddr_in a = Address(true);
  char host[NI_MAXHOST] = {};
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&a), sizeof a, host, sizeof host, nullptr, 0, NI_NAMEREQD) != 0)
    return {};
  return FromUtf8(host);
}

int TCustomWinSocket::ReceiveBufferSize() const { return SocketOption(fd_, SO_RCVBUF); }
int TCustomWinSocket::SendBufferSize() const { return SocketOption(fd_, SO_SNDBUF); }

bool TCustomWinSocket::SetBufferSizes(int receive, int send) {
  if (fd_ < 0) return false;
  ApplyBufferSizes(fd_, receive, send);
  return true;
}

void TCustomWinSocket::Close() {
  if (fd_ < 0) return;
  const bool wasConnected = connected_;
  connected_ = false;
  std::shared_ptr<bool> alive = alive_;
  if (wasConnected) {
    DoDisconnect();
    if (!*alive) return;
  }
  Detach();
}

void TCustomWinSocket::HandleReadiness(uint32_t events) {
  std::shared_ptr<bool> alive = alive_;
  if (connecting_) {
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error == 0 && (events & (EPOLLERR | EPOLLHUP)) == 0) {
      connecting_ = false;
      connected_ = true;
      Rearm();
      DoConnect();
      return;
    }
    int code = static_cast<int>(ErrnoToWinError(error ? error : ECONNREFUSED, true));
    connecting_ = false;
    Detach();
    DoError(eeConnect, code);
    if (*alive && code != 0) throw EOSError(SysErrorMessage(static_cast<DWORD>(code)), static_cast<uint32_t>(code));
    return;
  }
  if (!connected_) return;
  if (events & EPOLLOUT) {
    DoWrite();
    if (!*alive || fd_ < 0) return;
  }
  if ((events & EPOLLIN) && !(events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR))) {
    // Bytes, and no end or error of the peer with them: read at once,
    // without asking the socket first.
    DoRead();
    if (!*alive || fd_ < 0) return;
  } else if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
    char probe;
    const ssize_t n = ::recv(fd_, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) {
      DoRead();
      if (!*alive || fd_ < 0) return;
    } else if (n == 0) {
      Close();
      return;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      int code = static_cast<int>(ErrnoToWinError(errno, true));
      DoError(eeReceive, code);
      if (!*alive || fd_ < 0) return;
      Close();
      if (*alive && code != 0) throw EOSError(SysErrorMessage(static_cast<DWORD>(code)), static_cast<uint32_t>(code));
      return;
    }
  }
  if (!Settled(events)) Rearm();
}

// ---------------------------------------------------------------------------
// TClientSocket

TClientSocket::~TClientSocket() {
  *alive_ = false;
  Detach();
}

void TClientSocket::Open() {
  if (fd_ >= 0) return;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(Port));
  if (!Address.empty()) {
    if (::inet_pton(AF_INET, ToUtf8(Address).c_str(), &a.sin_addr) != 1) {
      int code = static_cast<int>(ErrnoToWinError(EINVAL, true));
      DoError(eeLookup, code);
      if (code) throw EOSError(SysErrorMessage(static_cast<DWORD>(code)), static_cast<uint32_t>(code));
      return;
    }
  } else {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(ToUtf8(Host).c_str(), nullptr, &hints, &found) != 0 || !found) {
      int code = static_cast<int>(ErrnoToWinError(EHOSTUNREACH, true));
      DoError(eeLookup, code);
      if (code) throw EOSError(SysErrorMessage(static_cast<DWORD>(code)), static_cast<uint32_t>(code));
      return;
    }
    a.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
  }
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) RaiseSocketError(errno);
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  ApplyBufferSizes(fd, ReceiveBufferRequest, SendBufferRequest);
  const int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
  if (r != 0 && errno != EINPROGRESS) {
    int code = static_cast<int>(ErrnoToWinError(errno, true));
    ::close(fd);
    DoError(eeConnect, code);
    if (code) throw EOSError(SysErrorMessage(static_cast<DWORD>(code)), static_cast<uint32_t>(code));
    return;
  }
  // Even an immediate success is reported through the loop, as an event.
  Attach(fd, true);
}

void TClientSocket::DoConnect() {
  if (OnConnect) OnConnect(*this);
}
void TClientSocket::DoRead() {
  if (OnRead) OnRead(*this);
}
void TClientSocket::DoWrite() {
  if (OnWrite) OnWrite(*this);
}
void TClientSocket::DoDisconnect() {
  if (OnDisconnect) OnDisconnect(*this);
}
void TClientSocket::DoError(TErrorEvent event, int& code) {
  if (OnError) OnError(*this, event, code);
}

// ---------------------------------------------------------------------------
// TServerClientWinSocket

TServerClientWinSocket::~TServerClientWinSocket() {
  *alive_ = false;
  Detach();
}

void TServerClientWinSocket::DoRead() {
  if (server_->OnClientRead) server_->OnClientRead(*this);
}
void TServerClientWinSocket::DoWrite() {
  if (server_->OnClientWrite) server_->OnClientWrite(*this);
}
void TServerClientWinSocket::DoDisconnect() {
  std::shared_ptr<bool> serverAlive = server_->alive_;
  if (server_->OnClientDisconnect) server_->OnClientDisconnect(*this);
  // The server frees the socket of a client that is gone.
  if (*serverAlive) server_->Release(this);
}
void TServerClientWinSocket::DoError(TErrorEvent event, int& code) {
  if (server_->OnClientError) server_->OnClientError(*this, event, code);
}

// ---------------------------------------------------------------------------
// TServerSocket

TServerSocket::TServerSocket() : alive_(std::make_shared<bool>(true)) {}

TServerSocket::~TServerSocket() {
  *alive_ = false;
  for (TServerClientWinSocket* client : connections_) delete client;
  connections_.clear();
  if (fd_ >= 0) {
    TSocketWatcher::Instance().Unregister(registration_);
    MainThreadMessageQueue().DeallocateHWnd(window_);
    ::close(fd_);
  }
}

void TServerSocket::Open() {
  if (fd_ >= 0) return;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(Port));
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  if (!Address.empty() && ::inet_pton(AF_INET, ToUtf8(Address).c_str(), &a.sin_addr) != 1) RaiseSocketError(EINVAL);
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) RaiseSocketError(errno);
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  ApplyBufferSizes(fd, ReceiveBufferRequest, SendBufferRequest);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    const int saved = errno;
    ::close(fd);
    RaiseSocketError(saved);
  }
  fd_ = fd;
  std::weak_ptr<bool> alive = alive_;
  window_ = MainThreadMessageQueue().AllocateHWnd([this, alive](TMsg& msg) {
    auto living = alive.lock();
    if (!living || !*living || msg.message != kMessageSocket) return;
    if (static_cast<uint64_t>(msg.wParam) != registration_) return;
    HandleAccept();
  });
  try {
    registration_ = TSocketWatcher::Instance().Register(fd_, window_, EPOLLIN, nullptr);
  } catch (...) {
    MainThreadMessageQueue().DeallocateHWnd(window_);
    ::close(fd_);
    fd_ = -1;
    throw;
  }
}

int TServerSocket::LocalPort() const {
  if (fd_ < 0) return 0;
  return ntohs(Name(fd_, false).sin_port);
}

void TServerSocket::Rearm() {
  if (fd_ >= 0) TSocketWatcher::Instance().Rearm(registration_, EPOLLIN, false);
}

void TServerSocket::HandleAccept() {
  std::shared_ptr<bool> alive = alive_;
  for (;;) {
    if (fd_ < 0) return;
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) break;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto* client = new TServerClientWinSocket(this);
    try {
      client->Attach(fd, false);
    } catch (...) {
      delete client;
      continue;
    }
    connections_.push_back(client);
    if (OnClientConnect) OnClientConnect(*client);
    if (!*alive) return;
  }
  Rearm();
}

void TServerSocket::Release(TServerClientWinSocket* client) {
  auto it = std::find(connections_.begin(), connections_.end(), client);
  if (it == connections_.end()) return;
  connections_.erase(it);
  // Freed once the events running on it are over: a posted message to the
  // main thread's queue would outlive nothing, so it goes now, marked dead.
  *client->alive_ = false;
  client->Detach();
  delete client;
}

void TServerSocket::Close() {
  if (fd_ < 0) return;
  std::shared_ptr<bool> alive = alive_;
  while (!connections_.empty()) {
    TServerClientWinSocket* client = connections_.front();
    client->Close();  // its disconnect event releases it
    if (!*alive) return;
    if (!connections_.empty() && connections_.front() == client) Release(client);
  }
  TSocketWatcher::Instance().Unregister(registration_);
  registration_ = 0;
  MainThreadMessageQueue().DeallocateHWnd(window_);
  window_ = 0;
  ::close(fd_);
  fd_ = -1;
}
