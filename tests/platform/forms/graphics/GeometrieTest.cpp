// The system's geometry on the canvas: exclusive right and bottom edges,
// lines without their end point, odd-even polygons, pens and brushes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "tests/platform/forms/graphics/EssaiDessin.h"

using namespace forms;
using namespace essai_dessin;

TEST(Geometrie, UnRectangleDeStylo1ToucheExactementLesPixels0A9) {
  auto b = Fond(14, 14);
  TCanvas& c = b->Canvas();
  c.Pen().Color = clBlack;
  c.Brush().Style = bsClear;
  c.Rectangle(0, 0, 10, 10);
  EXPECT_EQ(Encre(*b), (TRect{0, 0, 10, 10})) << Carte(*b);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Px(*b, i, 0), clBlack);
    EXPECT_EQ(Px(*b, i, 9), clBlack);
    EXPECT_EQ(Px(*b, 0, i), clBlack);
    EXPECT_EQ(Px(*b, 9, i), clBlack);
  }
  EXPECT_EQ(Px(*b, 5, 5), clWhite);
  // With a brush the inside is filled, the outline unchanged.
  c.Brush().Style = bsSolid;
  c.Brush().Color = clRed;
  c.Rectangle(0, 0, 10, 10);
  EXPECT_EQ(Px(*b, 1, 1), clRed);
  EXPECT_EQ(Px(*b, 8, 8), clRed);
  EXPECT_EQ(Px(*b, 9, 9), clBlack);
  EXPECT_EQ(Compter(*b, clRed), 64);
}

TEST(Geometrie, FillRectExclutLesBordsDroitEtBas) {
  auto b = Fond(12, 12);
  b->Canvas().Brush().Color = clBlue;
  b->Canvas().FillRect(TRect{2, 3, 7, 9});
  EXPECT_EQ(Encre(*b), (TRect{2, 3, 7, 9}));
  EXPECT_EQ(Compter(*b, clBlue), 5 * 6);
}

TEST(Geometrie, UnRectangleSansStyloEstPlusPetitDUnPixelADroiteEtEnBas) {
  auto b = Fond(12, 12);
  b->Canvas().Pen().Style = psClear;
  b->Canvas().Brush().Color = clGreen;
  b->Canvas().Rectangle(1, 1, 8, 8);
  EXPECT_EQ(Encre(*b), (TRect{1, 1, 7, 7})) << Carte(*b);
}

TEST(Geometrie, LineToLaisseDeCoteLePointDArriveeEtDeplaceLeStylo) {
  struct Cas {
    TPoint de, a;
    TRect encre;
  };
  const Cas cas[] = {
      {{1, 2}, {8, 2}, {1, 2, 8, 3}},    // vers la droite : 1..7
      {{8, 2}, {1, 2}, {2, 2, 9, 3}},    // vers la gauche : 8..2
      {{3, 1}, {3, 7}, {3, 1, 4, 7}},    // vers le bas
      {{3, 7}, {3, 1}, {3, 2, 4, 8}},    // vers le haut
      {{0, 0}, {6, 6}, {0, 0, 6, 6}},    // diagonale : (6, 6) exclu
  };
  for (const Cas& k : cas) {
    auto b = Fond(10, 10);
    TCanvas& c = b->Canvas();
    c.MoveTo(k.de.X, k.de.Y);
    c.LineTo(k.a.X, k.a.Y);
    EXPECT_EQ(Encre(*b), k.encre) << Carte(*b);
    EXPECT_EQ(c.PenPos(), k.a);
    EXPECT_EQ(Px(*b, k.a.X, k.a.Y), clWhite);
  }
}

namespace {

// The pixels of a thin black line from `de` to `a` on a white bitmap.
std::set<std::pair<int, int>> PixelsDuTrait(TPoint de, TPoint a) {
  auto b = Fond(21, 21);
  TCanvas& c = b->Canvas();
  c.Pen().Color = clBlack;
  c.MoveTo(de.X, de.Y);
  c.LineTo(a.X, a.Y);
  std::set<std::pair<int, int>> r;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x)
      if (Px(*b, x, y) == clBlack) r.insert({x, y});
  return r;
}

}  // namespace

TEST(Geometrie, UnTraitFinGardeSonPointDeDepartDansLesHuitDirections) {
  // From the centre towards the four axes, the four diagonals and the eight
  // directions in between (shallow and steep, each way).
  const TPoint centre{10, 10};
  const TPoint cibles[] = {{17, 10}, {3, 10}, {10, 17}, {10, 3},  {17, 17}, {3, 3},   {17, 3},  {3, 17},
                           {17, 13}, {17, 7}, {3, 13},  {3, 7},   {13, 17}, {7, 17},  {13, 3},  {7, 3},
                           {14, 11}, {6, 9},  {11, 14}, {9, 6}};
  for (const TPoint& cible : cibles) {
    for (const auto& [de, a] : {std::pair{centre, cible}, std::pair{cible, centre}}) {
      const std::string nom = std::to_string(de.X) + "," + std::to_string(de.Y) + " -> " + std::to_string(a.X) +
                              "," + std::to_string(a.Y);
      const auto pixels = PixelsDuTrait(de, a);
      const int dx = a.X - de.X, dy = a.Y - de.Y;
      const int pas = std::max(std::abs(dx), std::abs(dy));
      EXPECT_TRUE(pixels.contains({de.X, de.Y})) << nom;
      EXPECT_FALSE(pixels.contains({a.X, a.Y})) << nom;
      EXPECT_EQ(static_cast<int>(pixels.size()), pas) << nom;
      // Each pixel is the nearest to the exact line on its row (or column);
      // a tie goes to the smaller coordinate.
      const bool xMajeur = std::abs(dx) > std::abs(dy);
      for (const auto& [x, y] : pixels) {
        const double i = xMajeur ? double(x - de.X) / dx : double(y - de.Y) / dy;
        const double exact = xMajeur ? de.Y + i * dy : de.X + i * dx;
        const int mineur = xMajeur ? y : x;
        EXPECT_LE(std::abs(mineur - exact), 0.5) << nom << " (" << x << "," << y << ")";
        if (std::abs(mineur - exact) == 0.5) {
          EXPECT_LT(mineur, exact) << nom << " (" << x << "," << y << ")";
        }
      }
    }
    // Drawn either way, the same pixels apart from the ends.
    auto aller = PixelsDuTrait(centre, cible);
    auto retour = PixelsDuTrait(cible, centre);
    aller.erase({centre.X, centre.Y});
    retour.erase({cible.X, cible.Y});
    EXPECT_EQ(aller, retour) << cible.X << "," << cible.Y;
  }
  // Right to left and downwards: the start is drawn, the end left out.
  const auto pixels = PixelsDuTrait({7, 0}, {0, 7});
  std::set<std::pair<int, int>> attendus;
  for (int i = 0; i < 7; ++i) attendus.insert({7 - i, i});
  EXPECT_EQ(pixels, attendus);
  // Ends far outside the bitmap: the part across it, as for a short line.
  std::set<std::pair<int, int>> ligne, diagonale;
  for (int i = 0; i < 21; ++i) {
    ligne.insert({i, 4});
    diagonale.insert({i, i});
  }
  EXPECT_EQ(PixelsDuTrait({2000000000, 4}, {-2000000000, 4}), ligne);
  EXPECT_EQ(PixelsDuTrait({-1000000000, -1000000000}, {1000000000, 1000000000}), diagonale);
}

TEST(Geometrie, UnPolygoneSeRemplitEnPairImpairEtSonContourPasseParSesSommets) {
  // A five-pointed star drawn in one stroke: its centre is outside (odd-even).
  auto b = Fond(41, 41);
  TCanvas& c = b->Canvas();
  c.Pen().Style = psClear;
  c.Brush().Color = clBlack;
  const TPoint etoile[] = {{20, 0}, {32, 38}, {1, 14}, {39, 14}, {8, 38}};
  c.Polygon(etoile);
  EXPECT_EQ(Px(*b, 20, 22), clWhite) << Carte(*b);
  EXPECT_EQ(Px(*b, 20, 8), clBlack);
  // A square without a pen fills like FillRect; its outline adds the right and bottom edges.
  auto carre = Fond(12, 12);
  carre->Canvas().Pen().Style = psClear;
  carre->Canvas().Brush().Color = clBlack;
  const TPoint coins[] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}};
  carre->Canvas().Polygon(coins);
  EXPECT_EQ(Encre(*carre), (TRect{1, 1, 9, 9})) << Carte(*carre);
  carre->Canvas().Pen().Style = psSolid;
  carre->Canvas().Pen().Color = clBlack;
  carre->Canvas().Polygon(coins);
  EXPECT_EQ(Encre(*carre), (TRect{1, 1, 10, 10})) << Carte(*carre);
}

TEST(Geometrie, EllipseEtRoundRectTiennentDansLaBoiteExclusive) {
  auto b = Fond(30, 30);
  TCanvas& c = b->Canvas();
  c.Brush().Color = clRed;
  c.Ellipse(2, 3, 22, 17);
  EXPECT_EQ(Encre(*b), (TRect{2, 3, 22, 17})) << Carte(*b);
  EXPECT_EQ(Px(*b, 12, 10), clRed);
  EXPECT_EQ(Px(*b, 2, 3), clWhite);
  auto r = Fond(30, 30);
  r->Canvas().Brush().Color = clRed;
  r->Canvas().RoundRect(1, 1, 25, 20, 8, 8);
  EXPECT_EQ(Encre(*r), (TRect{1, 1, 25, 20})) << Carte(*r);
  EXPECT_EQ(Px(*r, 1, 1), clWhite);
  EXPECT_EQ(Px(*r, 12, 1), clBlack);
}

TEST(Geometrie, ArcEtCamembertVontDansLeSensInverseDesAiguilles) {
  // From the radial at 3 o'clock to the one at 12: the upper-right quarter.
  auto b = Fond(40, 40);
  TCanvas& c = b->Canvas();
  c.Brush().Color = clBlue;
  c.Pie(0, 0, 40, 40, 40, 20, 20, 0);
  EXPECT_EQ(Px(*b, 30, 10), clBlue) << Carte(*b);
  EXPECT_EQ(Px(*b, 10, 10), clWhite);
  EXPECT_EQ(Px(*b, 30, 30), clWhite);
  EXPECT_EQ(Px(*b, 10, 30), clWhite);
}

TEST(Geometrie, UnStyloPointilleAlterneUnPixelAlluméUnEteintEtSesTrousPrennentLeFondOpaque) {
  auto b = Fond(20, 3);
  TCanvas& c = b->Canvas();
  c.Pen().Style = psDot;
  c.Pen().Color = clBlack;
  c.Brush().Style = bsClear;
  c.MoveTo(0, 1);
  c.LineTo(20, 1);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(Px(*b, x, 1), x % 2 == 0 ? clBlack : clWhite) << x;
  // With a solid brush the gaps take its colour.
  c.Brush().Style = bsSolid;
  c.Brush().Color = clRed;
  c.MoveTo(0, 2);
  c.LineTo(20, 2);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(Px(*b, x, 2), x % 2 == 0 ? clBlack : clRed) << x;
}

TEST(Geometrie, UneBrosseHachureeNeTraceQueSesLignes) {
  auto b = Fond(16, 16);
  TCanvas& c = b->Canvas();
  c.Brush().Style = bsHorizontal;
  c.Brush().Color = clBlack;
  c.FillRect(TRect{0, 0, 16, 16});
  int lignes = 0;
  for (int y = 0; y < 16; ++y) {
    int noirs = 0;
    for (int x = 0; x < 16; ++x) noirs += Px(*b, x, y) == clBlack;
    EXPECT_TRUE(noirs == 0 || noirs == 16) << y;
    lignes += noirs == 16;
  }
  EXPECT_EQ(lignes, 2);
}

TEST(Geometrie, LesModesXorEtLeRectangleDeFocusSeDefontEnDeuxFois) {
  auto b = Fond(20, 20);
  TCanvas& c = b->Canvas();
  c.Brush().Color = clRed;
  c.FillRect(TRect{0, 0, 10, 20});
  c.Pen().Mode = pmXor;
  c.Pen().Color = clWhite;
  c.MoveTo(0, 5);
  c.LineTo(20, 5);
  EXPECT_EQ(Px(*b, 2, 5), RGB(0, 255, 255));
  EXPECT_EQ(Px(*b, 15, 5), clBlack);
  c.MoveTo(0, 5);
  c.LineTo(20, 5);
  EXPECT_EQ(Px(*b, 2, 5), clRed);
  EXPECT_EQ(Px(*b, 15, 5), clWhite);
  c.Pen().Mode = pmCopy;
  c.DrawFocusRect(TRect{2, 2, 18, 18});
  EXPECT_EQ(Px(*b, 2, 2), RGB(0, 255, 255));
  EXPECT_EQ(Px(*b, 3, 2), clRed);
  EXPECT_EQ(Px(*b, 10, 10), clWhite);
  c.DrawFocusRect(TRect{2, 2, 18, 18});
  EXPECT_EQ(Px(*b, 2, 2), clRed);
  EXPECT_EQ(Px(*b, 17, 17), clWhite);
}

TEST(Geometrie, SaveDCRestoreDCRamenentOrigineEtDecoupage) {
  auto b = Fond(20, 20);
  TCanvas& c = b->Canvas();
  c.Brush().Color = clBlack;
  const int niveau = c.SaveDC();
  EXPECT_EQ(niveau, 1);
  c.MoveOrigin(5, 5);
  c.IntersectClipRect(TRect{0, 0, 4, 4});
  EXPECT_EQ(c.ClipRect(), (TRect{0, 0, 4, 4}));
  c.FillRect(TRect{-5, -5, 20, 20});
  EXPECT_EQ(Encre(*b), (TRect{5, 5, 9, 9}));
  c.ExcludeClipRect(TRect{0, 0, 2, 4});
  EXPECT_TRUE(c.RestoreDC(-1));
  EXPECT_EQ(c.ClipRect(), (TRect{0, 0, 20, 20}));
  c.Brush().Color = clRed;
  c.FillRect(TRect{0, 0, 2, 2});
  EXPECT_EQ(Px(*b, 0, 0), clRed);
  EXPECT_FALSE(c.RestoreDC(-1));
  // Excluding leaves a hole.
  c.ExcludeClipRect(TRect{10, 10, 12, 12});
  c.Brush().Color = clBlue;
  c.FillRect(TRect{0, 0, 20, 20});
  EXPECT_EQ(Px(*b, 11, 11), clWhite);
  EXPECT_EQ(Px(*b, 9, 9), clBlue);
}

TEST(Geometrie, TextOutPlaceLeHautDeLaCelluleEnYEtRemplitSaBoiteAvecUneBrossePleine) {
  auto b = Fond(80, 30);
  TCanvas& c = b->Canvas();
  c.Font().SetName(u"Arial");
  c.Font().SetHeight(-11);
  c.Font().SetColor(clBlack);
  c.Brush().Color = clYellow;
  c.TextOut(10, 5, u"Hg");
  const TSize t = c.TextExtent(u"Hg");
  EXPECT_EQ(c.PenPos(), (TPoint{10 + t.cx, 5}));
  EXPECT_EQ(Encre(*b), (TRect{10, 5, 10 + t.cx, 5 + t.cy}));
  // Transparent: only glyphs, inside the cell, the capital's top below y.
  auto t2 = Fond(80, 30);
  t2->Canvas().Font().SetName(u"Arial");
  t2->Canvas().Font().SetHeight(-11);
  t2->Canvas().Brush().Style = bsClear;
  t2->Canvas().TextOut(10, 5, u"H");
  const TRect encre = Encre(*t2);
  EXPECT_GE(encre.Top, 5);
  const int ascent = t2->Canvas().TextMetrics().Ascent;
  EXPECT_LE(encre.Bottom, 5 + ascent + 1);
  EXPECT_GE(encre.Bottom, 5 + ascent - 1);
}
