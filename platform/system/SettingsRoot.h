// The settings root: the one folder under which lives every piece of state that
// Windows would keep in the registry, the event log, the service database, the
// certificate stores, the HTTP-server configuration and the special folders.
//
// - `$NORVANE_ROOT` when set and not empty (tests set it to a fresh temporary
//   folder); otherwise `$XDG_DATA_HOME/norvane`, or `~/.local/share/norvane`.
// - Named pipes live in `$NORVANE_ROOT/pipes` when NORVANE_ROOT is set, else in
//   `$XDG_RUNTIME_DIR/norvane`, else in `<settings root>/pipes`.
// The environment is read at every call, so a process that changes NORVANE_ROOT
// moves its state with it. Folders are created on demand with mode 0700; nothing
// here ever writes outside the root (or the runtime folder for pipes).
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/core/WinError.h"

// The kinds of state kept under the root, each in a sub-folder of its own.
enum class SettingsArea {
  Registry,           // "registry": one file per registry root
  EventLog,           // "eventlog": one journal per event source
  Services,           // "services": the service database
  CertificateStores,  // "certificates": one folder per store
  SpecialFolders,     // "folders": the stand-ins of the Windows special folders
  HttpConfiguration,  // "httpconfig": URL reservations and certificate bindings
  Locks,              // "locks": lock files of named mutexes and semaphores
};

// The root itself (not created).
std::filesystem::path SettingsRoot();
// The sub-folder of an area (not created).
std::filesystem::path SettingsAreaFolder(SettingsArea area);
// A special folder by name, e.g. SpecialFolder("CommonAppData") (not created).
std::filesystem::path SpecialFolder(std::string_view name);
// The user's own documents folder, where a file the user saves is first
// proposed (read only, never created): XDG_DOCUMENTS_DIR of the user's
// "user-dirs.dirs" ($XDG_CONFIG_HOME, else ~/.config), else ~/Documents when
// it exists, else the home folder. Not under the settings root: the user's
// files are the user's.
std::filesystem::path UserDocumentsFolder();
// The documents folder a "user-dirs.dirs" text names (`home` for "$HOME"),
// empty when it names none: the last XDG_DOCUMENTS_DIR line, in double
// quotes, absolute or starting with "$HOME/"; the home folder itself does
// not count (XDG's way to switch the folder off).
std::filesystem::path DocumentsFolderFromUserDirs(std::string_view text, const std::filesystem::path& home);
// The folder of the named pipes' sockets (not created).
std::filesystem::path PipesFolder();

// Creates a folder and its missing parents with mode 0700; ERROR_SUCCESS when it
// exists afterwards, else the Windows code of the failure.
DWORD EnsureFolder(const std::filesystem::path& folder);
// The sub-folder of an area, created when missing; empty path on failure (the
// thread's last error then holds the reason).
std::filesystem::path EnsureSettingsAreaFolder(SettingsArea area);
