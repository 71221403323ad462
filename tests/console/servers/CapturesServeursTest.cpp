// Screenshots of the managed-server dialogs at 96 and 144 PPI, in the light
// theme, compared with the references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include <memory>

#include "console/servers/FicheAjoutePlageIP.h"
#include "console/servers/FicheSaisieLibellesServeurAdministre.h"
#include "controls/html/NVRadioCheck.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

TEST(CapturesServeurs, BlocIpv4) {
  essai_controls::ApparenceCapture claire(false);
  auto fiche = std::make_unique<TFicheAjoutePlageIP>(nullptr);
  fiche->InitialiserBlocIpv4(CreerBlocIpv4({10, 0, 0, 0}, 8));
  essai_controls::CapturerFiche(fiche.get(), "serveurs-bloc-ip");
}

TEST(CapturesServeurs, PlageIpv4) {
  essai_controls::ApparenceCapture claire(false);
  auto fiche = std::make_unique<TFicheAjoutePlageIP>(nullptr);
  fiche->InitialiserBlocIpv4(CreerBlocIpv4({10, 0, 0, 1}, 32));
  essai_controls::CapturerFiche(fiche.get(), "serveurs-plage-ip", [&] {
    const TRect avant = fiche->BoundsRect();
    essai_forms::Cliquer(fiche->irdbtnConfigPlage, 5, 8);
    EXPECT_EQ(fiche->BoundsRect(), avant);
  });
}

TEST(CapturesServeurs, LibellesServeur) {
  essai_controls::ApparenceCapture claire(false);
  auto fiche = std::make_unique<TFicheSaisieLibellesServeurAdministre>(nullptr);
  fiche->SetLibelles(u"SRV-PEDAGO", u"Serveur du réseau pédagogique");
  essai_controls::CapturerFiche(fiche.get(), "serveurs-libelles");
}
