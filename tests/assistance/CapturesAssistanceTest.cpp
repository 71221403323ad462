// Screenshots of the assistance window, the about box and the legal notices
// at 96 and 144 PPI, in the light and the dark theme, compared with the
// references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include <memory>

#include "assistance/about/FicheAProposDe.h"
#include "assistance/about/FicheMentionsLegales.h"
#include "assistance/window/FicheAssistance.h"
#include "drawing/skin/I_GestionSkin.h"
#include "tests/assistance/AssistanceEssai.h"
#include "tests/assistance/window/FournisseurEssai.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

// Sets up one window per capture under a light or dark appearance, then hands it with a picture
// name to the shared capture helper. Three functions hold the setup, one for the assistance
// window, one for the about box and one for the legal notices; the tests choose the theme, the
// name and, for the about box, the country. The appearance object is declared before the window so
// that it is destroyed after it, which matters for the assistance window, given a raw pointer to
// its service.
void CapturerAssistance(bool ASombre, const std::string& ANom) {
  essai_controls::ApparenceCapture apparence(ASombre);
  essai_police::ChargerPoliceArdelFontEssai();
  essai_assistance::ImagesProgrammeEssai images;
  auto fournisseur = New<essai_assistance::TFournisseurActionsEssai>();
  fournisseur->AvecImages = true;
  fournisseur->Questions = 2;
  fournisseur->Reponses = 7;
  fournisseur->Services = 3;
  fournisseur->Footers = {false, true};
  // The main window's colour set, as the console chooses it.
  TJeuxCouleurs jeu;
  // A failed ASSERT_TRUE returns from this function, so no picture is taken with a colour set that
  // was not found.
  ASSERT_TRUE(apparence.service->TrouverJeuCouleurs(u"Bleu", jeu));
  apparence.service->SetJeuCouleursCourant(jeu);
  auto fiche = std::make_unique<TFicheAssistance>(nullptr, apparence.service.get(), fournisseur.get());
  essai_controls::CapturerFiche(fiche.get(), ANom);
}

void CapturerAProposDe(bool ASombre, TypePaysDistribution APays, const std::string& ANom) {
  essai_controls::ApparenceCapture apparence(ASombre);
  essai_assistance::ImagesProgrammeEssai images;
  auto fiche = std::make_unique<TFicheAProposDeTS>(nullptr);
  // The temporary reference keeps the application identity alive until Initialiser returns.
  fiche->Initialiser(essai_assistance::Application(APays).get());
  essai_controls::CapturerFiche(fiche.get(), ANom);
}

void CapturerMentionsLegales(bool ASombre, const std::string& ANom) {
  essai_controls::ApparenceCapture apparence(ASombre);
  auto fiche = std::make_unique<TFicheMentionsLegales>(nullptr);
  fiche->Preparer(1, u"OSTRA 2026");
  essai_controls::CapturerFiche(fiche.get(), ANom);
}

}  // namespace

TEST(CapturesAssistance, Fenetre) { CapturerAssistance(false, "assistance"); }
TEST(CapturesAssistance, FenetreSombre) { CapturerAssistance(true, "assistance-sombre"); }
// France shows no flag and has an empty first address line, while Italy has both, so the two
// pictures cover both layouts.
TEST(CapturesAssistance, AProposDeFrance) { CapturerAProposDe(false, FRANCE, "a-propos-france"); }
TEST(CapturesAssistance, AProposDeItalieSombre) { CapturerAProposDe(true, ITALIE, "a-propos-italie-sombre"); }
TEST(CapturesAssistance, MentionsLegales) { CapturerMentionsLegales(false, "mentions-legales"); }
TEST(CapturesAssistance, MentionsLegalesSombre) { CapturerMentionsLegales(true, "mentions-legales-sombre"); }
