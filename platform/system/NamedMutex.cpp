#include "platform/system/NamedMutex.h"
#include "platform/system/UniqueFd.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "platform/system/SettingsRoot.h"
#include "platform/system/Synchro.h"

namespace fs = std::filesystem;

namespace {

int FlockRetrying(int fd, int operation) {
  int r;
  do r = ::flock(fd, operation);
  while (r < 0 && errno == EINTR);
  return r;
}

// The lock file holds one byte: '1' while a process owns the mutex. A taker
// that finds '1' learns that the last owner died holding it.
class NamedMutexObject : public OwnedObject {
 public:
  NamedMutexObject(UniqueFd lock, UniqueFd presence) : lock_(std::move(lock)), presence_(std::move(presence)) {}

 protected:
  bool TakeOutside(bool& abandoned) override {
    abandoned = false;
    if (FlockRetrying(lock_.get(), LOCK_EX | LOCK_NB) < 0) return false;
    char mark = '0';
    abandoned = ::pread(lock_.get(), &mark, 1, 0) == 1 && mark == '1';
    mark = '1';
    [[maybe_unused]] ssize_t n = ::pwrite(lock_.get(), &mark, 1, 0);
    return true;
  }
  void GiveOutside(bool abandoned) override {
    if (!abandoned) {
      char mark = '0';
      [[maybe_unused]] ssize_t n = ::pwrite(lock_.get(), &mark, 1, 0);
    }
    FlockRetrying(lock_.get(), LOCK_UN);
  }

 private:
  UniqueFd lock_;
  UniqueFd presence_;  // shared lock held while this process has the name open
};

// One object per lock file in the process.
struct Registry {
  std::mutex lock;
  std::map<std::string, std::weak_ptr<NamedMutexObject>> objects;
};

Registry& Objects() {
  static Registry* registry = new Registry;
  return *registry;
}

// The folder of the namespace and the escaped base name, or an empty path
// with the last error set.
fs::path BasePath(StringView name) {
  StringView ns = u"Local";
  if (name.starts_with(u"Global\\")) {
    ns = u"Global";
    name.remove_prefix(7);
  } else if (name.starts_with(u"Local\\")) {
    name.remove_prefix(6);
  }
  if (name.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return {};
  }
  fs::path locks = EnsureSettingsAreaFolder(SettingsArea::Locks);
  if (locks.empty()) return {};
  fs::path folder = locks / "mutex" / ToUtf8(ns);
  if (DWORD e = EnsureFolder(folder)) {
    SetLastError(e);
    return {};
  }
  return folder / EscapeObjectName(ToUtf8(name));
}

UniqueFd OpenFile(const fs::path& path, bool create) {
  int flags = O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0);
  int fd;
  do fd = ::open(path.c_str(), flags, 0600);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrnoToWinError(errno));
  return UniqueFd(fd);
}

// Opens the name for this process. `existed` tells whether any process
// already had it open. With `create` false a name nobody holds is refused.
std::shared_ptr<NamedMutexObject> OpenNamed(StringView name, bool create, bool& existed) {
  fs::path base = BasePath(name);
  if (base.empty()) return nullptr;
  const std::string key = base.string();

  Registry& registry = Objects();
  std::lock_guard guard(registry.lock);
  if (auto it = registry.objects.find(key); it != registry.objects.end()) {
    if (auto object = it->second.lock()) {
      existed = true;
      return object;
    }
  }

  // The guard file makes "is anybody there?" and joining one step between
  // processes: exclusive locks on the presence file are taken only under it.
  UniqueFd guardFile = OpenFile(base.parent_path() / ".guard", true);
  if (guardFile.get() < 0) return nullptr;
  if (FlockRetrying(guardFile.get(), LOCK_EX) < 0) {
    SetLastErrorFromErrno();
    return nullptr;
  }
  UniqueFd presence = OpenFile(fs::path(base.string() + ".presence"), create);
  if (presence.get() < 0) return nullptr;
  existed = FlockRetrying(presence.get(), LOCK_EX | LOCK_NB) < 0;
  if (!existed && !create) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  if (FlockRetrying(presence.get(), LOCK_SH) < 0) {
    SetLastErrorFromErrno();
    return nullptr;
  }
  UniqueFd lock = OpenFile(fs::path(base.string() + ".lock"), true);
  if (lock.get() < 0) return nullptr;

  auto object = std::make_shared<NamedMutexObject>(std::move(lock), std::move(presence));
  if (!object->Open()) return nullptr;
  registry.objects[key] = object;
  return object;
}

}  // namespace

// A file name that keeps readable characters and escapes the others; long
// names end with a hash of the whole name so that they stay distinct.
std::string EscapeObjectName(const std::string& utf8) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : utf8) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                c == '-' || (c == '.' && !out.empty());
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (out.size() > 200) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : utf8) h = (h ^ c) * 1099511628211ull;
    std::string tail = "~";
    for (int shift = 60; shift >= 0; shift -= 4) tail += hex[(h >> shift) & 15];
    out = out.substr(0, 120) + tail;
  }
  return out;
}

HANDLE CreateMutex(bool initialOwner, StringView name) {
  if (name.empty()) return CreateMutex(initialOwner);
  bool existed = false;
  auto object = OpenNamed(name, true, existed);
  if (!object) return 0;
  if (initialOwner && !existed) {
    AcquisitionGuard guard;
    object->TryAcquire();
  }
  HANDLE h = RegisterKernelObject(std::move(object));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

HANDLE OpenMutex(StringView name) {
  bool existed = false;
  auto object = OpenNamed(name, false, existed);
  if (!object) return 0;
  HANDLE h = RegisterKernelObject(std::move(object));
  SetLastError(ERROR_SUCCESS);
  return h;
}
