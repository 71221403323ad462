// The host windows of the Windows administration as the console shows them:
// the skinned one, modal, for a request carried out in this process; the
// plain one of the elevated copy, which listens for the program's stop
// request.
#include <gtest/gtest.h>

#include <memory>

#include "application/information/InfosVersionExecutable.h"
#include "communication/channels/GestionMessagesWindowsInterProcessus.h"
#include "communication/channels/MessagesInterProcessus.h"
#include "console/InitialisationConsole.h"
#include "console/elevation/AdministrationWindows.h"
#include "console/services/FichesConfigAdminWindows.h"
#include "console/services/FrameConfigAdminWindows.h"
#include "dialogs/application/ApplicationConfigAdminWindows.h"
#include "platform/forms/core/FormsApplication.h"
#include "tests/console/services/AdminWindowsEcransEssai.h"

using essai_forms::Pomper;

TEST(FichesConfigAdminWindows, LAdministrateurVoitLaFicheSkinneeModale) {
  essai_admin_ecrans::EcransAdminWindows e;
  e.Reserver(u"http://+:8095/modale/", u"D:(A;;GX;;;BU)");
  InitialiserConsole();
  // The executor registered by the console runs for an administrator.
  TypeElevationAdministrationWindows elevation;
  elevation.EstAdministrateur = &essai_admin_ecrans::AdministrateurEssai;
  DefinirElevationAdministrationWindows(elevation);
  TypeParamConfigAdminWindows r;
  r.Affichages = {cawServeurHttp};
  r.Titre = u"Réservations";
  r.UrlAReserver = u"http://+:8095/modale/";
  String titre;
  size_t reservations = 0;
  forms::Application()->Queue([&] {
    auto* fiche = dynamic_cast<TFicheConfigAdminWindowsSkinnee*>(forms::Screen()->ActiveForm());
    ASSERT_NE(fiche, nullptr);
    titre = fiche->Caption();
    reservations = fiche->Frame()->Reservations().size();
    fiche->SetModalResult(forms::mrCancel);
  });
  LancerAdministrationWindows(nullptr, r, nullptr);
  Pomper();
  EXPECT_EQ(titre, u"Réservations");
  EXPECT_EQ(reservations, 1u);
  EXPECT_EQ(e.messages.Textes(), (std::vector<String>{u"Le préfixe d'URL http://+:8095/modale/ est déjà réservé."}));
  FinaliserConsole();
}

TEST(FichesConfigAdminWindows, UneRequeteSansPageNeMontreQueSonMessage) {
  essai_admin_ecrans::EcransAdminWindows e;
  InitialiserConsole();
  TypeElevationAdministrationWindows elevation;
  elevation.EstAdministrateur = &essai_admin_ecrans::AdministrateurEssai;
  DefinirElevationAdministrationWindows(elevation);
  TypeParamConfigAdminWindows r;
  r.UrlAReserver = u"http://+:8096/sans-page/";
  LancerAdministrationWindows(nullptr, r, nullptr);
  Pomper();
  EXPECT_EQ(forms::Screen()->ActiveForm(), nullptr);
  EXPECT_EQ(e.messages.Textes(), (std::vector<String>{u"Le préfixe d'URL http://+:8096/sans-page/ est maintenant réservé"}));
  FinaliserConsole();
}

TEST(FichesConfigAdminWindows, LaCopieEleveeEcouteLaDemandeDArret) {
  essai_admin_ecrans::EcransAdminWindows e;
  TypeParamConfigAdminWindows r;
  r.Affichages = {cawServices};
  r.Titre = u"Services";
  auto fiche = std::make_unique<TFicheConfigAdminWindows>(nullptr);
  ASSERT_TRUE(fiche->Initialiser(r, nullptr, nullptr));
  EXPECT_EQ(fiche->Caption(), u"Services");
  EXPECT_TRUE(fiche->KeyPreview());
  fiche->Show();
  Pomper();
  // The client area it was given; the smallest it can be made keeps room for
  // the frame's content (884 x 361 inside whatever frame the platform adds).
  EXPECT_EQ(fiche->ClientWidth(), 884);
  EXPECT_EQ(fiche->ClientHeight(), 562);
  fiche->SetBounds(fiche->Left(), fiche->Top(), 300, 200);
  Pomper();
  EXPECT_EQ(fiche->ClientWidth(), 884);
  EXPECT_EQ(fiche->ClientHeight(), 361);
  fiche->SetClientWidth(1000);
  EXPECT_EQ(fiche->ClientWidth(), 1000);
  const uint32_t message = fiche->MessageArretDemande();
  ASSERT_EQ(message, EnregistrerMessageInterProcessus(NomFichierExecutable(), OIP_ArretDemande));
  // Nothing waits: the program goes on.
  EXPECT_FALSE(fiche->LireDemandesArret());
  EXPECT_FALSE(forms::Application()->Terminated());
}
