// Screenshots of the main window's band (the tool bar on its left, the title
// panel with its caption-only button on its right) at 96 and 144 PPI, in the
// light and the dark theme, active and inactive, compared with the
// references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include <memory>

#include "console/band/TuningEcranPrincipaux2022.h"
#include "controls/forms/NVSkinForm.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/titles/NVPanelTitre.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

class TFicheBandeCapture : public TNVSkinForm {
 public:
  explicit TFicheBandeCapture(bool AActive) : TNVSkinForm(nullptr) {
    SetClientWidth(460);
    SetClientHeight(80);
    SetCaption(u"Console");
    bande = new TBorderPanel(this);
    barre = new TNVToolBar(this);
    barre->SetParent(bande);
    barre->SetAlign(alLeft);
    barre->SetWidth(170);
    barre->SetShowCaptions(true);
    barre->SetButtonWidth(80);
    for (const char16_t* t : {u"Fichier", u"Affichage"}) {
      auto* b = new TNVToolButton(this);
      b->SetParent(barre);
      b->SetCaption(t);
    }
    titre = new TNVPanelTitre(this);
    // The band's panel of application commands takes the band's height (a title level would
    // keep its own, 26 then 39 px, taller than the band).
    titre->SetNiveauTitre(TT_CommandesApplication);
    titre->SetParent(bande);
    titre->SetAlign(alRight);
    titre->SetWidth(110);
    AppliquerCouleursBarreOutils(barre, AActive);
    bande->SetCouleurBande(barre->Color());
    titre->SetColor(barre->Color());
    bouton = new TBoutonSansImageEcranPrincipaux(titre, u"Assistance", barre->Color(), 0x4B4B4B, 0x776E6B);
    bouton->SetParent(titre);
    bouton->SetLeft(8);
    bouton->SetTop(2);
  }
  TBorderPanel* bande;
  TNVToolBar* barre;
  TNVPanelTitre* titre;
  TBoutonSansImageEcranPrincipaux* bouton;
};

void CapturerBande(bool ASombre, bool AActive, const std::string& ANom) {
  essai_controls::ApparenceCapture apparence(ASombre);
  auto fiche = std::make_unique<TFicheBandeCapture>(AActive);
  // The button sits whole inside the band at both densities.
  auto dansLaBande = [&f = *fiche] {
    const TPoint haut = f.bande->ScreenToClient(f.bouton->ClientToScreen(TPoint{0, 0}));
    EXPECT_GE(haut.Y, 0);
    EXPECT_LE(haut.Y + f.bouton->Height(), f.bande->Height()) << "PPI " << f.CurrentPPI();
  };
  essai_controls::CapturerFiche(fiche.get(), ANom, dansLaBande);
  dansLaBande();
}

}  // namespace

TEST(CapturesBande, Active) { CapturerBande(false, true, "bande-ecran-principal"); }

TEST(CapturesBande, InactiveSombre) { CapturerBande(true, false, "bande-ecran-principal-sombre"); }
