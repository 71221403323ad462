/*
 * Maps Windows named pipes onto Unix stream sockets: a pipe name becomes a socket file in the
 * pipes folder. Instances created under one name in a process share one PipeListener, which owns
 * the socket, a lock file and the queue of instances waiting for a client. ConnectNamedPipe takes
 * a client already queued or leaves the instance waiting until the port's reactor calls OnReady.
 * Each instance keeps the listener alive through its InstanceToken while gListeners refers to it
 * weakly, so the end of the last instance closes the server. Clients connect straight to the
 * socket file, and peer queries read the credentials that the kernel recorded.
 */
#include "platform/io/NamedPipes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/io/IoObjects.h"
#include "platform/system/Processes.h"
#include "platform/system/SettingsRoot.h"

// Linux 6.5 and later give a pidfd of a socket's peer; older headers lack the name.
#ifndef SO_PEERPIDFD
#define SO_PEERPIDFD 77
#endif

namespace nvio {
namespace {

constexpr char16_t kPrefix[] = u"\\\\.\\pipe\\";

// Turns a pipe name into one file name, without the pipe prefix if it has one. Bytes of the UTF-8
// form outside letters, digits, '.', '_' and '-' become %XX, so "a b" gives "a%20b" and a slash
// gives "%2F" and never starts a subfolder. Server and client must both go through here to meet at
// the same path.
std::string EncodePipeName(StringView name) {
  const size_t prefix = std::char_traits<char16_t>::length(kPrefix);
  if (name.size() >= prefix && SameText(String(name.substr(0, prefix)), String(kPrefix))) name = name.substr(prefix);
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : ToUtf8(name)) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
        c == '-') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// The socket address of a path; a path too long for sun_path goes through the
// folder's descriptor ("/proc/self/fd/N/name"), which `dirFd` then keeps.
bool MakeAddress(const std::filesystem::path& path, sockaddr_un& address, socklen_t& length, int& dirFd) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  std::string text = path.string();
  // The terminating zero must fit too, so 107 characters is the longest direct path where sun_path
  // has 108.
  if (text.size() >= sizeof address.sun_path) {
    dirFd = ::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return false;
    text = "/proc/self/fd/" + std::to_string(dirFd) + "/" + path.filename().string();
    // The detour shortens only the folder part: with descriptor 12, "/proc/self/fd/12/" takes 17
    // characters and leaves 90 for the encoded name.
    if (text.size() >= sizeof address.sun_path) {
      ::close(dirFd);
      dirFd = -1;
      SetLastError(ERROR_INVALID_NAME);
      return false;
    }
  }
  std::memcpy(address.sun_path, text.data(), text.size());
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + text.size() + 1);
  return true;
}

class PipeListener;
// Recursive because a listener that fails to open is destroyed inside CreateNamedPipe, which holds
// this mutex while the destructor takes it again. It guards gListeners and the instance counts.
std::recursive_mutex gPipesMutex;
std::unordered_map<std::string, std::weak_ptr<PipeListener>> gListeners;

// The listening socket shared by the instances of one server.
class PipeListener : public Pollable {
 public:
  ~PipeListener() override {
    for (auto& [weakPort, id] : watches_)
      if (auto port = weakPort.lock()) port->Unwatch(id, fd_);
    // fd_ is set only once this listener has the lock, so a failed attempt never removes another
    // server's socket file. The unlink comes before the lock is released: afterwards the path may
    // already belong to a new server.
    if (fd_ >= 0) {
      ::unlink(path_.c_str());
      ::close(fd_);
    }
    if (lockFd_ >= 0) ::close(lockFd_);
    if (dirFd_ >= 0) ::close(dirFd_);
    std::lock_guard lock(gPipesMutex);
    auto it = gListeners.find(path_.string());
    // Erases only a dead entry; the same path may have been registered again by a newer listener.
    // This also clears the empty entry that CreateNamedPipe's lookup inserts when Open then fails.
    if (it != gListeners.end() && it->second.expired()) gListeners.erase(it);
  }

  DWORD Open(const std::filesystem::path& path, bool firstInstance, DWORD maxInstances, const PipeRights* rights) {
    path_ = path;
    maxInstances_ = maxInstances;
    if (rights) rights_ = *rights;
    const std::string lockPath = path.string() + ".lock";
    lockFd_ = ::open(lockPath.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (lockFd_ < 0) return ErrnoToWinError(errno);
    // The lock marks a live server. The kernel drops it when the process dies, so getting it
    // proves that a socket file still at the path is a leftover; unlinking without it could cut
    // off a running server.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0)
      return errno == EWOULDBLOCK ? (firstInstance ? ERROR_ACCESS_DENIED : ERROR_PIPE_BUSY) : ErrnoToWinError(errno);
    ::unlink(path.c_str());  // left by a server that died
    sockaddr_un address;
    socklen_t length;
    if (!MakeAddress(path, address, length, dirFd_)) return GetLastError();
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return ErrnoToWinError(errno);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0) {
      DWORD code = ErrnoToWinError(errno);
      ::close(fd_);
      // Back to -1 so that the destructor does not unlink a path this listener never bound.
      fd_ = -1;
      return code;
    }
    // Rights are in place before anyone can connect: the socket listens after.
    if (rights_.group >= 0 && ::chown(path.c_str(), static_cast<uid_t>(-1), static_cast<gid_t>(rights_.group)) != 0)
      rights_.group = -1;
    if (::chmod(path.c_str(), rights_.mode & 0777) != 0 || ::listen(fd_, SOMAXCONN) != 0)
      return ErrnoToWinError(errno);
    return ERROR_SUCCESS;
  }

  // Under gPipesMutex.
  DWORD AddInstance() {
    // Zero, or PIPE_UNLIMITED_INSTANCES and above, means no limit. With a limit of 2, the third
    // call finds instances_ at 2 and is refused. The limit is the one given by the call that
    // opened the listener; later calls do not change it.
    if (maxInstances_ != 0 && maxInstances_ < PIPE_UNLIMITED_INSTANCES && instances_ >= maxInstances_)
      return ERROR_PIPE_BUSY;
    ++instances_;
    return ERROR_SUCCESS;
  }
  void RemoveInstance() {
    std::lock_guard lock(gPipesMutex);
    --instances_;
  }

  // ConnectNamedPipe: ERROR_PIPE_CONNECTED, ERROR_IO_PENDING or a failure.
  DWORD Wait(const std::shared_ptr<StreamHandle>& instance, const std::shared_ptr<CompletionPortObject>& port,
             OVERLAPPED* overlapped) {
    std::lock_guard lock(mutex_);
    // A client may have connected before any instance waited. It is attached at once, and since
    // ERROR_PIPE_CONNECTED is not a pending start, no packet follows.
    int fd = AcceptOne();
    if (fd >= 0) {
      instance->Attach(fd);
      return ERROR_PIPE_CONNECTED;
    }
    instance->SetConnectWait(overlapped);
    waiting_.push_back(instance);
    bool watched = false;
    // The socket is watched once per port, however many instances wait on it. An expired port
    // locks to null and never matches, as the caller has checked that `port` is set.
    for (auto& [weakPort, id] : watches_)
      if (weakPort.lock() == port) watched = true;
    if (!watched) {
      uint64_t id = port->Watch(fd_, self);
      if (!id) {
        // The entry just pushed to waiting_ may stay: without a connect wait, HandOver skips it.
        instance->SetConnectWait(nullptr);
        return GetLastError();
      }
      watches_.emplace_back(port, id);
    }
    // A client may have come between the attempt and the watch.
    HandOver();
    return ERROR_IO_PENDING;
  }

  void OnReady(uint32_t) override {
    std::lock_guard lock(mutex_);
    HandOver();
  }

  std::weak_ptr<PipeListener> self;

 private:
  // Under mutex_: gives the queued clients to the waiting instances.
  void HandOver() {
    // Loops until clients or waiters run out, because the watch is edge-triggered and one event
    // can stand for several connections. Clients left when nobody waits stay in the socket's
    // backlog for the next Wait.
    while (!waiting_.empty()) {
      auto instance = waiting_.front().lock();
      // Entries are not removed when a wait ends some other way, so dead instances and those no
      // longer waiting are dropped here, before a client is accepted for them.
      if (!instance || !instance->IsWaitingForClient()) {
        waiting_.pop_front();
        continue;
      }
      int fd = AcceptOne();
      if (fd < 0) return;
      waiting_.pop_front();
      // The client is attached before the wait completes, so whoever takes the packet finds the
      // instance connected.
      instance->Attach(fd);
      instance->CompleteConnectWait(0);
    }
  }

  // Accepts the next client that the rights let in; -1 when none is queued.
  int AcceptOne() {
    for (;;) {
      int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return -1;
      }
      // A refused client has already seen its connect succeed; it learns of the refusal when its
      // connection closes.
      if (PeerAllowed(fd)) return fd;
      ::close(fd);
    }
  }

  // Applies the mode bits to the credentials recorded for the peer, owner first, then others, then
  // group. Root always passes. The server's own user needs an owner bit, even if the others bits
  // are set. Either the read or the write bit of a class is enough.
  bool PeerAllowed(int fd) const {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
    if (peer.uid == ::geteuid() || peer.uid == 0) return (rights_.mode & 0600) != 0 || peer.uid == 0;
    if (rights_.mode & 0006) return true;
    if ((rights_.mode & 0060) == 0) return false;
    const gid_t group = rights_.group >= 0 ? static_cast<gid_t>(rights_.group) : ::getegid();
    if (peer.gid == group) return true;
    gid_t groups[256];
    socklen_t size = sizeof groups;
    // On success `size` holds the bytes filled in, so three groups give 12 and the loop runs three
    // times. A peer with more than 256 groups makes the call fail and is refused.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERGROUPS, groups, &size) != 0) return false;
    for (size_t i = 0; i < size / sizeof(gid_t); ++i)
      if (groups[i] == group) return true;
    return false;
  }

  std::mutex mutex_;
  std::filesystem::path path_;
  int fd_ = -1;
  int lockFd_ = -1;
  int dirFd_ = -1;
  DWORD maxInstances_ = PIPE_UNLIMITED_INSTANCES;
  DWORD instances_ = 0;
  PipeRights rights_;
  std::deque<std::weak_ptr<StreamHandle>> waiting_;
  std::vector<std::pair<std::weak_ptr<CompletionPortObject>, uint64_t>> watches_;
};

// Held by each instance: counts it among the server's instances.
struct InstanceToken {
  std::shared_ptr<PipeListener> listener;
  ~InstanceToken() { listener->RemoveInstance(); }
};

// The pipes folder, reachable by the group that the server lets in.
void OpenFolderToGroup(const std::filesystem::path& folder, int64_t group) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || info.st_uid != ::geteuid()) return;
  if (::chown(folder.c_str(), static_cast<uid_t>(-1), static_cast<gid_t>(group)) == 0)
    ::chmod(folder.c_str(), (info.st_mode & 0700) | 0010);
}

}  // namespace
}  // namespace nvio

using namespace nvio;

std::filesystem::path NamedPipeSocketPath(StringView pipeName) {
  return PipesFolder() / EncodePipeName(pipeName);
}

HANDLE CreateNamedPipe(StringView name, DWORD openMode, DWORD pipeMode, DWORD maxInstances, DWORD, DWORD, DWORD,
                       const PipeRights* rights) {
  const std::string encoded = EncodePipeName(name);
  // 200 bytes plus ".lock" stays within the 255 that Linux file systems commonly allow for a name.
  if (encoded.empty() || encoded.size() > 200) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  const auto folder = PipesFolder();
  if (DWORD code = EnsureFolder(folder); code != ERROR_SUCCESS) {
    SetLastError(code);
    return INVALID_HANDLE_VALUE;
  }
  const auto path = folder / encoded;
  // Held through lookup, opening and registration, so two threads creating the same name cannot
  // both open a listener.
  std::lock_guard lock(gPipesMutex);
  auto listener = gListeners[path.string()].lock();
  if (listener) {
    if (openMode & FILE_FLAG_FIRST_PIPE_INSTANCE) {
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
  } else {
    listener = std::make_shared<PipeListener>();
    listener->self = listener;
    if (DWORD code = listener->Open(path, openMode & FILE_FLAG_FIRST_PIPE_INSTANCE, maxInstances, rights);
        code != ERROR_SUCCESS) {
      // Destroyed before SetLastError, so nothing done during the cleanup can replace the reported
      // code.
      listener.reset();
      SetLastError(code);
      return INVALID_HANDLE_VALUE;
    }
    if (rights && rights->group >= 0) OpenFolderToGroup(folder, rights->group);
    gListeners[path.string()] = listener;
  }
  if (DWORD code = listener->AddInstance(); code != ERROR_SUCCESS) {
    SetLastError(code);
    return INVALID_HANDLE_VALUE;
  }
  auto token = std::make_shared<InstanceToken>();
  token->listener = listener;
  auto instance = std::make_shared<StreamHandle>(StreamKind::PipeServer, -1);
  instance->listener = token;
  instance->SetMessageRead(pipeMode & PIPE_READMODE_MESSAGE);
  HANDLE h = RegisterStream(instance);
  SetLastError(ERROR_SUCCESS);
  return h;
}

namespace {
// Answers false on every path, as no start finishes with a packet at once; the last error tells
// the outcome, and MarkStart copies it into the OVERLAPPED unless it is ERROR_IO_PENDING.
bool StartConnectNamedPipe(HANDLE pipe, OVERLAPPED* overlapped) {
  auto instance = LookupStream(pipe);
  if (!instance) return false;
  auto port = instance->Port();
  if (instance->Kind() != StreamKind::PipeServer || !overlapped || !port || instance->IsWaitingForClient()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (instance->Fd() >= 0) {
    SetLastError(ERROR_PIPE_CONNECTED);
    return false;
  }
  auto token = std::static_pointer_cast<InstanceToken>(instance->listener);
  SetLastError(token->listener->Wait(instance, port, overlapped));
  return false;
}
}  // namespace

bool ConnectNamedPipe(HANDLE pipe, OVERLAPPED* overlapped) {
  return MarkStart(overlapped, [&] { return StartConnectNamedPipe(pipe, overlapped); });
}

bool DisconnectNamedPipe(HANDLE pipe) {
  auto instance = LookupStream(pipe);
  if (!instance) return false;
  if (instance->Kind() != StreamKind::PipeServer) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return false;
  }
  // Pending operations end with 233, and the instance can then wait for another client through
  // ConnectNamedPipe.
  instance->Detach(ERROR_PIPE_NOT_CONNECTED);
  return true;
}

HANDLE OpenNamedPipe(StringView name, DWORD) {
  const std::string encoded = EncodePipeName(name);
  if (encoded.empty() || encoded.size() > 200) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  sockaddr_un address;
  socklen_t length;
  int dirFd = -1;
  if (!MakeAddress(PipesFolder() / encoded, address, length, dirFd)) {
    if (GetLastError() != ERROR_INVALID_NAME) SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int r = fd < 0 ? -1 : ::connect(fd, reinterpret_cast<sockaddr*>(&address), length);
  // Saved before the closes below, which may change errno.
  const int err = errno;
  if (dirFd >= 0) ::close(dirFd);
  if (r != 0) {
    if (fd >= 0) ::close(fd);
    switch (err) {
      case ENOENT:
      // The socket file exists but nobody listens: its server died, or is still between bind and
      // listen. To a client, that is a pipe that does not exist.
      case ECONNREFUSED:
      case ENOTDIR:
        SetLastError(ERROR_FILE_NOT_FOUND);
        break;
      // On a non-blocking Unix socket this means that the server's backlog is full, so trying
      // again later can succeed.
      case EAGAIN:
        SetLastError(ERROR_PIPE_BUSY);
        break;
      case EACCES:
      case EPERM:
        SetLastError(ERROR_ACCESS_DENIED);
        break;
      default:
        SetLastError(ErrnoToWinError(err));
    }
    return INVALID_HANDLE_VALUE;
  }
  return RegisterStream(std::make_shared<StreamHandle>(StreamKind::PipeClient, fd));
}

bool GetNamedPipePeerCredentials(HANDLE pipe, uint32_t& processId, uint32_t& userId, uint32_t& groupId) {
  auto stream = LookupStream(pipe);
  if (!stream || !stream->IsPipe()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  ucred peer{};
  socklen_t length = sizeof peer;
  // Also covers a server instance without a client, whose descriptor is -1.
  if (::getsockopt(stream->Fd(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.pid <= 0) {
    SetLastError(ERROR_PIPE_NOT_CONNECTED);
    return false;
  }
  processId = static_cast<uint32_t>(peer.pid);
  userId = peer.uid;
  groupId = peer.gid;
  return true;
}

namespace {

// Turned off, it sends GetNamedPipePeerImageName down the path for older kernels, even where the
// socket option works.
std::atomic<bool> peerPidfdFromSocket{true};

// The process id a pidfd stands for ("Pid:" of its fdinfo); 0 or less once
// the process has been reaped.
long PidOfPidfd(int pidfd) {
  const std::string info = "/proc/self/fdinfo/" + std::to_string(pidfd);
  FILE* f = std::fopen(info.c_str(), "re");
  if (!f) return -1;
  long pid = -1;
  char line[256];
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "Pid: %ld", &pid) == 1) break;
  std::fclose(f);
  return pid;
}

// Whether the process held by the pidfd has not been reaped: its id cannot
// have been given to another process. A process we may not signal exists.
bool PidfdStillHeld(int pidfd) {
  return ::syscall(SYS_pidfd_send_signal, pidfd, 0, nullptr, 0) == 0 || errno == EPERM;
}

struct FdCloser {
  int fd = -1;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

void detail::SetPeerPidfdFromSocket(bool enabled) { peerPidfdFromSocket = enabled; }

// Finds the peer's executable without being misled by a reused process id: it holds the process by
// a pidfd, reads the image name by id, then checks that the process was still unreaped. `path` is
// written only on success.
bool GetNamedPipePeerImageName(HANDLE pipe, String& path) {
  auto stream = LookupStream(pipe);
  if (!stream || !stream->IsPipe()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  const int fd = stream->Fd();
  ucred peer{};
  socklen_t length = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.pid <= 0) {
    SetLastError(ERROR_PIPE_NOT_CONNECTED);
    return false;
  }
  FdCloser pidfd;
  long pid = peer.pid;
  socklen_t size = sizeof pidfd.fd;
  if (peerPidfdFromSocket && ::getsockopt(fd, SOL_SOCKET, SO_PEERPIDFD, &pidfd.fd, &size) == 0) {
    // The very process that connected, whatever its id has become since.
    pid = PidOfPidfd(pidfd.fd);
  } else {
    // Only a kernel that does not know the option goes on by the pid: any
    // other refusal (EINVAL: the peer has been reaped) is final.
    if (peerPidfdFromSocket && errno != ENOPROTOOPT) {
      SetLastError(ERROR_PIPE_NOT_CONNECTED);
      return false;
    }
    // An older kernel: the process that has the id now, held from here on.
    pidfd.fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(peer.pid), 0));
    if (pidfd.fd < 0) pid = -1;
  }
  if (pid <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  String read;
  if (!QueryFullProcessImageName(static_cast<DWORD>(pid), read)) return false;
  // The check must follow the read. A process not reaped by now kept its id throughout, so the
  // name read belongs to it; checked earlier, the id could change hands before the read.
  if (!PidfdStillHeld(pidfd.fd)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  path = std::move(read);
  return true;
}

bool SetNamedPipeHandleState(HANDLE pipe, const DWORD* mode) {
  auto stream = LookupStream(pipe);
  if (!stream) return false;
  if (!stream->IsPipe()) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return false;
  }
  // A null mode changes nothing and succeeds; a mode without PIPE_READMODE_MESSAGE turns message
  // reads off.
  if (mode) stream->SetMessageRead(*mode & PIPE_READMODE_MESSAGE);
  return true;
}
