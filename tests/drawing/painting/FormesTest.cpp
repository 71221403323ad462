// The canvas shapes: triangles, arrows, ticks, classic boxes, translucent
// fills and six-state backgrounds; the canvas is left as it was.
#include <gtest/gtest.h>

#include "application/settings/OptionsLibrairies.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDraw6Etats.h"
#include "drawing/painting/NVDrawShapes.h"
#include "tests/drawing/painting/EssaiPeinture.h"

using namespace forms;
using namespace essai_peinture;

TEST(Formes, UnTriangleDeTaille8VersLeBasToucheLesPixelsDeSaPart) {
  auto b = Blanc(20, 20);
  TCanvas& c = b->Canvas();
  c.Pen().Color = clGreen;
  const TRect r = DrawTriangle(c, 2, 3, 8, 3, clBlack, clRed);
  // Size 9 (made odd), d = 4: (2, 3), (7, 8), (12, 3); the pen width in the rectangle.
  EXPECT_EQ(r, (TRect{2, 3, 2 + 9 + 1 + 1, 3 + 4 + 1 + 1}));
  // The returned rectangle has exclusive edges and must match the ink exactly: columns 2 to 12 and
  // rows 3 to 8.
  EXPECT_EQ(Encre(*b), r) << Carte(*b);
  EXPECT_EQ(Px(*b, 2, 3), clBlack);
  EXPECT_EQ(Px(*b, 12, 3), clBlack);
  EXPECT_EQ(Px(*b, 7, 8), clBlack);
  EXPECT_EQ(Px(*b, 7, 5), clRed);
  // The pixels on either side of the tip stay white, so the tip is a single pixel wide.
  EXPECT_EQ(Px(*b, 6, 8), clWhite);
  EXPECT_EQ(Px(*b, 8, 8), clWhite);
  // The canvas got its pen back.
  EXPECT_EQ(c.Pen().Color, clGreen);
  // Directions stop at 4; beyond that the result is an empty rectangle.
  EXPECT_EQ(DrawTriangle(c, 0, 0, 8, 5, clBlack, clRed), TRect{});
  const TRect coin = DrawTriangle(c, 0, 0, 8, 4, clBlack, clRed);
  EXPECT_EQ(coin, (TRect{0, 0, 7 + 1, 7 + 1}));  // size 7 downward
  EXPECT_EQ(DrawTriangle(c, 0, 0, 8, 0, clBlack, clRed), (TRect{0, 0, 5, 10}));
}

TEST(Formes, UnTriangleTraceSesTroisSommetsDansChaqueDirection) {
  // Size 8: 9 for directions 0 to 3 (d = 4), 7 for the corner.
  struct Cas {
    int direction;
    // The three tips, each of which must carry the pure outline colour.
    TPoint sommets[3];
  };
  const int x = 3, y = 3;
  // The offsets come from d + 1 = 5 and twice that, 10. The corner triangle uses its size of 7
  // directly on both axes.
  const Cas cas[] = {
      {0, {{x + 5, y}, {x, y + 5}, {x + 5, y + 10}}},
      {1, {{x, y}, {x + 5, y + 5}, {x, y + 10}}},
      {2, {{x, y + 5}, {x + 5, y}, {x + 10, y + 5}}},
      {3, {{x, y}, {x + 5, y + 5}, {x + 10, y}}},
      {4, {{x, y + 7}, {x + 7, y + 7}, {x + 7, y}}},
  };
  for (const Cas& k : cas) {
    // A new bitmap for each direction, because the triangles overlap and one could otherwise
    // supply the tips of another.
    auto b = Blanc(20, 20);
    DrawTriangle(b->Canvas(), x, y, 8, k.direction, clBlack, clRed);
    for (const TPoint& s : k.sommets)
      EXPECT_EQ(Px(*b, s.X, s.Y), clBlack) << "direction " << k.direction << " (" << s.X << "," << s.Y << ")\n"
                                           << Carte(*b);
  }
}

TEST(Formes, FlechesEtCoches) {
  auto b = Blanc(30, 30);
  TCanvas& c = b->Canvas();
  const TRect fleche = DrawArrow(c, 2, 2, 9, 1, clBlack, clBlack);
  EXPECT_EQ(fleche, (TRect{2, 2, 11, 12}));
  // An unknown direction gives an empty rectangle, as for the triangles.
  EXPECT_EQ(DrawArrow(c, 0, 0, 9, 7, clBlack, clBlack), TRect{});
  // The bar is two pixels high and the line below it only one, for the same length of 5.
  EXPECT_EQ(DrawTick(c, 0, 20, 5, tkBar, clBlue, clBlue), (TRect{0, 20, 5, 22}));
  EXPECT_EQ(DrawTick(c, 0, 25, 5, tkLine, clRed, clYellow), (TRect{0, 25, 5, 26}));
  // The line takes the first of the two colours; the yellow does not show here.
  EXPECT_EQ(Px(*b, 2, 25), clRed);
  // A value outside the enumeration must be tolerated and give an empty rectangle.
  EXPECT_EQ(DrawTick(c, 0, 0, 5, static_cast<TTickKind>(9), clRed, clRed), TRect{});
}

TEST(Formes, UneCaseCocheeDesactiveeTraceSaCocheEnGris7SurGris2) {
  auto b = Blanc(20, 20);
  TCheckStates s;
  s.Checked = true;
  s.Enabled = false;
  DrawClassicCheckBox(b->Canvas(), 2, 2, 13, s);
  EXPECT_EQ(Px(*b, 2, 2), GrisNeutres[7]);
  EXPECT_EQ(Px(*b, 4, 4), GrisNeutres[2]);
  int coche = 0;
  // The box of 13 has its frame on rows and columns 2 and 14, in the same grey 7 as the tick. The
  // loop stays within 3 to 13 so that the frame is not counted as tick.
  for (int y = 3; y < 14; ++y)
    for (int x = 3; x < 14; ++x) coche += Px(*b, x, y) == GrisNeutres[7];
  EXPECT_GT(coche, 5) << Carte(*b);
  // Unchecked and enabled: frame grey 8 on white, no sign.
  auto v = Blanc(20, 20);
  TCheckStates vide;
  DrawClassicCheckBox(v->Canvas(), 2, 2, 13, vide);
  EXPECT_EQ(Px(*v, 2, 2), GrisNeutres[8]);
  EXPECT_EQ(Px(*v, 8, 8), clWhite);
  // A radio button: an odd size, a disc inside.
  auto r = Blanc(20, 20);
  TCheckStates radio;
  radio.Checked = true;
  radio.Focused = true;
  DrawClassicRadioButton(r->Canvas(), 0, 0, 12, radio);
  // Size 12 is raised to 13, which puts the centre of the disc on pixel (6, 6).
  EXPECT_EQ(Encre(*r), (TRect{0, 0, 13, 13}));
  EXPECT_EQ(Px(*r, 6, 6), GrisNeutres[8]);
}

TEST(Formes, LesRemplissagesTranslucides) {
  auto b = Blanc(20, 20);
  // Left equals right, so the rectangle is empty and not even its black outline may appear.
  DrawTranslucentRect(b->Canvas(), 80, TRect{5, 5, 5, 15}, clBlack, clRed);
  EXPECT_EQ(Encre(*b), TRect{});
  DrawTranslucentRectPreset(b->Canvas(), TRect{0, 0, 10, 10}, 0);
  // Red over white leaves the red channel at 255, while green and blue keep 175 parts of 255.
  // Adding 127 rounds the division: 44752 / 255 gives 175.
  const uint8_t gb = static_cast<uint8_t>((255 * 175 + 127) / 255);
  EXPECT_EQ(Px(*b, 5, 5), RGB(255, gb, gb));
  // Here 255 is the opaque value, unlike the smooth painters, for which 0 is opaque.
  DrawTranslucentRect(b->Canvas(), 255, TRect{10, 10, 20, 20}, clBlack, clBlue);
  EXPECT_EQ(Px(*b, 10, 10), clBlack);
  EXPECT_EQ(Px(*b, 15, 15), clBlue);
}

TEST(Formes, LeFondASixEtats) {
  auto b = Blanc(20, 20);
  TCanvas& c = b->Canvas();
  c.Brush().Color = clYellow;
  DrawSixStateBackground(c, TRect{0, 0, 10, 10}, FBITI_Normal, false, clNone, clNone, clNone);
  EXPECT_EQ(Px(*b, 5, 5), 0xF8F8F8);
  // The font colour is a result: it stays set for the text the caller draws next, whereas the
  // brush is given back.
  EXPECT_EQ(c.Font().Color(), CouleurPicto(true));
  EXPECT_EQ(c.Brush().Color, clYellow);
  DrawSixStateBackground(c, TRect{10, 0, 20, 10}, FBITI_Down, true, clNone, clNone, clNone);
  EXPECT_EQ(Px(*b, 10, 0), GrisNeutres[7]);
  EXPECT_EQ(Px(*b, 15, 5), GrisNeutres[7]);
  EXPECT_EQ(c.Font().Color(), clWhite);
  // Red is passed in, yet the disabled state shows its own greys on both border and face.
  DrawSixStateBackground(c, TRect{0, 10, 10, 20}, FBITI_Disabled, true, clNone, clRed, clNone);
  EXPECT_EQ(Px(*b, 0, 10), GrisNeutres[5]);
  EXPECT_EQ(Px(*b, 5, 15), GrisNeutres[2]);
  EXPECT_EQ(c.Font().Color(), CouleurPicto(false));
  // This is a global option. It is switched back right after the call so that later tests do not
  // run in dark mode.
  OptionsLibrairies.GestionThemesVCL.ModeSombre = true;
  DrawSixStateBackground(c, TRect{10, 10, 20, 20}, FBITI_MouseOn, true, clNone, clRed, clNone);
  OptionsLibrairies.GestionThemesVCL.ModeSombre = false;
  EXPECT_EQ(Px(*b, 10, 10), GrisNeutres[3]);
  EXPECT_EQ(Px(*b, 15, 15), GrisNeutres[7]);
}
