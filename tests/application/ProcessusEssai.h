// Helpers of the application tests that start real child processes: this test
// program again in a child mode (see NV_MODE_ENFANT), its copy under another
// path (so that "siblings" are only the test's own children, never the other
// test processes running the same program), and bounded waits on files.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/Processes.h"
#include "tests/support/TestSupport.h"

namespace essai {

inline ProcessStart DepartEnfant(const std::string& mode, const std::vector<std::string>& arguments = {},
                                 const std::string& programme = {}) {
  ProcessStart depart;
  const std::vector<std::string> ligne = nvtest::ArgumentsEnfant(mode, arguments);
  depart.program = FromUtf8(programme.empty() ? ligne[0] : programme);
  for (size_t i = 1; i < ligne.size(); ++i) depart.arguments.push_back(FromUtf8(ligne[i]));
  return depart;
}

inline std::vector<String> ArgumentsEnfant(const std::string& mode, const std::vector<std::string>& arguments = {}) {
  std::vector<String> resultat;
  const std::vector<std::string> ligne = nvtest::ArgumentsEnfant(mode, arguments);
  for (size_t i = 1; i < ligne.size(); ++i) resultat.push_back(FromUtf8(ligne[i]));
  return resultat;
}

inline std::string LireFichier(const std::filesystem::path& chemin) {
  std::ifstream f(chemin);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The file's content once it is not empty, waiting at most a minute (a
// loaded machine, or a sanitizer's build, starts a child slowly).
inline std::string AttendreFichier(const std::filesystem::path& chemin) {
  for (int i = 0; i < 6000; ++i) {
    std::string texte = LireFichier(chemin);
    if (!texte.empty()) return texte;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

// A copy of the running test program under the settings root.
inline std::filesystem::path CopieProgrammeEssai(const std::string& nom) {
  const auto dossier = nvtest::FreshFolder("copie-" + nom);
  const auto copie = dossier / nom;
  std::filesystem::copy_file(nvtest::CheminProgrammeEssai(), copie);
  std::filesystem::permissions(copie, std::filesystem::perms::owner_all);
  return copie;
}

// Waits at most a minute for the end of a process; its exit code, or STILL_ACTIVE.
inline DWORD AttendreFin(HANDLE processus) {
  if (WaitForSingleObject(processus, 60000) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(processus, &code);
  return code;
}

}  // namespace essai
