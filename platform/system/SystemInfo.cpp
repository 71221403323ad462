/*
 * Answers questions about the user, the machine, the kernel, the file systems and the memory by
 * asking libc and /proc anew at each call. Nothing is kept between calls. Functions that return a
 * DWORD set their output before the first step that can fail, so an error leaves no stale value
 * behind. IsAdministrator chains AdministratorGroupName, GroupId and ProcessHasGroup, while
 * MountPointOf starts from ExistingAncestor.
 */
#include "platform/system/SystemInfo.h"

#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

// getpwuid_r with a buffer that grows as the account database asks.
bool AccountOf(uid_t uid, passwd& pw, std::vector<char>& buf) {
  // The strings in `pw` point into `buf`, so the caller has to keep the buffer alive as long as it
  // reads them.
  buf.resize(1024);
  for (;;) {
    passwd* found = nullptr;
    int rc = getpwuid_r(uid, &pw, buf.data(), buf.size(), &found);
    // The buffer doubles from 1 KiB up to 1 MiB; a record that does not fit even then counts as
    // not found.
    if (rc == ERANGE && buf.size() < (1u << 20)) {
      buf.resize(buf.size() * 2);
      continue;
    }
    // A return code of 0 with a null `found` means that the lookup worked but there is no such
    // account.
    return rc == 0 && found;
  }
}

// Only the numeric id leaves this function, so the buffer behind the group record can stay local.
// `gid` is untouched on failure.
bool GroupId(const std::string& name, gid_t& gid) {
  std::vector<char> buf(1024);
  for (;;) {
    group gr{};
    group* found = nullptr;
    int rc = getgrnam_r(name.c_str(), &gr, buf.data(), buf.size(), &found);
    if (rc == ERANGE && buf.size() < (1u << 20)) {
      buf.resize(buf.size() * 2);
      continue;
    }
    if (rc != 0 || !found) return false;
    gid = gr.gr_gid;
    return true;
  }
}

// A "Key:   123 kB" line of a /proc file, in bytes.
bool ProcField(const char* file, std::string_view key, uint64_t& bytes) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // The colon right after the key rules out longer names that merely begin with it. The size
    // test comes first because it makes the index valid.
    if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == ':') {
      // strtoull skips the blanks and stops before the unit: "MemTotal:   2048 kB" gives 2048 *
      // 1024 = 2097152.
      bytes = std::strtoull(line.c_str() + key.size() + 1, nullptr, 10) * 1024;
      return true;
    }
  }
  return false;
}

// The path itself or its nearest existing ancestor.
std::string ExistingAncestor(std::string path) {
  struct stat st {};
  // Cuts one component per round: "/a/b/c" tries "/a/b", "/a", then "/". A relative path that runs
  // out of slashes ends at ".", as does an empty one.
  while (!path.empty() && stat(path.c_str(), &st) != 0) {
    size_t p = path.find_last_of('/');
    if (p == std::string::npos) return ".";
    path = p == 0 ? "/" : path.substr(0, p);
  }
  return path.empty() ? "." : path;
}

}  // namespace

String CurrentUserName() {
  passwd pw{};
  std::vector<char> buf;
  if (AccountOf(geteuid(), pw, buf) && pw.pw_name) return FromUtf8(pw.pw_name);
  return String();
}

String CurrentUserFullName() {
  passwd pw{};
  std::vector<char> buf;
  if (!AccountOf(geteuid(), pw, buf) || !pw.pw_gecos) return String();
  std::string_view g(pw.pw_gecos);
  // Without a comma find answers npos, and substr then keeps the whole text.
  return FromUtf8(g.substr(0, g.find(',')));
}

String ComputerName() {
  char host[HOST_NAME_MAX + 1] = {};
  // One byte less than the array is offered, so the zero at its end survives even if the name is
  // cut without a terminator.
  if (gethostname(host, sizeof host - 1) != 0) return String();
  std::string_view h(host);
  return FromUtf8(h.substr(0, h.find('.')));
}

DWORD CurrentSessionId(DWORD& session) {
  session = 0;
  std::ifstream in("/proc/self/sessionid");
  if (!in) return ERROR_SUCCESS;  // no audit sessions on this kernel: one shared session
  unsigned long long v = 0;
  if (!(in >> v)) return ERROR_INVALID_DATA;
  // 4294967295 means "not set": the process runs outside any login.
  session = v >= 0xFFFFFFFFull ? 0 : static_cast<DWORD>(v);
  return ERROR_SUCCESS;
}

std::string AdministratorGroupName() {
  gid_t gid;
  // A group named by the variable that does not exist gives an empty name; the usual names below
  // are not tried then.
  if (const char* g = std::getenv("NORVANE_ADMIN_GROUP"); g && *g) return GroupId(g, gid) ? std::string(g) : std::string();
  for (const char* g : {"sudo", "wheel", "admin"})
    if (GroupId(g, gid)) return g;
  return std::string();
}

DWORD ProcessHasGroup(unsigned groupId, bool& member) {
  // The effective group is tested by itself because getgroups need not list it.
  member = getegid() == groupId;
  if (member) return ERROR_SUCCESS;
  int n = getgroups(0, nullptr);
  if (n < 0) return ErrnoToWinError(errno);
  // One entry more than counted: with a size of 0 the second getgroups would only report the count
  // again and fill nothing.
  std::vector<gid_t> groups(static_cast<size_t>(n) + 1);
  n = getgroups(static_cast<int>(groups.size()), groups.data());
  if (n < 0) return ErrnoToWinError(errno);
  for (int i = 0; i < n; ++i)
    if (groups[static_cast<size_t>(i)] == groupId) member = true;
  return ERROR_SUCCESS;
}

DWORD IsAdministrator(bool& administrator) {
  administrator = geteuid() == 0;
  if (administrator) return ERROR_SUCCESS;
  std::string name = AdministratorGroupName();
  gid_t gid;
  // Without an administrators' group the answer is a plain "no", not an error.
  if (name.empty() || !GroupId(name, gid)) return ERROR_SUCCESS;
  return ProcessHasGroup(gid, administrator);
}

DWORD QueryOsVersion(OsVersion& version) {
  version = OsVersion{};
  utsname u{};
  if (uname(&u) != 0) return ErrnoToWinError(errno);
  version.SystemName = u.sysname;
  version.Release = u.release;
  version.Machine = u.machine;
  // "6.1.27-amd64": the three leading numbers.
  const char* p = u.release;
  DWORD* parts[] = {&version.Major, &version.Minor, &version.Build};
  // Stops at the first part that is not a number or not followed by a dot, leaving the rest at 0:
  // "6.1-rc3" gives 6, 1, 0.
  for (DWORD* part : parts) {
    char* end = nullptr;
    unsigned long v = std::strtoul(p, &end, 10);
    if (end == p) break;
    *part = static_cast<DWORD>(v);
    if (*end != '.') break;
    p = end + 1;
  }
  return ERROR_SUCCESS;
}

String OsVersionText() {
  OsVersion v;
  if (QueryOsVersion(v)) return String();
  return FromUtf8(v.SystemName + " " + v.Release + " " + v.Machine);
}

DWORD QueryDriveSpace(const std::string& path, DriveSpace& space) {
  space = DriveSpace{};
  struct statvfs s {};
  if (statvfs(path.c_str(), &s) != 0) return ErrnoToWinError(errno);
  // The block counts below are in units of f_frsize; f_bsize serves only when the file system
  // reports none. With units of 4096, 1000 blocks are 4096000 bytes.
  uint64_t unit = s.f_frsize ? s.f_frsize : s.f_bsize;
  space.TotalBytes = static_cast<uint64_t>(s.f_blocks) * unit;
  space.FreeBytes = static_cast<uint64_t>(s.f_bfree) * unit;
  space.AvailableBytes = static_cast<uint64_t>(s.f_bavail) * unit;
  space.ReadOnly = (s.f_flag & ST_RDONLY) != 0;
  return ERROR_SUCCESS;
}

DriveKind QueryDriveKind(const std::string& path) {
  struct statfs s {};
  // ENOTDIR counts as missing too: a file stands where the path needs a folder.
  if (statfs(path.c_str(), &s) != 0) return errno == ENOENT || errno == ENOTDIR ? DriveKind::NoRootDir : DriveKind::Unknown;
  switch (static_cast<unsigned long>(s.f_type)) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x73757245:  // Coda
    case 0x5346414F:  // AFS
    case 0x6B414653:  // kAFS
    case 0x564C:      // NCP
    case 0x00C36400:  // Ceph
    case 0x01021997:  // 9P
      return DriveKind::Remote;
    case 0x9660:      // ISO 9660
    case 0x15013346:  // UDF
      return DriveKind::CdRom;
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
      return DriveKind::RamDisk;
    // A type not listed above counts as a fixed disk; Removable is never answered here.
    default:
      return DriveKind::Fixed;
  }
}

DWORD MountPointOf(const std::string& path, std::string& mountPoint) {
  mountPoint.clear();
  char resolved[PATH_MAX];
  // Links are resolved first, because the climb below cuts the text of the path and has to follow
  // the real parents.
  if (!realpath(ExistingAncestor(path).c_str(), resolved)) return ErrnoToWinError(errno);
  std::string current = resolved;
  struct stat st {};
  if (stat(current.c_str(), &st) != 0) return ErrnoToWinError(errno);
  // A file is replaced by its folder, since the climb goes from folder to folder.
  if (!S_ISDIR(st.st_mode)) {
    current = current.substr(0, current.find_last_of('/'));
    if (current.empty()) current = "/";
  }
  // Up while the parent lies on the same device.
  while (current != "/") {
    std::string parent = current.substr(0, current.find_last_of('/'));
    if (parent.empty()) parent = "/";
    struct stat ps {};
    // With a file system mounted on "/mnt/data", "/mnt/data/a" climbs to "/mnt/data" and stops
    // there, as "/mnt" has another device number. A parent that cannot be read also ends the
    // climb.
    if (stat(parent.c_str(), &ps) != 0 || ps.st_dev != st.st_dev) break;
    current = parent;
  }
  mountPoint = current;
  return ERROR_SUCCESS;
}

DWORD QueryMemory(MemoryFacts& memory) {
  memory = MemoryFacts{};
  if (!ProcField("/proc/meminfo", "MemTotal", memory.TotalBytes)) return ERROR_INVALID_FUNCTION;
  if (!ProcField("/proc/meminfo", "MemAvailable", memory.AvailableBytes)) {
    // Kernels before 3.14 lack MemAvailable: free memory is the nearest fact.
    if (!ProcField("/proc/meminfo", "MemFree", memory.AvailableBytes)) return ERROR_INVALID_FUNCTION;
  }
  return ERROR_SUCCESS;
}

DWORD ProcessPrivateBytes(uint64_t& bytes) {
  bytes = 0;
  uint64_t anon = 0, swap = 0;
  if (!ProcField("/proc/self/status", "RssAnon", anon)) return ERROR_INVALID_FUNCTION;
  // The result is ignored on purpose: ProcField leaves `swap` at 0 when the line is missing, and
  // the resident part alone is then the answer.
  ProcField("/proc/self/status", "VmSwap", swap);
  bytes = anon + swap;
  return ERROR_SUCCESS;
}
