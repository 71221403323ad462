// The form library's non-blocking TCP socket components for the main thread:
// a client socket, a server socket and the socket of each accepted client.
//
// As with the system's asynchronous select, the readiness of a socket comes
// to the main thread as a message of the component's own message window: the
// main loop's sleeps watch every registered socket (registrations in its
// message queue's sleeping place: edge-triggered for a connected socket,
// one-shot for a listening one) and a socket that gets ready posts that
// message; the component, in the main thread, runs its events (connect,
// read, write, disconnect, error), and asks the system again only when its
// handlers may have left bytes or room unreported. Reads and writes never
// block and never raise SIGPIPE. So sockets live headless in tests and in the
// program alike, their events running in any loop that dispatches messages
// (nested waits included).
//
// Guarantees:
// - events run in the main thread only, one at a time; a component freed (or
//   a socket closed) inside one of its own events is never touched again;
// - a read event comes once per readiness; the handler reads what it wants
//   and the next event comes when more bytes arrive (or bytes remain);
// - a write event comes only while the owner asks for it (WantWrite), when
//   the system can take data again;
// - the peer's close gives one disconnect event, after the bytes it sent.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/loop/Messages.h"

// What went wrong, as the form library names it.
enum TErrorEvent { eeGeneral, eeSend, eeReceive, eeConnect, eeDisconnect, eeAccept, eeLookup };

class TCustomWinSocket;
class TServerSocket;

using TSocketNotifyEvent = std::function<void(TCustomWinSocket& socket)>;
// `code` may be set to 0 by the handler: the component then raises nothing.
using TSocketErrorEvent = std::function<void(TCustomWinSocket& socket, TErrorEvent event, int& code)>;

// One connected (or connecting) socket: a client's own, or one accepted by a server.
class TCustomWinSocket {
 public:
  virtual ~TCustomWinSocket();
  TCustomWinSocket(const TCustomWinSocket&) = delete;
  TCustomWinSocket& operator=(const TCustomWinSocket&) = delete;

  int Handle() const { return fd_; }
  bool Connected() const { return connected_; }
  // Bytes waiting to be received (0 when none or closed).
  int ReceiveLength() const;
  // Bytes received (0 when none is waiting), or -1 on an error.
  int ReceiveBuf(void* buffer, int count);
  // Bytes the system took (0 when it takes none now), or -1 on an error.
  int SendBuf(const void* buffer, int count);
  // The two buffers one after the other, in one call to the system (a
  // frame's header and its body, neither copied to join them).
  int SendBuf(const void* first, int firstCount, const void* second, int secondCount);
  // Asks (or stops asking) for write events.
  void SetWantWrite(bool want);

  sockaddr_in RemoteSockAddr() const;
  sockaddr_in LocalSockAddr() const;
  String RemoteAddress() const;
  int RemotePort() const;
  String LocalAddress() const;
  int LocalPort() const;
  // The host name of the peer's address (empty when it has none).
  String RemoteHost() const;
  // The system's receive and send buffer sizes of this socket.
  int ReceiveBufferSize() const;
  int SendBufferSize() const;
  bool SetBufferSizes(int receive, int send);

  // Closes the socket: a connected one gives its disconnect event first.
  void Close();

  // The owner's data.
  void* Data = nullptr;

 protected:
  TCustomWinSocket();
  void Attach(int fd, bool connecting);
  void Detach();
  void Rearm();
  // The events gathered since the last message, run unless an event of this
  // socket runs already (they follow it then).
  void RunPending();
  void HandleReadiness(uint32_t events);
  // Whether an edge-triggered registration reports the next readiness by
  // itself after an event of `events` whose handlers ran (no re-arm).
  bool Settled(uint32_t events) const;
  // The events, run by the concrete socket.
  virtual void DoConnect() = 0;
  virtual void DoRead() = 0;
  virtual void DoWrite() = 0;
  virtual void DoDisconnect() = 0;
  virtual void DoError(TErrorEvent event, int& code) = 0;

  // The addresses of a connected socket, asked of the system once: they do
  // not change while it stays connected.
  const sockaddr_in& Address(bool peer) const;

  int fd_ = -1;
  bool connecting_ = false;
  bool connected_ = false;
  mutable bool addressesKnown_ = false;
  mutable sockaddr_in local_{}, remote_{};
  bool wantWrite_ = false;
  uint64_t registration_ = 0;
  HWND window_ = 0;
  // The registration's events not yet run (its message waits while non-zero).
  std::shared_ptr<std::atomic<uint32_t>> pending_;
  bool handling_ = false, deferred_ = false;
  // Since the running event began: a receive found the socket empty, a send
  // found it full.
  mutable bool readDrained_ = false;
  bool sendFull_ = false;
  // Cleared when the object goes, so that an event run from it knows.
  std::shared_ptr<bool> alive_;

  friend class TServerSocket;
};

// A client socket: connects to Address (numeric) or Host (resolved) and Port.
class TClientSocket : public TCustomWinSocket {
 public:
  TClientSocket() = default;
  ~TClientSocket() override;

  String Address;
  String Host;
  int Port = 0;
  TSocketNotifyEvent OnConnect, OnRead, OnWrite, OnDisconnect;
  TSocketErrorEvent OnError;
  // Buffer sizes applied before connecting when above 0.
  int ReceiveBufferRequest = 0, SendBufferRequest = 0;

  bool Active() const { return fd_ >= 0; }
  // Starts a non-blocking connect; a failure comes as an eeConnect or
  // eeLookup error event (raised as an exception when the handler leaves a
  // non-zero code).
  void Open();
  TCustomWinSocket& Socket() { return *this; }

 protected:
  void DoConnect() override;
  void DoRead() override;
  void DoWrite() override;
  void DoDisconnect() override;
  void DoError(TErrorEvent event, int& code) override;
};

// The socket of one client accepted by a server socket.
class TServerClientWinSocket : public TCustomWinSocket {
 public:
  ~TServerClientWinSocket() override;
  TServerSocket& Server() const { return *server_; }

 protected:
  void DoConnect() override {}
  void DoRead() override;
  void DoWrite() override;
  void DoDisconnect() override;
  void DoError(TErrorEvent event, int& code) override;

 private:
  explicit TServerClientWinSocket(TServerSocket* server) : server_(server) {}
  TServerSocket* server_;
  friend class TServerSocket;
};

// A listening socket and its accepted clients (it owns them).
class TServerSocket {
 public:
  TServerSocket();
  ~TServerSocket();
  TServerSocket(const TServerSocket&) = delete;
  TServerSocket& operator=(const TServerSocket&) = delete;

  String Address;  // empty: every address
  int Port = 0;
  TSocketNotifyEvent OnClientConnect, OnClientRead, OnClientWrite, OnClientDisconnect;
  TSocketErrorEvent OnClientError;
  int ReceiveBufferRequest = 0, SendBufferRequest = 0;

  bool Active() const { return fd_ >= 0; }
  // Binds and listens; raises EOSError when the system refuses.
  void Open();
  // Closes every client (each gives its disconnect event) and the listener.
  void Close();
  // The port actually listened on (Port 0 asks the system for one).
  int LocalPort() const;
  int Handle() const { return fd_; }
  const std::vector<TServerClientWinSocket*>& Connections() const { return connections_; }

 private:
  void HandleAccept();
  void Rearm();
  void Release(TServerClientWinSocket* client);

  int fd_ = -1;
  uint64_t registration_ = 0;
  HWND window_ = 0;
  std::vector<TServerClientWinSocket*> connections_;
  std::shared_ptr<bool> alive_;

  friend class TServerClientWinSocket;
};
