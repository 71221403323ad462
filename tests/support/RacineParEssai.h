// A fresh settings root for every test: the tests of a suite share a process
// (one CTest entry per suite), never a root. The test mains make the
// process's own root (used outside tests: the suites' SetUpTestSuite, the
// listing) and install this listener, which makes a new folder before each
// test, points NORVANE_ROOT at it, and removes it, and goes back to the
// process's root, after the test (its fixture destroyed).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace nvtest {

// A new private folder "norvane-test-XXXXXX" under the temporary folder, or
// an empty string.
inline std::string NouvelleRacine() {
  std::string modele = (std::filesystem::temp_directory_path() / "norvane-test-").string() + std::string(6, 'X');
  if (!mkdtemp(modele.data())) return {};
  return modele;
}

class TRacineParEssai : public ::testing::EmptyTestEventListener {
 public:
  explicit TRacineParEssai(std::string racineProcessus) : FRacineProcessus(std::move(racineProcessus)) {}

  void OnTestStart(const ::testing::TestInfo&) override {
    FRacine = NouvelleRacine();
    if (FRacine.empty()) {
      ADD_FAILURE() << "Dossier temporaire impossible à créer pour NORVANE_ROOT";
      return;
    }
    setenv("NORVANE_ROOT", FRacine.c_str(), 1);
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    setenv("NORVANE_ROOT", FRacineProcessus.c_str(), 1);
    if (FRacine.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(FRacine, ec);
    FRacine.clear();
  }

 private:
  std::string FRacineProcessus;
  std::string FRacine;
};

// Installs the listener (after InitGoogleTest, before RUN_ALL_TESTS).
inline void RacineParEssai(const std::string& racineProcessus) {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TRacineParEssai(racineProcessus));
}

}  // namespace nvtest
