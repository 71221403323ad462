#include "platform/system/NamedPresence.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/system/NamedMutex.h"
#include "platform/system/SettingsRoot.h"
#include "platform/system/SystemInfo.h"
#include "platform/system/UniqueFd.h"

namespace fs = std::filesystem;

namespace {

int PresenceFlock(int fd, int operation) {
  int r;
  do r = ::flock(fd, operation);
  while (r < 0 && errno == EINTR);
  return r;
}

// A shared sticky folder: created 1777 when missing; refused when it is not a
// real folder or belongs to someone else without being sticky (a folder that
// another user prepared to read our names).
DWORD EnsureSharedFolder(const fs::path& folder) {
  if (DWORD e = EnsureFolder(folder.parent_path())) return e;
  if (::mkdir(folder.c_str(), 01777) == 0) {
    ::chmod(folder.c_str(), 01777);  // the umask took bits away
  } else if (errno != EEXIST) {
    return ErrnoToWinError(errno);
  }
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return ErrnoToWinError(errno);
  if (!S_ISDIR(st.st_mode)) return ERROR_DIRECTORY;
  if (st.st_uid != 0 && st.st_uid != ::geteuid()) return ERROR_ACCESS_DENIED;
  if (st.st_uid != ::geteuid() && !(st.st_mode & S_ISVTX)) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

class PresenceObject : public KernelObject {
 public:
  PresenceObject(fs::path path, fs::path guard, UniqueFd fd)
      : path_(std::move(path)), guard_(std::move(guard)), fd_(std::move(fd)) {}
  ~PresenceObject() override {
    // The last holder takes the file away, under the guard so that nobody joins meanwhile.
    UniqueFd guard(::open(guard_.c_str(), O_RDWR | O_CLOEXEC));
    if (guard.get() >= 0 && PresenceFlock(guard.get(), LOCK_EX) == 0) {
      if (PresenceFlock(fd_.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(path_.c_str());
    }
  }

 private:
  fs::path path_;
  fs::path guard_;
  UniqueFd fd_;
};

}  // namespace

fs::path MachineLocksFolder() {
  if (const char* root = std::getenv("NORVANE_ROOT"); root && *root) return fs::path(root) / "machine-locks";
  struct stat st {};
  if (::stat("/run/lock", &st) == 0 && S_ISDIR(st.st_mode)) return "/run/lock/norvane";
  return "/tmp/norvane-locks";
}

HANDLE CreateNamedPresence(StringView name) {
  fs::path folder;
  if (name.starts_with(u"Global\\")) {
    name.remove_prefix(7);
    folder = MachineLocksFolder() / "presence";
    if (DWORD e = EnsureSharedFolder(MachineLocksFolder())) {
      SetLastError(e);
      return 0;
    }
    if (DWORD e = EnsureSharedFolder(folder)) {
      SetLastError(e);
      return 0;
    }
  } else {
    if (name.starts_with(u"Local\\")) name.remove_prefix(6);
    DWORD session = 0;
    if (CurrentSessionId(session) != ERROR_SUCCESS) session = 0;
    folder = SettingsAreaFolder(SettingsArea::Locks) / "presence" / std::to_string(session);
    if (DWORD e = EnsureFolder(folder)) {
      SetLastError(e);
      return 0;
    }
  }
  if (name.empty() || name.find(u'\\') != StringView::npos) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  const fs::path guardPath = folder / ".guard";
  const fs::path path = folder / (EscapeObjectName(ToUtf8(name)) + ".presence");

  UniqueFd guard(::open(guardPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (guard.get() < 0) {
    // Another user's guard in the shared folder may be read-only to us: a
    // read descriptor locks as well.
    guard.Reset(::open(guardPath.c_str(), O_RDONLY | O_CLOEXEC));
  }
  if (guard.get() < 0 || PresenceFlock(guard.get(), LOCK_EX) < 0) {
    SetLastErrorFromErrno();
    return 0;
  }
  ::fchmod(guard.get(), 0666);  // harmless when not ours (refused)
  UniqueFd file;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd;
    do fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      SetLastError(errno == EACCES || errno == EPERM || errno == ELOOP ? ERROR_ACCESS_DENIED
                                                                       : ErrnoToWinError(errno));
      return 0;
    }
    file.Reset(fd);
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) {
      SetLastErrorFromErrno();
      return 0;
    }
    if (st.st_uid == ::geteuid()) break;
    // Root opens any file: another user's name is not root's to share. One
    // that nobody holds any more was left by a process that died: it goes.
    if (attempt == 0 && PresenceFlock(file.get(), LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0) continue;
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  const bool existed = PresenceFlock(file.get(), LOCK_EX | LOCK_NB) < 0;
  if (PresenceFlock(file.get(), LOCK_SH) < 0) {
    SetLastErrorFromErrno();
    return 0;
  }
  HANDLE h = RegisterKernelObject(std::make_shared<PresenceObject>(path, guardPath, std::move(file)));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}
