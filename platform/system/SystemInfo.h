// System facts, read from Linux where Windows answers them: the user and session
// of the process, administrator membership, the computer name, the operating
// system's version, the space and kind of the file system holding a path, and
// the machine's and process's memory. Every function is re-entrant and answers
// Windows error codes (0 on success) where the reading can fail.
//
// Stand-ins chosen here:
// - Session: the login session of the process (/proc/self/sessionid, the audit
//   session shared by every process of one login); 0 when the kernel keeps none
//   (no audit support, or a process started outside any login, like Windows
//   services in session 0).
// - Administrator: the effective user is root, or the process carries (as a
//   supplementary or effective group) the administrators' group: the group named
//   by $NORVANE_ADMIN_GROUP, else the first of "sudo", "wheel", "admin" that exists.
//   Like a Windows token, a group added after the login counts only in new logins.
// - A "drive" of a Linux path is the mounted file system that holds it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/WinError.h"

// ---- User and session ----
// The login name of the effective user; empty when the account is unknown.
String CurrentUserName();
// The user's full name from the account database (first field of GECOS); empty when none.
String CurrentUserFullName();
// The computer's name: the host name up to its first dot.
String ComputerName();
DWORD CurrentSessionId(DWORD& session);
// The name of the administrators' group (see above); empty when none exists.
std::string AdministratorGroupName();
DWORD IsAdministrator(bool& administrator);
// Whether the process carries the group (effective or supplementary).
DWORD ProcessHasGroup(unsigned groupId, bool& member);

// ---- Operating system ----
struct OsVersion {
  DWORD Major = 0, Minor = 0, Build = 0;  // the kernel release "6.1.27-..." gives 6, 1, 27
  std::string SystemName;                 // "Linux"
  std::string Release;                    // the whole kernel release text
  std::string Machine;                    // "x86_64", "aarch64", ...
};
DWORD QueryOsVersion(OsVersion& version);
// "Linux 6.1.0-18-amd64 x86_64", or empty when the system cannot be asked.
String OsVersionText();

// ---- File systems ("drives") ----
struct DriveSpace {
  uint64_t TotalBytes = 0;
  uint64_t FreeBytes = 0;       // free for the superuser
  uint64_t AvailableBytes = 0;  // free for this user
  bool ReadOnly = false;
};
DWORD QueryDriveSpace(const std::string& path, DriveSpace& space);

// Windows drive types (same numbering).
enum class DriveKind : uint32_t {
  Unknown = 0,
  NoRootDir = 1,  // the path does not exist
  Removable = 2,
  Fixed = 3,
  Remote = 4,     // NFS, SMB/CIFS, AFS, Coda, NCP, Ceph, 9P
  CdRom = 5,      // ISO 9660, UDF
  RamDisk = 6,    // tmpfs, ramfs
};
DriveKind QueryDriveKind(const std::string& path);
// The mount point of the file system that holds the path (its nearest existing
// ancestor when the path itself does not exist).
DWORD MountPointOf(const std::string& path, std::string& mountPoint);

// ---- Memory ----
struct MemoryFacts {
  uint64_t TotalBytes = 0;
  uint64_t AvailableBytes = 0;
};
DWORD QueryMemory(MemoryFacts& memory);
// The private memory of the process: its anonymous resident pages and its
// swapped-out pages (the counterpart of Windows' private bytes).
DWORD ProcessPrivateBytes(uint64_t& bytes);
