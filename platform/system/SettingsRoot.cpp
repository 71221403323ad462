/*
 * Works out where the program keeps its state on disk and creates those folders when asked.
 * SettingsRoot picks the base folder, SettingsAreaFolder adds the area's name, and SpecialFolder
 * and EnsureSettingsAreaFolder build on that. Of these functions only EnsureFolder, and
 * EnsureSettingsAreaFolder through it, change the disk; the others just compose paths or look. The
 * documents folder takes a route of its own, from the user's user-dirs.dirs down to the home
 * folder.
 */
#include "platform/system/SettingsRoot.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace {

// The pointer leads into the environment itself, so a later setenv may invalidate it; the callers
// here copy it into a path at once.
const char* NonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

fs::path HomeFolder() {
  if (const char* home = NonEmptyEnv("HOME")) return home;
  // Without HOME, the account database still knows the home folder.
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return "/";
}

// These names are folder names on disk: renaming one leaves the state already stored under the old
// name behind. The switch has no default, so a compiler that checks enum switches can point out an
// area without a name.
const char* AreaName(SettingsArea area) {
  switch (area) {
    case SettingsArea::Registry: return "registry";
    case SettingsArea::EventLog: return "eventlog";
    case SettingsArea::Services: return "services";
    case SettingsArea::CertificateStores: return "certificates";
    case SettingsArea::SpecialFolders: return "folders";
    case SettingsArea::HttpConfiguration: return "httpconfig";
    case SettingsArea::Locks: return "locks";
  }
  return "misc";
}

}  // namespace

fs::path SettingsRoot() {
  if (const char* root = NonEmptyEnv("NORVANE_ROOT")) return root;
  // XDG asks to ignore a relative XDG_DATA_HOME.
  if (const char* data = NonEmptyEnv("XDG_DATA_HOME"); data && data[0] == '/') return fs::path(data) / "norvane";
  return HomeFolder() / ".local" / "share" / "norvane";
}

fs::path SettingsAreaFolder(SettingsArea area) { return SettingsRoot() / AreaName(area); }

fs::path SpecialFolder(std::string_view name) {
  return SettingsAreaFolder(SettingsArea::SpecialFolders) / fs::path(std::string(name));
}

namespace {

// Compares by text only, without resolving links: "/home/u/./docs/" becomes "/home/u/docs", while
// "/" keeps its slash through the size test.
fs::path WithoutTrailingSlash(const fs::path& path) {
  std::string text = path.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

fs::path DocumentsFolderFromUserDirs(std::string_view text, const fs::path& home) {
  fs::path found;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Moved on before the checks below, so that each `continue` goes to the next line instead of
    // reading the same one again.
    start = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    constexpr std::string_view key = "XDG_DOCUMENTS_DIR=";
    if (line.substr(0, key.size()) != key) continue;
    std::string_view value = line.substr(key.size());
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    // No quote or escape inside: such a value is not what xdg-user-dirs writes.
    if (value.find_first_of("\"\\`") != std::string_view::npos || value.find('\0') != std::string_view::npos) continue;
    fs::path folder;
    constexpr std::string_view prefix = "$HOME";
    // With home "/home/u", "$HOME/Papers" drops six characters and gives "/home/u/Papers"; a bare
    // "$HOME" gives the home folder. "$HOMEwork" matches neither form and is skipped.
    if (value.substr(0, prefix.size()) == prefix && (value.size() == prefix.size() || value[prefix.size()] == '/'))
      folder = home / fs::path(std::string(value.substr(std::min(value.size(), prefix.size() + 1))));
    else if (!value.empty() && value.front() == '/')
      folder = fs::path(std::string(value));
    else
      continue;
    folder = WithoutTrailingSlash(folder);
    // A later valid line replaces an earlier one, and one naming the home folder clears it.
    // Malformed lines leave `found` as it was.
    found = folder == WithoutTrailingSlash(home) ? fs::path() : folder;
  }
  return found;
}

fs::path UserDocumentsFolder() {
  const fs::path home = HomeFolder();
  fs::path config = home / ".config";
  if (const char* c = NonEmptyEnv("XDG_CONFIG_HOME"); c && c[0] == '/') config = c;
  // Passed to is_directory so that a failed lookup reads as "no such folder" instead of throwing.
  std::error_code e;
  if (FILE* f = std::fopen((config / "user-dirs.dirs").c_str(), "re")) {
    std::string text;
    char buffer[4096];
    size_t n;
    // A few lines; a larger file is not a user-dirs file.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() < 65536) text.append(buffer, n);
    std::fclose(f);
    const fs::path folder = DocumentsFolderFromUserDirs(text, home);
    if (!folder.empty() && fs::is_directory(folder, e)) return folder;
  }
  if (fs::is_directory(home / "Documents", e)) return home / "Documents";
  return home;
}

fs::path PipesFolder() {
  if (const char* root = NonEmptyEnv("NORVANE_ROOT")) return fs::path(root) / "pipes";
  if (const char* run = NonEmptyEnv("XDG_RUNTIME_DIR"); run && run[0] == '/') return fs::path(run) / "norvane";
  // NORVANE_ROOT is ruled out by now, so this root comes from XDG_DATA_HOME or the home folder.
  return SettingsRoot() / "pipes";
}

// Recurses up to the first existing ancestor, then creates downwards: with only "/a" present,
// "/a/b/c" makes "/a/b" first. A folder that already exists keeps its mode.
DWORD EnsureFolder(const fs::path& folder) {
  if (folder.empty()) return ERROR_PATH_NOT_FOUND;
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? ERROR_SUCCESS : ERROR_DIRECTORY;
  // Parents first, each with the private mode (create_directories would use the umask).
  fs::path parent = folder.parent_path();
  // A relative single name has an empty parent, and "/" is its own parent; both end the recursion.
  if (!parent.empty() && parent != folder) {
    if (DWORD e = EnsureFolder(parent)) return e;
  }
  // EEXIST means another process or thread created the name after the first stat. The second stat
  // then makes sure that it is a folder and not a file.
  if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
    if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ERROR_SUCCESS;
    return ERROR_DIRECTORY;
  }
  return ErrnoToWinError(errno);
}

fs::path EnsureSettingsAreaFolder(SettingsArea area) {
  fs::path folder = SettingsAreaFolder(area);
  if (DWORD e = EnsureFolder(folder)) {
    SetLastError(e);
    return {};
  }
  return folder;
}
