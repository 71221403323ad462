// Helpers of the assistance tests: an application identity for a country,
// the program's resources and an image cache for the length of a test, and
// stand-ins of the desktop's link handler (xdg-open) placed first in PATH,
// each run writing its arguments into a file of its own.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "application/information/ImplInformationApplication.h"
#include "drawing/images/ImplGestionCacheImages.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "tests/listparts/RessourcesProgrammeEssai.h"

namespace essai_assistance {

// A new empty folder under the test's settings root.
inline std::filesystem::path DossierNeuf(const std::string& ANom) {
  static int compteur = 0;
  const char* racine = getenv("NORVANE_ROOT");
  std::filesystem::path p = std::filesystem::path(racine ? racine : "/tmp") / (ANom + "-" + std::to_string(++compteur));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

inline RefPtr<IInformationApplication> Application(TypePaysDistribution APays,
                                                   TypeProduitNorvane AProduit = PNV_TS,
                                                   TypeGenreApplicationNorvane AGenre = GANV_AdminServiceWeb) {
  return New<TInformationApplication>(u"TESSARO", AProduit, AGenre, TypeVersion::Create({2026, 0, 5, 0}), win64,
                                      APays, sedAucune);
}

// The program's pictures and the image cache of the graphical application.
class ImagesProgrammeEssai {
 public:
  ImagesProgrammeEssai() {
    cache_ = New<TGestionCacheImages>(0, false);
    TSingletonDictionnaireExtensions::AjouterExtensions({IGestionCacheImages::IID},
                                                        static_cast<IGestionCacheImages*>(cache_.get()));
  }
  ~ImagesProgrammeEssai() {
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::IID);
    cache_ = nullptr;
  }

 private:
  essai_listparts::RessourcesProgrammeEssai ressources_;
  RefPtr<TGestionCacheImages> cache_;
};

// xdg-open replaced, for the length of a test, by a script that records its arguments.
class OuvreurLiensEssai {
 public:
  OuvreurLiensEssai() {
    bin_ = DossierNeuf("faux-xdg-open");
    sorties_ = DossierNeuf("liens-ouverts");
    const std::filesystem::path p = bin_ / "xdg-open";
    std::ofstream(p) << "#!/bin/sh\n"
                        "f=\"$NV_TEST_LIENS/$$\"\n"
                        "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$f.tmp\"\n"
                        "mv \"$f.tmp\" \"$f\"\n";
    std::filesystem::permissions(p, std::filesystem::perms::owner_all);
    const char* path = getenv("PATH");
    avant_ = path ? path : "";
    setenv("PATH", (bin_.string() + ":" + avant_).c_str(), 1);
    setenv("NV_TEST_LIENS", sorties_.c_str(), 1);
  }
  ~OuvreurLiensEssai() { setenv("PATH", avant_.c_str(), 1); }
  OuvreurLiensEssai(const OuvreurLiensEssai&) = delete;
  OuvreurLiensEssai& operator=(const OuvreurLiensEssai&) = delete;

  // The links opened once `n` runs are complete (waits at most a minute).
  std::multiset<std::string> Ouverts(size_t n) const {
    std::multiset<std::string> r;
    for (int i = 0; i < 600; ++i) {
      r.clear();
      for (const auto& e : std::filesystem::directory_iterator(sorties_)) {
        if (e.path().extension() == ".tmp") continue;
        std::ifstream in(e.path());
        std::string ligne;
        std::getline(in, ligne);
        r.insert(ligne);
      }
      if (r.size() >= n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return r;
  }

 private:
  std::filesystem::path bin_, sorties_;
  std::string avant_;
};

}  // namespace essai_assistance
