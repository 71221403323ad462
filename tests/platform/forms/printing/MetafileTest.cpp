// Metafiles: a page recorded against a 600-DPI printer and replayed on a
// 96-DPI bitmap (positions scaled, the display list inspected), the
// context's state recorded with the commands, the canvas given back as it
// was, and pages exported as PNG and JPEG.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "platform/forms/Jpeg.h"
#include "platform/forms/qt/Raster.h"
#include "tests/platform/forms/printing/EssaiImpression.h"

using namespace forms;
using namespace essai_impression;

namespace {

QImage ImageDe(TBitmap& b) { return qt::CopyOf(b.Image()); }

// A white bitmap of a page's size at `ppi`.
std::unique_ptr<TBitmap> Feuille(const TMetafile& page, int ppi) {
  const TSize s = page.SizeAt(ppi);
  auto b = std::make_unique<TBitmap>(s.cx, s.cy, pf32bit);
  b->Canvas().Brush().Color = clWhite;
  b->Canvas().FillRect(TRect{0, 0, s.cx, s.cy});
  return b;
}

class Metafile : public ::testing::Test {
 protected:
  void SetUp() override {
    ImprimantesVirtuelles("Essai=9");
    printer_ = std::make_unique<TPrinter>();
  }
  HDC Reference() { return printer_->Handle(); }
  std::unique_ptr<TPrinter> printer_;
};

}  // namespace

TEST_F(Metafile, UnTexteEnregistreA600PpiSeRetrouveALaPositionReduiteSur96Ppi) {
  ASSERT_EQ(GetDeviceCaps(Reference(), LOGPIXELSX), 600);
  std::unique_ptr<TMetafile> page = PageTexte(Reference(), u"Bonjour", 1200, 600, 100);
  EXPECT_EQ(page->PixelsPerInch(), 600);
  EXPECT_EQ(page->MMWidth(), 21000);
  EXPECT_EQ(page->Width(), MulDiv(21000, 600, 2540));

  // The display list holds the text where it was drawn, in its font.
  const std::vector<TMetafileText> texts = page->Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, u"Bonjour");
  EXPECT_EQ(texts[0].Position, (TPoint{1200, 600}));
  EXPECT_EQ(texts[0].Font.Height(), -100);
  EXPECT_TRUE(page->HoldsText(u"Bonjour", {1200, 600}));
  EXPECT_FALSE(page->HoldsText(u"Bonjour", {1200, 700}));
  EXPECT_FALSE(page->HoldsText(u"Au revoir", {1200, 600}));

  // Drawn at its natural size on a 96-DPI bitmap: every coordinate x 96 / 600.
  std::unique_ptr<TBitmap> feuille = Feuille(*page, 96);
  EXPECT_EQ(feuille->Width(), MulDiv(21000, 96, 2540));
  feuille->Canvas().Draw(0, 0, page.get());
  const QImage image = ImageDe(*feuille);
  const int largeur = texts[0].Bounds.Width() * 96 / 600, hauteur = texts[0].Bounds.Height() * 96 / 600;
  const QRect attendu(192 - 2, 96 - 2, largeur + 5, hauteur + 5);
  EXPECT_GT(Sombres(image, attendu), 30);
  EXPECT_EQ(SombresHors(image, attendu), 0);
  // The text starts at the scaled place, not a pixel sooner.
  EXPECT_EQ(Sombres(image, QRect(0, 0, 191, image.height())), 0);
  EXPECT_EQ(Sombres(image, QRect(0, 0, image.width(), 96)), 0);
}

TEST_F(Metafile, EtireDansUnRectangleLaPageSuitLeRectangle) {
  std::unique_ptr<TMetafile> page = PageTexte(Reference(), u"X", 0, 0, 600);
  std::unique_ptr<TBitmap> feuille = Feuille(*page, 96);
  // Half the page's size, moved by (100, 50).
  const TSize s = page->SizeAt(96);
  feuille->Canvas().StretchDraw(TRect::Bounds(100, 50, s.cx / 2, s.cy / 2), page.get());
  const QImage image = ImageDe(*feuille);
  const TRect b = page->Texts()[0].Bounds;
  const QRect attendu(100 - 1, 50 - 1, b.Width() * 48 / 600 + 3, b.Height() * 48 / 600 + 3);
  EXPECT_GT(Sombres(image, attendu), 50);
  EXPECT_EQ(SombresHors(image, attendu), 0);
}

TEST_F(Metafile, LEtatDuContexteEstEnregistreAvecLesCommandes) {
  TMetafile page;
  page.SetMMWidth(2540);  // one inch: 600 pixels of the reference
  page.SetMMHeight(2540);
  {
    TMetafileCanvas c(page, Reference());
    // A clip made through the canvas, a move through the handle.
    c.SaveDC();
    c.IntersectClipRect(TRect{0, 0, 300, 300});
    c.Brush().Color = clBlack;
    c.FillRect(TRect{0, 0, 600, 600});
    c.RestoreDC(-1);
    const HDC dc = c.Handle();
    SetGraphicsMode(dc, GM_ADVANCED);
    XFORM move;
    move.eDx = 300;
    move.eDy = 450;
    SetWorldTransform(dc, &move);
    Police(c, 60);
    c.TextOut(0, 0, u"Déplacé");
    EXPECT_TRUE(c.IsMetafileCanvas());
  }
  ASSERT_EQ(page.CommandCount(), 2u);
  EXPECT_EQ(page.CommandKind(0), TMetafileCommandKind::FillRect);
  EXPECT_EQ(page.CommandKind(1), TMetafileCommandKind::TextOut);
  EXPECT_TRUE(page.HoldsText(u"Déplacé", {300, 450}));

  // On 96 pixels: the black square is clipped to 48 x 48, the text is at (48, 72).
  TBitmap feuille(96, 96, pf32bit);
  feuille.Canvas().Brush().Color = clWhite;
  feuille.Canvas().FillRect(TRect{0, 0, 96, 96});
  feuille.Canvas().Draw(0, 0, &page);
  const QImage image = ImageDe(feuille);
  EXPECT_EQ(Sombres(image, QRect(0, 0, 48, 48)), 48 * 48);
  EXPECT_EQ(Sombres(image, QRect(48, 0, 48, 70)), 0);
  EXPECT_EQ(Sombres(image, QRect(0, 48, 47, 48)), 0);
  EXPECT_GT(Sombres(image, QRect(48, 72, 48, 24)), 5);
}

TEST_F(Metafile, LaReprisRendAuCanevasSonEtat) {
  std::unique_ptr<TMetafile> page = PageTexte(Reference(), u"Texte", 10, 10, 80);
  {
    TMetafileCanvas c(*page, Reference());
    c.Pen().Color = clRed;
    c.Pen().Width = 5;
    c.Brush().Color = clBlue;
    c.Rectangle(0, 0, 100, 100);
  }
  TBitmap feuille(200, 200, pf32bit);
  TCanvas& canvas = feuille.Canvas();
  canvas.Pen().Color = clGreen;
  canvas.Brush().Color = clYellow;
  canvas.Font().SetHeight(-13);
  canvas.MoveTo(7, 8);
  const int niveau = canvas.SaveDC();
  canvas.StretchDraw(TRect{0, 0, 200, 200}, page.get());
  EXPECT_EQ(canvas.Pen().Color, clGreen);
  EXPECT_EQ(canvas.Pen().Width, 1);
  EXPECT_EQ(canvas.Brush().Color, clYellow);
  EXPECT_EQ(canvas.Font().Height(), -13);
  EXPECT_EQ(canvas.PenPos(), (TPoint{7, 8}));
  EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 200, 200}));
  EXPECT_EQ(canvas.RestoreDC(niveau), true);
}

TEST_F(Metafile, LesImagesEtLesCopiesSontGardeesDansLaListe) {
  TBitmap rouge(10, 10, pf32bit);
  rouge.Canvas().Brush().Color = clRed;
  rouge.Canvas().FillRect(TRect{0, 0, 10, 10});
  TMetafile page;
  page.SetMMWidth(2540);
  page.SetMMHeight(2540);
  {
    TMetafileCanvas c(page, Reference());
    c.StretchDraw(TRect{0, 0, 300, 300}, &rouge);
    c.CopyRect(TRect{300, 300, 600, 600}, rouge.Canvas(), TRect{0, 0, 10, 10});
  }
  // The picture changed afterwards: the page keeps what was drawn.
  rouge.Canvas().Brush().Color = clBlue;
  rouge.Canvas().FillRect(TRect{0, 0, 10, 10});
  TBitmap feuille(96, 96, pf32bit);
  feuille.Canvas().Brush().Color = clWhite;
  feuille.Canvas().FillRect(TRect{0, 0, 96, 96});
  feuille.Canvas().Draw(0, 0, &page);
  const QImage image = ImageDe(feuille);
  EXPECT_EQ(QColor(image.pixel(20, 20)), QColor(Qt::red));
  EXPECT_EQ(QColor(image.pixel(70, 70)), QColor(Qt::red));
  EXPECT_EQ(QColor(image.pixel(70, 20)), QColor(Qt::white));
  EXPECT_EQ(page.DrawnBounds(), (TRect{0, 0, 600, 600}));
}

TEST_F(Metafile, UnMetafichierSansTaillePrendLaPageDeLImprimanteOuSonDessin) {
  TMetafile imprimante;
  { TMetafileCanvas c(imprimante, Reference()); }
  EXPECT_EQ(imprimante.Width(), GetDeviceCaps(Reference(), PHYSICALWIDTH));
  EXPECT_EQ(imprimante.Height(), GetDeviceCaps(Reference(), PHYSICALHEIGHT));

  TMetafile ecran;
  {
    TMetafileCanvas c(ecran, 0);
    c.Brush().Color = clBlack;
    c.FillRect(TRect{10, 20, 110, 70});
  }
  EXPECT_EQ(ecran.PixelsPerInch(), 96);
  EXPECT_EQ(ecran.Width(), 110);
  EXPECT_EQ(ecran.Height(), 70);
  // The reference's capabilities answer on the recording canvas too.
  TMetafile autre;
  TMetafileCanvas c(autre, Reference());
  EXPECT_EQ(GetDeviceCaps(c.Handle(), LOGPIXELSY), 600);
  EXPECT_EQ(GetDeviceCaps(c.Handle(), PHYSICALWIDTH), GetDeviceCaps(Reference(), PHYSICALWIDTH));
}

TEST_F(Metafile, LaPageSExporteEnPngEtEnJpeg) {
  std::unique_ptr<TMetafile> page = PageTexte(Reference(), u"Export", 600, 600, 120);
  const std::vector<uint8_t> png = MetafileToPng(*page, 150);
  QImage lue;
  ASSERT_TRUE(lue.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
  EXPECT_EQ(lue.width(), MulDiv(21000, 150, 2540));
  EXPECT_EQ(lue.dotsPerMeterX(), static_cast<int>(150 / 0.0254 + 0.5));
  const QRect attendu(150 - 2, 150 - 2, page->Texts()[0].Bounds.Width() / 4 + 5, 40);
  EXPECT_GT(Sombres(lue, attendu), 30);
  EXPECT_EQ(SombresHors(lue, attendu), 0);

  const std::vector<uint8_t> jpeg = MetafileToJpeg(*page, 150);
  ASSERT_GT(jpeg.size(), 4u);
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  TJPEGImage relu;
  relu.LoadFromBytes(jpeg);
  EXPECT_EQ(relu.Width(), lue.width());
  QImage jpegLue;
  ASSERT_TRUE(jpegLue.loadFromData(jpeg.data(), static_cast<int>(jpeg.size()), "JPEG"));
  // Quality 100: the text stays where it was, the rest stays white.
  EXPECT_GT(Sombres(jpegLue, attendu), 30);
  EXPECT_EQ(SombresHors(jpegLue, attendu), 0);

  const std::filesystem::path fichier = Racine() / "page.png";
  SaveMetafileAsPng(*page, 96, fichier.u16string());
  EXPECT_EQ(Lire(fichier).size(), MetafileToPng(*page, 96).size());
  EXPECT_THROW(SaveMetafileAsJpeg(*page, 96, (Racine() / "absent" / "page.jpg").u16string()), EFCreateError);
}

TEST_F(Metafile, LaTransformationDuCanevasCibleSAjouteALaPage) {
  // What a printer job does for a landscape page on a portrait printer: a
  // transform on the printer's handle, then the page drawn at (0, 0).
  std::unique_ptr<TMetafile> page = PageTexte(Reference(), u"Tourné", 600, 0, 100);
  std::unique_ptr<TBitmap> feuille = Feuille(*page, 96);
  const HDC dc = feuille->Canvas().Handle();
  SetGraphicsMode(dc, GM_ADVANCED);
  XFORM quartDeTour;  // 90 degrees clockwise on the screen, then moved right by 500
  quartDeTour.eM11 = 0;
  quartDeTour.eM12 = 1;
  quartDeTour.eM21 = -1;
  quartDeTour.eM22 = 0;
  quartDeTour.eDx = 500;
  quartDeTour.eDy = 0;
  ASSERT_TRUE(SetWorldTransform(dc, &quartDeTour));
  feuille->Canvas().Draw(0, 0, page.get());
  SetGraphicsMode(dc, GM_COMPATIBLE);
  const QImage image = ImageDe(*feuille);
  // (96, 0) then turned: x = 500 - 0, y = 96; the text runs downwards, left of x = 500.
  const TRect b = page->Texts()[0].Bounds;
  const int longueur = b.Width() * 96 / 600, epaisseur = b.Height() * 96 / 600;
  const QRect attendu(500 - epaisseur - 2, 96 - 2, epaisseur + 4, longueur + 5);
  EXPECT_GT(Sombres(image, attendu), 30);
  EXPECT_EQ(SombresHors(image, attendu), 0);
}

TEST_F(Metafile, EnDemiTonLaPageEstLissee) {
  TMetafile page;
  page.SetMMWidth(2540);
  page.SetMMHeight(2540);
  {
    TMetafileCanvas c(page, Reference());
    c.Pen().Width = 12;
    c.MoveTo(0, 0);
    c.LineTo(600, 450);
  }
  auto gris = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (const int g = qGray(image.pixel(x, y)); g > 30 && g < 225) ++n;
    return n;
  };
  for (const bool lisse : {false, true}) {
    SCOPED_TRACE(lisse);
    TBitmap apercu(96, 96, pf32bit);
    apercu.Canvas().Brush().Color = clWhite;
    apercu.Canvas().FillRect(TRect{0, 0, 96, 96});
    if (lisse) SetStretchBltMode(apercu.Canvas().Handle(), HALFTONE);
    apercu.Canvas().StretchDraw(TRect{0, 0, 96, 96}, &page);
    const QImage image = ImageDe(apercu);
    EXPECT_GT(Sombres(image, QRect(40, 25, 16, 16)), 0);
    if (lisse)
      EXPECT_GT(gris(image), 20);
    else
      EXPECT_EQ(gris(image), 0);
    EXPECT_EQ(GetStretchBltMode(apercu.Canvas().Handle()), lisse ? HALFTONE : BLACKONWHITE);
  }
}

// Against the screen at a resolution of its own (a page drawn in a printer's
// pixels while no printer is there): the page keeps its millimetres, its
// pixels and the recording canvas follow that resolution, and it is drawn at
// its physical size.
TEST_F(Metafile, ContreLEcranAUneResolutionDonneeLaPageGardeSesMillimetres) {
  TMetafile page;
  page.SetMMWidth(21000);
  page.SetMMHeight(29700);
  {
    TMetafileCanvas c(page, 0, 600);
    EXPECT_EQ(GetDeviceCaps(c.Handle(), LOGPIXELSY), 600);
    EXPECT_EQ(c.Font().PixelsPerInch(), 600);
    c.Brush().Color = clBlack;
    // One inch square, an inch from the corner.
    c.FillRect(TRect{600, 600, 1200, 1200});
  }
  EXPECT_EQ(page.PixelsPerInch(), 600);
  EXPECT_EQ(page.MMWidth(), 21000);
  EXPECT_EQ(page.MMHeight(), 29700);
  EXPECT_EQ(page.Width(), MulDiv(21000, 600, 2540));
  EXPECT_EQ(page.Height(), MulDiv(29700, 600, 2540));
  std::unique_ptr<TBitmap> feuille = Feuille(page, 96);
  EXPECT_EQ(feuille->Width(), MulDiv(21000, 96, 2540));
  feuille->Canvas().Draw(0, 0, &page);
  const QImage image = ImageDe(*feuille);
  EXPECT_GT(Sombres(image, QRect(96, 96, 96, 96)), 96 * 96 * 9 / 10);
  EXPECT_EQ(SombresHors(image, QRect(95, 95, 98, 98)), 0);
  // 0 keeps the reference's resolution: the screen's.
  TMetafile ecran;
  { TMetafileCanvas c(ecran, 0, 0); }
  EXPECT_EQ(ecran.PixelsPerInch(), 96);
}
