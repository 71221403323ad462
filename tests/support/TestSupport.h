// Helpers shared by the test suites.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>
#include <cstdlib>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/Strings.h"

namespace nvtest {
// The fresh settings root of this test process (NORVANE_ROOT).
std::filesystem::path SettingsRoot();
// A new empty folder under the settings root.
std::filesystem::path FreshFolder(const std::string& name);
// The file name of the running test program, as the system reports it.
String ProgramName();

// Failures that permissions must cause, checked even when the tests run as
// root (as CI does), whom permissions do not bind.
//
// The user such checks run as: "nobody" (65534) when the process is root,
// the process's own (already unprivileged) user otherwise.
uid_t UidSansPrivileges();
gid_t GidSansPrivileges();
// Gives `chemin` and everything under it to that user, and lets that user
// through the folders between it and the settings root (execute bit only).
void DonnerAUtilisateurSansPrivileges(const std::filesystem::path& chemin);
// Runs `corps` in a child process that runs as that user, root's rights
// given up for good (setresgid, setgroups, setresuid: no capability is left),
// so that permissions apply to it as to anyone. `corps` answers "" when all
// went as expected, else what did not. Answers that text, or what ended the
// child abnormally.
std::string DansProcessusSansPrivileges(const std::function<std::string()>& corps);

// An environment variable set for a scope, then put back as it was (unset
// when it was), so that the tests after it find the process's environment.
class VariableEnvironnementEssai {
 public:
  VariableEnvironnementEssai(const char* nom, const std::string& valeur) : FNom(nom) {
    const char* ancienne = std::getenv(nom);
    FAvait = ancienne != nullptr;
    if (FAvait) FAncienne = ancienne;
    ::setenv(nom, valeur.c_str(), 1);
  }
  ~VariableEnvironnementEssai() { FAvait ? ::setenv(FNom.c_str(), FAncienne.c_str(), 1) : ::unsetenv(FNom.c_str()); }
  VariableEnvironnementEssai(const VariableEnvironnementEssai&) = delete;
  VariableEnvironnementEssai& operator=(const VariableEnvironnementEssai&) = delete;

 private:
  std::string FNom;
  std::string FAncienne;
  bool FAvait = false;
};

// Child modes: the test program started again as a child process runs one
// registered function instead of the tests (with the parent's settings root).
// `NV_MODE_ENFANT(Nom) { ... return code; }` in a test source registers one;
// `ArgumentsEnfant("Nom", {args})` gives the command line that runs it.
using ModeEnfant = int (*)(const std::vector<std::string>& arguments);
bool EnregistrerModeEnfant(const char* nom, ModeEnfant mode);
// The mode named on the command line ("--nv-enfant=Nom"), run; -1 when none.
int ExecuterModeEnfant(int argc, char** argv, bool& estEnfant);
// The full path of the running test program.
std::string CheminProgrammeEssai();

// Starts `arguments` (the program first, a path) as a child whose standard
// output comes back on `sortie` and whose standard input is `entree`; the
// child's pid, or -1 (both descriptors then left at -1). The child leads a
// process group of its own, and its temporary folder (TMPDIR) is the
// current settings root.
pid_t LancerAvecTubes(const std::vector<std::string>& arguments, int& sortie, int& entree);
std::vector<std::string> ArgumentsEnfant(const std::string& mode, const std::vector<std::string>& arguments = {});
// Runs a child mode to its end, in a fresh process (for a check that needs a
// process where no test ran before it): what it wrote on its standard
// output; `code` its exit code, or -1 when it did not exit normally.
std::string SortieModeEnfant(const std::string& mode, int& code);

// The message of the Exception that `f` raises, or "(rien)" when it raises none.
template <class F>
String MessageLeve(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(rien)";
}

// A file's bytes, whole (empty when it cannot be read).
std::string ContenuFichier(const std::filesystem::path& chemin);

// `action` raises exactly class E with `message`.
template <class E, class F>
void AttendreErreur(F action, StringView message) {
  try {
    action();
    ADD_FAILURE() << "no exception; expected " << typeid(E).name() << ": " << ToUtf8(message);
  } catch (const Exception& e) {
    EXPECT_EQ(typeid(e), typeid(E)) << "raised " << ToUtf8(e.ClassName()) << ": " << ToUtf8(e.Message());
    EXPECT_EQ(e.Message(), String(message));
  }
}
}  // namespace nvtest

#define NV_MODE_ENFANT(Nom)                                                                            \
  static int ModeEnfant_##Nom(const std::vector<std::string>& arguments);                              \
  [[maybe_unused]] static const bool kModeEnfantEnregistre_##Nom =                                      \
      nvtest::EnregistrerModeEnfant(#Nom, &ModeEnfant_##Nom);                                          \
  static int ModeEnfant_##Nom([[maybe_unused]] const std::vector<std::string>& arguments)

// Readable UTF-16 in assertion messages.
void PrintTo(const String& s, std::ostream* os);
