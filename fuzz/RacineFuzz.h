// A settings root of the fuzz target's own: a fresh temporary folder (in
// memory when /dev/shm exists), set as NORVANE_ROOT on first use and removed
// at exit, so that targets that read files never touch the user's folders.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::filesystem::path& RacineFuzz() {
  static const std::filesystem::path racine = [] {
    std::string modele = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/norvane-fuzz-XXXXXX");
    if (!mkdtemp(modele.data())) std::abort();
    setenv("NORVANE_ROOT", modele.c_str(), 1);
    static std::string aSupprimer = modele;
    std::atexit([] {
      std::error_code e;
      std::filesystem::remove_all(aSupprimer, e);
    });
    return std::filesystem::path(modele);
  }();
  return racine;
}
