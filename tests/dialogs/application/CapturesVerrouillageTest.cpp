// Screenshots of the lock button, unlocked (down, open padlock) and locked
// (up, closed padlock), at 96 and 144 PPI in the light and the dark theme.
#include <gtest/gtest.h>

#include <memory>

#include "administration/lock/ImplVerrouillageAdminAS.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "dialogs/application/VerrouillageAdmin.h"
#include "platform/forms/Forms.h"
#include "platform/forms/controls/Panel.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

class TEntiteCaptureVerrou : public TAvecInterfaces<TObjetInterfacable, IEntiteVerrouillable> {
 public:
  explicit TEntiteCaptureVerrou(bool AVerrouille) : TAvecInterfaces(true), Verrouille(AVerrouille) {}
  bool GetVerrouille() override { return Verrouille; }
  void SetVerrouille(bool AVerrouille) override { Verrouille = AVerrouille; }
  bool Verrouille;
};

// A lock whose active entity is locked or not, and its button on a panel.
struct BoutonCaptureVerrou {
  RefPtr<TEntiteCaptureVerrou> entite;
  RefPtr<TVerrouillageAdminAS> admin = New<TVerrouillageAdminAS>(nullptr);
  RefPtr<TVerrouillageAdminIU> verrou;
  TNVFlatBoutonImage* bouton = nullptr;
  BoutonCaptureVerrou(TForm* AFiche, int ALeft, bool AVerrouille) {
    verrou = New<TVerrouillageAdminIU>(admin.get(), nullptr, nullptr);
    entite = New<TEntiteCaptureVerrou>(AVerrouille);
    admin->SetEntiteActive(entite.get());
    auto* panneau = new TPanel(AFiche);
    panneau->SetParent(AFiche);
    panneau->SetBevelOuter(bvNone);
    panneau->SetBounds(ALeft, 8, 48, 48);
    bouton = new TNVFlatBoutonImage(AFiche);
    bouton->SetParent(panneau);
    bouton->SetBounds(8, 8, 32, 32);
    verrou->InitialiserBouton(bouton);
  }
};

void CapturerBoutonsVerrou(bool ASombre, const std::string& ANom) {
  essai_controls::ApparenceCapture apparence(ASombre);
  essai_police::ChargerPoliceArdelFontEssai();
  auto fiche = std::make_unique<TForm>(nullptr);
  fiche->SetBorderStyle(bsNone);
  fiche->SetClientWidth(120);
  fiche->SetClientHeight(64);
  BoutonCaptureVerrou ouvert(fiche.get(), 8, false);
  BoutonCaptureVerrou ferme(fiche.get(), 64, true);
  EXPECT_TRUE(ouvert.bouton->IsDown());
  EXPECT_FALSE(ferme.bouton->IsDown());
  essai_controls::CapturerFiche(fiche.get(), ANom);
}

}  // namespace

TEST(CapturesVerrouillage, BoutonClair) { CapturerBoutonsVerrou(false, "verrou-bouton-clair"); }

TEST(CapturesVerrouillage, BoutonSombre) { CapturerBoutonsVerrou(true, "verrou-bouton-sombre"); }
