// Runs the tests with a fresh, private settings root, removed afterwards, so
// that no test touches the user's real folders: one for the process, and one
// for each test (the tests of a suite share a process).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/RacineParEssai.h"
#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
  // A child started by a test runs its mode with the parent's settings root.
  bool enfant = false;
  const int code = nvtest::ExecuterModeEnfant(argc, argv, enfant);
  if (enfant) return code;
  testing::InitGoogleTest(&argc, argv);
  std::string pattern = (std::filesystem::temp_directory_path() / "norvane-test-").string() + std::string(6, 'X');  // mkdtemp template
  if (!mkdtemp(pattern.data())) return 2;
  setenv("NORVANE_ROOT", pattern.c_str(), 1);
  nvtest::RacineParEssai(pattern);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
  return rc;
}
