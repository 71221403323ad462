#include "platform/system/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace {

// Removes the temporary file unless it was put in place, and releases the
// writer's lock on it only then: until its end, a live writer's temporary
// file is never taken for an abandoned one.
struct TemporaryGuard {
  std::string path;
  int fd = -1;
  bool inPlace = false;
  ~TemporaryGuard() {
    if (!inPlace && !path.empty()) ::unlink(path.c_str());
    if (fd >= 0) ::close(fd);
  }
};

// The number of hexadecimal digits of a temporary file's suffix.
constexpr size_t kSuffixDigits = 8;

bool IsTemporaryOf(const std::string& name, const std::string& base) {
  // "<base>.XXXXXXXX.tmp", X hexadecimal.
  if (name.size() != base.size() + 1 + kSuffixDigits + 4) return false;
  if (name.compare(0, base.size(), base) != 0 || name[base.size()] != '.') return false;
  for (size_t i = 0; i < kSuffixDigits; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[base.size() + 1 + i]))) return false;
  return name.compare(name.size() - 4, 4, ".tmp") == 0;
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// Removes the temporary files that writers of `target` killed mid-way left
// behind: named as this scheme names them, ours (same owner), last written
// before `start` (this write's start), and not locked by a live writer. A
// file is removed while we hold its lock, so a writer that created it just
// now and locks it after us sees it gone and takes another name. Best effort:
// nothing here makes the write fail.
void SweepAbandonedTemporaries(const std::string& target, const timespec& start) {
  const size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  const int folderFd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return;
  DIR* d = ::fdopendir(folderFd);
  if (!d) {
    ::close(folderFd);
    return;
  }
  const uid_t us = ::geteuid();
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!IsTemporaryOf(name, base)) continue;
    const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == us && Before(st.st_mtim, start) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // Still the same file under that name (not replaced meanwhile).
      struct stat named {};
      if (::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == st.st_dev &&
          named.st_ino == st.st_ino)
        ::unlinkat(folderFd, name.c_str(), 0);
    }
    ::close(fd);
  }
  ::closedir(d);
}

// The file that the name finally designates, links followed.
std::string Destination(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    std::error_code ec;
    std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
    if (!ec) return target.string();
  }
  return path;
}

// A suffix no other writer picks.
std::string RandomSuffix() {
  thread_local std::mt19937 random{std::random_device{}()};
  char digits[kSuffixDigits + 1];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(random()));
  return digits;
}

}  // namespace

int ReplaceFileAtomically(const std::string& requested, const std::function<int(int fd)>& write, bool privateFile,
                          struct stat* written) {
  if (requested.empty()) return ENOENT;
  const std::string target = Destination(requested);
  // Renaming over a file needs only the folder's rights: an existing file
  // this process may not write (read-only, another user's, immutable, on a
  // read-only mount) would be replaced although writing into it is refused.
  // It is refused as the system refuses the write, and stays as it was.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) return errno;

  timespec start {};
  ::clock_gettime(CLOCK_REALTIME, &start);
  SweepAbandonedTemporaries(target, start);

  TemporaryGuard guard;
  for (int attempt = 1;; ++attempt) {
    guard.path = target + "." + RandomSuffix() + ".tmp";
    guard.fd = ::open(guard.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, privateFile ? 0600 : 0666);
    if (guard.fd < 0) {
      const int err = errno;
      guard.path.clear();
      if (err == EEXIST && attempt < 5) continue;
      return err;
    }
    // Our lock marks the file as a live writer's until the guard ends.
    while (::flock(guard.fd, LOCK_EX) != 0)
      if (errno != EINTR) return errno;
    struct stat st {};
    if (::fstat(guard.fd, &st) != 0) return errno;
    if (st.st_nlink > 0) break;
    // Taken for abandoned by another writer's sweep before we locked it.
    ::close(guard.fd);
    guard.fd = -1;
    guard.path.clear();
    if (attempt >= 5) return ENOENT;
  }
  struct stat old;
  if (!privateFile && ::stat(target.c_str(), &old) == 0) ::fchmod(guard.fd, old.st_mode & 07777);
  if (const int err = write(guard.fd)) return err;
  if (::fsync(guard.fd) != 0) return errno;
  if (written && ::fstat(guard.fd, written) != 0) return errno;
  if (::rename(guard.path.c_str(), target.c_str()) != 0) return errno;
  guard.inPlace = true;

  // The rename itself survives a crash only once the folder is flushed too.
  const int folderFd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return 0;
}

int WriteFileAtomically(const std::string& target, std::string_view bytes, bool privateFile) {
  return ReplaceFileAtomically(
      target,
      [&](int fd) {
        size_t done = 0;
        while (done < bytes.size()) {
          const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
          if (n < 0 && errno == EINTR) continue;
          // A short write (disk full, size limit) is a failure, with the system's reason.
          if (n <= 0) return n < 0 ? errno : ENOSPC;
          done += static_cast<size_t>(n);
        }
        return 0;
      },
      privateFile);
}
