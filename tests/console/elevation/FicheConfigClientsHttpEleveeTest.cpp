// "Copier ces paramètres vers ceux par défaut du système" of the HTTP
// configuration, as the console's start-up wires it: for a user who is not an
// administrator the button shows the elevation shield and the copy goes to an
// elevated copy of the program, nothing being copied in the console's
// process; an administrator's button has no shield and the copy is made here.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "console/InitialisationConsole.h"
#include "console/elevation/AdministrationWindows.h"
#include "controls/buttons/NVStdCtrls.h"
#include "dialogs/http/FicheConfigClientsHttp.h"
#include "dialogs/http/SessionsClientsHttpAppGraphique.h"
#include "foundation/system/AttenteBloquante.h"
#include "internet/configuration/Type_ConfigClientsHttp.h"
#include "tests/console/elevation/ElevationEssai.h"
#include "tests/grid/GrilleInitialiseeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/TestSupport.h"

namespace {

bool NonAdministrateurHttp() { return false; }
bool AdministrateurHttp() { return true; }

}  // namespace

TEST(FicheConfigClientsHttpElevee, LaCopieVersLeSystemePasseParLaDemandeEleveeBouclierAffiche) {
  InitialiserConsole();
  const essai_grille::GrilleInitialisee grille;
  const std::filesystem::path dossierEssai = nvtest::SettingsRoot() / "elevation-http";
  std::filesystem::create_directories(dossierEssai);
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = New<TSessionsClientsHttpAppGraphique>(
      FromUtf8((nvtest::SettingsRoot() / "sessions-http").string()), u"Essai/1.0");
  ASSERT_TRUE(sessions->SetProxyHttpNorvane(u"p.exemple.fr:3128"));
  sessions->SetGenreConfigProxy(gcpConfigNorvane);
  ASSERT_EQ(sessions->GetGenreConfigProxy(), gcpConfigNorvane);
  const String systemeAvant = sessions->GetProxyHttpSysteme();
  RefPtr<IAttente> attente(new TAttenteBloquante);

  for (const bool administrateur : {false, true}) {
    SCOPED_TRACE(administrateur ? "administrateur" : "utilisateur");
    std::filesystem::remove(dossierEssai / "arguments");
    TypeElevationAdministrationWindows elevation;
    elevation.EstAdministrateur = administrateur ? &AdministrateurHttp : &NonAdministrateurHttp;
    elevation.ProgrammeElevation = FromUtf8(essai_elevation::ProgrammeElevationEssai(dossierEssai, 0).string());
    elevation.ProgrammeAElever = u"/opt/norvane/console";
    DefinirElevationAdministrationWindows(elevation);

    auto fiche = std::make_unique<TFicheConfigClientsHttp>(nullptr, sessions.get(), attente.get(), false);
    fiche->Show();
    essai_forms::Pomper();
    TNVButton* bouton = fiche->BoutonCopierVersSysteme();
    EXPECT_EQ(bouton->AvecBouclier(), !administrateur);
    essai_forms::Cliquer(bouton, bouton->Width() / 2, bouton->Height() / 2);
    essai_forms::Pomper();
    if (!administrateur) {
      // The request whole, as one argument after the keyword: the copy, nothing else.
      EXPECT_EQ(essai_elevation::ArgumentsNotes(dossierEssai),
                (std::vector<std::string>{"/opt/norvane/console", "CONFIG_ADMIN_WINDOWS",
                                          "CAW3;0;0;00;;0;;-1;;;;GASW_Aucune;;;;;;;;;"}));
      EXPECT_EQ(sessions->GetProxyHttpSysteme(), systemeAvant);
      EXPECT_EQ(sessions->GetGenreConfigProxy(), gcpConfigNorvane);
    } else {
      EXPECT_FALSE(std::filesystem::exists(dossierEssai / "arguments"));
      EXPECT_EQ(sessions->GetGenreConfigProxy(), gcpConfigSysteme);
    }
    fiche->Close();
    fiche.reset();
    essai_forms::Pomper();
  }
  DefinirElevationAdministrationWindows({});
  FinaliserConsole();
  EXPECT_EQ(LanceurAdministrationWindowsHttp(), nullptr);
}
