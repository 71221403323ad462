/*
 * Gives TCP sockets the handle-based calls of Windows Sockets. Calls on an existing socket first
 * resolve the handle through LookupSocket, then use the stream's descriptor or start an overlapped
 * operation on it, and a failed system call becomes the last error. A client runs create, bind,
 * ConnectEx, UpdateConnectContext; a server runs create, SetSocketReuseAddress, bind, listen, then
 * AcceptEx with a second fresh socket.
 */
#include "platform/io/Sockets.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/io/IoObjects.h"

using namespace nvio;

SOCKET CreateStreamSocket(int family) {
  // Non-blocking, so that a connect or accept that cannot finish at once returns instead of
  // holding the thread; close-on-exec, so that a program started by this process does not inherit
  // the connection.
  int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) {
    SetLastErrorFromErrno(true);
    return INVALID_SOCKET;
  }
  // Every write is a whole message: send it now rather than wait for more.
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return RegisterStream(std::make_shared<StreamHandle>(StreamKind::Tcp, fd));
}

namespace {
// Null means the last error is already WSAENOTSOCK, so callers just return false. The shared
// pointer keeps the stream object alive for the whole call, even if the handle is closed
// meanwhile.
std::shared_ptr<StreamHandle> LookupSocket(SOCKET s) {
  auto stream = LookupStream(s);
  if (!stream || stream->Kind() != StreamKind::Tcp) {
    SetLastError(WSAENOTSOCK);
    return nullptr;
  }
  return stream;
}
}  // namespace

bool BindSocket(SOCKET s, const sockaddr* address, socklen_t length) {
  auto stream = LookupSocket(s);
  if (!stream) return false;
  if (::bind(stream->Fd(), address, length) != 0) {
    SetLastErrorFromErrno(true);
    return false;
  }
  return true;
}

bool ConnectEx(SOCKET s, const sockaddr* address, socklen_t length, OVERLAPPED* overlapped) {
  auto stream = LookupSocket(s);
  if (!stream) return false;
  return MarkStart(overlapped, [&] { return stream->StartConnect(address, length, overlapped); });
}

bool SetSocketReuseAddress(SOCKET s) {
  auto stream = LookupSocket(s);
  if (!stream) return false;
  int one = 1;
  if (::setsockopt(stream->Fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0) {
    SetLastErrorFromErrno(true);
    return false;
  }
  return true;
}

bool ListenSocket(SOCKET s, int backlog) {
  auto stream = LookupSocket(s);
  if (!stream) return false;
  if (::listen(stream->Fd(), backlog) != 0) {
    SetLastErrorFromErrno(true);
    return false;
  }
  // Marked only once listen() has succeeded, so a failed call leaves the stream's state as it was.
  stream->SetListening();
  return true;
}

bool AcceptEx(SOCKET listenSocket, SOCKET acceptSocket, OVERLAPPED* overlapped) {
  auto listener = LookupSocket(listenSocket);
  if (!listener) return false;
  auto target = LookupSocket(acceptSocket);
  if (!target) return false;
  // Both handles are resolved before this point, so a bad one fails the call before any wait
  // starts.
  return MarkStart(overlapped, [&] {
    bool done = false;
    return listener->StartAccept(target, overlapped, done);
  });
}

bool UpdateAcceptContext(SOCKET acceptSocket, SOCKET listenSocket) {
  if (!LookupSocket(listenSocket)) return false;
  sockaddr_storage peer{};
  // getpeername fails on a socket without a peer, and that failure is the whole check; the address
  // itself is dropped.
  return GetSocketPeerAddress(acceptSocket, &peer);
}

bool UpdateConnectContext(SOCKET s) {
  sockaddr_storage peer{};
  return GetSocketPeerAddress(s, &peer);
}

bool GetSocketLocalAddress(SOCKET s, sockaddr_storage* address) {
  auto stream = LookupSocket(s);
  if (!stream) return false;
  socklen_t length = sizeof *address;
  if (::getsockname(stream->Fd(), reinterpret_cast<sockaddr*>(address), &length) != 0) {
    SetLastErrorFromErrno(true);
    return false;
  }
  return true;
}

bool GetSocketPeerAddress(SOCKET s, sockaddr_storage* address) {
  auto stream = LookupSocket(s);
  if (!stream) return false;
  socklen_t length = sizeof *address;
  if (::getpeername(stream->Fd(), reinterpret_cast<sockaddr*>(address), &length) != 0) {
    SetLastErrorFromErrno(true);
    return false;
  }
  return true;
}

bool closesocket(SOCKET s) {
  // The kind is checked first, so a handle that is not a TCP socket is left open.
  if (!LookupSocket(s)) return false;
  return CloseHandle(s);
}
