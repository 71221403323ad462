// The elevated copy's mode with the console's registration: a request that
// shows no page is carried out, its message shown, and the program ends.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "application/information/ImplInformationApplication.h"
#include "console/InitialisationConsole.h"
#include "dialogs/application/ApplicationConfigAdminWindows.h"
#include "internet/httpserver/AdminConfigHttp.h"
#include "tests/application/BoucleEssai.h"
#include "tests/console/ConsoleEssai.h"
#include "tests/support/TestSupport.h"

TEST(ModeConfigAdminWindowsConsole, LeDossierEstOuvertAuxAdministrateursEtLeProgrammeSeTermine) {
  // The process's own group as the administrators' and the product's group.
  const group* g = getgrgid(getegid());
  ASSERT_NE(g, nullptr);
  ::setenv("NORVANE_ADMIN_GROUP", g->gr_name, 1);
  ::setenv("NORVANE_GROUP", g->gr_name, 1);
  InitialiserConsole();
  essai::Boucle boucle;
  essai_console::MessagesConsole messages;
  TypeParamConfigAdminWindows demande;
  const std::filesystem::path dossier = nvtest::SettingsRoot() / "Donnees" / "Config";
  demande.DossierConfig = FromUtf8(dossier.string());
  demande.UrlAReserver = u"http://+:8090/mode/";
  auto information = New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServeurDonnees,
                                                  TypeVersion::Create({2024, 0, 5, 0}), win64, FRANCE, sedAucune);
  TApplicationConfigAdminWindows application(information.get(), static_cast<String>(demande));
  application.Execute();
  EXPECT_TRUE(boucle.app.Terminated());
  // Only the folder's message; the reservation made all the same.
  EXPECT_EQ(messages.Textes(), (std::vector<String>{u"Les droits sur le dossier \"" + demande.DossierConfig +
                                                    u"\" ont été modifiés avec succès"}));
  struct stat st {};
  ASSERT_EQ(::stat(dossier.c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, getegid());
  EXPECT_EQ(st.st_mode & 0007, 0u);
  TAdminConfigHttp admin;
  TypeReservationUrl r = TypeReservationUrl::Depuis(u"http://+:8090/mode/", u"");
  ASSERT_TRUE(admin.ChercherReservationParPrefixe(r));
  EXPECT_EQ(r.Sddl, u"D:(A;;GX;;;BU)");
  FinaliserConsole();
  ::unsetenv("NORVANE_ADMIN_GROUP");
  ::unsetenv("NORVANE_GROUP");
}
