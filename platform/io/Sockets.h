// Stream sockets (TCP) as handles of the I/O layer, with the overlapped
// connection of Windows Sockets (ConnectEx). Failures answer false, or
// INVALID_SOCKET, with the Windows Sockets code as the last error
// (WSAGetLastError), e.g. WSAECONNREFUSED (10061).
#pragma once

#include <sys/socket.h>

#include "platform/io/CompletionPort.h"

using SOCKET = HANDLE;
inline constexpr SOCKET INVALID_SOCKET = INVALID_HANDLE_VALUE;

inline DWORD WSAGetLastError() { return GetLastError(); }

// A non-blocking TCP socket of the family (AF_INET or AF_INET6).
SOCKET CreateStreamSocket(int family);
bool BindSocket(SOCKET s, const sockaddr* address, socklen_t length);
// Starts the connection of a bound socket associated with a port: true when
// connected at once (a packet is queued), else false with 997 or the error.
bool ConnectEx(SOCKET s, const sockaddr* address, socklen_t length, OVERLAPPED* overlapped);
// After a completed ConnectEx (SO_UPDATE_CONNECT_CONTEXT): checks the socket is connected.
bool UpdateConnectContext(SOCKET s);
// Makes a bound socket listen (address reuse on, so that a restart binds the
// same port while old connections linger).
bool ListenSocket(SOCKET s, int backlog);
// The address reuse of a socket about to listen; before BindSocket.
bool SetSocketReuseAddress(SOCKET s);
// The overlapped accept of Windows Sockets (AcceptEx, without its first
// receive): the next connection of `listenSocket` (listening, associated with
// a port) becomes `acceptSocket` (a new socket of CreateStreamSocket, not
// bound). Its end is a packet on the listening socket's port and key: true
// when a connection was waiting (its packet queued), else false with 997
// (the end comes later, a failure of the accept included) or the error of a
// bad call. Waits are served in the order they started; closing the
// accepting socket, or CancelIo on either, ends its wait with 995.
bool AcceptEx(SOCKET listenSocket, SOCKET acceptSocket, OVERLAPPED* overlapped);
// After a completed AcceptEx (SO_UPDATE_ACCEPT_CONTEXT): checks the socket is connected.
bool UpdateAcceptContext(SOCKET acceptSocket, SOCKET listenSocket);
bool GetSocketLocalAddress(SOCKET s, sockaddr_storage* address);
bool GetSocketPeerAddress(SOCKET s, sockaddr_storage* address);
bool closesocket(SOCKET s);
