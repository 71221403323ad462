// Pictures from resources and files: headers checked before decoding, the
// PNG image class and its density, state strips, and the resource loaders.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>

#include "drawing/images/NVDecodageImages.h"
#include "drawing/images/NVPNGImage.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/forms/Forms.h"
#include "platform/forms/graphics/ImageCodecs.h"
#include "tests/drawing/images/EssaiImages.h"
#include "tests/drawing/painting/EssaiPeinture.h"

using namespace forms;
using namespace essai_peinture;
using namespace essai_images;

namespace {

// A strip whose column x has the colour of its frame of 8 pixels (red, green, blue...).
QImage Bande(int largeur, int hauteur, QImage::Format format) {
  QImage image(largeur, hauteur, format);
  static const QRgb couleurs[7] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0),
                                   qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(0, 0, 0)};
  for (int y = 0; y < hauteur; ++y)
    for (int x = 0; x < largeur; ++x) image.setPixel(x, y, couleurs[std::min(6, x / 8)]);
  return image;
}

TColor PxPng(TPngImage& image, int x, int y) {
  const uint8_t* p = image.ScanLine(y) + 4 * x;
  return RGB(p[2], p[1], p[0]);
}

// A treatment that frames the picture in red and names another resource.
class TCadreRouge : public TAvecInterfaces<TObjetInterfacable, ITraitementImage> {
  NV_CLASSE(TCadreRouge, TObjetInterfacable);

 public:
  TCadreRouge() : TAvecInterfaces(true) {}
  void Executer(const TRect& rect, TCanvas& canvas) override {
    canvas.Brush().Color = clRed;
    canvas.FrameRect(rect);
    ++executions;
  }
  String GetNomRessource() override { return u"AUTRE"; }
  int executions = 0;
};

}  // namespace

TEST(DecodageImages, LEnTeteEstLuEtBorneAvantLesPixels) {
  const std::vector<uint8_t> png = Enregistrer(Bande(24, 6, QImage::Format_RGB32), "PNG");
  TEnteteImage e = VerifierEnteteImage(png.data(), png.size());
  EXPECT_EQ(e.Format, fiPng);
  EXPECT_EQ(e.Largeur, 24);
  EXPECT_EQ(e.Hauteur, 6);
  EXPECT_EQ(e.TypeCouleurPng, 2);
  EXPECT_EQ(VerifierEnteteImage(Enregistrer(QImage(3, 3, QImage::Format_ARGB32), "PNG").data(), 100).TypeCouleurPng, 6);
  const std::vector<uint8_t> jpeg = Enregistrer(Bande(17, 9, QImage::Format_RGB32), "JPG");
  e = VerifierEnteteImage(jpeg.data(), jpeg.size());
  EXPECT_EQ(e.Format, fiJpeg);
  EXPECT_EQ(e.Largeur, 17);
  EXPECT_EQ(e.Hauteur, 9);
  const std::vector<uint8_t> bmp = Enregistrer(Bande(5, 4, QImage::Format_RGB32), "BMP");
  EXPECT_EQ(VerifierEnteteImage(bmp.data(), bmp.size()).Largeur, 5);
  // One red pixel (a two-colour table, red first).
  const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0,
                                    0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B};
  e = VerifierEnteteImage(gif.data(), gif.size());
  EXPECT_EQ(e.Format, fiGif);
  EXPECT_EQ(e.Hauteur, 1);

  // Each kind decodes to its picture; GIF through a bitmap.
  for (const auto* octets : {&png, &jpeg, &bmp, &gif}) {
    const std::unique_ptr<TGraphic> image = DecoderImage(octets->data(), octets->size());
    EXPECT_GT(image->Width(), 0);
  }
  const std::unique_ptr<TGraphic> g = DecoderImage(gif.data(), gif.size());
  auto b = Blanc(2, 2);
  b->Canvas().Draw(0, 0, g.get());
  EXPECT_EQ(Px(*b, 0, 0), clRed);
  EXPECT_EQ(Px(*b, 1, 1), clWhite);
  EXPECT_NE(dynamic_cast<TNVPngImage*>(DecoderImage(png.data(), png.size()).get()), nullptr);

  // Other formats, and sizes past the bound, raise before anything is allocated.
  const std::vector<uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0};
  try {
    DecoderImage(tiff.data(), tiff.size());
    ADD_FAILURE();
  } catch (const EInvalidGraphic& ex) {
    EXPECT_EQ(ex.Message(), u"Format d'image non reconnu (PNG, JPEG, GIF ou BMP attendu)");
  }
  std::vector<uint8_t> immense = png;
  // 10000 x 10000 in the header: 100 million pixels.
  for (int i : {16, 20}) {
    immense[i] = 0;
    immense[i + 1] = 0;
    immense[i + 2] = 0x27;
    immense[i + 3] = 0x10;
  }
  EXPECT_THROW(DecoderImage(immense.data(), immense.size()), forms::EOutOfResources);
  TNVPngImage p;
  EXPECT_THROW(p.LoadFromBytes(immense), forms::EOutOfResources);
  std::vector<uint8_t> gifImmense = gif;
  gifImmense[6] = gifImmense[7] = gifImmense[8] = gifImmense[9] = 0xFF;
  EXPECT_THROW(DecoderImage(gifImmense.data(), gifImmense.size()), forms::EOutOfResources);
  EXPECT_THROW(DecoderImage(png.data(), 20), EInvalidGraphic);
  EXPECT_THROW(p.LoadFromBytes(jpeg), EInvalidGraphic);
  EXPECT_THROW(DecoderImage(nullptr, 0), EInvalidGraphic);
}

TEST(ImagesPng, UneRessourceAbsenteDonneUnCarreRouge) {
  RessourcesEssai ressources({TypeRessource{u"RCDATA", u"ICONE16", 0, Enregistrer(Bande(16, 16, QImage::Format_ARGB32), "PNG")},
                              TypeRessource{u"RCDATA", u"AUTRE", 0, Enregistrer(Bande(8, 8, QImage::Format_RGB32), "PNG")}});
  const auto absente = LoadPngFromResource(u"INEXISTANTE");
  ASSERT_EQ(absente->Width(), 20);
  ASSERT_EQ(absente->Height(), 20);
  EXPECT_EQ(PxPng(*absente, 10, 10), 0x0000FF);

  // At 96 PPI the stored size; at 144 a 16 x 16 picture becomes 24 x 24.
  auto icone = LoadPngFromResource(u"ICONE16");
  EXPECT_EQ(icone->Width(), 16);
  EXPECT_FALSE(icone->FUpscaled);
  EXPECT_EQ(icone->FUpscaleCnt, 1);
  EXPECT_EQ(icone->FNomRessource, u"ICONE16");
  TForm principale(nullptr);
  principale.ScaleForPPI(144);
  forms::Application()->SetMainForm(&principale);
  auto grande = LoadPngFromResource(u"ICONE16");
  EXPECT_EQ(grande->Width(), 24);
  EXPECT_EQ(grande->Height(), 24);
  EXPECT_TRUE(grande->FUpscaled);
  EXPECT_TRUE(grande->HasAlpha());
  EXPECT_EQ(PxPng(*grande, 2, 12), clRed);
  EXPECT_EQ(PxPng(*grande, 21, 12), clLime);
  // A copy: from the treatment's resource when there is one, the treatment run.
  RefPtr<TCadreRouge> cadre = New<TCadreRouge>();
  grande->FTraitement = cadre.get();
  auto copie = grande->CloneNoDPI();
  EXPECT_EQ(copie->FNomRessource, u"AUTRE");
  EXPECT_EQ(copie->Width(), 8);
  EXPECT_EQ(cadre->executions, 1);
  auto copieDPI = grande->CloneDPI();
  EXPECT_EQ(copieDPI->Width(), 12);
  TBitmap transparent;
  grande->InitTransparentBitmap(transparent, clFuchsia);
  EXPECT_EQ(transparent.Width(), 24);
  EXPECT_TRUE(transparent.Transparent());
  forms::Application()->SetMainForm(nullptr);

  // Assigned from a plain bitmap: the resource is forgotten.
  TNVPngImage autre;
  autre.Assign(*grande);
  EXPECT_EQ(autre.FNomRessource, u"ICONE16");
  EXPECT_EQ(autre.FTraitement.get(), grande->FTraitement.get());
  TBitmap simple(4, 4);
  autre.Assign(simple);
  EXPECT_EQ(autre.FNomRessource, u"");
  EXPECT_FALSE(autre.FUpscaled);
  EXPECT_EQ(autre.FTraitement.get(), nullptr);
}

TEST(ImagesPng, LesEtatsDecoupesDansUneBande) {
  TNVPngImage bande;
  bande.LoadFromBytes(Enregistrer(Bande(50, 10, QImage::Format_RGB32), "PNG"));
  EXPECT_EQ(bande.TypeCouleurPng(), 2);
  TNVPngImage etat;
  // 50 pixels, 6 frames: 8 pixels each, the last 2 columns never used.
  TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(etat, bande, 2, 6);
  ASSERT_EQ(etat.Width(), 8);
  EXPECT_EQ(etat.Height(), 10);
  EXPECT_EQ(PxPng(etat, 0, 0), clBlue);
  EXPECT_EQ(PxPng(etat, 7, 9), clBlue);
  TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(etat, bande, 5, 6);
  EXPECT_EQ(PxPng(etat, 7, 0), clFuchsia);
  // A frame past the strip changes nothing.
  TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(etat, bande, 6, 6);
  EXPECT_EQ(PxPng(etat, 7, 0), clFuchsia);
  TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(etat, bande, 0, 1);
  EXPECT_EQ(etat.Width(), 50);

  // With alpha: the frame keeps it.
  QImage alpha = Bande(24, 4, QImage::Format_ARGB32);
  alpha.setPixel(9, 1, qRgba(0, 255, 0, 0));
  TNVPngImage bandeAlpha;
  bandeAlpha.LoadFromBytes(Enregistrer(alpha, "PNG"));
  bandeAlpha.FNomRessource = u"BANDE";
  TNVPngImage etatAlpha;
  TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(etatAlpha, bandeAlpha, 1, 3);
  EXPECT_TRUE(etatAlpha.HasAlpha());
  EXPECT_EQ(etatAlpha.ScanLine(1)[4 * 1 + 3], 0);
  EXPECT_EQ(etatAlpha.ScanLine(2)[4 * 1 + 3], 255);
  EXPECT_EQ(etatAlpha.FNomRessource, u"BANDE");

  // A palette strip changes nothing.
  TNVPngImage palette;
  palette.LoadFromBytes(Enregistrer(Bande(48, 8, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8), "PNG"));
  ASSERT_EQ(palette.TypeCouleurPng(), 3);
  TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(etat, palette, 1, 6);
  EXPECT_EQ(etat.Width(), 50);
  TGraphicsEtats etats;
  TGestionPngImage::AddOrUpdateState(etats, &palette, FBITI_Click, 6);
  ASSERT_TRUE(etats[FBITI_Click]);
  EXPECT_EQ(etats[FBITI_Click]->Width(), 0);

  // Cut once per density.
  TGestionPngImage::AddOrUpdateState(etats, nullptr, FBITI_Normal, 6);
  EXPECT_FALSE(etats[FBITI_Normal]);
  TGestionPngImage::AddOrUpdateState(etats, &bande, FBITI_Down, 6);
  ASSERT_TRUE(etats[FBITI_Down]);
  EXPECT_EQ(PxPng(*etats[FBITI_Down], 3, 3), clYellow);
  etats[FBITI_Down]->ScanLine(3)[4 * 3] = 77;
  TGestionPngImage::AddOrUpdateState(etats, &bande, FBITI_Down, 6);
  EXPECT_EQ(etats[FBITI_Down]->ScanLine(3)[4 * 3], 77);
}

TEST(ImagesPng, LaBandeDeRemplacementEtLeReechantillonnage) {
  TNVPngImage image;
  TGestionPngImage::GenericPngLoadFromRessError(&image, 10);
  ASSERT_EQ(image.Width(), 60);
  ASSERT_EQ(image.Height(), 10);
  EXPECT_EQ(PxPng(image, 5, 1), 0xC0DCC0);
  EXPECT_EQ(PxPng(image, 35, 1), 0x00008B);
  EXPECT_EQ(PxPng(image, 45, 1), 0x2FFFAD);
  EXPECT_EQ(PxPng(image, 0, 0), clBlack);
  EXPECT_EQ(PxPng(image, 15, 5), clBlack);
  TGestionPngImage::GenericPngLoadFromRessError(nullptr, 10);

  // A plain colour stays that colour; the edge between two stays between them.
  TNVPngImage deux;
  deux.LoadFromBytes(Enregistrer(Bande(16, 4, QImage::Format_RGB32), "PNG"));
  ResampleBicubic(deux, 32, 8);
  ASSERT_EQ(deux.Width(), 32);
  EXPECT_FALSE(deux.HasAlpha());
  EXPECT_EQ(PxPng(deux, 2, 4), clRed);
  EXPECT_EQ(PxPng(deux, 29, 4), clLime);
}

TEST(ImagesPng, JpegEtBitmapDesRessourcesEtLeCacheAbsent) {
  RessourcesEssai ressources({TypeRessource{u"JPEG", u"PHOTO", 0, Enregistrer(Bande(12, 6, QImage::Format_RGB32), "JPG")},
                              TypeRessource{u"RCDATA", u"DESSIN", 0, Enregistrer(Bande(5, 3, QImage::Format_RGB32), "BMP")},
                              TypeRessource{u"RCDATA", u"FAUX", 0, Enregistrer(Bande(5, 3, QImage::Format_RGB32), "PNG")}});
  const auto photo = LoadJpegFromResource(u"PHOTO");
  EXPECT_EQ(photo->Width(), 12);
  const auto dessin = LoadBitmapFromResource(u"DESSIN");
  EXPECT_EQ(dessin->Height(), 3);
  // A resource of another format than asked is refused; a missing one too.
  EXPECT_THROW(LoadBitmapFromResource(u"FAUX"), EInvalidGraphic);
  EXPECT_THROW(LoadJpegFromResource(u"ABSENTE"), EInvalidGraphic);
  // The image cache is another part's service: without it, the access raises.
  EXPECT_THROW(GetCachedImage(u"PHOTO"), EExtensionNonSupportee_GraveNePasIgnorer);
  // Drawn: the resource name goes to the developer tracer (when it records).
  TNVPngImage png;
  png.LoadFromResourceNameNoDPI(u"FAUX");
  auto b = Blanc(10, 6);
  png.Draw(b->Canvas(), TRect{0, 0, 10, 6});
  EXPECT_EQ(Px(*b, 9, 5), clRed);
  EXPECT_EQ(png.FNomRessource, u"FAUX");
}
