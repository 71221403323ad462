// The colour utilities in red-green-blue and hue-saturation-value, the
// dominant colour of a bitmap, the piecewise-linear curves and the
// recolouring of bitmaps from pairs of colours.
#include <gtest/gtest.h>

#include "drawing/colours/BitmapChangeColor.h"
#include "drawing/colours/UtilitairesCouleur.h"
#include "platform/forms/Graphics.h"

using namespace forms;

namespace {

struct HsvAttendu {
  TColor couleur;
  double h, s, v;
};

// A bitmap of one row per entry of `lignes`, each row the given pixels.
std::unique_ptr<TBitmap> BitmapDePixels(const std::vector<std::vector<TColor>>& lignes,
                                        TPixelFormat format = pf32bit) {
  auto b = std::make_unique<TBitmap>(static_cast<int>(lignes[0].size()), static_cast<int>(lignes.size()), format);
  for (size_t y = 0; y < lignes.size(); ++y)
    for (size_t x = 0; x < lignes[y].size(); ++x) {
      uint8_t* p = b->ScanLine(static_cast<int>(y)) + (format == pf24bit ? 3 : 4) * x;
      p[0] = GetBValue(lignes[y][x]);
      p[1] = GetGValue(lignes[y][x]);
      p[2] = GetRValue(lignes[y][x]);
      if (format != pf24bit) p[3] = 0xA5;
    }
  b->PixelsChanged();
  return b;
}

TColor PixelRecolore(const TBitmap& b, int x, int y) {
  const uint8_t* p = b.ScanLine(y) + 4 * x;
  return RGB(p[2], p[1], p[0]);
}

}  // namespace

TEST(UtilitairesCouleur, LesOctetsDUneCouleurEtLeurRetour) {
  const TypeCouleurRGB rouge = TUtilitairesCouleur::GetRGB(0x0000FF);
  EXPECT_EQ(rouge.Rouge, 255);
  EXPECT_EQ(rouge.Vert, 0);
  EXPECT_EQ(rouge.Bleu, 0);
  EXPECT_EQ(TUtilitairesCouleur::SetRGB(255, 0, 0), 0x0000FF);
  // The high byte (a system colour's mark) is ignored; Reserved stays 0.
  const TypeCouleurRGB c = TUtilitairesCouleur::GetRGB(static_cast<TColor>(0x7F112233));
  EXPECT_EQ(c.Rouge, 0x33);
  EXPECT_EQ(c.Vert, 0x22);
  EXPECT_EQ(c.Bleu, 0x11);
  EXPECT_EQ(c.Reserved, 0);
  EXPECT_EQ(TUtilitairesCouleur::SetRGB(c), 0x112233);
  TypeCouleurRGB marque = c;
  marque.Reserved = 9;
  EXPECT_TRUE(TUtilitairesCouleur::CouleursIdentique(c, marque));
  marque.Vert = 0x23;
  EXPECT_FALSE(TUtilitairesCouleur::CouleursIdentique(c, marque));
  EXPECT_TRUE(TUtilitairesCouleur::EstUnNiveauDeGris(TUtilitairesCouleur::GetRGB(0x808080)));
  EXPECT_TRUE(TUtilitairesCouleur::EstUnNiveauDeGris(TUtilitairesCouleur::GetRGB(clWhite)));
  EXPECT_FALSE(TUtilitairesCouleur::EstUnNiveauDeGris(TUtilitairesCouleur::GetRGB(0x808081)));
  EXPECT_FALSE(TUtilitairesCouleur::EstUnNiveauDeGris(TUtilitairesCouleur::GetRGB(0x818080)));
}

TEST(UtilitairesCouleur, DuRougeVertBleuALaTeinteSaturationValeur) {
  const HsvAttendu cas[] = {
      {0x0000FF, 0, 100, 100},      // pure red
      {0x00FF00, 120, 100, 100},    // green
      {0xFF0000, 240, 100, 100},    // blue
      {0x00FFFF, 60, 100, 100},     // yellow
      {0xFFFF00, 180, 100, 100},    // cyan
      {0xFF00FF, 300, 100, 100},    // magenta
      {0x808080, 0, 0, 50},         // a grey: no hue, no saturation
      {0xFFFFFF, 0, 0, 100},        // white
      {0x000000, 0, 0, 0},          // black
      {RGB(255, 128, 0), 30, 100, 100},
      {RGB(128, 128, 255), 240, 50, 100},
      {RGB(0, 0, 128), 240, 100, 50},
      {RGB(255, 0, 1), 360, 100, 100},  // just below red again: 359.76 rounds to 360
  };
  for (const HsvAttendu& c : cas) {
    double h = -1, s = -1, v = -1;
    TUtilitairesCouleur::RGBtoHSV(c.couleur, h, s, v);
    EXPECT_EQ(h, c.h) << std::hex << c.couleur;
    EXPECT_EQ(s, c.s) << std::hex << c.couleur;
    EXPECT_EQ(v, c.v) << std::hex << c.couleur;
  }
}

TEST(UtilitairesCouleur, DeLaTeinteSaturationValeurAuRougeVertBleu) {
  const HsvAttendu cas[] = {
      {0x0000FF, 360, 100, 100},  // the sixth sector is red again
      {0x0000FF, 0, 100, 100},
      {0x00FF00, 120, 100, 100},
      {0xFF0000, 240, 100, 100},
      {0x00FFFF, 60, 100, 100},
      {0xFF00FF, 300, 100, 100},
      {0x808080, 77, 0, 50},     // no saturation: a grey whatever the hue (127.5 rounds to the even 128)
      {0xFFFFFF, 0, 0, 100},
      {RGB(199, 99, 99), 0, 50, 78},
      {RGB(99, 0, 0), 0, 100, 39},
      {0x0000FF, 0, 100, 250},   // a value past 100 stays in range
      {0x00FF00, 480, 100, 100},  // the hue goes round
      {0xFF00FF, -60, 100, 100},
  };
  for (const HsvAttendu& c : cas)
    EXPECT_EQ(TUtilitairesCouleur::HSVtoRGB(c.h, c.s, c.v), c.couleur) << c.h << " " << c.s << " " << c.v;
  // The six primary and secondary colours go there and back unchanged.
  for (TColor c : {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF, 0xFFFFFF, 0}) {
    double h, s, v;
    TUtilitairesCouleur::RGBtoHSV(c, h, s, v);
    EXPECT_EQ(TUtilitairesCouleur::HSVtoRGB(h, s, v), c) << std::hex << c;
  }
}

TEST(UtilitairesCouleur, LaCouleurDominanteDUnBitmap) {
  // Read in the pixels' memory order: the first colour to reach the highest
  // count wins a tie, here the first pixel of the row read second.
  auto b = BitmapDePixels({{0x0000FF, 0x00FF00, 0xFF0000}, {0xFF0000, 0x00FF00, 0x0000FF}}, pf24bit);
  const std::vector<int> lignes = LignesDansLOrdreDeLaMemoire(*b);
  ASSERT_EQ(lignes.size(), 2u);
  EXPECT_NE(lignes[0], lignes[1]);
  const TColor attendue = lignes[1] == 1 ? 0xFF0000 : 0x0000FF;
  EXPECT_EQ(TUtilitairesCouleur::CouleurDominante(*b), attendue);
  EXPECT_EQ(b->PixelFormat(), pf32bit);
  auto c = BitmapDePixels({{0x0000FF, 0x123456, 0x123456}, {0x0000FF, 0x0000FF, 0x123456}, {0x123456, 1, 2}});
  EXPECT_EQ(TUtilitairesCouleur::CouleurDominante(*c), 0x123456);
  TBitmap vide;
  EXPECT_EQ(TUtilitairesCouleur::CouleurDominante(vide), 0);
}

TEST(DroitesParMorceaux, LesSegmentsEntreDesPointsTries) {
  TDroitesParMorceaux identite;
  double y = -1;
  EXPECT_FALSE(identite.CalculeYFromX(5, y));
  identite.AjoutePoint(100, 100);
  EXPECT_FALSE(identite.CalculeYFromX(5, y));
  identite.AjoutePoint(0, 0);
  for (double x : {0.0, 37.0, 100.0, -10.0, 150.0}) {
    ASSERT_TRUE(identite.CalculeYFromX(x, y));
    EXPECT_DOUBLE_EQ(y, x);
  }
  // A point whose X is taken keeps the first Y.
  identite.AjoutePoint(100, 20);
  EXPECT_EQ(identite.NombrePoints(), 2);
  ASSERT_TRUE(identite.CalculeYFromX(100, y));
  EXPECT_DOUBLE_EQ(y, 100);

  // Points given out of order are sorted; the lines are rebuilt after an addition.
  TDroitesParMorceaux courbe;
  courbe.AjoutePoint(100, 100);
  courbe.AjoutePoint(0, 0);
  ASSERT_TRUE(courbe.CalculeYFromX(50, y));
  EXPECT_DOUBLE_EQ(y, 50);
  courbe.AjoutePoint(50, 80);
  EXPECT_EQ(courbe.NombrePoints(), 3);
  const struct {
    double x, y;
  } cas[] = {{25, 40}, {50, 80}, {75, 90}, {-10, -16}, {120, 108}, {100, 100}};
  for (const auto& c : cas) {
    ASSERT_TRUE(courbe.CalculeYFromX(c.x, y)) << c.x;
    EXPECT_DOUBLE_EQ(y, c.y) << c.x;
  }
}

TEST(BitmapChangeColor, LesCouleursLaisseesParDefaut) {
  TBitmapChangeColor changeur;
  EXPECT_TRUE(changeur.Transparent());
  EXPECT_EQ(changeur.TransparentColor(), clFuchsia);
  EXPECT_TRUE(changeur.IgnoreNiveauxGris());
  EXPECT_FALSE(changeur.ChangeSeulementCouleursDuJeuDeCouleur());
  changeur.AjouterCouleursEnCorrespondance(0xFF0000, 0x0000C8);
  auto b = BitmapDePixels({{clFuchsia, 0x808080, clWhite, clBlack, 0xFF0000, 0x404040}});
  ASSERT_TRUE(changeur.ChangeImage(*b));
  EXPECT_EQ(PixelRecolore(*b, 0, 0), clFuchsia);
  EXPECT_EQ(PixelRecolore(*b, 1, 0), 0x808080);
  EXPECT_EQ(PixelRecolore(*b, 2, 0), clWhite);
  EXPECT_EQ(PixelRecolore(*b, 3, 0), clBlack);
  EXPECT_EQ(PixelRecolore(*b, 4, 0), 0x0000C8);
  EXPECT_EQ(PixelRecolore(*b, 5, 0), 0x404040);
  // A changed pixel's fourth byte becomes 0 (the alpha of this bitmap is not drawn); the others keep theirs.
  EXPECT_EQ(b->ScanLine(0)[4 * 4 + 3], 0);
  EXPECT_EQ(b->ScanLine(0)[3], 0xA5);
  TBitmap vide;
  EXPECT_FALSE(changeur.ChangeImage(vide));
}

TEST(BitmapChangeColor, LaTeinteDeLaDestinationEtLesCourbesDeValeurEtDeSaturation) {
  // Blue (hue 240, saturation 100, value 100) becomes a dark red (hue 0,
  // saturation 100, value 78): values follow 0 -> 0, 100 -> 78; saturations stay.
  TBitmapChangeColor changeur;
  changeur.AjouterCouleursEnCorrespondance(0xFF0000, clLime);
  changeur.AjouterCouleursEnCorrespondance(0xFF0000, 0x0000C8);  // replaces the pair of the same source
  auto b = BitmapDePixels({{0xFF0000, RGB(0, 0, 128), RGB(128, 128, 255), RGB(0, 0, 128)}});
  ASSERT_TRUE(changeur.ChangeImage(*b));
  EXPECT_EQ(PixelRecolore(*b, 0, 0), 0x0000C8);
  EXPECT_EQ(PixelRecolore(*b, 1, 0), RGB(99, 0, 0));
  EXPECT_EQ(PixelRecolore(*b, 2, 0), RGB(199, 99, 99));
  EXPECT_EQ(PixelRecolore(*b, 3, 0), RGB(99, 0, 0));
  // The colours computed are kept: a second picture gets the same.
  auto c = BitmapDePixels({{RGB(128, 128, 255)}});
  ASSERT_TRUE(changeur.ChangeImage(*c));
  EXPECT_EQ(PixelRecolore(*c, 0, 0), RGB(199, 99, 99));
}

TEST(BitmapChangeColor, LesOptionsDeTransparenceDeGrisEtDeJeuDeCouleurs) {
  {
    // Neither transparency nor greys left alone: magenta and grey change; white and black never do.
    TBitmapChangeColor changeur;
    changeur.SetTransparent(false);
    changeur.SetIgnoreNiveauxGris(false);
    changeur.AjouterCouleursEnCorrespondance(0xFF0000, 0x0000C8);
    auto b = BitmapDePixels({{clFuchsia, 0x808080, clWhite, clBlack}});
    ASSERT_TRUE(changeur.ChangeImage(*b));
    EXPECT_EQ(PixelRecolore(*b, 0, 0), RGB(199, 0, 0));  // magenta: value 100 -> 78, saturation 100
    EXPECT_EQ(PixelRecolore(*b, 1, 0), 0x636363);  // value 50 -> 39, no saturation
    EXPECT_EQ(PixelRecolore(*b, 2, 0), clWhite);
    EXPECT_EQ(PixelRecolore(*b, 3, 0), clBlack);
  }
  {
    // Another transparent colour; only the colours of the pairs change.
    TBitmapChangeColor changeur;
    changeur.SetTransparentColor(0x00FF00);
    EXPECT_EQ(changeur.TransparentColor(), 0x00FF00);
    changeur.SetChangeSeulementCouleursDuJeuDeCouleur(true);
    changeur.AjouterCouleursEnCorrespondance(0xFF0000, 0x0000C8);
    changeur.AjouterCouleursEnCorrespondance(0x00FF00, 0x0000C8);
    auto b = BitmapDePixels({{0xFF0000, RGB(0, 0, 128), 0x00FF00, clFuchsia}});
    ASSERT_TRUE(changeur.ChangeImage(*b));
    EXPECT_EQ(PixelRecolore(*b, 0, 0), 0x0000C8);
    EXPECT_EQ(PixelRecolore(*b, 1, 0), RGB(0, 0, 128));
    EXPECT_EQ(PixelRecolore(*b, 2, 0), 0x00FF00);  // the transparent colour, though a source
    EXPECT_EQ(PixelRecolore(*b, 3, 0), clFuchsia);
  }
}

TEST(BitmapChangeColor, UneImageAlphaGardeSaTransparence) {
  TBitmapChangeColor changeur;
  changeur.AjouterCouleursEnCorrespondance(0xFF0000, 0x0000C8);
  auto b = BitmapDePixels({{0xFF0000, 0xFF0000}});
  b->ScanLine(0)[3] = 0x40;
  b->SetAlphaFormat(afDefined);
  ASSERT_TRUE(changeur.ChangeImage(*b));
  EXPECT_EQ(PixelRecolore(*b, 0, 0), 0x0000C8);
  EXPECT_EQ(b->ScanLine(0)[3], 0x40);
  EXPECT_EQ(b->ScanLine(0)[7], 0xA5);
}

TEST(BitmapChangeColor, LaCouleurDominantePorteeSurUneAutre) {
  // As the endless gauge does: the picture's dominant colour mapped to its own.
  auto b = BitmapDePixels({{clFuchsia, 0xB57332, 0xB57332, 0xB57332},
                           {clFuchsia, RGB(25, 80, 140), 0xB57332, clWhite},
                           {clFuchsia, RGB(100, 160, 220), 0x808080, clBlack}});
  const TColor dominante = TUtilitairesCouleur::CouleurDominante(*b);
  ASSERT_EQ(dominante, 0xB57332);
  TBitmapChangeColor changeur;
  changeur.AjouterCouleursEnCorrespondance(dominante, 0x1E00DC);
  ASSERT_TRUE(changeur.ChangeImage(*b));
  double h, s, v;
  TUtilitairesCouleur::RGBtoHSV(0x1E00DC, h, s, v);
  const double teinte = h;
  EXPECT_EQ(PixelRecolore(*b, 1, 0), 0x1E00DC);
  for (const TPoint p : {TPoint{1, 1}, TPoint{1, 2}}) {
    const TColor c = PixelRecolore(*b, p.X, p.Y);
    TUtilitairesCouleur::RGBtoHSV(c, h, s, v);
    EXPECT_NEAR(h, teinte, 2) << std::hex << c;
  }
  // Lighter than the dominant colour stays lighter.
  TUtilitairesCouleur::RGBtoHSV(PixelRecolore(*b, 1, 2), h, s, v);
  double v0;
  TUtilitairesCouleur::RGBtoHSV(0x1E00DC, h, s, v0);
  EXPECT_GT(v, v0);
  EXPECT_EQ(PixelRecolore(*b, 0, 0), clFuchsia);
  EXPECT_EQ(PixelRecolore(*b, 2, 2), 0x808080);
  EXPECT_EQ(PixelRecolore(*b, 3, 1), clWhite);
  EXPECT_EQ(PixelRecolore(*b, 3, 2), clBlack);
}
