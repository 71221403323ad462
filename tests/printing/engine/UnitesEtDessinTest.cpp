// The unit converter and the page drawing helpers: conversions at a known
// resolution, converters without printer, cutting and wrapping of texts on
// a real canvas (a metafile recording against the screen), multi-line
// texts and frames checked in the recorded display list.
#include <gtest/gtest.h>

#include <memory>

#include "platform/forms/Printers.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/PngImage.h"
#include "printing/engine/ConvertisseurUnitesImp.h"
#include "printing/engine/DessinImp.h"
#include "tests/printing/EssaiRapport.h"

using namespace forms;

namespace {

// A canvas recording a page, Arial at 20 pixels.
struct CanevasDessin {
  // Declared before the canvas: members are destroyed in reverse order, so the canvas goes first,
  // while the metafile it records into still exists.
  TMetafile page;
  // Held by pointer so that a test can end the recording with reset() before it reads the page.
  std::unique_ptr<TMetafileCanvas> canvas;
  CanevasDessin() {
    page.SetSize(2000, 2000);
    canvas = std::make_unique<TMetafileCanvas>(page, 0);
    canvas->Font().SetName(u"Arial");
    // A negative height is the character height without the internal leading, so -20 stands for a
    // 20-pixel font.
    canvas->Font().SetHeight(-20);
  }
};

}  // namespace

TEST(ConvertisseurUnitesImp, ConversionsA600PointsParPouce) {
  TConvertisseurUnitesImp c(ghcManuel);
  // The expected values below rest on this default of 600 for a manual converter.
  ASSERT_EQ(c.PixelsPerInchPrinter(), (TPoint{600, 600}));
  struct Cas {
    const char* nom;
    double obtenu;
    double attendu;
  };
  // 600 pixels are one inch, 25.4 mm, and the result is 254: millimetre results are in tenths. One
  // centimetre is 600 / 2.54 = 236.2, rounded to 236. Twelve picas give 100 pixels, so this unit
  // counts 72 to the inch.
  const Cas cas[] = {
      {"PixelsEnMillimetresX(600)", c.PixelsEnMillimetresX(600), 254},
      {"PixelsEnMillimetresY(300)", c.PixelsEnMillimetresY(300), 127},
      {"CentimetresEnPixelsX(2.54)", static_cast<double>(c.CentimetresEnPixelsX(2.54)), 600},
      {"CentimetresEnPixelsY(1)", static_cast<double>(c.CentimetresEnPixelsY(1)), 236},
      {"InchesEnPixelsX(1.5)", static_cast<double>(c.InchesEnPixelsX(1.5)), 900},
      {"Convert10eMillimetresEnPixelsX(254)", static_cast<double>(c.Convert10eMillimetresEnPixelsX(254)), 600},
      {"PicasEnPixelsY(12)", static_cast<double>(c.PicasEnPixelsY(12)), 100},
  };
  for (const Cas& k : cas) EXPECT_DOUBLE_EQ(k.obtenu, k.attendu) << k.nom;
  // Halves go to the even neighbour.
  TConvertisseurUnitesImp deux(ghcManuel);
  deux.SetPixelsPerInchPrinter({2, 2});
  // At 2 pixels per inch the products are exact halves: 0.75 gives 1.5 and goes up to 2, 1.25
  // gives 2.5 and goes down to 2, 1.75 gives 3.5 and goes up to 4.
  EXPECT_EQ(deux.InchesEnPixelsX(0.75), 2);
  EXPECT_EQ(deux.InchesEnPixelsX(1.25), 2);
  EXPECT_EQ(deux.InchesEnPixelsY(1.75), 4);
}

TEST(ConvertisseurUnitesImp, SansImprimanteLeConvertisseurImprimanteResteA600EtIgnoreLesEcritures) {
  // Must live for the whole test, since the absence of a printer lasts as long as this object.
  essai_rapport::ImprimanteDuProgramme sansImprimante;
  EXPECT_EQ(TConvertisseurUnitesImp::GetPrinterHandle(), 0u);
  TConvertisseurUnitesImp imprimante(ghcImprimante);
  EXPECT_EQ(imprimante.PixelsPerInchPrinter(), (TPoint{600, 600}));
  // The resolution belongs to the printer here, so the write is dropped without an error; only the
  // manual converter below accepts one.
  imprimante.SetPixelsPerInchPrinter({300, 300});
  EXPECT_EQ(imprimante.PixelsPerInchPrinter(), (TPoint{600, 600}));
  TConvertisseurUnitesImp manuel(ghcManuel);
  manuel.SetPixelsPerInchPrinter({300, 150});
  EXPECT_EQ(manuel.PixelsPerInchPrinter(), (TPoint{300, 150}));
  // 2.54 cm is one inch, so the result is the vertical resolution, 150, and not the horizontal
  // 300: the axes are kept apart.
  EXPECT_EQ(manuel.CentimetresEnPixelsY(2.54), 150);
  // The screen's converter takes the screen's resolution.
  TConvertisseurUnitesImp ecran(ghcEcran);
  EXPECT_EQ(ecran.PixelsPerInchPrinter(), TConvertisseurUnitesImp::PixelsPerInchScreen());
}

TEST(DessinImp, CouperTexteGardeCeQuiTientEtNeRendQueLePointQuandRienNeTient) {
  CanevasDessin d;
  TCanvas& c = *d.canvas;
  // Widths are measured, not written as numbers, so the test holds whatever the metrics of the
  // font found on the machine.
  const int largeur = c.TextWidth(u"Bonjour");
  // A text exactly as wide as the limit is returned whole.
  EXPECT_EQ(TDessinImp::CouperTexte(c, largeur, u"Bonjour", u"."), u"Bonjour");
  const String coupe = TDessinImp::CouperTexte(c, largeur - 1, u"Bonjour", u".");
  EXPECT_EQ(coupe.back(), u'.');
  EXPECT_LE(c.TextWidth(coupe), largeur - 1);
  // Without its final point, the result must be a prefix of the original text: characters are
  // removed from the end only.
  EXPECT_EQ(String(u"Bonjour").substr(0, coupe.size() - 1), coupe.substr(0, coupe.size() - 1));
  // Narrower than the ellipsis itself: the ellipsis alone.
  EXPECT_EQ(TDessinImp::CouperTexte(c, c.TextWidth(u".") - 1, u"Bonjour", u"."), u".");
  // Even with no width at all the result is not empty, so a caller may receive a text wider than
  // it asked for.
  EXPECT_EQ(TDessinImp::CouperTexte(c, 0, u"x", u"."), u".");
}

TEST(DessinImp, DecomposerTexteCoupeAuxSeparateursEtNeRienDonneQuUneLigneVide) {
  CanevasDessin d;
  TCanvas& c = *d.canvas;
  std::vector<String> lignes;
  EXPECT_TRUE(TDessinImp::DecomposerTexte(c, u"", 100, u" ", &lignes, false));
  // An empty text still makes one line, so it takes up a line's height when drawn.
  EXPECT_EQ(lignes, std::vector<String>{String()});
  // Without a list to fill, the answer is false.
  EXPECT_FALSE(TDessinImp::DecomposerTexte(c, u"abc", 100, u" ", nullptr, false));

  // Three words, two per line.
  const int largeur = c.TextWidth(u"alpha beta") + 2;
  lignes.clear();
  // The width has room for two words plus 2 pixels, so the third goes to the next line. Spaces at
  // both ends and at the break are dropped.
  EXPECT_TRUE(TDessinImp::DecomposerTexte(c, u"  alpha beta gamma  ", largeur, u" ", &lignes, false));
  EXPECT_EQ(lignes, (std::vector<String>{u"alpha beta", u"gamma"}));

  // Lines broken at CR LF first, no empty piece after a final break.
  lignes.clear();
  EXPECT_TRUE(TDessinImp::DecomposerTexteAvecRetourChariot(c, u"un\r\ndeux\r\n", 500, u" ", &lignes, false));
  EXPECT_EQ(lignes, (std::vector<String>{u"un", u"deux"}));

  // A word too long for a line is broken, kept whole across lines when allowed.
  lignes.clear();
  const int etroit = c.TextWidth(u"abcdef");
  TDessinImp::DecomposerTexte(c, u"abcdefghijkl", etroit, u" ", &lignes, true);
  // The exact number of pieces depends on the letters' widths, so only the minimum is checked.
  EXPECT_GE(lignes.size(), 2u);
  String rejoint;
  for (const String& l : lignes) {
    EXPECT_LE(c.TextWidth(l), etroit) << ToUtf8(l);
    rejoint += l;
  }
  // Joined again, the pieces give back the word: nothing is lost and no hyphen is added.
  EXPECT_EQ(rejoint, u"abcdefghijkl");
}

TEST(DessinImp, EcrireTexteMultiligneNeDessineRienSousUneLigneEtJointLaDerniereLigneVisible) {
  CanevasDessin d;
  TCanvas& c = *d.canvas;
  // 19 pixels: lower than one 20-pixel line.
  EXPECT_FALSE(TDessinImp::EcrireTexteMultiligne(c, TRect{0, 0, 500, 19}, u"texte", taLeftJustify, taLeftJustify, 0,
                                                 u" ", u".", false));
  EXPECT_TRUE(d.page.Texts().empty());
  // Two lines of room for three lines: the second shows "deux trois" cut.
  const int largeur = c.TextWidth(u"deux trois") - 1;
  // A height of 40 holds two lines of 20, so "trois" is joined to "deux" with a space. The width
  // is one pixel short of the joined text, which forces the cut; the answer is still true.
  EXPECT_TRUE(TDessinImp::EcrireTexteMultiligne(c, TRect{0, 0, largeur, 40}, u"un\r\ndeux\r\ntrois", taLeftJustify,
                                                taLeftJustify, 0, u" ", u".", false));
  // The canvas is released before the recording is read, so that all it drew is in the page.
  d.canvas.reset();
  const auto textes = d.page.Texts();
  ASSERT_EQ(textes.size(), 2u);
  EXPECT_EQ(textes[0].Text, u"un");
  EXPECT_EQ(textes[1].Text.back(), u'.');
  // The "t" comes from the third line and proves that the two were joined, not that "deux" alone
  // was cut.
  EXPECT_EQ(textes[1].Text.substr(0, 6), u"deux t");
  EXPECT_LT(textes[1].Text.size(), String(u"deux trois").size() + 1);
}

TEST(DessinImp, EncadrerRectAvecCadreNeTraceQueLeCadre) {
  struct Cas {
    TypeTraitsCellule traits;
    size_t commandes;
  };
  // Each side drawn alone costs a move and a line, so three sides make 6 commands. The full frame
  // is one continuous path, and the top asked for with it adds nothing: 5, not 7.
  const Cas cas[] = {
      {TypeTraitsCellule{impTraitCadre, impTraitHaut}, 5},  // move + 4 lines
      {TypeTraitsCellule{impTraitHaut}, 2},
      {TypeTraitsCellule{impTraitHaut, impTraitBas, impTraitGauche}, 6},
      {TypeTraitsCellule{}, 0},
  };
  for (const Cas& k : cas) {
    // A new recording for each case, so the counts do not add up.
    CanevasDessin d;
    TDessinImp::EncadrerRect(*d.canvas, TRect{10, 10, 100, 50}, k.traits);
    d.canvas.reset();
    EXPECT_EQ(d.page.CommandCount(), k.commandes);
  }
}

TEST(DessinImp, TaillePoliceReduiteAuRectangleEtRectangleReduit) {
  CanevasDessin d;
  TCanvas& c = *d.canvas;
  // A rectangle without width can hold no text: 0 means that no size fits.
  EXPECT_EQ(TDessinImp::CalculerTaillePolice(c, TRect{0, 0, 0, 10}, u"x"), 0);
  // A text that already fits keeps the current size, returned without the sign of the font's
  // height.
  EXPECT_EQ(TDessinImp::CalculerTaillePolice(c, TRect{0, 0, 1000, 100}, u"court"), 20);
  // Half the measured width forces a reduction; the result depends on the font, so only its bounds
  // are checked.
  const int reduite = TDessinImp::CalculerTaillePolice(c, TRect{0, 0, c.TextWidth(u"un texte long") / 2, 100}, u"un texte long");
  EXPECT_GE(reduite, 1);
  EXPECT_LT(reduite, 20);
  EXPECT_EQ(c.Font().Height(), -20);  // restored
  // The rectangle shrinks around its centre (50, 25). Half of the height 50 leaves 12.5 above and
  // below, and the edges become 12 and 38.
  EXPECT_EQ(TDessinImp::ReduireRect(TRect{0, 0, 100, 50}, 0.5), (TRect{25, 12, 75, 38}));
  EXPECT_EQ(TDessinImp::ReduireRect(TRect{0, 0, 100, 50}, 1), (TRect{0, 0, 100, 50}));
  // A factor of zero leaves an empty rectangle at the centre, not at the origin.
  EXPECT_EQ(TDessinImp::ReduireRect(TRect{0, 0, 100, 50}, 0), (TRect{50, 25, 50, 25}));
}

namespace {

// A real PNG of 2 x 2 pixels: red, green / blue, fully transparent.
std::unique_ptr<TPngImage> PngQuatrePixels() {
  TPngImage modele;
  modele.SetSize(2, 2);
  // Bytes are blue, green, red, alpha, so {0, 0, 255, 255} is opaque red; the last pixel has alpha
  // 0.
  const uint8_t bgra[2][2][4] = {{{0, 0, 255, 255}, {0, 255, 0, 255}}, {{255, 0, 0, 255}, {0, 0, 0, 0}}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      for (int k = 0; k < 4; ++k) modele.ScanLine(y)[x * 4 + k] = bgra[y][x][k];
  auto png = std::make_unique<TPngImage>();
  // Saved and loaded again, so the tests draw a picture that went through the PNG encoder and
  // decoder.
  png->LoadFromBytes(modele.SaveToBytes());
  return png;
}

// Reads four bytes per pixel, so the bitmap must be pf32bit. Its bytes run blue, green, red while
// TColor keeps red in the low byte, hence the swap: red comes out as 0x0000FF.
TColor PixelBitmap(TBitmap& b, int x, int y) {
  const uint8_t* p = b.ScanLine(y) + x * 4;
  return static_cast<TColor>(p[2] | (p[1] << 8) | (p[0] << 16));
}

}  // namespace

TEST(DessinImp, DessinerImageSurCanvasEtireLePngSurLeRectangleSurLeFondDemande) {
  struct Cas {
    const char* nom;
    bool gris;
    TColor fondImage;  // clNone: the canvas brush (yellow)
    TColor rouge, vert, bleu, transparent;
  };
  const TColor jaune = 0x00FFFF, magenta = 0xFF00FF;
  // Grey g = round(0.3 R + 0.59 G + 0.11 B) in all three channels, halves to
  // the even neighbour: pure red gives 76.5, so 76.
  auto gris = [](int g) { return static_cast<TColor>(g | (g << 8) | (g << 16)); };
  // The background is converted to grey as well: magenta gives 0.3 x 255 + 0.11 x 255 = 104.55, so
  // 105. Green gives 150.45, so 150, and blue 28.05, so 28.
  const Cas cas[] = {
      {"couleurs, fond du pinceau", false, clNone, 0x0000FF, 0x00FF00, 0xFF0000, jaune},
      {"couleurs, fond donne", false, magenta, 0x0000FF, 0x00FF00, 0xFF0000, magenta},
      {"niveaux de gris", true, magenta, gris(76), gris(150), gris(28), gris(105)},
  };
  const std::unique_ptr<TPngImage> png = PngQuatrePixels();
  // Without alpha the last pixel would be drawn as opaque black and the background cases would
  // test nothing.
  ASSERT_TRUE(png->HasAlpha());
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    TBitmap page(100, 100, pf32bit);
    page.Canvas().Brush().Color = clWhite;
    page.Canvas().FillRect(TRect{0, 0, 100, 100});
    // Changed after the white fill: the brush now differs from the page, so yellow can only come
    // from the drawing itself.
    page.Canvas().Brush().Color = jaune;
    // Each source pixel becomes 20 x 10.
    TDessinImp::DessinerImageSurCanvas(page.Canvas(), TRect{10, 20, 50, 40}, png.get(), k.gris, k.fondImage);
    // The first and last pixels of each quarter are read, so a blended or shifted border shows:
    // red ends at x = 29 and green starts at 30.
    EXPECT_EQ(PixelBitmap(page, 10, 20), k.rouge);
    EXPECT_EQ(PixelBitmap(page, 29, 29), k.rouge);
    EXPECT_EQ(PixelBitmap(page, 30, 20), k.vert);
    EXPECT_EQ(PixelBitmap(page, 49, 29), k.vert);
    EXPECT_EQ(PixelBitmap(page, 10, 30), k.bleu);
    EXPECT_EQ(PixelBitmap(page, 29, 39), k.bleu);
    EXPECT_EQ(PixelBitmap(page, 30, 30), k.transparent);
    EXPECT_EQ(PixelBitmap(page, 49, 39), k.transparent);
    // Nothing outside the rectangle.
    for (const TPoint p : {TPoint{9, 20}, TPoint{50, 20}, TPoint{10, 19}, TPoint{10, 40}, TPoint{0, 0}, TPoint{99, 99}})
      EXPECT_EQ(PixelBitmap(page, p.X, p.Y), clWhite) << p.X << "," << p.Y;
  }
}

TEST(DessinImp, DessinerImageSurCanvasSansImageNeDessineRienEtSEnregistreDansLaPage) {
  CanevasDessin d;
  // A null picture and one without pixels are both accepted and must raise nothing.
  TDessinImp::DessinerImageSurCanvas(*d.canvas, TRect{0, 0, 10, 10}, nullptr, false, clNone);
  TPngImage vide;
  TDessinImp::DessinerImageSurCanvas(*d.canvas, TRect{0, 0, 10, 10}, &vide, false, clNone);
  // On a page recording, the picture is replayed where it was asked.
  const std::unique_ptr<TPngImage> png = PngQuatrePixels();
  // Each source pixel becomes 20 x 20; the transparent one takes the white given as background.
  TDessinImp::DessinerImageSurCanvas(*d.canvas, TRect{100, 200, 140, 240}, png.get(), false, clWhite);
  d.canvas.reset();
  TBitmap rendu(300, 300, pf32bit);
  // Black is not among the picture's colours, so untouched pixels can be told from drawn ones.
  rendu.Canvas().Brush().Color = clBlack;
  rendu.Canvas().FillRect(TRect{0, 0, 300, 300});
  rendu.Canvas().Draw(0, 0, &d.page);
  EXPECT_EQ(PixelBitmap(rendu, 100, 200), 0x0000FFu);
  EXPECT_EQ(PixelBitmap(rendu, 139, 239), clWhite);
  // The last pixel of the lower left quarter: x runs from 100 to 119 and y ends at 239.
  EXPECT_EQ(PixelBitmap(rendu, 119, 239), 0xFF0000u);
  EXPECT_EQ(PixelBitmap(rendu, 99, 200), clBlack);
  // The right edge, 140, is excluded from the rectangle.
  EXPECT_EQ(PixelBitmap(rendu, 140, 239), clBlack);
}
