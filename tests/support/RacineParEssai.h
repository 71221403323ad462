// A fresh settings root for every test: the tests of a suite share a process
// (one CTest entry per suite), never a root. The test mains make the
// process's own root (used outside tests: the suites' SetUpTestSuite, the
// listing) and install this listener, which makes a new folder before each
// test, points NORVANE_ROOT at it, and removes it, and goes back to the
// process's root, after the test (its fixture destroyed). The user's home
// and XDG folders go with the root (FixerRacine): Qt and the desktop's tools
// keep files there (the file dialog's history in ~/.config/QtProject.conf),
// never in the real user's folders.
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

// Points NORVANE_ROOT at `racine`, and HOME and the XDG folders of
// configuration, data, cache and state at its folder "maison".
inline void FixerRacine(const std::string& racine) {
  setenv("NORVANE_ROOT", racine.c_str(), 1);
  const std::string maison = racine + "/maison";
  setenv("HOME", maison.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (maison + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (maison + "/.local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (maison + "/.cache").c_str(), 1);
  setenv("XDG_STATE_HOME", (maison + "/.local/state").c_str(), 1);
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
    FixerRacine(FRacine);
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    FixerRacine(FRacineProcessus);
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
