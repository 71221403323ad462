// Our stand-in for Windows security descriptors: the binary descriptors,
// access-control lists and SIDs of Windows, their SDDL text in both
// directions, and how a descriptor is applied to a POSIX file.
//
// The functions keep the names, arguments and argument order of the Windows
// functions (failures answer FALSE with the thread's last error). Descriptors
// have the Windows layouts: the absolute form (40 bytes: revision, control,
// then four pointers) and the self-relative form (20-byte header with
// offsets, then SACL, DACL, owner and group).
//
// SDDL subset: components "O:", "G:", "D:" and "S:" in any order, each at
// most once; ACL flags "P", "AI", "AR" and "NO_ACCESS_CONTROL" (a present
// but null DACL); ACEs "(type;flags;rights;;;sid)" with the types A, D, AU
// and ML (object ACEs with GUIDs are refused), the flags OI, CI, NP, IO, ID,
// SA, FA, rights as "0x" hexadecimal or as two-letter codes (GA GR GW GX RC
// SD WD WO RP WP CC DC LC SW LO DT CR FA FR FW FX KA KR KW KX NR NW NX), and
// SIDs as "S-1-..." or as the well-known aliases of the local machine (WD, BA,
// BU, SY, AU, NS, LS, OW, CO, CG, LW, ME, HI, SI...). Aliases that need a
// domain or the machine's own SID (DA, LA...) are refused with
// ERROR_NONE_MAPPED, malformed SIDs with ERROR_INVALID_SID, any other syntax
// error with ERROR_INVALID_PARAMETER.
//
// POSIX users and groups have the SIDs S-1-22-1-<uid> and S-1-22-2-<gid>.
#pragma once

#include <cstddef>
#include <cstdint>

#include "communication/security/TypesWindows.h"
#include "platform/core/Strings.h"

using PSECURITY_DESCRIPTOR = void*;
using PSID = void*;
using HLOCAL = void*;
using SECURITY_INFORMATION = DWORD;

struct ACL {
  BYTE AclRevision;
  BYTE Sbz1;
  uint16_t AclSize;
  uint16_t AceCount;
  uint16_t Sbz2;
};
using PACL = ACL*;

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  void* lpSecurityDescriptor;
  BOOL bInheritHandle;
};
static_assert(sizeof(SECURITY_ATTRIBUTES) == 24, "the Windows x64 layout");

inline constexpr DWORD ERROR_NONE_MAPPED = 1332;
inline constexpr DWORD ERROR_INVALID_ACL = 1336;
inline constexpr DWORD ERROR_INVALID_SID = 1337;
inline constexpr DWORD ERROR_INVALID_SECURITY_DESCR = 1338;
inline constexpr DWORD ERROR_UNKNOWN_REVISION = 1305;

inline constexpr DWORD SDDL_REVISION_1 = 1;
inline constexpr DWORD SECURITY_DESCRIPTOR_REVISION = 1;
inline constexpr DWORD SECURITY_DESCRIPTOR_MIN_LENGTH = 40;

inline constexpr SECURITY_INFORMATION OWNER_SECURITY_INFORMATION = 0x1;
inline constexpr SECURITY_INFORMATION GROUP_SECURITY_INFORMATION = 0x2;
inline constexpr SECURITY_INFORMATION DACL_SECURITY_INFORMATION = 0x4;
inline constexpr SECURITY_INFORMATION SACL_SECURITY_INFORMATION = 0x8;
inline constexpr SECURITY_INFORMATION LABEL_SECURITY_INFORMATION = 0x10;

// Control bits.
inline constexpr uint16_t SE_OWNER_DEFAULTED = 0x0001;
inline constexpr uint16_t SE_GROUP_DEFAULTED = 0x0002;
inline constexpr uint16_t SE_DACL_PRESENT = 0x0004;
inline constexpr uint16_t SE_DACL_DEFAULTED = 0x0008;
inline constexpr uint16_t SE_SACL_PRESENT = 0x0010;
inline constexpr uint16_t SE_DACL_AUTO_INHERIT_REQ = 0x0100;
inline constexpr uint16_t SE_SACL_AUTO_INHERIT_REQ = 0x0200;
inline constexpr uint16_t SE_DACL_AUTO_INHERITED = 0x0400;
inline constexpr uint16_t SE_SACL_AUTO_INHERITED = 0x0800;
inline constexpr uint16_t SE_DACL_PROTECTED = 0x1000;
inline constexpr uint16_t SE_SACL_PROTECTED = 0x2000;
inline constexpr uint16_t SE_SELF_RELATIVE = 0x8000;

// ACE types and flags.
inline constexpr BYTE ACCESS_ALLOWED_ACE_TYPE = 0x0;
inline constexpr BYTE ACCESS_DENIED_ACE_TYPE = 0x1;
inline constexpr BYTE SYSTEM_AUDIT_ACE_TYPE = 0x2;
inline constexpr BYTE SYSTEM_MANDATORY_LABEL_ACE_TYPE = 0x11;
inline constexpr BYTE OBJECT_INHERIT_ACE = 0x1;
inline constexpr BYTE CONTAINER_INHERIT_ACE = 0x2;
inline constexpr BYTE NO_PROPAGATE_INHERIT_ACE = 0x4;
inline constexpr BYTE INHERIT_ONLY_ACE = 0x8;
inline constexpr BYTE INHERITED_ACE = 0x10;
inline constexpr BYTE SUCCESSFUL_ACCESS_ACE_FLAG = 0x40;
inline constexpr BYTE FAILED_ACCESS_ACE_FLAG = 0x80;

// Access rights.
inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD GENERIC_EXECUTE = 0x20000000u;
inline constexpr DWORD GENERIC_ALL = 0x10000000u;
inline constexpr DWORD FILE_READ_DATA = 0x0001;
inline constexpr DWORD FILE_WRITE_DATA = 0x0002;
inline constexpr DWORD FILE_APPEND_DATA = 0x0004;
inline constexpr DWORD FILE_EXECUTE = 0x0020;
inline constexpr DWORD FILE_ALL_ACCESS = 0x001F01FF;
inline constexpr DWORD FILE_GENERIC_READ = 0x00120089;
inline constexpr DWORD FILE_GENERIC_WRITE = 0x00120116;
inline constexpr DWORD FILE_GENERIC_EXECUTE = 0x001200A0;

inline constexpr uint32_t LMEM_FIXED = 0x0000;
inline constexpr uint32_t LMEM_ZEROINIT = 0x0040;
inline constexpr uint32_t LPTR = LMEM_FIXED | LMEM_ZEROINIT;

// Memory of the descriptors and texts these functions hand out.
HLOCAL LocalAlloc(uint32_t uFlags, size_t uBytes);
// Answers null on success.
HLOCAL LocalFree(HLOCAL hMem);

BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor, DWORD dwRevision);
// On an absolute descriptor only. With bDaclPresent and no ACL: a null DACL.
BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, BOOL bDaclPresent, PACL pDacl,
                               BOOL bDaclDefaulted);
BOOL GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, BOOL* lpbDaclPresent, PACL* pDacl,
                               BOOL* lpbDaclDefaulted);
BOOL GetSecurityDescriptorControl(PSECURITY_DESCRIPTOR pSecurityDescriptor, uint16_t* pControl, DWORD* lpdwRevision);
BOOL IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor);
// The size of a descriptor: its whole size for the self-relative form, the
// header and what it points to for the absolute form.
DWORD GetSecurityDescriptorLength(PSECURITY_DESCRIPTOR pSecurityDescriptor);

// A new self-relative descriptor (LocalAlloc) and, when asked, its size.
BOOL ConvertStringSecurityDescriptorToSecurityDescriptorW(const char16_t* StringSecurityDescriptor,
                                                          DWORD StringSDRevision,
                                                          PSECURITY_DESCRIPTOR* SecurityDescriptor,
                                                          uint32_t* SecurityDescriptorSize);
// The SDDL text of the parts named by `SecurityInformation` (LocalAlloc, zero
// terminated; the length counts the terminating zero).
BOOL ConvertSecurityDescriptorToStringSecurityDescriptorW(PSECURITY_DESCRIPTOR SecurityDescriptor,
                                                          DWORD RequestedStringSDRevision,
                                                          SECURITY_INFORMATION SecurityInformation,
                                                          char16_t** StringSecurityDescriptor,
                                                          uint32_t* StringSecurityDescriptorLen);

// ---- Applying a descriptor to a POSIX file ----
//
// A file has three classes of users; the ACEs of the DACL are read in order
// (a right granted or denied first stays so) and give each class its rights:
// - everyone-like SIDs (WD, AU, BU, IU, AN) apply to the owner, the group and
//   the others;
// - the file's owner stands for the machine's administrators and system
//   (BA, SY), for the owner SIDs (OW, CO) and for S-1-22-1-<its uid>;
// - the file's group stands for CG and S-1-22-2-<its gid>;
// - other SIDs have no counterpart and get nothing (access is never widened).
// Rights: read from GENERIC_READ, GENERIC_ALL or FILE_READ_DATA; write from
// GENERIC_WRITE, GENERIC_ALL, FILE_WRITE_DATA or FILE_APPEND_DATA; execute
// from GENERIC_EXECUTE, GENERIC_ALL or FILE_EXECUTE. Inherit-only ACEs are
// skipped. A null DACL gives read and write to all (and execute to all for a
// directory); an absent DACL leaves the mode unchanged.
struct TypeDroitsPosix {
  bool AvecMode = false;  // false: the descriptor has no DACL, leave the mode
  uint32_t Mode = 0;      // permission bits (0777 at most)
};
// The mode for a file of owner `uid` and group `gid`; false for an invalid descriptor.
bool DroitsPosixDepuisDescripteur(PSECURITY_DESCRIPTOR descripteur, uint32_t uid, uint32_t gid, bool repertoire,
                                  TypeDroitsPosix& droits);
// Sets the mode of the file (UTF-8 path) from the descriptor; a Windows error code.
DWORD AppliquerDescripteurFichier(PSECURITY_DESCRIPTOR descripteur, const char* cheminUtf8);
