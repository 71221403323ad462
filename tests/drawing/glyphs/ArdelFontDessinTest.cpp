// The icon-font painters: ink-filling icons, overlays and their colours,
// plain texts as pictures, the glyph bitmap and the icon in a badge.
#include <gtest/gtest.h>


#include "application/settings/OptionsLibrairies.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/glyphs/NVArdelFontDessin.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/drawing/painting/EssaiPeinture.h"

using namespace forms;
using namespace essai_peinture;

namespace {

// Checks the icon-font painters by drawing on small bitmaps and then counting pixels of a colour
// or measuring the bounds of the ink. The colour rules of the overlays are tested first, without a
// canvas; the later tests look for those same colours in the painted pixels. Each test that paints
// an icon glyph loads the test font before drawing. Compter wants an exact colour inside a
// rectangle whose right and bottom edges are excluded, whereas CompterProches scans the whole
// bitmap with a tolerance.
int Compter(TBitmap& b, TColor couleur, const TRect& zone) {
  int n = 0;
  for (int y = zone.Top; y < zone.Bottom; ++y)
    for (int x = zone.Left; x < zone.Right; ++x) n += Px(b, x, y) == couleur;
  return n;
}

// Pixels near a colour (antialiased edges aside).
int CompterProches(TBitmap& b, TColor couleur, int tolerance = 40) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const TColor p = Px(b, x, y);
      // Each channel must be within the tolerance on its own: around black with 40, (40, 40, 40)
      // counts but (41, 0, 0) does not.
      n += std::abs(GetRValue(p) - GetRValue(couleur)) <= tolerance &&
           std::abs(GetGValue(p) - GetGValue(couleur)) <= tolerance &&
           std::abs(GetBValue(p) - GetBValue(couleur)) <= tolerance;
    }
  return n;
}

}  // namespace

TEST(DessinArdelFont, LesCouleursDesSuperpositions) {
  // One icon code anywhere in the string is enough, but U+E000 is not taken for one although it is
  // also a private-use character.
  EXPECT_TRUE(HasArdelFontCode(u"a\uF00C"));
  EXPECT_FALSE(HasArdelFontCode(u"AB\uE000"));
  // fsLock without a colour kind: red; with fcBlue: blue.
  EXPECT_EQ(OverlayDrawParams(fsLock, fcNone, efsNormal, clBlack).Colour, CouleurRouge(false));
  EXPECT_EQ(OverlayDrawParams(fsLock, fcBlue, efsNormal, clBlack).Colour, CouleurBleue(false));
  // The shape behind an overlay depends on its kind: a disc for the lock, an outline for the check
  // mark, a rectangle for the question mark.
  EXPECT_EQ(OverlayDrawParams(fsLock, fcNone, efsNormal, clBlack).Mode, kFondDisque);
  EXPECT_EQ(OverlayDrawParams(fsLock, fcNone, efsNormal, clBlack).Code, 0xF023);
  // The check marks keep their own colour whatever is asked.
  const TOverlayDrawParams coche = OverlayDrawParams(fsCheckAll, fcRed, efsNormal, clBlack);
  EXPECT_EQ(coche.Colour, CouleurVerte(false));
  EXPECT_EQ(coche.Mode, kFondContour);
  EXPECT_EQ(OverlayDrawParams(fsQuestion, fcNone, efsNormal, clBlack).Mode, kFondRectangle);
  EXPECT_EQ(OverlayDrawParams(fsQuestion, fcNone, efsNormal, clBlack).Colour, CouleurPicto(true));
  // Pressed, the question mark switches from the pictogram colour to the background colour.
  EXPECT_EQ(OverlayDrawParams(fsQuestion, fcNone, efsDown, clBlack).Colour, CouleurFond());
  // Disabled: the disabled pictogram colour, whatever the kind.
  EXPECT_EQ(OverlayDrawParams(fsCheckAll, fcNone, efsDisabled, clBlack).Colour, CouleurPicto(false));
  EXPECT_EQ(OverlayDrawParams(fsLock, fcOrange, efsDisabled, clBlack).Colour, CouleurPicto(false));
  // fcBaseColor takes the colour passed last, clTeal here, but the disabled state still wins over
  // it on the next line.
  EXPECT_EQ(OverlayDrawParams(fsEtoile, fcBaseColor, efsNormal, clTeal).Colour, clTeal);
  EXPECT_EQ(OverlayDrawParams(fsEtoile, fcBaseColor, efsDisabled, clTeal).Colour, CouleurPicto(false));
  EXPECT_EQ(ArdelFontColourValue(fcRed, efsDown), CouleurRouge(true));
  // With fcNone in all three cases, the overlay kind alone decides: lock and delete count as
  // coloured, fsEtoile does not.
  EXPECT_TRUE(OverlayIsColoured(TypeInfoChar::CreateFull(0xF007, fsLock, taAlignTop, fcNone, efsNormal)));
  EXPECT_TRUE(OverlayIsColoured(TypeInfoChar::CreateFull(0xF007, fsDelete, taAlignTop, fcNone, efsNormal)));
  EXPECT_FALSE(OverlayIsColoured(TypeInfoChar::CreateFull(0xF007, fsEtoile, taAlignTop, fcNone, efsNormal)));
}

TEST(DessinArdelFont, UnCadenasSansGenreDeCouleurEstRouge) {
  essai_police::ChargerPoliceArdelFontEssai();
  auto b = Blanc(40, 40);
  TCanvas& c = b->Canvas();
  c.Font().SetColor(clBlack);
  c.Brush().Color = clWhite;
  const TypeInfoChar cadenas = TypeInfoChar::CreateFull(ArdelFontCode(u"C_icon_user"), fsLock, taAlignBottom, fcNone,
                                                        efsNormal);
  const TRect r = DrawArdelFontChar(c, TRect{0, 0, 40, 40}, cadenas, 2, 2, clNone);
  EXPECT_GT(r.Height(), 30) << Carte(*b);
  // The match is exact, so blended edge pixels are left out and the threshold concerns solid red
  // only.
  EXPECT_GT(Compter(*b, CouleurRouge(false), TRect{0, 0, 40, 40}), 20) << Carte(*b);
  EXPECT_EQ(CompterProches(*b, CouleurBleue(false), 10), 0);
  // The canvas got its font colour back.
  EXPECT_EQ(c.Font().Color(), clBlack);

  auto bleu = Blanc(40, 40);
  // Only SuperposClr changes in the copy, so any difference from the first picture comes from the
  // colour kind.
  TypeInfoChar cadenasBleu = cadenas;
  cadenasBleu.SuperposClr = fcBlue;
  DrawArdelFontChar(bleu->Canvas(), TRect{0, 0, 40, 40}, cadenasBleu, 2, 2, clNone);
  EXPECT_GT(Compter(*bleu, CouleurBleue(false), TRect{0, 0, 40, 40}), 20);
  EXPECT_EQ(Compter(*bleu, CouleurRouge(false), TRect{0, 0, 40, 40}), 0);
}

TEST(DessinArdelFont, UneCocheVerteDetoureeSansDisque) {
  essai_police::ChargerPoliceArdelFontEssai();
  auto b = Blanc(40, 40);
  TCanvas& c = b->Canvas();
  c.Font().SetColor(clBlack);
  const TypeInfoChar coche = TypeInfoChar::CreateFull(ArdelFontCode(u"C_icon_folder_close"), fsCheckAll,
                                                      taAlignBottom, fcNone, efsNormal);
  // A yellow background shows the outline, and no disc of it.
  DrawArdelFontChar(c, TRect{0, 0, 40, 40}, coche, 2, 2, clYellow);
  EXPECT_GT(Compter(*b, CouleurVerte(false), TRect{0, 0, 40, 40}), 15) << Carte(*b);
  // Yellow is (255, 255, 0) and white differs from it by 255 in blue, so even a tolerance of 90
  // does not count a white background.
  const int jaune = CompterProches(*b, clYellow, 90);
  EXPECT_GT(jaune, 5);
  // The limit follows the size of the mark: with 20 green pixels, fewer than 40 yellowish ones may
  // appear. A filled disc would leave far more yellow than a thin outline.
  EXPECT_LT(jaune, Compter(*b, CouleurVerte(false), TRect{0, 0, 40, 40}) * 2);
}

TEST(DessinArdelFont, UnTexteSimpleRemplitLaHauteurParSonEncre) {
  auto b = Blanc(80, 40);
  TCanvas& c = b->Canvas();
  c.Font().SetColor(clBlack);
  // Empty text hands back the rectangle it was given and leaves no ink.
  EXPECT_EQ(DrawIconGlyph(c, TRect{5, 5, 75, 35}, u"", 2, 2, 0, u"", clNone, 0, 2, clNone, clNone, false),
            (TRect{5, 5, 75, 35}));
  EXPECT_EQ(Encre(*b), TRect{});
  const TRect r = DrawIconGlyph(c, TRect{5, 5, 75, 35}, u"AB", 2, 2, 0, u"", clNone, 0, 2, clNone, clNone, false);
  const TRect encre = Encre(*b);
  // The rectangle runs from 5 to 35, so the ink itself, not the font's line height, must come to
  // about 30 pixels.
  EXPECT_NEAR(encre.Height(), 30, 2) << Carte(*b);
  EXPECT_NEAR(encre.Top, 5, 2);
  EXPECT_NEAR(r.Height(), 30, 2);
  // The middle of the rectangle is (5 + 75) / 2 = 40.
  EXPECT_NEAR((encre.Left + encre.Right) / 2, 40, 3);
  // Measuring gives the same rectangle and draws nothing.
  auto m = Blanc(80, 40);
  TypeInfoChar texte = TypeInfoChar::CreateBaseString(u"AB", clBlack, efsNormal);
  const TRect mesure = MeasureArdelFontChar(m->Canvas(), TRect{5, 5, 75, 35}, texte);
  EXPECT_EQ(Encre(*m), TRect{});
  // The measured rectangle starts at the corner of the bounds; only its height is compared with
  // the drawn one.
  EXPECT_EQ(mesure.Top, 5);
  EXPECT_EQ(mesure.Left, 5);
  EXPECT_NEAR(mesure.Height(), r.Height(), 1);
}

TEST(DessinArdelFont, BitmapDUnGlypheEtHauteurAjustee) {
  essai_police::ChargerPoliceArdelFontEssai();
  const auto b = ArdelFontCharBitmap(TypeInfoChar::CreateBasic(0xF00C, clBlack, efsNormal, rNormal), 24, 24, clFuchsia);
  ASSERT_EQ(b->Width(), 24);
  EXPECT_TRUE(b->Transparent());
  EXPECT_EQ(b->TransparentColor(), clFuchsia);
  // Fuchsia is both the background and the transparent colour, so an empty corner must hold it
  // exactly, and the ink is then measured against it.
  EXPECT_EQ(Px(*b, 0, 0), clFuchsia);
  EXPECT_EQ(Encre(*b, clFuchsia).IsEmpty(), false);
  auto t = Blanc(10, 10);
  TCanvas& c = t->Canvas();
  // A known name and height are set first, so that the last two checks can tell whether the
  // fitting left the canvas font altered.
  c.Font().SetName(u"Arial");
  c.Font().SetHeight(13);
  TSize taille{200, 30};
  EXPECT_TRUE(FitArdelFontHeight(c, taille, u"\uF00C"));
  EXPECT_EQ(c.Font().Name(), u"Arial");
  EXPECT_EQ(c.Font().Height(), 13);
}

TEST(DessinArdelFont, UneIconeAvecSuperpositionDansUnBadge) {
  essai_police::ChargerPoliceArdelFontEssai();
  auto b = Blanc(40, 30);
  TCanvas& c = b->Canvas();
  c.Font().SetName(u"Arial");
  const TypeInfoChar info =
      TypeInfoChar::CreateFull(ArdelFontCode(u"C_icon_user"), fsAjouter, taAlignBottom, fcGreen, efsNormal);
  // The same call is made twice with only the next-to-last argument changed: true must leave the
  // bitmap untouched, false paints.
  const TShapeBadgeInfo mesure =
      DrawArdelFontShape(c, TRect{5, 5, 35, 25}, info, csRect, TCtrlColors::CreateMulti(clWhite, clNavy, clNavy),
                         sRemplie, pSans, true, true);
  EXPECT_EQ(Encre(*b), TRect{});
  const TShapeBadgeInfo dessin =
      DrawArdelFontShape(c, TRect{5, 5, 35, 25}, info, csRect, TCtrlColors::CreateMulti(clWhite, clNavy, clNavy),
                         sRemplie, pSans, false, true);
  // The icon's area is square even though the badge is 30 by 20.
  EXPECT_EQ(dessin.TextBounds.Width(), dessin.TextBounds.Height());
  EXPECT_EQ(dessin.BrushColor, clNavy);
  EXPECT_EQ(mesure.BrushColor, clNavy);
  // The badge covers 30 x 20 = 600 pixels, and more than 100 must remain navy around the icon.
  EXPECT_GT(Compter(*b, clNavy, TRect{0, 0, 40, 30}), 100);
  EXPECT_GT(CompterProches(*b, CouleurVerte(false), 30), 3) << Carte(*b, clNavy);
  EXPECT_EQ(c.Font().Name(), u"Arial");
}

TEST(DessinArdelFont, UnGlypheDesactiveSuperposeDansLaCouleurDesactivee) {
  essai_police::ChargerPoliceArdelFontEssai();
  auto b = Blanc(40, 40);
  TCanvas& c = b->Canvas();
  c.Font().SetColor(CouleurPicto(false));
  // Red is asked for but the state is disabled, so the lock must show no red at all. The glyph
  // takes the font colour set above, which is the disabled colour too.
  DrawArdelFontText(c, TRect{0, 0, 40, 40}, u"\uF0C0", 2, 2, fsLock, fcRed, 1, efsDisabled, clNone, clWhite);
  EXPECT_EQ(Compter(*b, CouleurRouge(false), TRect{0, 0, 40, 40}), 0);
  EXPECT_GT(Compter(*b, CouleurPicto(false), TRect{0, 0, 40, 40}), 100) << Carte(*b);
  // The fill colour covers the whole rectangle first.
  auto f = Blanc(40, 40);
  DrawArdelFontText(f->Canvas(), TRect{0, 0, 40, 40}, u"\uF0C0", 0, 0, fsNone, fcNone, 0, efsNormal, clNone, clAqua);
  // (39, 39) is the last pixel inside the rectangle, whose right and bottom edges are excluded.
  EXPECT_EQ(Px(*f, 39, 39), clAqua);
}
