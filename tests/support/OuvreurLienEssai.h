// The desktop's handler of links for the tests that click one: an xdg-open
// first on PATH that writes its arguments down, or (AEchouer) a PATH whose
// only folder holds none. PATH is given back when it goes.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/support/TestSupport.h"

namespace essai_support {

class OuvreurLienEssai {
 public:
  explicit OuvreurLienEssai(bool AEchouer) {
    const auto dossier = nvtest::FreshFolder(AEchouer ? "ouvreur_lien_echec" : "ouvreur_lien");
    FJournal = dossier / "journal";
    if (!AEchouer) {
      std::ofstream script(dossier / "xdg-open");
      script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\" >> '" << FJournal.string() << "'; done\n";
      script.close();
      std::filesystem::permissions(dossier / "xdg-open", std::filesystem::perms::owner_all);
    }
    const char* path = getenv("PATH");
    FAncien = path ? path : "";
    setenv("PATH", AEchouer ? dossier.string().c_str() : (dossier.string() + ":" + FAncien).c_str(), 1);
  }
  ~OuvreurLienEssai() { setenv("PATH", FAncien.c_str(), 1); }
  OuvreurLienEssai(const OuvreurLienEssai&) = delete;
  OuvreurLienEssai& operator=(const OuvreurLienEssai&) = delete;

  // What the handler was given, once it has written it (20 s at most).
  std::string Recu() const {
    for (int i = 0; i < 2000; ++i) {
      std::ifstream f(FJournal);
      std::string texte((std::istreambuf_iterator<char>(f)), {});
      if (!texte.empty()) return texte;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }

 private:
  std::filesystem::path FJournal;
  std::string FAncien;
};

}  // namespace essai_support
