// Screenshots of a wait form (endless gauge, interruption), a toast and the
// drag picture of a list, at 96 and 144 PPI, in the light theme, compared
// with the references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/waiting/NVDragControlNorvane.h"
#include "controls/waiting/NVGaugeInfinie.h"
#include "controls/waiting/NVMerePatience.h"
#include "controls/waiting/NVToastForm.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Avancer;
using essai_forms::Pomper;

namespace {

// Both densities build their wait form with this one id; the first form is deleted before the
// second is made.
constexpr GUID kIdCapture = "{5A4B3C2D-1E0F-4A9B-8C7D-6E5F4A3B2C1D}"_guid;

// Steps one frame interval at a time, not one long jump of n intervals; n at 0 or below does
// nothing.
void ImagesJauge(int n) {
  for (int i = 0; i < n; ++i) Avancer(TNVGaugeInfinie::kIntervalleImage);
}

}  // namespace

namespace {

// A wait form made at the given density, shown, the gauge 60 frames on.
void CapturerFichePatience(int ppi, const char* nom) {
  auto* fiche = new TNVMerePatience(nullptr, nullptr, nullptr, kIdCapture, u"Sauvegarde de la base",
                                    {NVPOInfinie, NVPOAvecInterruption});
  fiche->SetBounds(200, 200, fiche->Width(), fiche->Height());
  // Set before the change of density, and cleared again before the delete so that the application
  // is not left pointing at a freed form.
  forms::Application()->SetMainForm(fiche);
  fiche->Afficher();
  Pomper();
  if (ppi != 96) fiche->ScaleForPPI(ppi);
  Pomper();
  // The endless gauge keeps moving, so its picture depends on the number of frames run: a fixed
  // count keeps it comparable with the reference.
  ImagesJauge(60);
  Pomper();
  EXPECT_TRUE(fiche->FJaugeInfinie->EnMarche());
  // The height must follow the density: 20 * 144 / 96 = 30.
  EXPECT_EQ(fiche->FJaugeInfinie->Height(), ppi == 96 ? 20 : 30);
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), nom));
  forms::Application()->SetMainForm(nullptr);
  delete fiche;
}

}  // namespace

TEST(CapturesAttente, FichePatience) {
  // A named local, so that it lasts over both captures until the test ends.
  essai_controls::ApparenceCapture claire(false);
  CapturerFichePatience(96, "fiche-patience-96");
  CapturerFichePatience(144, "fiche-patience-144");
}

TEST(CapturesAttente, Toast) {
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  auto* ancre = new TForm(nullptr);
  ancre->SetBounds(100, 100, 600, 400);
  ancre->Show();
  Pomper();
  auto* toast = new TNVToastForm(ancre);
  toast->Afficher(0, u"Modifications enregistrées", false);
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(toast), "toast-96"));

  // The same toast is hidden, scaled and shown again with another kind and text, so this also
  // covers reuse after a change of density.
  toast->Masquer();
  forms::Application()->SetMainForm(ancre);
  toast->ScaleForPPI(144);
  toast->Afficher(3, u"Échec de l'envoi", false);
  Pomper();
  // 75 pixels at 144 PPI correspond to 50 at 96.
  EXPECT_EQ(toast->ClientHeight(), 75);
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(toast), "toast-144"));
  forms::Application()->SetMainForm(nullptr);
  // The toast was built on ancre, so it goes first, while that form still exists.
  delete toast;
  delete ancre;
}

namespace {

// The drag picture on a white form, its transparent colour left out.
void CapturerImageDrag(int ppi, const char* nom) {
  auto* fiche = new TForm(nullptr);
  fiche->SetBounds(100, 100, 300, 200);
  auto* source = new TPanel(fiche);
  source->SetParent(fiche);
  source->SetBounds(0, 0, 10, 10);
  forms::Application()->SetMainForm(fiche);
  fiche->Show();
  Pomper();
  if (ppi != 96) fiche->ScaleForPPI(ppi);
  Pomper();
  TDragControlNorvane drag(source, dlaChangerPosition);
  drag.Title = u"3 utilisateurs";
  // Target, action, acceptance and line position are all set before the picture is rebuilt; the
  // expected text joins the move action with dlpTop.
  drag.SetDragTarget(source);
  drag.SetLookDragAction(dlaChangerPosition);
  drag.SetAcceptDrag(true);
  drag.OverlayLine = dlpTop;
  drag.RecreateImgDrag(source, dsDragMove);
  EXPECT_EQ(drag.TexteAction(), u"Déplacer au-dessus");
  TBitmap image;
  image.Assign(drag.Image());
  // Fixed mode makes clFuchsia the transparent colour, instead of one taken from a pixel of the
  // bitmap.
  image.SetTransparentMode(tmFixed);
  image.SetTransparentColor(clFuchsia);
  image.SetTransparent(true);
  auto* vue = new TImage(fiche);
  vue->SetParent(fiche);
  vue->SetBounds(0, 0, image.Width() + 8, image.Height() + 8);
  vue->Picture().SetGraphic(&image);
  vue->SetTransparent(true);
  // The white panel shows through the transparent parts and leaves a margin of 4 on each side: an
  // image 100 wide gives a panel of 108.
  auto* cadre = new TPanel(fiche);
  cadre->SetParent(fiche);
  cadre->SetColor(clWhite);
  cadre->SetBevelOuter(bvNone);
  cadre->SetBounds(0, 0, image.Width() + 8, image.Height() + 8);
  // Moved from the form into the panel, so the bounds that follow are relative to the panel.
  vue->SetParent(cadre);
  vue->SetBounds(4, 4, image.Width(), image.Height());
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(cadre), nom));
  forms::Application()->SetMainForm(nullptr);
  // Also frees the panels and the image view, which the form owns.
  delete fiche;
}

}  // namespace

TEST(CapturesAttente, ImageDrag) {
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  CapturerImageDrag(96, "image-drag-96");
  CapturerImageDrag(144, "image-drag-144");
}
