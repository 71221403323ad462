#include "platform/system/SettingsRoot.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace {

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

fs::path PipesFolder() {
  if (const char* root = NonEmptyEnv("NORVANE_ROOT")) return fs::path(root) / "pipes";
  if (const char* run = NonEmptyEnv("XDG_RUNTIME_DIR"); run && run[0] == '/') return fs::path(run) / "norvane";
  return SettingsRoot() / "pipes";
}

DWORD EnsureFolder(const fs::path& folder) {
  if (folder.empty()) return ERROR_PATH_NOT_FOUND;
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? ERROR_SUCCESS : ERROR_DIRECTORY;
  // Parents first, each with the private mode (create_directories would use the umask).
  fs::path parent = folder.parent_path();
  if (!parent.empty() && parent != folder) {
    if (DWORD e = EnsureFolder(parent)) return e;
  }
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
