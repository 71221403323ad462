// Shape badges and the antialiased painters: alpha and hatch conventions,
// the drawn check controls, pills and tags.
#include <gtest/gtest.h>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDrawBadges.h"
#include "drawing/painting/NVSmoothGraphics.h"
#include "tests/drawing/painting/EssaiPeinture.h"

using namespace forms;
using namespace essai_peinture;

namespace {
// Equality is exact, so an edge pixel blended by antialiasing is not counted. The thresholds in
// the tests are therefore lower bounds set well under the geometric area.
int CompterCouleur(TBitmap& b, TColor couleur) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += Px(b, x, y) == couleur;
  return n;
}
}  // namespace

TEST(Badges, LesPointsDUnPolygoneRegulierRestentDansLeurRectangle) {
  // A diamond 30 wide and 20 high: half the width across, half the height down.
  const TPointArr losange = RegularPolygonPoints(TRect{0, 0, 30, 20}, 4, 0);
  // Four sides give five points, because the first vertex is repeated at the end to close the
  // outline.
  ASSERT_EQ(losange.size(), 5u);
  // The centre is (15, 10) and the half-axes are 15 and 10. Angle 0 lies at the right, and the
  // next vertex is the bottom one because Y grows downward, so the order is clockwise on screen.
  EXPECT_EQ(losange[0], (TPoint{30, 10}));
  EXPECT_EQ(losange[1], (TPoint{15, 20}));
  EXPECT_EQ(losange[2], (TPoint{0, 10}));
  EXPECT_EQ(losange[3], (TPoint{15, 0}));
  EXPECT_EQ(losange[4], losange[0]);
  // The rectangle does not start at the origin, so a missing offset would show. The bounds are
  // inclusive, since a vertex may fall exactly on the right or bottom edge, as (30, 10) does
  // above.
  for (const TPoint& p : RegularPolygonPoints(TRect{3, 4, 33, 24}, 8, 0.3927)) {
    EXPECT_GE(p.X, 3);
    EXPECT_LE(p.X, 33);
    EXPECT_GE(p.Y, 4);
    EXPECT_LE(p.Y, 24);
  }
  // Zero sides must give an empty list, without even a closing point.
  EXPECT_TRUE(RegularPolygonPoints(TRect{0, 0, 10, 10}, 0, 0).empty());
}

TEST(Badges, UnCercleDans30Sur20EstDessineDans30Sur20) {
  auto b = Blanc(50, 40);
  TCanvas& c = b->Canvas();
  const TCtrlColors couleurs = TCtrlColors::CreateMulti(clWhite, clRed, clRed);
  const TShapeBadgeInfo mesure = DrawArdelFontGlyph(c, csCircle, TRect{5, 5, 35, 25}, couleurs, u"A", sRemplie, pSans,
                                                    true, false);
  // Measuring squares the shape on its width: 30 wide gives a bottom of 5 + 30 = 35, although the
  // rectangle passed in stops at 25.
  EXPECT_EQ(mesure.ShapeRect, (TRect{5, 5, 35, 35}));
  EXPECT_EQ(Encre(*b), TRect{});
  const TShapeBadgeInfo info =
      DrawArdelFontGlyph(c, csCircle, TRect{5, 5, 35, 25}, couleurs, u"A", sRemplie, pSans, false, false);
  // The drawing call keeps the 30 by 20 rectangle, so a caller cannot expect the measured and the
  // drawn ShapeRect to be equal.
  EXPECT_EQ(info.ShapeRect, (TRect{5, 5, 35, 25}));
  EXPECT_EQ(info.BrushColor, clRed);
  const TRect encre = Encre(*b);
  EXPECT_GE(encre.Left, 5);
  // Encre returns exclusive right and bottom bounds, so 35 and 25 mean that the last inked column
  // is 34 and the last inked row 24.
  EXPECT_LE(encre.Right, 35);
  EXPECT_GE(encre.Top, 5);
  EXPECT_LE(encre.Bottom, 25) << Carte(*b);
  // The full ellipse covers about 3.14 * 15 * 10 = 471 pixels. The letter and the blended edge
  // take their share, which leaves ample room above 150.
  EXPECT_GT(CompterCouleur(*b, clRed), 150);
  // The canvas got its settings back, the pen width set back to 1.
  EXPECT_EQ(c.Brush().Color, clWhite);
  EXPECT_EQ(c.Pen().Width, 1);
}

TEST(Badges, UnRectangleGardeSaPoliceEtPerdDesCaracteres) {
  auto b = Blanc(60, 30);
  TCanvas& c = b->Canvas();
  const TCtrlColors couleurs = TCtrlColors::CreateMulti(clBlack, clWhite, clBlue);
  const TShapeBadgeInfo info =
      DrawArdelFontGlyph(c, csRect, TRect{2, 2, 22, 22}, couleurs, u"12345", sEncadree, pLisere, false, false);
  // Cut from the end until it fits: the ink stays inside the rectangle's width.
  EXPECT_LE(info.TextBounds.Width(), 20);
  EXPECT_GT(info.TextBounds.Height(), 8);  // 15-pixel font kept
  // A framed badge takes its outline from the third colour of CreateMulti and its fill from the
  // second.
  EXPECT_EQ(info.PenColor, clBlue);
  EXPECT_EQ(info.BrushColor, clWhite);
  // A small badge: Small Fonts (mapped like Arial) and the canvas font back.
  c.Font().SetName(u"Courier New");
  DrawArdelFontGlyph(c, csCircle, TRect{30, 2, 40, 12}, couleurs, u"7", sRemplie, pSans, false, true);
  EXPECT_EQ(c.Font().Name(), u"Courier New");
}

TEST(Badges, UnBadgeInvalideNeDessineRienEtUnTriangleEcritEnBas) {
  auto b = Blanc(40, 40);
  TCanvas& c = b->Canvas();
  // Colours that differ from those of a new bitmap, so that a badge resetting the canvas to
  // defaults would be noticed.
  c.Pen().Color = clGreen;
  c.Brush().Color = clYellow;
  DrawArdelFontGlyph(c, csInvalid, TRect{0, 0, 30, 30}, TCtrlColors::CreateOne(clRed), u"X", sRemplie, pSans, false,
                     true);
  EXPECT_EQ(Encre(*b), TRect{});
  EXPECT_EQ(c.Pen().Color, clGreen);
  EXPECT_EQ(c.Brush().Color, clYellow);
  DrawArdelFontGlyph(c, csTriangle, TRect{0, 0, 40, 40}, TCtrlColors::CreateMulti(clBlack, clRed, clRed), u"V",
                     sRemplie, pSans, false, false);
  // The text's cell ends at the shape's bottom (font height 27 of 40).
  int haut = 0, bas = 0, premiere = 40;
  // The shape is red, so pure black can only be the letter. Rows 0 to 19 count as top and 20 to 39
  // as bottom.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (Px(*b, x, y) == clBlack) {
        (y < 20 ? haut : bas)++;
        premiere = std::min(premiere, y);
      }
  // This also fails when no letter is drawn at all, since 0 > 0 is false.
  EXPECT_GT(bas, 3 * haut) << Carte(*b);
  EXPECT_GE(premiere, 40 - 27);
}

TEST(Lisse, AlphaZeroOpaqueEtPinceauVide) {
  auto b = Blanc(20, 20);
  TCanvas& c = b->Canvas();
  auto g = CreateSmoothGraphics(c);
  c.Brush().Color = clBlue;
  // An alpha of 0 means opaque for these painters, not transparent; GPColorFromColor below shows
  // the same convention.
  SmoothRectangle(*g, c, TRect{0, 0, 10, 20}, 0, kSolidHatch);
  EXPECT_EQ(Px(*b, 5, 10), clBlue);
  c.Pen().Style = psClear;
  c.Brush().Color = clBlack;
  SmoothRectangle(*g, c, TRect{10, 0, 20, 20}, 128, kSolidHatch);
  const TColor demi = Px(*b, 15, 10);
  // Black at alpha 128 over white leaves 255 - 128 = 127, with a margin of 3 for rounding.
  EXPECT_NEAR(GetRValue(demi), 127, 3);
  c.Brush().Style = bsClear;
  auto vide = Blanc(20, 20);
  auto gv = CreateSmoothGraphics(vide->Canvas());
  // A clear brush wins over the opaque alpha of 0: the fill must leave no ink.
  vide->Canvas().Brush().Style = bsClear;
  SmoothFillEllipse(*gv, vide->Canvas(), TRect{0, 0, 20, 20}, 0, kSolidHatch);
  EXPECT_EQ(Encre(*vide), TRect{});
  // The result is laid out as alpha, red, green, blue, whereas a TColor keeps red in its low byte,
  // so the conversion swaps red and blue.
  EXPECT_EQ(GPColorFromColor(clRed, 0), 0xFFFF0000u);
  EXPECT_EQ(GPColorFromColor(clRed, 128), 0x80FF0000u);
  TPen p;
  p.Style = psDashDot;
  p.Width = 3;
  EXPECT_EQ(GPPenFromPen(p).DashStyle, gdsDashDot);
  // There is no matching dash style for an inside frame, so it becomes a solid line.
  p.Style = psInsideFrame;
  EXPECT_EQ(GPPenFromPen(p).DashStyle, gdsSolid);
  c.Pen().Width = 3;
  const TGPRectF inset = GPRectInsideStroke(c, TRect{0, 0, 20, 10});
  // A pen of 3 moves the rectangle in by 2 on each side: X goes from 0 to 2 and the width from 20
  // to 20 - 2 * 2 = 16.
  EXPECT_EQ(inset.X, 2);
  EXPECT_EQ(inset.Width, 16);
}

TEST(Lisse, UneCaseCocheeDesactiveeTraceSaCocheEnGris7SurGris2) {
  auto b = Blanc(20, 20);
  TCanvas& c = b->Canvas();
  c.Pen().Color = clFuchsia;
  auto g = CreateSmoothGraphics(c);
  TCheckStates s;
  s.Checked = true;
  s.Enabled = false;
  DrawSmoothCheckBox(*g, c, TRect{2, 2, 18, 18}, s);
  // The corner pixel belongs to the frame. The next probe, (3, 16), sits just inside the bottom
  // left corner, where the tick does not reach.
  EXPECT_EQ(Px(*b, 2, 2), GrisNeutres[5]);
  EXPECT_EQ(Px(*b, 3, 16), GrisNeutres[2]);
  EXPECT_GT(CompterCouleur(*b, GrisNeutres[7]), 5) << Carte(*b);
  EXPECT_EQ(c.Pen().Color, clFuchsia);
  // Grayed: the dark upward diagonal hatch, frame colour over white.
  auto h = Blanc(20, 20);
  auto gh = CreateSmoothGraphics(h->Canvas());
  TCheckStates gris;
  gris.Grayed = true;
  DrawSmoothCheckBox(*gh, h->Canvas(), TRect{0, 0, 20, 20}, gris);
  // The loop visits 10 by 10 pixels away from the frame. Whatever is not exactly the frame colour
  // goes to blanc, blended pixels included, so both counts above 30 show a hatch and not a flat
  // fill.
  int cadre = 0, blanc = 0;
  for (int y = 4; y < 14; ++y)
    for (int x = 4; x < 14; ++x) (Px(*h, x, y) == 0xB0B0B0 ? cadre : blanc)++;
  EXPECT_GT(cadre, 30) << Carte(*h);
  EXPECT_GT(blanc, 30);
  // TCheckStates is filled by position here, so reordering its fields would change the tested
  // states without a compile error.
  EXPECT_EQ(CheckStateColours(TCheckStates{false, true, true, false, true, false}).Sign, 0x999999);
  EXPECT_EQ(CheckStateColours(TCheckStates{false, false, true, true, false, false}).Frame, clHighlight);
  EXPECT_EQ(CheckStateColours(TCheckStates{false, false, true, false, false, true}).Frame, GrisNeutres[7]);
}

TEST(Lisse, RadioInterrupteurPiluleEtEtiquette) {
  auto b = Blanc(80, 40);
  TCanvas& c = b->Canvas();
  auto g = CreateSmoothGraphics(c);
  TCheckStates coche;
  coche.Checked = true;
  DrawSmoothRadioButton(*g, c, TRect{0, 0, 20, 20}, coche);
  EXPECT_EQ(Px(*b, 10, 10), clBlack);
  EXPECT_EQ(Px(*b, 0, 0), clWhite);
  DrawSmoothToggleSwitch(*g, c, TRect{30, 0, 70, 20}, coche, 1);
  // The knob at the right end when checked.
  EXPECT_EQ(Px(*b, 60, 10), clBlack);
  // The same height in the left half must not be black, otherwise a track filled from end to end
  // would pass too.
  EXPECT_NE(Px(*b, 40, 10), clBlack);
  auto p = Blanc(60, 20);
  auto gp = CreateSmoothGraphics(p->Canvas());
  p->Canvas().Brush().Color = clRed;
  // With 2 as last argument nothing is painted, while the same call with 0 fills the pill.
  DrawPillLabel(*gp, p->Canvas(), TRect{0, 0, 60, 20}, u"abc", nullptr, 2);
  EXPECT_EQ(Encre(*p), TRect{});
  DrawPillLabel(*gp, p->Canvas(), TRect{0, 0, 60, 20}, u"abc", nullptr, 0);
  // Row 2 is above the letters, so this reads the fill; the corner at (0, 0) stays white because
  // the ends are round.
  EXPECT_EQ(Px(*p, 30, 2), clRed);
  EXPECT_EQ(Px(*p, 0, 0), clWhite);
  EXPECT_EQ(p->Canvas().Brush().Style, bsSolid);
  auto t = Blanc(100, 40);
  auto gt = CreateSmoothGraphics(t->Canvas());
  // The rectangle is empty: the tag sizes itself from its text, keeps the left edge and centres
  // itself on Y = 20.
  const TRect tag = DrawSmoothTag(*gt, t->Canvas(), TRect{10, 20, 10, 20}, 0, u"Étiquette", 0, clYellow, clBlack);
  EXPECT_EQ(tag.Left, 10);
  // An odd height gives a true middle row. With a height of 17, say, the top is 20 - 8 = 12 and
  // eight rows lie on either side of row 20.
  EXPECT_TRUE(IsOdd(tag.Height()));
  EXPECT_EQ(tag.Top, 20 - tag.Height() / 2);
  EXPECT_GT(CompterCouleur(*t, clYellow), 100);
  auto d = Blanc(30, 10);
  DrawThreeDots(d->Canvas(), TRect{0, 0, 30, 10}, 4, clNone);
  // Three dots of 4 pixels with two gaps of 1 make 14.
  EXPECT_EQ(Encre(*d).Width(), 3 * 4 + 2 * 1);
}

TEST(Lisse, OngletsArcsEtLignes) {
  auto b = Blanc(40, 40);
  TCanvas& c = b->Canvas();
  c.Brush().Color = clBlue;
  // Side 0: the top corners rounded, the bottom edge straight.
  SmoothTab(c, TRect{0, 0, 40, 40}, 0, 16, 0);
  EXPECT_EQ(Px(*b, 0, 0), clWhite);
  EXPECT_EQ(Px(*b, 38, 0), clWhite);
  EXPECT_EQ(Px(*b, 0, 39), clBlue);
  EXPECT_EQ(Px(*b, 20, 20), clBlue);
  auto d = Blanc(40, 40);
  d->Canvas().Brush().Color = clBlue;
  // Side 2 is the mirror case: square corners at the top, round ones at the bottom.
  SmoothTab(d->Canvas(), TRect{0, 0, 40, 40}, 2, 16, 0);
  EXPECT_EQ(Px(*d, 0, 0), clBlue);
  EXPECT_EQ(Px(*d, 0, 39), clWhite);
  auto r = Blanc(40, 20);
  r->Canvas().Brush().Color = clRed;
  r->Canvas().Pen().Color = clBlack;
  r->Canvas().Pen().Width = 2;
  DrawRoundRectSmooth(r->Canvas(), TRect{0, 0, 40, 20}, 0, 8);
  EXPECT_EQ(Px(*r, 20, 10), clRed);
  EXPECT_EQ(Px(*r, 0, 0), clWhite);
  // Two outlines of a one-pixel pen along the top edge.
  EXPECT_LT(GetRValue(Px(*r, 20, 0)), 200);
  EXPECT_LT(GetRValue(Px(*r, 20, 1)), 200);
  auto l = Blanc(20, 20);
  TCanvas& cl = l->Canvas();
  auto g = CreateSmoothGraphics(cl);
  cl.Pen().Color = clBlack;
  SmoothLine(*g, cl, TPoint{2, 10}, TPoint{18, 10});
  // The margin of 1 allows the end pixel to be counted or not.
  EXPECT_NEAR(Encre(*l).Width(), 16, 1);
  // A single row means the line falls on pixel centres and is not smeared over two rows.
  EXPECT_EQ(Encre(*l).Height(), 1);
  EXPECT_TRUE(g->HalfPixelOffset());
  cl.Pen().Width = 2;
  // Angles start at the right and run clockwise, so 180 plus a sweep of 90 is the upper left
  // quarter. The pie below, from 0 to 90, is the lower right one.
  SmoothArc(*g, cl, TRect{0, 0, 20, 20}, 180, 90);
  EXPECT_NE(Px(*l, 2, 2), clWhite);
  EXPECT_EQ(Px(*l, 17, 17), clWhite);
  cl.Brush().Color = clGreen;
  SmoothFillPie(*g, cl, TRect{0, 0, 20, 20}, 0, 90, 0, kSolidHatch);
  EXPECT_EQ(Px(*l, 14, 14), clGreen);
  std::vector<TPoint> tri = {{0, 19}, {10, 0}, {19, 19}};
  cl.Brush().Color = clYellow;
  // The 2 is the index of the last point, not a count: it takes all three vertices, just as an
  // index of 1 yields two points below.
  SmoothFillPolygon(*g, cl, tri, 2, 0, kSolidHatch);
  EXPECT_EQ(Px(*l, 10, 15), clYellow);
  EXPECT_EQ(PointsToGPPoints(tri, 1).size(), 2u);
}

// A badge that only measures, or that draws nothing, gives the caller's pen
// back as it was, its width included; one that drew leaves a one-pixel pen.
TEST(Badges, LaLargeurDuCrayonDeLAppelantRevientQuandRienNEstDessine) {
  struct Cas {
    const char* nom;
    TypeCharShape forme;
    TypeSurface surface;
    bool mesure;
    int largeurAvant, largeurApres;
  };
  // No row starts with a width of 1, because a pen reset to 1 could not then be told from one
  // given back.
  const Cas cas[] = {
      {"encadre mesure", csCircle, sEncadree, true, 2, 2},
      {"encadre mesure, crayon de 3", csRect, sEncadree, true, 3, 3},
      {"rempli mesure", csLosange, sRemplie, true, 2, 2},
      {"invalide", csInvalid, sEncadree, false, 3, 3},
      {"encadre dessine", csCircle, sEncadree, false, 3, 1},
      {"rempli dessine", csRect, sRemplie, false, 2, 1},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    auto b = Blanc(40, 40);
    TCanvas& c = b->Canvas();
    c.Pen().Width = k.largeurAvant;
    c.Pen().Color = clGreen;
    DrawArdelFontGlyph(c, k.forme, TRect{2, 2, 32, 32}, TCtrlColors::CreateMulti(clBlack, clWhite, clRed), u"A",
                       k.surface, pSans, k.mesure, false);
    EXPECT_EQ(c.Pen().Width, k.largeurApres);
    // Unlike the width, the colour comes back in every row, drawn or not.
    EXPECT_EQ(c.Pen().Color, clGreen);
  }
}
