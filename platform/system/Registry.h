// The registry: a hierarchical key/value store in the spirit of the Windows
// registry, kept as one file per root under the settings root
// (`registry/HKEY_LOCAL_MACHINE.nvreg`, `registry/HKEY_CURRENT_USER.nvreg`).
//
// Guarantees:
// - Values keep their type and their exact bytes: REG_SZ, REG_EXPAND_SZ,
//   REG_MULTI_SZ (UTF-16, zero-terminated as Windows stores them), REG_DWORD,
//   REG_QWORD (little-endian), REG_BINARY and any other type number as raw bytes.
// - Every change is saved before the call returns, atomically: the whole root is
//   written to "<file>.tmp", flushed to disk, then renamed over the file; a crash
//   at any point leaves either the old or the new file, never a mix. A stray
//   temporary file left by a crash is ignored and replaced by the next save.
//   A file this process may not write is not renamed over: the change is
//   refused (ERROR_ACCESS_DENIED) and forgotten, the file untouched.
// - Processes share the files safely: every operation holds a `flock` on
//   "<file>.lock" (shared to read, exclusive to change) and re-reads the file when
//   another process saved it since (each save stamps a new generation).
// - A damaged file (bad syntax, truncation, checksum mismatch) is never read in
//   part nor overwritten: every operation on that root answers
//   ERROR_REGISTRY_CORRUPT and `RegistryProblem` gives the French explanation,
//   until the file is repaired or explicitly set aside (`RegistrySetAsideDamaged`).
// - Key and value names compare without regard to case (ASCII and Latin-1 letters);
//   sub-keys enumerate in alphabetical order, values in their order of creation.
// - All functions answer Windows error codes and may be called from any thread.
//
// The file is UTF-8 text, one entry a line, fields separated by tabs (control
// characters and "%" inside names and texts written as %XX):
//   NORVANE-REGISTRE  1  <generation>          a new generation at every save
//   K  <key path>                               a key; its values follow it
//   V  <name>  <type>  <form>  <data>...        form t: text, m: one field per
//                                               string, d/q: decimal, x: hex bytes
//   FIN  <number of K and V lines>  <CRC-32 of everything before this line>
//
// Key paths use "\" between names; a trailing "\" is ignored; a leading one, an
// empty name in the middle or a name longer than 255 characters gives
// ERROR_BAD_PATHNAME. Value names are at most 16,383 characters ("" is the key's
// default value).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/WinError.h"

// Registry codes beyond the core set.
inline constexpr DWORD ERROR_BADKEY = 1010;
inline constexpr DWORD ERROR_CANTOPEN = 1011;
inline constexpr DWORD ERROR_CANTREAD = 1012;
inline constexpr DWORD ERROR_CANTWRITE = 1013;
inline constexpr DWORD ERROR_REGISTRY_CORRUPT = 1015;
inline constexpr DWORD ERROR_KEY_DELETED = 1018;

// Value types (Windows numbering).
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

// Access rights of an opened key.
using REGSAM = DWORD;
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;  // accepted and ignored: one view only
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;  // accepted and ignored
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Key handles. The two roots are predefined; other handles come from
// RegOpenKeyEx/RegCreateKeyEx and are released by RegCloseKey. A handle names its
// key by path: it sees the key as other processes leave it.
struct HKEY__ {
  int Predefined;  // 1 machine, 2 user, 0 for opened keys
};
using HKEY = const HKEY__*;
inline constexpr HKEY__ nvRegistryMachineRoot{1};
inline constexpr HKEY__ nvRegistryUserRoot{2};
inline constexpr HKEY HKEY_LOCAL_MACHINE = &nvRegistryMachineRoot;
inline constexpr HKEY HKEY_CURRENT_USER = &nvRegistryUserRoot;

// ---- The Windows-style functions ----
DWORD RegCreateKeyEx(HKEY key, StringView subKey, DWORD options, REGSAM access, HKEY* result,
                     DWORD* disposition = nullptr);
DWORD RegOpenKeyEx(HKEY key, StringView subKey, DWORD options, REGSAM access, HKEY* result);
DWORD RegCloseKey(HKEY key);
// `data` may be null when `size` is 0.
DWORD RegSetValueEx(HKEY key, StringView valueName, DWORD type, const void* data, DWORD size);
// With `data` null, answers the type and size only. A buffer smaller than the
// value gives ERROR_MORE_DATA with the needed size in *size.
DWORD RegQueryValueEx(HKEY key, StringView valueName, DWORD* type, void* data, DWORD* size);
DWORD RegDeleteValue(HKEY key, StringView valueName);
// The value of a sub-key (the key is opened and closed by the call).
DWORD RegDeleteKeyValue(HKEY key, StringView subKey, StringView valueName);
// Deletes a key without sub-keys (one with sub-keys gives ERROR_ACCESS_DENIED).
DWORD RegDeleteKey(HKEY key, StringView subKey);
// Deletes a key and everything below it; an empty subKey empties the key itself.
DWORD RegDeleteTree(HKEY key, StringView subKey);
// ERROR_NO_MORE_ITEMS past the last one.
DWORD RegEnumKeyEx(HKEY key, DWORD index, String* name);
DWORD RegEnumValue(HKEY key, DWORD index, String* name, DWORD* type, void* data, DWORD* size);
DWORD RegQueryInfoKey(HKEY key, DWORD* subKeys, DWORD* values);

// ---- Typed helpers over a key path (the key is opened and closed by the call) ----
struct RegistryValue {
  DWORD Type = REG_NONE;
  std::vector<uint8_t> Data;
};

DWORD RegReadValue(HKEY key, StringView subKey, StringView name, RegistryValue& value);
DWORD RegWriteValue(HKEY key, StringView subKey, StringView name, const RegistryValue& value);
// Reading a value of another type than asked gives ERROR_INVALID_DATA (the
// string reader accepts REG_SZ and REG_EXPAND_SZ).
DWORD RegReadString(HKEY key, StringView subKey, StringView name, String& text);
DWORD RegReadDword(HKEY key, StringView subKey, StringView name, DWORD& number);
DWORD RegReadQword(HKEY key, StringView subKey, StringView name, uint64_t& number);
DWORD RegReadMultiString(HKEY key, StringView subKey, StringView name, std::vector<String>& texts);
DWORD RegReadBinary(HKEY key, StringView subKey, StringView name, std::vector<uint8_t>& bytes);
// The writers create the key path when missing.
DWORD RegWriteString(HKEY key, StringView subKey, StringView name, StringView text, DWORD type = REG_SZ);
DWORD RegWriteDword(HKEY key, StringView subKey, StringView name, DWORD number);
DWORD RegWriteQword(HKEY key, StringView subKey, StringView name, uint64_t number);
DWORD RegWriteMultiString(HKEY key, StringView subKey, StringView name, const std::vector<String>& texts);
DWORD RegWriteBinary(HKEY key, StringView subKey, StringView name, std::span<const uint8_t> bytes);

// The bytes of the string types, as Windows stores them (UTF-16LE, zero-terminated).
std::vector<uint8_t> RegistryStringData(StringView text);
std::vector<uint8_t> RegistryMultiStringData(const std::vector<String>& texts);
// The text of REG_SZ bytes: up to the first zero character; an odd last byte is dropped.
String RegistryStringFromData(std::span<const uint8_t> data);
std::vector<String> RegistryMultiStringFromData(std::span<const uint8_t> data);

// ---- Damage and the files ----
// The French text of the damage found in a root's file, empty when it is sound.
String RegistryProblem(HKEY root);
// Renames a damaged file aside ("<file>.endommage-<date>") so that the root starts
// empty; ERROR_SUCCESS also when the file was sound (nothing is done then).
DWORD RegistrySetAsideDamaged(HKEY root);
// The file of a root under the current settings root (UTF-8 path), empty for an
// unknown handle.
std::string RegistryFile(HKEY root);
// The French text of a registry code (the system's text for other codes).
String RegistryErrorText(DWORD code);

// ---- One registry file, for callers that work on a file of their own ----
// Several stores (in one process or several) may share a file: they coordinate
// through the lock file and the generation stamp as described above.
class RegistryStore {
 public:
  explicit RegistryStore(std::string file);
  ~RegistryStore();
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;

  const std::string& File() const;

  // Key paths are relative to the file's root key ("" is the root key itself).
  DWORD CreateKey(StringView path, bool* created = nullptr);
  DWORD KeyExists(StringView path);
  DWORD SetValue(StringView path, StringView name, DWORD type, std::span<const uint8_t> data);
  DWORD QueryValue(StringView path, StringView name, RegistryValue& value);
  DWORD DeleteValue(StringView path, StringView name);
  // Without `recursive`, a key with sub-keys is refused (ERROR_ACCESS_DENIED).
  DWORD DeleteKey(StringView path, bool recursive);
  // Removes every sub-key and value of the key, keeping the key.
  DWORD EmptyKey(StringView path);
  DWORD EnumKey(StringView path, DWORD index, String& name);
  DWORD EnumValue(StringView path, DWORD index, String& name, RegistryValue& value);
  DWORD QueryInfo(StringView path, DWORD* subKeys, DWORD* values);

  String Problem();
  DWORD SetAsideDamaged();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
