// Screenshots of the drawing base at 96 and 144 PPI, compared with the
// references of tests/fixtures/ecrans/: the six-state faces, the smooth
// check boxes, radio buttons and switches, icon-font glyphs in badges, and a
// chart series drawn as a pie and as bars.
#include <gtest/gtest.h>

#include <QImage>

#include "drawing/charts/NVGraphObjects.h"
#include "drawing/glyphs/NVArdelFontDessin.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDraw6Etats.h"
#include "drawing/painting/NVSmoothGraphics.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/Raster.h"
#include "tests/drawing/ecrans/EssaiCaptures.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

// Plate coordinates are written for 96 PPI and pass through here, so the same drawing code serves
// both screenshots: 300 stays 300 at 96 PPI and becomes 450 at 144.
int Ech(int v) { return ScaleToScreenPPI(v); }

// Runs twice per test, the second time with a main form scaled to 144 PPI. The sections share one
// canvas, whose brush, pen and font settings stay in force until changed, so moving a section can
// alter the look of later ones.
QImage Planche() {
  const int largeur = Ech(300), hauteur = Ech(200);
  TBitmap b(largeur, hauteur, pf32bit);
  TCanvas& c = b.Canvas();
  c.Brush().Color = clWhite;
  c.FillRect(TRect{0, 0, largeur, hauteur});

  // The six states of an image button, framed.
  for (int i = 0; i < 6; ++i) {
    // The step is scaled first and then multiplied, which keeps the spacing equal whatever the
    // rounding. At 96 PPI the last button, i = 5, spans 244 to 288, inside the 300-pixel plate.
    const TRect r{Ech(4) + i * Ech(48), Ech(4), Ech(4) + i * Ech(48) + Ech(44), Ech(28)};
    DrawSixStateBackground(c, r, static_cast<EnumFBITypeImage>(i), true, clNone, clNone, clNone);
  }

  // Check boxes, radio buttons and switches.
  auto g = CreateSmoothGraphics(c);
  // One column per set: the base, the first flag raised, the second raised, and the first raised
  // with the third cleared. The switches below reuse only the first two.
  const TCheckStates etats[4] = {{false, false, true, false, false, false},
                                 {true, false, true, false, false, false},
                                 {false, true, true, false, false, false},
                                 {true, false, false, false, false, false}};
  for (int i = 0; i < 4; ++i) {
    const int x = Ech(4) + i * Ech(24);
    DrawSmoothCheckBox(*g, c, TRect{x, Ech(36), x + Ech(16), Ech(52)}, etats[i]);
    DrawSmoothRadioButton(*g, c, TRect{x, Ech(58), x + Ech(16), Ech(74)}, etats[i]);
  }
  DrawSmoothToggleSwitch(*g, c, TRect{Ech(104), Ech(36), Ech(140), Ech(54)}, etats[0], 1);
  DrawSmoothToggleSwitch(*g, c, TRect{Ech(104), Ech(58), Ech(140), Ech(76)}, etats[1], 1);
  c.Font().SetName(u"Arial");
  c.Font().SetHeight(-Ech(11));
  c.Font().SetColor(0x884B11);
  c.Brush().Color = 0xF9D6B5;
  c.Pen().Style = psClear;
  DrawPillLabel(*g, c, TRect{Ech(150), Ech(36), Ech(230), Ech(54)}, u"Pilule", nullptr, 0);
  // The clear pen was meant for the pill alone; without this line it would stay selected for the
  // tag and what follows.
  c.Pen().Style = psSolid;
  // The rectangle is a single point, so it gives the tag a position but no size.
  DrawSmoothTag(*g, c, TRect{Ech(240), Ech(66), Ech(240), Ech(66)}, 0, u"Tag", 0, 0xDAE9D1, 0x6A9B0A);
  DrawThreeDots(c, TRect{Ech(150), Ech(58), Ech(190), Ech(76)}, Ech(4), clNone);
  DrawCirclePlus(*g, c, 0xB57332, TRect{Ech(196), Ech(58), Ech(214), Ech(76)});

  // Icon-font glyphs in badges, with and without overlays.
  struct Badge {
    TypeCharShape forme;
    const char16_t* icone;
    TypeArdelFontSuperposition superposition;
    TypeSurface surface;
  };
  const Badge badges[] = {{csCircle, u"C_icon_user", fsNone, sRemplie},
                          {csRect, u"C_icon_ok", fsNone, sEncadree},
                          {csRoundRect, u"C_icon_folder_close", fsLock, sRemplie},
                          {csLosange, u"C_icon_star", fsNone, sRemplie},
                          {csHexagon, u"C_icon_cog", fsNone, sEncadree},
                          {csOctogon, u"C_icon_remove", fsNone, sRemplie},
                          {csFicheT, u"C_icon_book", fsNone, sRemplie},
                          {csPentagon, u"C_icon_bell", fsNone, sEncadree}};
  // The bound repeats the number of entries in the table above and must follow it. At 96 PPI the
  // eighth badge ends at 4 + 7 * 36 + 30 = 286.
  for (int i = 0; i < 8; ++i) {
    const int x = Ech(4) + i * Ech(36);
    const TypeInfoChar info = TypeInfoChar::CreateFull(ArdelFontCode(badges[i].icone), badges[i].superposition,
                                                       taAlignBottom, fcNone, efsNormal);
    DrawArdelFontShape(c, TRect{x, Ech(84), x + Ech(30), Ech(114)}, info, badges[i].forme,
                       TCtrlColors::CreateMulti(badges[i].surface == sRemplie ? clWhite : 0xB57332, 0xB57332, 0x884B11),
                       badges[i].surface, pLisere, false, true);
  }
  // Plain glyphs, an overlay text and a disabled one.
  c.Font().SetColor(clBlack);
  DrawArdelFontChar(c, TRect{Ech(4), Ech(120), Ech(28), Ech(144)},
                    TypeInfoChar::CreateFull(ArdelFontCode(u"C_icon_envelope"), fsCheckAll, taAlignBottom, fcNone,
                                             efsNormal),
                    2, 2, clWhite);
  DrawArdelFontChar(c, TRect{Ech(34), Ech(120), Ech(58), Ech(144)},
                    TypeInfoChar::CreateFullSupText(ArdelFontCode(u"C_icon_calendar"), u"3", taAlignTop, fcRed,
                                                    efsNormal),
                    2, 2, clWhite);
  DrawArdelFontChar(c, TRect{Ech(64), Ech(120), Ech(88), Ech(144)},
                    TypeInfoChar::CreateFull(ArdelFontCode(u"C_icon_group"), fsDelete, taAlignBottom, fcNone,
                                             efsDisabled),
                    2, 2, clWhite);
  DrawIconGlyph(c, TRect{Ech(94), Ech(120), Ech(140), Ech(144)}, u"AB", 2, 2, 0, u"", clNone, 0, 2, clNone, clNone, false);

  // A chart series: a pie of its values and their bars.
  TSerie serie;
  serie.AddValue(u"Lundi", 4, 0x5F33B9);
  serie.AddValue(u"Mardi", 2, 0x0084E1);
  serie.AddValue(u"Mercredi", 3, 0x6A9B0A);
  serie.AddValue(u"Jeudi", 1, 0xB57332, bsFDiagonal);
  double total = 0;
  for (int i = 0; i < serie.Count(); ++i) total += serie.Items(i)->ValDoubleNoNan();
  float debut = -90;
  const TRect camembert{Ech(160), Ech(116), Ech(230), Ech(186)};
  for (int i = 0; i < serie.Count(); ++i) {
    const TGraphValue* v = serie.Items(i);
    // Each slice takes its share of the full turn, so the total must not be zero. Here it is 10
    // and the sweeps are 144, 72, 108 and 36 degrees; from -90 the slices start at -90, 54, 126
    // and 234, and the last ends at 270.
    const float balayage = static_cast<float>(360 * v->ValDouble / total);
    c.Brush().Color = v->ValColor;
    c.Brush().Style = bsSolid;
    c.Pen().Color = clWhite;
    // Only the last value has a brush style other than solid, so it alone gets a hatched slice;
    // the bars below are all solid.
    SmoothFillPie(*g, c, camembert, debut, balayage, 0, v->ValBrushStyle == bsSolid ? kSolidHatch : 21);
    debut += balayage;
  }
  for (int i = 0; i < serie.Count(); ++i) {
    const TGraphValue* v = serie.Items(i);
    const int x = Ech(240) + i * Ech(14);
    // Bars rise from a common base at Ech(186), one scaled 15-pixel unit per point: at 96 PPI the
    // value 4 gives a height of 60 and a top at 126.
    const int h = static_cast<int>(v->ValDouble * Ech(15));
    c.Brush().Color = v->ValColor;
    c.Pen().Color = clBlack;
    SmoothRectangle(*g, c, TRect{x, Ech(186) - h, x + Ech(10), Ech(186)}, 0, kSolidHatch);
  }
  return b.Image().Image().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(CapturesDessin, LaPlancheA96Et144PPI) {
  // The badges and glyphs are drawn from the icon font, so it has to be loaded before the first
  // plate.
  essai_police::ChargerPoliceArdelFontEssai();
  // The width given here must match the one in Planche, since the helper checks it, and one and a
  // half times it at 144 PPI.
  essai_captures::ComparerA96Et144PPI(Planche, 300, "dessin");
}
