// The charts' values and series, and the point-in-polygon test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drawing/charts/NVGraphObjects.h"

using namespace forms;

TEST(ObjetsGraphe, UneValeurAjouteeAppartientASaSerie) {
  TSerie serie;
  std::vector<std::pair<TGraphValue*, TListNotification>> vus;
  serie.FOnNotify = [&](TGraphValue* v, TListNotification n) { vus.emplace_back(v, n); };
  TGraphValue* a = serie.AddValue(u"Lundi", 3.5, clRed);
  TGraphValue* b = serie.AddValue(u"Mardi", 2, clBlue, bsFDiagonal);
  EXPECT_EQ(a->ValId, 0);
  EXPECT_EQ(a->ValSerie, &serie);
  EXPECT_EQ(b->ValId, 1);
  EXPECT_EQ(a->ValBrushStyle, bsSolid);
  EXPECT_EQ(b->ValBrushStyle, bsFDiagonal);
  EXPECT_EQ(b->ValTxtColor, clNone);
  ASSERT_EQ(vus.size(), 2u);
  EXPECT_EQ(vus[1].first, b);
  EXPECT_EQ(vus[1].second, TListNotification::lnAdded);
  // A value already placed keeps its number.
  auto deja = std::make_unique<TGraphValue>();
  deja->ValId = 7;
  EXPECT_EQ(serie.Add(std::move(deja))->ValId, 7);

  a->ValDouble = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(a->ValDoubleNoNan(), 0);
  EXPECT_EQ(b->ValDoubleNoNan(), 2);
}

TEST(ObjetsGraphe, UneCopieDeValeurLaissePerCentDomaineEtRectangle) {
  TGraphValue source;
  source.ValName = u"x";
  source.ValDouble = 4;
  source.ValPerCent = 50;
  source.ValRect = TRect{1, 2, 3, 4};
  source.ValDomain = {1, 2};
  source.ValDoubleBackup = 9;
  source.ValPieInfo.ValSweepAngle = 90;
  source.ValBrushAlpha = 128;
  source.AssignValuesVector(3, -4);
  TGraphValue copie;
  copie.Assign(source);
  EXPECT_EQ(copie.ValName, u"x");
  EXPECT_EQ(copie.ValDouble, 4);
  EXPECT_EQ(copie.ValPieInfo, source.ValPieInfo);
  EXPECT_EQ(copie.ValBrushAlpha, 128);
  EXPECT_EQ(copie.VecCenterGraphCenterRect->X(), 3);
  EXPECT_EQ(copie.VecCenterGraphCenterRect->Y(), -4);
  EXPECT_NE(copie.VecCenterGraphCenterRect.get(), source.VecCenterGraphCenterRect.get());
  EXPECT_EQ(copie.ValPerCent, 0);
  EXPECT_EQ(copie.ValRect, TRect{});
  EXPECT_EQ(copie.ValDomain.X2, 0);
  EXPECT_EQ(copie.ValDoubleBackup, 0);
}

TEST(ObjetsGraphe, UneSerieCopieeSurvitASaSource) {
  TSerie cible;
  cible.AddValue(u"ancienne", 1, clGreen);
  {
    auto source = std::make_unique<TSerie>();
    source->SerieName = u"Absences";
    source->SerieStyle = TSerie::ssBar;
    source->SerieMedian = 2.5;
    source->ShowMedian = true;
    source->AddValue(u"a", 1, clRed);
    source->AddValue(u"b", 2, clBlue);
    TBitmap texture(4, 4);
    source->SetTexture(texture);
    EXPECT_TRUE(source->HasTexture());
    cible.Assign(*source);
    // The target had no texture: it still has none.
    EXPECT_FALSE(cible.HasTexture());
  }
  // The source is gone: the copies are whole and point to their own series.
  EXPECT_EQ(cible.SerieName, u"Absences");
  EXPECT_EQ(cible.SerieStyle, TSerie::ssBar);
  EXPECT_EQ(cible.SerieMedian, 2.5);
  ASSERT_EQ(cible.Count(), 2);
  EXPECT_EQ(cible.Items(1)->ValName, u"b");
  EXPECT_EQ(cible.Items(1)->ValId, 1);
  EXPECT_EQ(cible.Items(0)->ValSerie, &cible);
  EXPECT_EQ(cible.Items(1)->ValSerie, &cible);

  // Into a series that has a texture, the texture is copied.
  TSerie avecTexture;
  TBitmap petite(1, 1);
  avecTexture.SetTexture(petite);
  TSerie source2;
  TBitmap grande(8, 3);
  source2.SetTexture(grande);
  avecTexture.Assign(source2);
  EXPECT_EQ(avecTexture.GetTexture()->Width(), 8);

  TSerie vide;
  vide.GetTexture();
  EXPECT_FALSE(vide.HasTexture());
}

TEST(ObjetsGraphe, PointDansUnPolygone) {
  const std::vector<TPoint> carre = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(PointInPolygon(5, 5, carre));
  EXPECT_FALSE(PointInPolygon(15, 5, carre));
  EXPECT_FALSE(PointInPolygon(-1, 5, carre));
  EXPECT_FALSE(PointInPolygon(5, 11, carre));
  // A diamond: a point level with its left and right vertices, inside and
  // outside. Counting both edges at a vertex would see two crossings on the
  // right of the inside point and one on the right of the outside one.
  const std::vector<TPoint> losange = {{10, 0}, {20, 10}, {10, 20}, {0, 10}};
  EXPECT_TRUE(PointInPolygon(10, 10, losange));
  EXPECT_TRUE(PointInPolygon(2, 10, losange));
  EXPECT_FALSE(PointInPolygon(-5, 10, losange));
  EXPECT_FALSE(PointInPolygon(25, 10, losange));
  // Level with the top vertex, beside it: outside.
  EXPECT_FALSE(PointInPolygon(5, 0, losange));
  EXPECT_FALSE(PointInPolygon(2, 0, losange));
  // A concave shape whose notch vertex is level with the point.
  const std::vector<TPoint> encoche = {{0, 0}, {20, 0}, {20, 20}, {10, 10}, {0, 20}};
  EXPECT_TRUE(PointInPolygon(5, 10, encoche));
  EXPECT_FALSE(PointInPolygon(25, 10, encoche));
  EXPECT_FALSE(PointInPolygon(10, 15, encoche));
  EXPECT_FALSE(PointInPolygon(1, 1, std::vector<TPoint>{{0, 0}}));
}
