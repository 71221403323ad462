// The console's start-up registers the elevated request as the fix of the
// data folder's rights: the request goes to an elevated copy of the program,
// and nothing is registered any more once the console is finalised.
#include <gtest/gtest.h>

#include "console/InitialisationConsole.h"
#include "console/elevation/AdministrationWindows.h"
#include "dialogs/application/ApplicationCommuneGraphique.h"
#include "tests/console/elevation/ElevationEssai.h"
#include "tests/support/TestSupport.h"

namespace {

bool NonAdministrateurDroitsDossier() { return false; }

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
  elevation.ProgrammeElevation = FromUtf8(essai_elevation::ProgrammeElevationEssai(dossierEssai, 0).string());
  elevation.ProgrammeAElever = u"/opt/norvane/console";
  DefinirElevationAdministrationWindows(elevation);

  const std::string donnees = (nvtest::SettingsRoot() / "Donnees \"Societe\"").string();
  const TypeParamConfigAdminWindows requete = RequeteAttributionDroits(FromUtf8(donnees));
  lanceur(requete);
  // The elevated copy gets the request whole, as one argument after the keyword.
  const std::vector<std::string> arguments = essai_elevation::ArgumentsNotes(dossierEssai);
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
