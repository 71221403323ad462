#include "tests/support/TestSupport.h"

#include <cstdlib>

namespace nvtest {

std::filesystem::path SettingsRoot() {
  const char* root = std::getenv("NORVANE_ROOT");
  return root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
}

std::filesystem::path FreshFolder(const std::string& name) {
  auto p = SettingsRoot() / name;
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

String ProgramName() {
  std::error_code ec;
  return FromUtf8(std::filesystem::read_symlink("/proc/self/exe", ec).filename().string());
}

}  // namespace nvtest

void PrintTo(const String& s, std::ostream* os) { *os << "u\"" << ToUtf8(s) << "\""; }
