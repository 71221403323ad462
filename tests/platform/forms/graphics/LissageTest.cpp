// Antialiased drawing: intermediate pixels on edges, the pixel-offset
// modes, translucent and hatched fills, clockwise angles, the context's clip.
#include <gtest/gtest.h>

#include "platform/forms/graphics/Smooth.h"
#include "tests/platform/forms/graphics/EssaiDessin.h"

using namespace forms;
using namespace essai_dessin;

TEST(Lissage, UneEllipseLisseADesPixelsIntermediairesSurSonBord) {
  auto b = Fond(40, 40);
  TGraphicsLisse g(b->Canvas());
  g.FillEllipse(TGPBrush{ARGBOf(clBlack)}, TGPRectF{5, 5, 30, 30});
  EXPECT_EQ(Px(*b, 20, 20), clBlack);
  EXPECT_EQ(Px(*b, 1, 1), clWhite);
  int intermediaires = 0;
  for (int x = 0; x < 40; ++x) {
    const int r = GetRValue(Px(*b, x, 20));
    intermediaires += r > 10 && r < 245;
  }
  EXPECT_GE(intermediaires, 2);
  // Without antialiasing: only black and white.
  auto net = Fond(40, 40);
  TGraphicsLisse n(net->Canvas());
  n.SetAntialias(false);
  n.FillEllipse(TGPBrush{ARGBOf(clBlack)}, TGPRectF{5, 5, 30, 30});
  EXPECT_EQ(Compter(*net, clBlack) + Compter(*net, clWhite), 40 * 40);
}

TEST(Lissage, LesModesDeDecalageDePixel) {
  // Half offset: pixel centres at .5, so a line at y = 0.5 fills row 0.
  auto b = Fond(12, 3);
  TGraphicsLisse g(b->Canvas());
  g.DrawLine(TGPPen{ARGBOf(clBlack), 1}, TGPPointF{0, 0.5f}, TGPPointF{12, 0.5f});
  for (int x = 1; x < 11; ++x) {
    EXPECT_EQ(Px(*b, x, 0), clBlack) << x;
    EXPECT_EQ(Px(*b, x, 1), clWhite) << x;
  }
  // No offset: pixel centres at integers, so a line at y = 1 fills row 1.
  auto n = Fond(12, 3);
  TGraphicsLisse h(n->Canvas());
  h.SetHalfPixelOffset(false);
  h.DrawLine(TGPPen{ARGBOf(clBlack), 1}, TGPPointF{0, 1}, TGPPointF{12, 1});
  for (int x = 1; x < 11; ++x) {
    EXPECT_EQ(Px(*n, x, 1), clBlack) << x;
    EXPECT_EQ(Px(*n, x, 0), clWhite) << x;
  }
}

TEST(Lissage, RemplissagesTranslucidesEtHachures) {
  auto b = Fond(16, 16);
  TGraphicsLisse g(b->Canvas());
  g.FillRectangle(TGPBrush{ARGBOf(clBlack, 128)}, TGPRectF{0, 0, 8, 8});
  EXPECT_NEAR(GetRValue(Px(*b, 4, 4)), 127, 2);
  // A hatch: its colour over the background colour.
  TGPBrush hachure{ARGBOf(clYellow), 4, ARGBOf(clBlue)};
  g.FillRectangle(hachure, TGPRectF{8, 8, 8, 8});
  int jaunes = 0, bleus = 0;
  for (int y = 8; y < 16; ++y)
    for (int x = 8; x < 16; ++x) {
      jaunes += Px(*b, x, y) == clYellow;
      bleus += Px(*b, x, y) == clBlue;
    }
  EXPECT_GT(jaunes, 0);
  EXPECT_GT(bleus, 0);
  EXPECT_EQ(jaunes + bleus, 64);
}

TEST(Lissage, LesAnglesTournentDansLeSensDesAiguillesEtLeDecoupageCompte) {
  // From 0 (3 o'clock), 90 degrees clockwise: the lower-right quarter.
  auto b = Fond(40, 40);
  TGraphicsLisse g(b->Canvas());
  g.FillPie(TGPBrush{ARGBOf(clRed)}, TGPRectF{0, 0, 40, 40}, 0, 90);
  EXPECT_EQ(Px(*b, 30, 30), clRed);
  EXPECT_EQ(Px(*b, 30, 10), clWhite);
  EXPECT_EQ(Px(*b, 10, 30), clWhite);
  // A path of arcs and lines (a pill), clipped by the canvas.
  auto c = Fond(40, 20);
  c->Canvas().IntersectClipRect(TRect{0, 0, 20, 20});
  TGraphicsLisse h(c->Canvas());
  TGPPath pilule;
  pilule.AddArc(TGPRectF{0, 0, 20, 20}, 90, 180);
  pilule.AddArc(TGPRectF{20, 0, 20, 20}, 270, 180);
  pilule.CloseFigure();
  h.FillPath(TGPBrush{ARGBOf(clBlack)}, pilule);
  EXPECT_EQ(Px(*c, 15, 10), clBlack);
  EXPECT_EQ(Px(*c, 25, 10), clWhite);
  EXPECT_EQ(Px(*c, 1, 1), clWhite);
}
