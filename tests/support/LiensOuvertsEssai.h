// A stand-in of xdg-open first in PATH for the tests of the program's link
// opener: each run writes its arguments into a file of its own, under the
// test's settings root; `Ouverts` reads them back. PATH is given back after
// each test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace essai_support {

class LiensOuvertsEssai : public testing::Test {
 protected:
  static std::filesystem::path DossierEssai(const char* nom) {
    const char* racine = getenv("NORVANE_ROOT");
    const auto d = std::filesystem::path(racine ? racine : "/tmp") / nom;
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
  }
  void SetUp() override {
    const auto bin = DossierEssai("faux-xdg-open");
    sorties_ = DossierEssai("liens-ouverts");
    const auto p = bin / "xdg-open";
    std::ofstream(p) << "#!/bin/sh\n"
                        "f=\"$NV_TEST_LIENS/$$\"\n"
                        "{ for a in \"$@\"; do printf '[%s]' \"$a\"; done; } > \"$f.tmp\"\n"
                        "mv \"$f.tmp\" \"$f\"\n";
    std::filesystem::permissions(p, std::filesystem::perms::owner_all);
    const char* path = getenv("PATH");
    chemin_ = path ? path : "";
    setenv("PATH", (bin.string() + ":" + chemin_).c_str(), 1);
    setenv("NV_TEST_LIENS", sorties_.c_str(), 1);
  }
  void TearDown() override { setenv("PATH", chemin_.c_str(), 1); }

  // The links opened, once n are there (or after a minute), sorted.
  std::vector<std::string> Ouverts(size_t n) {
    std::vector<std::string> r;
    for (int k = 0; k < 600; ++k) {
      r.clear();
      for (const auto& e : std::filesystem::directory_iterator(sorties_)) {
        if (e.path().extension() == ".tmp") continue;
        std::ifstream in(e.path());
        std::stringstream s;
        s << in.rdbuf();
        r.push_back(s.str());
      }
      if (r.size() >= n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::sort(r.begin(), r.end());
    return r;
  }
  // Nothing more than n after a pause long enough for a started handler to write.
  std::vector<std::string> OuvertsApresPause(size_t n) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return Ouverts(n);
  }

  std::filesystem::path sorties_;
  std::string chemin_;
};

}  // namespace essai_support
