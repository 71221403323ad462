// The image target without a printer: its pages are drawn in the pixels of
// 600 DPI and measure the paper in millimetres, in portrait and landscape,
// for an A4 and an A5 paper and a page size in pixels of the user's.
#include <gtest/gtest.h>

#include <cstdlib>

#include "printing/engine/ConvertisseurUnitesImp.h"
#include "printing/engine/Rapport.h"
#include "printing/targets/CibleRapportImage.h"
#include "tests/printing/EssaiRapport.h"

using namespace forms;
using namespace essai_rapport;

namespace {

class CibleImageSansImprimante : public RapportSansImprimante {};

}  // namespace

TEST_F(CibleImageSansImprimante, PagesALaTailleDuPapierEnMillimetresEtAuxPixelsDe600Dpi) {
  struct Cas {
    TypeFormatDocument format;
    TPrinterOrientation orientation;
    int largeurMM, hauteurMM;  // hundredths of a millimetre
  };
  const Cas cas[] = {{impA4, poPortrait, 21000, 29700},
                     {impA4, poLandscape, 29700, 21000},
                     {impA5, poPortrait, 14800, 21000}};
  auto* cible = Cible<TCibleEssai>(impCibleImprimante);
  ASSERT_FALSE(cible->AvecImprimante());
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.largeurMM << " x " << c.hauteurMM);
    cible->OptionsImage().FRenduImage.FFormatDocument = c.format;
    rapport_->Options().FOrientation = c.orientation;
    auto* tableau = new TImprimableTableau(rapport_.get(), Tableau(30, 3));
    rapport_->LancerApercu();
    ASSERT_GE(rapport_->NumeroDernierePage(), 1);
    const TSize pixels = cible->GetTaillePagePixels();
    // 600 DPI: the paper's millimetres times 600 / 25.4, within the rounding
    // of the format to whole screen pixels (half of 6.25 pixels at 600 DPI).
    EXPECT_NEAR(pixels.cx, c.largeurMM * 600 / 2540, 4);
    EXPECT_NEAR(pixels.cy, c.hauteurMM * 600 / 2540, 4);
    for (int n = 1; n <= rapport_->NumeroDernierePage(); ++n) {
      const TMetafile* page = rapport_->GetPageApercu(n);
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->Width(), pixels.cx);
      EXPECT_EQ(page->Height(), pixels.cy);
      EXPECT_EQ(page->PixelsPerInch(), TConvertisseurUnitesImp::ResolutionParDefaut);
      // Within the same rounding of the paper (0.15 mm).
      EXPECT_NEAR(page->MMWidth(), c.largeurMM, 15);
      EXPECT_NEAR(page->MMHeight(), c.hauteurMM, 15);
      // What is drawn lies on the page, and fills more than half its width.
      const TRect dessine = page->DrawnBounds();
      EXPECT_GE(dessine.Left, 0);
      EXPECT_GE(dessine.Top, 0);
      EXPECT_LE(dessine.Right, pixels.cx);
      EXPECT_LE(dessine.Bottom, pixels.cy);
      EXPECT_GT(dessine.Width(), pixels.cx / 2);
      // Shown on a screen of 96 PPI at its natural size: the paper's size.
      const TSize ecran = page->SizeAt(96);
      EXPECT_NEAR(ecran.cx, c.largeurMM * 96 / 2540, 1);
      EXPECT_NEAR(ecran.cy, c.hauteurMM * 96 / 2540, 1);
    }
    rapport_->LibererApercu();
    rapport_->LibererPages();
    delete tableau;
  }
}
