// The tests of a suite share a process, not a settings root: each test starts
// on an empty root of its own, and what a test left there (a registry value,
// a file) is gone for the next one. Run whole or one test at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/Registry.h"
#include "platform/system/SettingsRoot.h"

namespace fs = std::filesystem;

namespace {

// The root the previous test of the suite saw (empty when it did not run).
std::string& RacinePrecedente() {
  static std::string racine;
  return racine;
}

// The root is set, private to this test, and empty; the previous test's root
// is another folder, removed since.
void VerifierRacineNeuve() {
  const char* env = std::getenv("NORVANE_ROOT");
  ASSERT_NE(env, nullptr);
  const fs::path racine = SettingsRoot();
  EXPECT_EQ(racine, fs::path(env));
  ASSERT_TRUE(fs::is_directory(racine));
  EXPECT_TRUE(fs::is_empty(racine)) << racine;
  if (!RacinePrecedente().empty()) {
    EXPECT_NE(RacinePrecedente(), racine.string());
    EXPECT_FALSE(fs::exists(RacinePrecedente())) << RacinePrecedente();
  }
  RacinePrecedente() = racine.string();
}

// Leaves a registry value and a file behind, then checks it reads them back.
void LaisserDesTraces() {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Norvane\\RacineParEssai", 0, KEY_ALL_ACCESS, &k),
            ERROR_SUCCESS);
  const DWORD valeur = 7;
  ASSERT_EQ(RegSetValueEx(k, u"Trace", REG_DWORD, &valeur, sizeof valeur), ERROR_SUCCESS);
  RegCloseKey(k);
  std::ofstream(SettingsRoot() / "trace.txt") << "trace";
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Norvane\\RacineParEssai", 0, KEY_READ, &k), ERROR_SUCCESS);
  RegCloseKey(k);
}

// Nothing the previous test left is seen.
void VerifierAucuneTrace() {
  HKEY k = nullptr;
  EXPECT_NE(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Norvane\\RacineParEssai", 0, KEY_READ, &k), ERROR_SUCCESS);
  if (k) RegCloseKey(k);
  EXPECT_FALSE(fs::exists(SettingsRoot() / "trace.txt"));
}

}  // namespace

TEST(RacineParEssai, PremierEssaiSurUneRacineNeuve) {
  VerifierRacineNeuve();
  VerifierAucuneTrace();
  LaisserDesTraces();
}

TEST(RacineParEssai, SecondEssaiSurUneAutreRacineNeuve) {
  VerifierRacineNeuve();
  VerifierAucuneTrace();
  LaisserDesTraces();
}

TEST(RacineParEssai, TroisiemeEssaiSurUneAutreRacineNeuve) {
  VerifierRacineNeuve();
  VerifierAucuneTrace();
}
