// Screenshots of the pictures the drawing base makes, at 96 and 144 PPI,
// compared with the references of tests/fixtures/ecrans/: icon-font glyphs
// rendered as PNG images (opaque, and transparent over a tinted
// background), and a shaded picture recoloured from its dominant colour.
#include <gtest/gtest.h>

#include <QImage>

#include "drawing/colours/BitmapChangeColor.h"
#include "drawing/glyphs/NVArdelFontImages.h"
#include "drawing/painting/NVDpiScaling.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/Raster.h"
#include "tests/drawing/ecrans/EssaiCaptures.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

int EchImages(int v) { return ScaleToScreenPPI(v); }

// A shaded disc in blues on magenta (the transparent colour), with a grey
// ring, a white highlight and a black outline, as the program's pictures are.
std::unique_ptr<TBitmap> PastilleOmbree(int cote) {
  auto b = std::make_unique<TBitmap>(cote, cote, pf32bit);
  TCanvas& c = b->Canvas();
  c.Brush().Color = clFuchsia;
  c.FillRect(TRect{0, 0, cote, cote});
  c.Pen().Color = clBlack;
  c.Brush().Color = 0x808080;
  c.Ellipse(0, 0, cote, cote);
  const int anneau = std::max(2, cote / 12);
  c.Pen().Style = psClear;
  // The main colour covers most of the disc; a shadow and a lighter patch shade it.
  c.Brush().Color = 0xB57332;
  c.Ellipse(anneau, anneau, cote - anneau, cote - anneau);
  c.Brush().Color = 0x7A3E14;
  c.Ellipse(cote / 2, cote / 2, cote - 2 * anneau, cote - 2 * anneau);
  c.Brush().Color = 0xDDAE82;
  c.Ellipse(cote / 5, cote / 6, cote / 2, cote / 2);
  c.Brush().Color = clWhite;
  c.Ellipse(cote / 4, cote / 5, cote / 4 + cote / 6, cote / 5 + cote / 6);
  c.Pen().Style = psSolid;
  return b;
}

QImage PlancheImages() {
  const int largeur = EchImages(300), hauteur = EchImages(130);
  TBitmap b(largeur, hauteur, pf32bit);
  TCanvas& c = b.Canvas();
  c.Brush().Color = clWhite;
  c.FillRect(TRect{0, 0, largeur, hauteur});
  // The transparent row lies on a tint, which shows through.
  c.Brush().Color = 0xCCF5FF;
  c.FillRect(TRect{0, EchImages(34), largeur, EchImages(64)});

  const struct {
    const char16_t* icone;
    TypeArdelFontSuperposition superposition;
    TColor couleur;
  } glyphes[] = {{u"C_icon_ok", fsNone, 0x1E8A00},         {u"C_icon_user", fsNone, 0x884B11},
                 {u"C_icon_folder_close", fsLock, 0x000000}, {u"C_icon_envelope", fsCheckAll, 0x5F33B9},
                 {u"C_icon_calendar", fsNone, 0x0084E1},     {u"C_icon_star", fsNone, 0x00A5FF}};
  for (int i = 0; i < 6; ++i) {
    const TypeInfoChar info = TypeInfoChar::CreateFull(ArdelFontCode(glyphes[i].icone), glyphes[i].superposition,
                                                       taAlignBottom, fcNone, efsNormal);
    for (int rang = 0; rang < 2; ++rang) {
      const std::unique_ptr<TNVPngImage> png =
          ArdelGlyphToPng(TSize{EchImages(24), EchImages(24)}, info, rang == 1, glyphes[i].couleur);
      if (png) c.Draw(EchImages(6) + i * EchImages(32), EchImages(6) + rang * EchImages(32), png.get());
    }
  }

  // The shaded picture, then recoloured from its dominant colour to three others.
  const int cote = EchImages(48);
  const TColor cibles[] = {0x1E00DC, 0x1E8A00, 0x00A5FF};
  for (int i = 0; i < 4; ++i) {
    std::unique_ptr<TBitmap> pastille = PastilleOmbree(cote);
    if (i > 0) {
      TBitmapChangeColor changeur;
      changeur.AjouterCouleursEnCorrespondance(TUtilitairesCouleur::CouleurDominante(*pastille), cibles[i - 1]);
      changeur.ChangeImage(*pastille);
    }
    c.Draw(EchImages(6) + i * EchImages(56), EchImages(72), pastille.get());
  }
  return b.Image().Image().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(CapturesImages, GlyphesEnImagesEtRecoloriageA96Et144PPI) {
  essai_police::ChargerPoliceArdelFontEssai();
  essai_captures::ComparerA96Et144PPI(PlancheImages, 300, "images");
}
