// Drawing types and layout helpers; density scaling and control preparation.
#include <gtest/gtest.h>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDrawTypes.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "tests/drawing/painting/EssaiPeinture.h"

using namespace forms;
using namespace essai_peinture;

// On either axis code 0 keeps the left or top edge, 1 the right or bottom edge, and 2 centres.
TEST(TypesDessin, AlignRectInRect) {
  const TRect outer{0, 0, 15, 30};
  EXPECT_EQ(AlignRectInRect(10, 5, outer, 2, 0), (TRect{2, 0, 13, 5}));  // 11 wide: margins 2 and 2
  EXPECT_EQ(AlignRectInRect(10, 5, outer, 0, 1), (TRect{0, 25, 10, 30}));
  // Aligned right, the left edge is 15 - 10 = 5. Vertical centring puts the top at (30 - 5) / 2 =
  // 12 and keeps the height, giving 17; horizontal centring mirrors the margin instead, hence the
  // 11 wide result above.
  EXPECT_EQ(AlignRectInRect(10, 5, outer, 1, 2), (TRect{5, 12, 15, 17}));
  EXPECT_EQ(AlignRectInRect(10, 5, outer, 7, 9), outer);
}

TEST(TypesDessin, FitGraphicRectEtDrawGraphicInRect) {
  TBitmap image(100, 50);
  image.Canvas().Brush().Color = clRed;
  image.Canvas().FillRect(TRect{0, 0, 100, 50});
  TRect r;
  // The smaller ratio, 40 / 100, wins over 40 / 50, so the image becomes 40 by 20; centred
  // vertically it starts at (40 - 20) / 2 = 10.
  ASSERT_TRUE(FitGraphicRect(TRect{0, 0, 40, 40}, &image, 0, 2, r));
  EXPECT_EQ(r, (TRect{0, 10, 40, 30}));
  TBitmap vide;
  EXPECT_FALSE(FitGraphicRect(TRect{5, 6, 40, 40}, &vide, 0, 0, r));
  // The output is written even on failure: zero width at the target's left edge, top and bottom
  // kept.
  EXPECT_EQ(r, (TRect{5, 6, 5, 40}));
  EXPECT_FALSE(FitGraphicRect(TRect{5, 6, 40, 40}, nullptr, 0, 0, r));
  EXPECT_FALSE(FitGraphicRect(TRect{5, 6, 5, 40}, &image, 0, 0, r));
  // Stretched when it does not fit, at its size when it does.
  auto b = Blanc(120, 60);
  EXPECT_EQ(DrawGraphicInRect(b->Canvas(), TRect{0, 0, 40, 40}, &image, 0, 0), (TRect{0, 0, 40, 20}));
  EXPECT_EQ(Encre(*b), (TRect{0, 0, 40, 20}));
  auto c = Blanc(120, 60);
  // The target is 110 by 55, so the 100 by 50 image keeps its size; aligned right it starts at 120
  // - 100 = 20.
  EXPECT_EQ(DrawGraphicInRect(c->Canvas(), TRect{10, 5, 120, 60}, &image, 1, 0), (TRect{20, 5, 120, 55}));
  EXPECT_EQ(Encre(*c), (TRect{20, 5, 120, 55}));
}

TEST(TypesDessin, ImpairPairEtRegleDesFeuillesPostales) {
  EXPECT_EQ(MakeOdd(8, true), 9);
  EXPECT_EQ(MakeOdd(8, false), 7);
  EXPECT_EQ(MakeOdd(9, true), 9);
  EXPECT_EQ(MakeEven(8, true), 8);
  EXPECT_EQ(MakeEven(7, false), 6);
  // In C++ -3 % 2 is -1, so comparing the remainder with 1 would miss negative odd numbers.
  EXPECT_TRUE(IsOdd(-3));
  // The last flag alone brings the limit below five; the middle flag alone sets it at ten,
  // inclusive.
  EXPECT_FALSE(ExceedsPostalSheetLimit(5, false, false));
  EXPECT_TRUE(ExceedsPostalSheetLimit(5, false, true));
  EXPECT_FALSE(ExceedsPostalSheetLimit(10, true, false));
  EXPECT_TRUE(ExceedsPostalSheetLimit(11, true, false));
  TCheckStates a, b;
  EXPECT_FALSE(a.NotEqual(b));
  b.Round = true;
  EXPECT_TRUE(a.NotEqual(b));
  EXPECT_EQ(TCtrlColors::CreateOne(clRed).FBorderColor, clRed);
  EXPECT_FALSE(TShapeInfos{}.Initialized());
}

TEST(EchelleDensite, LeDecoupageSuitLaFichePrincipale) {
  EXPECT_EQ(CurrentScreenPPI(), 96);
  EXPECT_EQ(ScaleToScreenPPI(20), 20);
  EXPECT_EQ(ScaleByFontHeight(33), 33);
  EXPECT_FALSE(IsHighDPI());
  TForm principale(nullptr);
  principale.ScaleForPPI(144);
  forms::Application()->SetMainForm(&principale);
  // Scaling follows the main form's current density: 20 * 144 / 96 = 30, then 25 once the form
  // goes to 120.
  EXPECT_EQ(ScaleToScreenPPI(20), 30);
  EXPECT_EQ(ScaledEditButtonWidth(), 30);
  EXPECT_TRUE(IsHighDPI());
  EXPECT_GT(ScaleByFontHeight(14), 14);
  principale.ScaleForPPI(120);
  EXPECT_EQ(ScaleToScreenPPI(20), 25);
  // A size set at 96 reads twice as large at 192.
  principale.ScaleForPPI(96);
  TDPISize taille = TDPISize::Create(&principale);
  taille.SetWidth(50);
  principale.ScaleForPPI(192);
  EXPECT_EQ(taille.ScaledWidth(), 100);
  // The form is a local, so the application must let go of it before it is destroyed.
  forms::Application()->SetMainForm(nullptr);
  // The exact result is -10.5; -10 is expected, not -11.
  EXPECT_EQ(ScaleByPPI(-7, 144), -10);
}

TEST(EchelleDensite, PreparationDesControlesEtFichesHabilles) {
  PrepareStyledControl(nullptr, kBordureSeule);
  TPanel panneau(nullptr);
  // Both settings start opposite to what the preparation must leave, so the checks below prove
  // that it changed them.
  panneau.SetControlStyle(panneau.ControlStyle() + TControlStyle{csParentBackground});
  panneau.SetDoubleBuffered(true);
  PrepareStyledControlDefaultSize(&panneau, kSansElementsDeStyle);
  EXPECT_FALSE(panneau.ControlStyle().Contains(csParentBackground));
  EXPECT_FALSE(panneau.DoubleBuffered());
  EXPECT_FALSE(panneau.ParentDoubleBuffered());
  EXPECT_EQ(panneau.StyleElements(), kSansElementsDeStyle);
  EXPECT_EQ(panneau.Width(), 60);
  EXPECT_EQ(panneau.Height(), 20);
  PrepareStyledButton(&panneau);
  EXPECT_EQ(panneau.Width(), 69);
  EXPECT_EQ(panneau.StyleElements(), kClientEtBordure);
  TForm fiche(nullptr);
  ApplySkinDefaults(&fiche);
  EXPECT_EQ(fiche.Color(), CouleurFondControle());
  EXPECT_EQ(fiche.StyleElements(), kBordureSeule);
  EXPECT_EQ(fiche.Font().Name(), u"Arial");
  EXPECT_EQ(fiche.Font().Height(), -11);
}
