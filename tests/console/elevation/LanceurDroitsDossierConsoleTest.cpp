// The console's start-up registers the elevated request as the fix of the
// data folder's rights: the request goes to an elevated copy of the program,
// and nothing is registered any more once the console is finalised.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "console/InitialisationConsole.h"
#include "console/elevation/AdministrationWindows.h"
#include "dialogs/application/ApplicationCommuneGraphique.h"
#include "tests/support/TestSupport.h"

namespace {

bool NonAdministrateurDroitsDossier() { return false; }

// An elevation program that notes its arguments (NUL-ended) beside itself.
std::filesystem::path ElevationNotantSesArguments(const std::filesystem::path& ADossier) {
  const std::filesystem::path script = ADossier / "elever-droits.sh";
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$(dirname \"$0\")/notes\"\n"
                        << "exit 0\n";
  ::chmod(script.c_str(), 0755);
  return script;
}

std::vector<std::string> ArgumentsDeLElevation(const std::filesystem::path& ADossier) {
  std::ifstream f(ADossier / "notes", std::ios::binary);
  std::vector<std::string> r;
  std::string a;
  while (std::getline(f, a, '\0')) r.push_back(a);
  return r;
}

}  // namespace

TEST(LanceurDroitsDossierConsole, LeDemarrageDeLaConsoleEnregistreLaDemandeElevee) {
  EnregistrerLanceurAdministrationWindows(nullptr);
  InitialiserConsole();
  const TLanceurAdministrationWindows lanceur = LanceurAdministrationWindows();
  ASSERT_NE(lanceur, nullptr);

  const std::filesystem::path dossierEssai = nvtest::SettingsRoot() / "elevation-droits";
  std::filesystem::create_directories(dossierEssai);
  TypeElevationAdministrationWindows elevation;
  elevation.EstAdministrateur = &NonAdministrateurDroitsDossier;
  elevation.ProgrammeElevation = FromUtf8(ElevationNotantSesArguments(dossierEssai).string());
  elevation.ProgrammeAElever = u"/opt/norvane/console";
  DefinirElevationAdministrationWindows(elevation);

  const std::string donnees = (nvtest::SettingsRoot() / "Donnees \"Societe\"").string();
  const TypeParamConfigAdminWindows requete = RequeteAttributionDroits(FromUtf8(donnees));
  lanceur(requete);
  // The elevated copy gets the request whole, as one argument after the keyword.
  const std::vector<std::string> arguments = ArgumentsDeLElevation(dossierEssai);
  std::vector<std::string> attendus{"/opt/norvane/console"};
  for (const String& a : ArgumentsAdministrationWindows(requete)) attendus.push_back(ToUtf8(a));
  EXPECT_EQ(arguments, attendus);
  ASSERT_EQ(arguments.size(), 3u);
  EXPECT_EQ(arguments[1], "CONFIG_ADMIN_WINDOWS");
  EXPECT_NE(arguments[2].find(donnees), std::string::npos) << arguments[2];

  DefinirElevationAdministrationWindows({});
  FinaliserConsole();
  EXPECT_EQ(LanceurAdministrationWindows(), nullptr);
}
