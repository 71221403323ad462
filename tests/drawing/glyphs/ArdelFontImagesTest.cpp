// Icon-font glyphs rendered as PNG pictures and as embedded img tags, the
// icon font's registration from the resources, and the developer listing
// of what a window paints.
#include <gtest/gtest.h>

#include "drawing/glyphs/NVArdelFontDessin.h"
#include "drawing/glyphs/NVArdelFontImages.h"
#include "drawing/images/ImplGestionCacheImages.h"
#include "foundation/diagnostics/Debogage.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/forms/Forms.h"
#include "serialisation/documents/CodageBase64.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/drawing/images/EssaiImages.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using namespace essai_images;

namespace {

// Renders icon glyphs to PNG, reads the pixels back to check size, colour and transparency, and
// decodes the embedded img tag to check the picture inside it. The font's registration is tested
// from a resource. The last test shows a window whose control paints a glyph, a cached picture and
// a plain text, then compares the HTML listing of that window with an exact string. That test also
// sets up shared character names and an image cache, which it removes at the end.
struct PixelPng {
  TColor couleur;
  int alpha;
};

PixelPng PixelDe(TPngImage& image, int x, int y) {
  // A pixel takes four bytes in the order blue, green, red, alpha, so pixel x starts at 4 * x and
  // red is p[2].
  const uint8_t* p = image.ScanLine(y) + 4 * x;
  return {RGB(p[2], p[1], p[0]), p[3]};
}

// The pixels far from white (the glyph's ink), opaque.
int EncreOpaque(TPngImage& image, TColor* derniere = nullptr) {
  int n = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const PixelPng p = PixelDe(image, x, y);
      // White sums to 765 and is left out, while the dark blue used below sums to 139 and counts
      // as ink.
      if (p.alpha == 255 && GetRValue(p.couleur) + GetGValue(p.couleur) + GetBValue(p.couleur) < 200) {
        ++n;
        // Holds the last ink pixel in row order; with no ink the caller's value stays as it was.
        if (derniere) *derniere = p.couleur;
      }
    }
  return n;
}

// A control that paints an icon-font glyph, a cached picture and a plain text.
class TControleDessinant : public TCustomControl {
 public:
  explicit TControleDessinant(TComponent* owner) : TCustomControl(owner) {}
  // Lets the same window be listed again while painting nothing.
  bool FDessine = true;

 protected:
  void Paint() override {
    if (!FDessine) return;
    Canvas().Font().SetColor(clBlack);
    DrawArdelFontChar(Canvas(), TRect{0, 0, 20, 20},
                      TypeInfoChar::CreateBasic(ArdelFontCode(u"C_icon_ok"), clBlack, efsNormal, rGrand), 2, 2,
                      clNone);
    // The cast gives null for a missing picture or one of another class, and the picture is then
    // skipped.
    if (auto* image = dynamic_cast<TNVPngImage*>(GetCachedImage(u"CocheVerte")))
      image->Draw(Canvas(), TRect{24, 0, 30, 6});
    // The text is made of markup characters on purpose: the listing must show them escaped, as
    // &lt;b&gt;.
    DrawIconGlyph(Canvas(), TRect{40, 0, 80, 20}, u"<b>", 2, 2, 0, u"", clNone, 0, 2, clNone, clNone, false);
  }
};

}  // namespace

TEST(ArdelFontImages, UnGlypheVideNeDonneAucuneImage) {
  essai_police::ChargerPoliceArdelFontEssai();
  // No glyph means no picture at all, not a blank one; the tag version answers an empty string.
  EXPECT_EQ(ArdelGlyphToPng(TSize{20, 20}, TypeInfoChar{}, true, clBlack), nullptr);
  EXPECT_EQ(ArdelGlyphToPng(TSize{20, 20}, TypeInfoChar::Empty(), false, clBlack), nullptr);
  EXPECT_EQ(ArdelGlyphToHtmlImg(20, TypeInfoChar{}, clBlack), u"");
}

TEST(ArdelFontImages, LeGlypheSurFondBlancOpaqueOuTransparent) {
  essai_police::ChargerPoliceArdelFontEssai();
  // Without a colour of its own, the glyph takes the one asked for.
  const TypeInfoChar ok = TypeInfoChar::CreateBasic(ArdelFontCode(u"C_icon_ok"), clNone, efsNormal, rGrand);
  // A name that resolved to code 0 would make the checks below meaningless.
  ASSERT_NE(ok.FCodeChar, 0);
  for (const bool transparent : {false, true}) {
    SCOPED_TRACE(transparent);
    // TColor keeps blue in its high byte, so 0x8B0000 is red 0, green 0, blue 139.
    const std::unique_ptr<TNVPngImage> image = ArdelGlyphToPng(TSize{24, 24}, ok, transparent, 0x8B0000);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Height(), 24);
    // The height is that of the box, but the width follows the glyph and may be smaller than 24.
    EXPECT_GT(image->Width(), 8);
    EXPECT_LE(image->Width(), 24);
    EXPECT_EQ(image->HasAlpha(), transparent);
    // The corner is the white background: see-through, or opaque white.
    const PixelPng coin = PixelDe(*image, 0, 0);
    if (transparent) {
      EXPECT_EQ(coin.alpha, 0);
    } else {
      EXPECT_EQ(coin.alpha, 255);
      EXPECT_EQ(coin.couleur, clWhite);
    }
    // The ink in the colour asked for (dark blue), opaque.
    TColor encre = clNone;
    EXPECT_GT(EncreOpaque(*image, &encre), 20);
    // Tells the colour asked for from black, where both channels are 0, and from a picture with
    // red and blue swapped.
    EXPECT_GT(GetBValue(encre), GetRValue(encre));
  }
  // A wide glyph string in a narrow box keeps the box's width.
  const TypeInfoChar deux = TypeInfoChar::CreateBaseString(
      String(1, ArdelFontCode(u"C_icon_ok")) + String(1, ArdelFontCode(u"C_icon_user")), clBlack, efsNormal);
  const std::unique_ptr<TNVPngImage> etroite = ArdelGlyphToPng(TSize{10, 24}, deux, false, clBlack);
  ASSERT_NE(etroite, nullptr);
  EXPECT_LE(etroite->Width(), 10);
  EXPECT_GT(EncreOpaque(*etroite), 0);
}

TEST(ArdelFontImages, LaBaliseImgDuGlypheEmbarque) {
  essai_police::ChargerPoliceArdelFontEssai();
  const String balise =
      ArdelGlyphToHtmlImg(20, TypeInfoChar::CreateBasic(ArdelFontCode(u"C_icon_user"), clBlack, efsNormal, rGrand),
                          clBlack);
  const String debut = u"<img  src=\"data:image/png;base64,";
  ASSERT_EQ(balise.substr(0, debut.size()), debut);
  TPngImage relue;
  // The Base64 text lies between the prefix and the last three characters, which close the
  // attribute and the tag.
  relue.LoadFromBytes(DecoderBase64(balise.substr(debut.size(), balise.size() - debut.size() - 3)));
  EXPECT_EQ(relue.Height(), 20);
  EXPECT_TRUE(relue.HasAlpha());
  EXPECT_GT(EncreOpaque(relue), 10);
}

TEST(ArdelFontImages, LaPoliceRecenseeDepuisLesRessources) {
  // Serves the test font's bytes as the RCDATA resource ARDELFONT, from which the registration is
  // to load it.
  RessourcesEssai ressources({TypeRessource{u"RCDATA", u"ARDELFONT", 0, essai_police::OctetsPoliceArdelFont()}});
  EXPECT_TRUE(RegisterArdelFont());
  EXPECT_TRUE(PoliceArdelFontChargee());
}

TEST(ArdelFontImages, LaListeDesImagesPeintesParUneFenetre) {
  essai_police::ChargerPoliceArdelFontEssai();
  // The listing can name a glyph only through this table, which is shared and emptied at the end
  // of the test.
  TDebuggerListeImage::DefinirNomsCaracteres({{ArdelFontCode(u"C_icon_ok"), u"C_icon_ok"}});
  RessourcesEssai ressources({TypeRessource{u"RCDATA", u"CocheVerte", 0, [] {
                                              // The 6 by 6 size reappears in the expected table as
                                              // the picture's width and height.
                                              QImage image(6, 6, QImage::Format_RGB32);
                                              image.fill(qRgb(0, 160, 0));
                                              return Enregistrer(image, "PNG");
                                            }()}});
  RefPtr<IGestionCacheImages> cache = RecenserGestionCacheImages();
  TForm fiche(nullptr);
  fiche.SetBounds(10, 10, 200, 100);
  auto* controle = new TControleDessinant(&fiche);
  controle->SetParent(&fiche);
  controle->SetBounds(5, 5, 100, 40);
  fiche.Show();
  essai_forms::Pomper();

  const String code = DebugCodeEtNomArdelFont(String(1, ArdelFontCode(u"C_icon_ok")));
  // The text has the form "#code:name"; the part before the colon is reused below, so the expected
  // table does not spell out the code.
  EXPECT_EQ(code.substr(code.find(u':')), u":C_icon_ok");
  EXPECT_EQ(code[0], u'#');
  EXPECT_EQ(DebugCodeEtNomArdelFont(u""), u"");

  const String liste = DebugImagesHtml(&fiche, false);
  const String glyphe = String(1, ArdelFontCode(u"C_icon_ok"));
  // The comparison is exact, down to the two spaces after "<img". The sections follow the order in
  // which the control paints: glyph, picture, plain text.
  const String attendu =
      u"<table border=\"1\"><tr><th>ArdelFont</th></tr><tr><td>" + code.substr(0, code.find(u':')) +
      u"</td><td> C_icon_ok</td><td><ardelfont ardelcode=\"" + glyphe +
      u"\" style=\"\" /></td></tr><tr><th>PngImage</th></tr><tr><td>CocheVerte</td><td><img  "
      u"resourceid=\"CocheVerte\"/></td><td style=\"text-align: right;\">&nbsp;6</td><td style=\"text-align: "
      u"center;\">x</td><td>6&nbsp;</td></tr><tr><th>Texte brut</th></tr><tr><td>&lt;b&gt;</td></tr></table>";
  EXPECT_EQ(liste, attendu);
  // The tracer is put back as it was.
  EXPECT_FALSE(OptionsDebogage().EspionStructureNorvane);

  // Embedded: the glyph and the picture as data.
  const String embarquee = DebugImagesHtml(&fiche, true);
  // Embedding replaces the reference to the resource with the picture's own data, so no resourceid
  // may remain.
  EXPECT_NE(embarquee.find(u"<td><img  src=\"data:image/png;base64,"), String::npos);
  EXPECT_EQ(embarquee.find(u"resourceid"), String::npos);

  // A window that draws nothing: no table.
  controle->FDessine = false;
  EXPECT_EQ(DebugImagesHtml(&fiche, false), u"");
  fiche.Hide();
  // The image cache and the character names outlive the window, so they are removed here to keep
  // them out of later tests.
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::IID);
  TDebuggerListeImage::DefinirNomsCaracteres({});
}
