// Screenshots of the Windows administration windows at 96 and 144 PPI, in
// the light theme, compared with the references of tests/fixtures/ecrans/:
// each page of the skinned window, and the plain window of the elevated copy.
#include <gtest/gtest.h>

#include <memory>

#include "console/services/FichesConfigAdminWindows.h"
#include "console/services/FrameConfigAdminWindows.h"
#include "controls/lists/NVComCtrls.h"
#include "platform/forms/controls/PageControl.h"
#include "tests/console/services/AdminWindowsEcransEssai.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"

namespace {

using essai_admin_ecrans::EcransAdminWindows;

// Puts the windows into a known state and hands each to CapturerFiche under its own capture name.
// Every test builds the appearance first, then the EcransAdminWindows fixture, then the window;
// destruction runs the other way, so the window is gone before the fixture empties the store and
// finalises the grid. Reservations and services are created before Initialiser so that the lists
// have content to draw. The request is the same throughout, with both page groups, a fixed title
// and a fixed filter, so the images differ only by data, page and window class.
TypeParamConfigAdminWindows RequeteCapturesAdmin() {
  TypeParamConfigAdminWindows r;
  r.Affichages = {cawServeurHttp, cawServices};
  r.Titre = u"Administration Windows";
  r.FiltreReservations = u"/norvane/";
  return r;
}

// Two prefixes contain the request's filter "/norvane/" and the third does not, so the image holds
// both kinds of row. The second carries two access entries where the others have one, which also
// gives the image rows of different rights.
void ReservationsCapturesAdmin(EcransAdminWindows& e) {
  e.Reserver(u"http://+:8080/norvane/", u"D:(A;;GX;;;BU)");
  e.Reserver(u"https://+:8443/norvane/services/", u"D:(A;;GX;;;BU)(A;;GX;;;BA)");
  e.Reserver(u"http://+:80/autre/", u"D:(A;;GX;;;WD)");
}

}  // namespace

TEST(CapturesFicheConfigAdminWindows, PageDesReservations) {
  essai_controls::ApparenceCapture claire(false);
  EcransAdminWindows e;
  ReservationsCapturesAdmin(e);
  auto fiche = std::make_unique<TFicheConfigAdminWindowsSkinnee>(nullptr);
  ASSERT_TRUE(fiche->Initialiser(RequeteCapturesAdmin(), nullptr, nullptr));
  essai_controls::CapturerFiche(fiche.get(), "admin-windows-reservations");
}

TEST(CapturesFicheConfigAdminWindows, PageDesLiaisons) {
  essai_controls::ApparenceCapture claire(false);
  EcransAdminWindows e;
  // The fixture empties only the reservations by itself; bindings left in the store would show up
  // in the image.
  e.ViderLiaisons();
  auto fiche = std::make_unique<TFicheConfigAdminWindowsSkinnee>(nullptr);
  ASSERT_TRUE(fiche->Initialiser(RequeteCapturesAdmin(), nullptr, nullptr));
  essai_controls::CapturerFiche(fiche.get(), "admin-windows-liaisons", [&] {
    fiche->Frame()->Onglets()->SetActivePage(fiche->Frame()->OngletLiaisons());
  });
}

TEST(CapturesFicheConfigAdminWindows, PageDesServices) {
  essai_controls::ApparenceCapture claire(false);
  EcransAdminWindows e;
  // One service is started and the other left stopped, so that both states are drawn.
  e.InstallerService(u"NvCaptureA", u"Serveur de données", true);
  e.InstallerService(u"NvCaptureB", u"Serveur de publication", false);
  auto fiche = std::make_unique<TFicheConfigAdminWindowsSkinnee>(nullptr);
  ASSERT_TRUE(fiche->Initialiser(RequeteCapturesAdmin(), nullptr, nullptr));
  essai_controls::CapturerFiche(fiche.get(), "admin-windows-services", [&] {
    fiche->Frame()->Onglets()->SetActivePage(fiche->Frame()->OngletServices());
  });
}

TEST(CapturesFicheConfigAdminWindows, FicheDeLaCopieElevee) {
  essai_controls::ApparenceCapture claire(false);
  EcransAdminWindows e;
  ReservationsCapturesAdmin(e);
  auto fiche = std::make_unique<TFicheConfigAdminWindows>(nullptr);
  ASSERT_TRUE(fiche->Initialiser(RequeteCapturesAdmin(), nullptr, nullptr));
  // Ending the program is the mode's business: not in this test.
  fiche->OnClose = {};
  essai_controls::CapturerFiche(fiche.get(), "admin-windows-fiche");
}
