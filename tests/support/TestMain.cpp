// Runs the tests with a fresh, private settings root and home, removed
// afterwards, so that no test touches the user's real folders: one for the
// process, and one for each test (the tests of a suite share a process).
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
  const std::string pattern = nvtest::NouvelleRacine();
  if (pattern.empty()) return 2;
  nvtest::FixerRacine(pattern);
  nvtest::RacineParEssai(pattern);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
  return rc;
}
