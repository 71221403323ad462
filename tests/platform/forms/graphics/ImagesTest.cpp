// Bitmaps, their rows and alpha, translucent blends, transparent colours,
// the codecs (round trips and bad input) and image lists.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/forms/ImgList.h"
#include "platform/forms/Jpeg.h"
#include "platform/forms/graphics/DeviceContext.h"
#include "platform/forms/graphics/ImageCodecs.h"
#include "tests/platform/forms/graphics/EssaiDessin.h"

using namespace forms;
using namespace essai_dessin;

namespace {
// Full red and blue with no green. The tests use it as the key colour because it differs from the
// red, lime and blue they draw, so a key pixel can't be confused with a picture pixel.
constexpr TColor clFuchsiaLike() { return RGB(255, 0, 255); }
}  // namespace

namespace {

// Receives OnChange through an object and method pointer pair. The event refers to this object by
// address, so the counter has to exist whenever a load fires it.
struct CompteurChangements {
  int n = 0;
  void Change(TObject*) { ++n; }
};

// A small picture of four coloured quarters, with a half-transparent one.
TDecodedImage Quartiers(int w, int h) {
  TDecodedImage d;
  d.Width = w;
  d.Height = h;
  d.HasAlpha = true;
  // The cast comes before the product, so the multiplication is done in size_t rather than int.
  d.Pixels.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Pixels are 0xAARRGGBB, row by row from the top. Red is the default and the later tests
      // overwrite it; for 8 x 6, index 0 stays red and index 47, at x = 7 and y = 5, becomes the
      // translucent white. The colour channels aren't multiplied by the alpha: white stays FFFFFF
      // at alpha 80.
      uint32_t p = 0xFFFF0000u;                       // red
      if (x >= w / 2 && y < h / 2) p = 0xFF00FF00u;   // green
      if (x < w / 2 && y >= h / 2) p = 0xFF0000FFu;   // blue
      if (x >= w / 2 && y >= h / 2) p = 0x80FFFFFFu;  // half-transparent white
      d.Pixels[static_cast<size_t>(y) * w + x] = p;
    }
  return d;
}

}  // namespace

TEST(Bitmap, UneLigneDe32BitsSeRelitEnBGRA) {
  TBitmap b(4, 2, pf32bit);
  uint8_t* row = b.ScanLine(1);
  const uint8_t pixel[4] = {0x11, 0x22, 0x33, 0x44};  // B, G, R, A
  // Four bytes per pixel, so row + 4 is the pixel at x = 1.
  std::memcpy(row + 4, pixel, 4);
  // The const reference selects the read-only ScanLine, so the bytes are read back by a different
  // route from the one that wrote them.
  const uint8_t* relue = static_cast<const TBitmap&>(b).ScanLine(1);
  EXPECT_EQ(std::vector<uint8_t>(relue + 4, relue + 8), std::vector<uint8_t>(pixel, pixel + 4));
  // The canvas must take red from byte 2 and blue from byte 0, hence 33, 22, 11 for bytes stored
  // as 11 22 33.
  EXPECT_EQ(b.Canvas().Pixel(1, 1), RGB(0x33, 0x22, 0x11));
  // What the canvas draws lands in the same order: red is 00 00 FF.
  b.Canvas().Brush().Color = clRed;
  b.Canvas().FillRect(TRect{0, 0, 1, 1});
  EXPECT_EQ(b.ScanLine(0)[0], 0x00);
  EXPECT_EQ(b.ScanLine(0)[1], 0x00);
  EXPECT_EQ(b.ScanLine(0)[2], 0xFF);
  EXPECT_EQ(b.BytesPerScanLine(), 16);
  // 24 bits: three bytes per pixel, rows padded to four.
  TBitmap t(3, 2, pf24bit);
  // Three pixels take 9 bytes, rounded up to 12.
  EXPECT_EQ(t.BytesPerScanLine(), 12);
  t.Canvas().Brush().Color = RGB(1, 2, 3);
  t.Canvas().FillRect(TRect{0, 0, 3, 2});
  // Bytes 3 to 5 are the second pixel of the row; RGB(1, 2, 3) is stored blue first, so it reads
  // 3, 2, 1.
  EXPECT_EQ(std::vector<uint8_t>(t.ScanLine(1) + 3, t.ScanLine(1) + 6), (std::vector<uint8_t>{3, 2, 1}));
}

// Rows run from 0 to Height - 1, here 0 to 3. The two bad sizes raise different errors: a side
// over the limit is a lack of resources, a negative one an invalid graphic. The refused SetSize
// leaves the bitmap as it was, which the width of 4 checks.
TEST(Bitmap, LesLignesHorsDesBornesEtLesTaillesTropGrandesLevent) {
  TBitmap b(4, 4, pf32bit);
  EXPECT_THROW(b.ScanLine(4), EInvalidGraphicOperation);
  EXPECT_THROW(b.ScanLine(-1), EInvalidGraphicOperation);
  EXPECT_THROW(b.SetSize(MaxGraphicSide + 1, 10), forms::EOutOfResources);
  EXPECT_EQ(b.Width(), 4);
  EXPECT_THROW(b.SetSize(-1, 10), EInvalidGraphic);
}

TEST(Bitmap, RedimensionnerGardeLesPixelsQuiRestent) {
  auto b = Fond(10, 10, clRed, pf24bit);
  // Wider and shorter at once: (9, 4) is the last corner shared by the 10 x 10 and 20 x 5 areas
  // and keeps its red, while (15, 2) lies in the added columns, which start black.
  b->SetSize(20, 5);
  EXPECT_EQ(Px(*b, 9, 4), clRed);
  EXPECT_EQ(Px(*b, 15, 2), clBlack);
  b->SetPixelFormat(pf32bit);
  EXPECT_EQ(b->PixelFormat(), pf32bit);
  EXPECT_EQ(Px(*b, 9, 4), clRed);
  // A request for 8 bits is not honoured: the bitmap stays at 32 bits, and callers must read
  // PixelFormat back rather than assume the value they set.
  b->SetPixelFormat(pf8bit);
  EXPECT_EQ(b->PixelFormat(), pf32bit);
}

TEST(Bitmap, UnRemplissageTranslucideAAlpha80DonneLeMelangeAttendu) {
  // Red over white at alpha 80: each channel s * 80 / 255 + d * 175 / 255.
  auto fond = Fond(20, 20, clWhite);
  auto rouge = Fond(10, 10, clRed, pf32bit);
  BLENDFUNCTION f;
  f.SourceConstantAlpha = 80;
  ASSERT_TRUE(forms::AlphaBlend(fond->Canvas().Handle(), 5, 5, 10, 10, rouge->Canvas().Handle(), 0, 0, 10, 10, f));
  // Adding 127 before dividing by 255 rounds to the nearest. Red gives (20400 + 44625 + 127) / 255
  // = 255; green and blue give (44625 + 127) / 255 = 175.
  const int attenduR = (255 * 80 + 255 * 175 + 127) / 255, attenduGB = (0 * 80 + 255 * 175 + 127) / 255;
  EXPECT_EQ(Px(*fond, 7, 7), RGB(static_cast<uint8_t>(attenduR), static_cast<uint8_t>(attenduGB),
                                  static_cast<uint8_t>(attenduGB)));
  // The blend covers 5 to 14 on both axes, so (4, 4) and (15, 15) are the nearest diagonal
  // neighbours that must stay untouched.
  EXPECT_EQ(Px(*fond, 4, 4), clWhite);
  EXPECT_EQ(Px(*fond, 15, 15), clWhite);
  // The blend respects the destination's clip.
  auto clip = Fond(20, 20, clWhite);
  clip->Canvas().IntersectClipRect(TRect{0, 0, 8, 20});
  clip->Canvas().AlphaBlend(TRect{5, 5, 15, 15}, rouge->Canvas(), TRect{0, 0, 10, 10}, 80, false);
  EXPECT_NE(Px(*clip, 6, 6), clWhite);
  // Inside the blended box but right of the clip's edge at x = 8.
  EXPECT_EQ(Px(*clip, 9, 9), clWhite);
}

TEST(Bitmap, LAlphaDUnBitmap32BitsNeCompteQueSiElleEstDefinie) {
  TBitmap src(2, 1, pf32bit);
  uint8_t* row = src.ScanLine(0);
  // Pure blue with alpha 0, then pure blue with alpha 128.
  const uint8_t px[8] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0x80};
  std::memcpy(row, px, 8);
  auto ignore = Fond(2, 1, clWhite);
  ignore->Canvas().Draw(0, 0, &src);
  // The format has not been declared as carrying alpha, so the fourth byte is ignored and even the
  // pixel with alpha 0 is drawn solid.
  EXPECT_EQ(Px(*ignore, 0, 0), clBlue);
  EXPECT_EQ(Px(*ignore, 1, 0), clBlue);
  src.SetAlphaFormat(afDefined);
  auto defini = Fond(2, 1, clWhite);
  defini->Canvas().Draw(0, 0, &src);
  EXPECT_EQ(Px(*defini, 0, 0), clWhite);
  const TColor mi = Px(*defini, 1, 0);
  // Red comes from the white below only: 255 * 127 / 255 = 127. Blue is 255 in both source and
  // background, so it stays 255. The tolerance of 2 leaves room for rounding.
  EXPECT_NEAR(GetRValue(mi), 127, 2);
  EXPECT_EQ(GetBValue(mi), 255);
  // A constant opacity on top.
  auto opaque = Fond(1, 1, clWhite);
  TBitmap noir(1, 1, pfDevice);
  noir.Canvas().Brush().Color = clBlack;
  noir.Canvas().FillRect(TRect{0, 0, 1, 1});
  opaque->Canvas().Draw(0, 0, &noir, 128);
  EXPECT_NEAR(GetRValue(Px(*opaque, 0, 0)), 127, 2);
}

TEST(Bitmap, LaCouleurTransparenteLaisseVoirLeFond) {
  auto src = Fond(4, 4, clFuchsiaLike(), pfDevice);
  src->Canvas().Brush().Color = clBlue;
  // The blue square covers 1 and 2 on each axis and leaves the whole border, corners included, in
  // the key colour. The automatic mode can then find that colour in the bitmap without being told.
  src->Canvas().FillRect(TRect{1, 1, 3, 3});
  src->SetTransparent(true);
  EXPECT_EQ(src->TransparentMode(), tmAuto);
  EXPECT_EQ(src->TransparentColor(), clFuchsiaLike());
  auto dest = Fond(4, 4, clWhite);
  dest->Canvas().Draw(0, 0, src.get());
  EXPECT_EQ(Px(*dest, 0, 0), clWhite);
  EXPECT_EQ(Px(*dest, 1, 1), clBlue);
  // Naming a colour switches the mode to fixed and swaps the roles: the blue square now lets the
  // background through and the border is drawn.
  src->SetTransparentColor(clBlue);
  EXPECT_EQ(src->TransparentMode(), tmFixed);
  auto dest2 = Fond(4, 4, clWhite);
  dest2->Canvas().Draw(0, 0, src.get());
  EXPECT_EQ(Px(*dest2, 1, 1), clWhite);
  EXPECT_EQ(Px(*dest2, 0, 0), clFuchsiaLike());
}

TEST(Bitmap, StretchDrawEtCopyRectEtirentSansLisser) {
  TBitmap src(2, 1, pfDevice);
  src.Canvas().Brush().Color = clBlack;
  src.Canvas().FillRect(TRect{0, 0, 1, 1});
  src.Canvas().Brush().Color = clWhite;
  src.Canvas().FillRect(TRect{1, 0, 2, 1});
  auto dest = Fond(8, 2, clRed);
  dest->Canvas().StretchDraw(TRect{0, 0, 8, 2}, &src);
  // Each source pixel widens to four columns. Any smoothing would leave greys around x = 4, which
  // an exact comparison rejects.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Px(*dest, x, 1), x < 4 ? clBlack : clWhite) << x;
  auto copie = Fond(8, 2, clRed);
  copie->Canvas().CopyRect(TRect{0, 0, 8, 2}, src.Canvas(), TRect{0, 0, 2, 1});
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Px(*copie, x, 0), x < 4 ? clBlack : clWhite) << x;
  // Within one bitmap (scrolling), the source is read before it is overwritten.
  auto meme = Fond(6, 1, clWhite);
  meme->Canvas().Brush().Color = clBlack;
  meme->Canvas().FillRect(TRect{0, 0, 3, 1});
  // Columns 0 to 4 move one to the right, so black goes from 0-2 to 1-3 and column 4 takes the
  // white of column 3. A naive left-to-right copy in place would spread column 0's black along the
  // row and turn column 4 black.
  meme->Canvas().CopyRect(TRect{1, 0, 6, 1}, meme->Canvas(), TRect{0, 0, 5, 1});
  EXPECT_EQ(Px(*meme, 3, 0), clBlack);
  EXPECT_EQ(Px(*meme, 4, 0), clWhite);
}

TEST(Codecs, LesAllersRetoursGardentLesPixels) {
  const TDecodedImage q = Quartiers(8, 6);
  // BMP 32 bits with alpha.
  TDecodedImage bmp = DecodeBmp(EncodeBmp(q, true).data(), EncodeBmp(q, true).size());
  EXPECT_EQ(bmp.Width, 8);
  EXPECT_EQ(bmp.Height, 6);
  EXPECT_EQ(bmp.Pixels, q.Pixels);
  // BMP 24 bits: opaque.
  const std::vector<uint8_t> b24 = EncodeBmp(q, false);
  const TDecodedImage bmp24 = DecodeBmp(b24.data(), b24.size());
  EXPECT_EQ(bmp24.BitsPerPixel, 24);
  EXPECT_EQ(bmp24.Pixels[0], 0xFFFF0000u);
  // The last pixel went in as 80FFFFFF: its colour is kept as it is, not blended, and only the
  // alpha becomes FF.
  EXPECT_EQ(bmp24.Pixels.back(), 0xFFFFFFFFu);
  // PNG keeps the alpha.
  const std::vector<uint8_t> png = EncodePng(q);
  EXPECT_EQ(DecodePng(png.data(), png.size()).Pixels, q.Pixels);
  // JPEG: close colours, opaque.
  TDecodedImage opaque = q;
  for (uint32_t& p : opaque.Pixels) p |= 0xFF000000u;
  const std::vector<uint8_t> jpeg = EncodeJpeg(opaque, 100, false);
  const TDecodedImage j = DecodeJpeg(jpeg.data(), jpeg.size());
  EXPECT_EQ(j.Width, 8);
  EXPECT_EQ(j.BitsPerPixel, 24);
  // JPEG loses precision even at quality 100, so red is compared within 12 levels; alpha must be
  // exactly FF.
  EXPECT_NEAR(static_cast<int>((j.Pixels[0] >> 16) & 0xFF), 255, 12);
  EXPECT_EQ(j.Pixels[0] >> 24, 0xFFu);
  // An icon of two sizes.
  const std::vector<uint8_t> ico = EncodeIco({q, Quartiers(16, 16)});
  const std::vector<TDecodedImage> icones = DecodeIco(ico.data(), ico.size());
  ASSERT_EQ(icones.size(), 2u);
  EXPECT_EQ(icones[0].Pixels, q.Pixels);
  EXPECT_EQ(icones[1].Width, 16);
}

TEST(Codecs, UneIconeEnBitmapAvecMasqueEtUnBmpAPalette) {
  // A 2 x 2 icon of 24 bits whose AND mask hides the top-left pixel.
  std::vector<uint8_t> dib;
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) dib.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto put16 = [&](uint16_t v) { dib.push_back(static_cast<uint8_t>(v)); dib.push_back(static_cast<uint8_t>(v >> 8)); };
  // The 40-byte header: size, width 2, height 4, one plane, 24 bits, then six zero fields. An
  // icon's height counts the colour rows and the mask rows together, so a 2-row picture says 4.
  put32(40); put32(2); put32(4); put16(1); put16(24); put32(0); put32(0); put32(0); put32(0); put32(0); put32(0);
  // Colours, bottom-up: bottom row blue, blue; top row red, green (rows padded to 8 bytes).
  const uint8_t colours[] = {0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0};
  dib.insert(dib.end(), colours, colours + sizeof colours);
  // Mask, bottom-up, 4 bytes a row: bottom row clear, top row first bit set.
  const uint8_t mask[] = {0, 0, 0, 0, 0x80, 0, 0, 0};
  dib.insert(dib.end(), mask, mask + sizeof mask);
  // The 6-byte icon directory, then the start of its single entry: 2 x 2, one plane, 24 bits. With
  // the size and offset appended below, this makes 6 + 16 = 22 bytes, hence the offset of the
  // bitmap data, whose size is 40 + 16 + 8 = 64.
  std::vector<uint8_t> ico = {0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 24, 0};
  const uint32_t size = static_cast<uint32_t>(dib.size()), offset = 22;
  for (int i = 0; i < 4; ++i) ico.push_back(static_cast<uint8_t>(size >> (8 * i)));
  for (int i = 0; i < 4; ++i) ico.push_back(static_cast<uint8_t>(offset >> (8 * i)));
  ico.insert(ico.end(), dib.begin(), dib.end());
  TIcon icon;
  icon.LoadFromBytes(ico);
  EXPECT_EQ(icon.Width(), 2);
  auto dest = Fond(2, 2, clWhite);
  dest->Canvas().Draw(0, 0, &icon);
  // The mask hides the red pixel, so the white destination shows through.
  EXPECT_EQ(Px(*dest, 0, 0), clWhite);
  EXPECT_EQ(Px(*dest, 1, 0), clLime);
  EXPECT_EQ(Px(*dest, 0, 1), clBlue);
  // A 1-bit BMP with its two-colour palette.
  const QImage mono = [] {
    // Nine pixels need a second byte of bits in each row, and the one blue pixel sits there, in
    // the bottom row, which a BMP normally stores first. A wrong bit order, row stride or row
    // direction would move it.
    QImage m(9, 3, QImage::Format_Mono);
    m.setColor(0, qRgb(255, 0, 0));
    m.setColor(1, qRgb(0, 0, 255));
    m.fill(0);
    m.setPixel(8, 2, 1);
    return m;
  }();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(mono.save(&buffer, "BMP"));
  TBitmap b;
  b.LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<size_t>(bytes.size()));
  // Palette pictures are expanded to 24 bits on loading.
  EXPECT_EQ(b.PixelFormat(), pf24bit);
  EXPECT_EQ(Px(b, 0, 0), clRed);
  EXPECT_EQ(Px(b, 8, 2), clBlue);
}

TEST(Codecs, LesFichiersTronquesOuMalFormesLeventLErreurDeLaBibliotheque) {
  const TDecodedImage q = Quartiers(8, 6);
  TDecodedImage opaque = q;
  for (uint32_t& p : opaque.Pixels) p |= 0xFF000000u;
  struct Genre {
    const char* nom;
    std::vector<uint8_t> octets;
    std::function<void(const std::vector<uint8_t>&)> lire;
  };
  const std::vector<Genre> genres = {
      {"BMP", EncodeBmp(q, true), [](const std::vector<uint8_t>& o) { TBitmap b; b.LoadFromBytes(o); }},
      {"PNG", EncodePng(q), [](const std::vector<uint8_t>& o) { TPngImage p; p.LoadFromBytes(o); }},
      {"JPEG", EncodeJpeg(opaque, 90, false), [](const std::vector<uint8_t>& o) { TJPEGImage j; j.LoadFromBytes(o); }},
      {"ICO", EncodeIco({q}), [](const std::vector<uint8_t>& o) { TIcon i; i.LoadFromBytes(o); }},
  };
  for (const Genre& g : genres) {
    // The intact file must load first, otherwise the errors expected below could come from the
    // sample and not from the damage.
    ASSERT_NO_THROW(g.lire(g.octets)) << g.nom;
    // Every truncation, from nothing to one byte short.
    for (size_t n = 0; n < g.octets.size(); n += std::max<size_t>(1, g.octets.size() / 97)) {
      const std::vector<uint8_t> coupe(g.octets.begin(), g.octets.begin() + static_cast<std::ptrdiff_t>(n));
      EXPECT_THROW(g.lire(coupe), EInvalidGraphic) << g.nom << " tronqué à " << n;
    }
    // The step above is the size divided by 97, at least 1, so files of 194 bytes or more are
    // sampled and the loop may skip the cut of one byte. It is tested here on its own.
    const std::vector<uint8_t> court(g.octets.begin(), g.octets.end() - 1);
    EXPECT_THROW(g.lire(court), EInvalidGraphic) << g.nom;
    // Bytes flipped one at a time in the header: an error or a picture, never a crash.
    for (size_t i = 0; i < std::min<size_t>(g.octets.size(), 64); ++i) {
      std::vector<uint8_t> abime = g.octets;
      abime[i] ^= 0xFF;
      // A changed byte may be harmless, may break the format or may announce a huge size, so
      // success and both library errors are accepted. An exception of another type leaves the loop
      // and fails the test.
      try {
        g.lire(abime);
      } catch (const EInvalidGraphic&) {
      } catch (const forms::EOutOfResources&) {
      }
    }
  }
  // Announced dimensions beyond the layer's limit: out of resources, nothing allocated.
  std::vector<uint8_t> enorme = EncodeBmp(q, true);
  const uint32_t grand = 1000000;
  // Offset 18 is the width: 14 bytes of file header, then the 4-byte size of the information
  // header. The limit on the sides has to be checked before the amount of pixel data, since the
  // expected error is the one for resources.
  std::memcpy(enorme.data() + 18, &grand, 4);
  try {
    TBitmap b;
    b.LoadFromBytes(enorme);
    ADD_FAILURE() << "pas d'erreur";
  } catch (const forms::EOutOfResources& e) {
    EXPECT_NE(e.Message().find(u"Image trop grande"), String::npos);
  }
}

// A few bytes announcing the largest picture the layer makes (16384 x 16384,
// 32 bits: a gigabyte) are found short before any picture is made: in a
// child whose address space has room for far less, the error is the
// library's, not a failed allocation.
TEST(Codecs, UnEnTeteQuiAnnonceLaPlusGrandeImageSansSesPixelsEstRefuseSansLaFaire) {
  // The file header, then a 40-byte information header: 32 bits, no compression.
  std::vector<uint8_t> entete(14 + 40, 0);
  // Writes the value in little-endian order, as BMP requires, whatever the machine's own order.
  const auto ecrire = [&](size_t position, uint32_t valeur, size_t octets) {
    for (size_t i = 0; i < octets; ++i) entete[position + i] = static_cast<uint8_t>(valeur >> (8 * i));
  };
  entete[0] = 'B';
  entete[1] = 'M';
  ecrire(2, static_cast<uint32_t>(entete.size()), 4);
  // The pixels are announced at 14 + 40 = 54, exactly where the data ends.
  ecrire(10, 54, 4);
  ecrire(14, 40, 4);
  // Each side is at the limit and not over it, so the size check lets the header through and only
  // the missing pixels can cause the refusal.
  ecrire(18, MaxGraphicSide, 4);
  ecrire(22, MaxGraphicSide, 4);
  ecrire(26, 1, 2);
  ecrire(28, 32, 2);
  // The limit is set in a child process because it would otherwise stay in force for the tests
  // that follow.
  const pid_t enfant = ::fork();
  ASSERT_GE(enfant, 0);
  if (enfant == 0) {
    // The address space in use now, and 256 MiB more.
    long pages = 0;
    // The first number in statm is the process's total virtual size in pages; it stays 0 on
    // failure, which leads to exit code 3.
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    const rlim_t limite = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (256u << 20);
    const rlimit r{limite, limite};
    // The child leaves through _exit on each path, so it neither runs the parent's exit handlers
    // nor returns into the test framework.
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &r) != 0) ::_exit(3);
    try {
      DecodeBmp(entete.data(), entete.size());
    } catch (const EInvalidGraphic&) {
      ::_exit(0);
    } catch (const std::bad_alloc&) {
      ::_exit(1);
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(4);
  }
  int statut = 0;
  ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
  // The exit code means something only after a normal exit; a child killed by a signal fails here.
  ASSERT_TRUE(WIFEXITED(statut));
  EXPECT_EQ(WEXITSTATUS(statut), 0) << "1: allocation refusée, 2: autre erreur, 3: limite non posée, 4: image lue";
}

TEST(Codecs, UneImageTropGrandeOuUnFichierAbsentDonnentUnMessageFrancais) {
  TPicture p;
  try {
    p.LoadFromFile(u"/nexiste/pas.png");
    ADD_FAILURE();
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find(u"Impossible d'ouvrir"), String::npos);
  }
  try {
    // This file doesn't exist either, so the error about the extension shows that the extension is
    // checked before the file is opened.
    p.LoadFromFile(u"image.xyz");
    ADD_FAILURE();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), u"Extension de fichier image inconnue (.xyz)");
  }
  EXPECT_EQ(p.Graphic(), nullptr);
}

TEST(Picture, LeGenreSuitLExtensionOuLaSignature) {
  const std::filesystem::path dossier = std::filesystem::temp_directory_path() / "norvane-picture";
  std::filesystem::create_directories(dossier);
  const TDecodedImage q = Quartiers(6, 4);
  const std::vector<uint8_t> png = EncodePng(q);
  {
    // The inner block closes the stream, so the bytes are on disk before the picture is loaded.
    std::ofstream f(dossier / "a.png", std::ios::binary);
    f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  TPicture p;
  CompteurChangements changements;
  p.OnChange = TNotifyEvent(&changements, &CompteurChangements::Change);
  p.LoadFromFile(FromUtf8((dossier / "a.png").string()));
  ASSERT_NE(dynamic_cast<TPngImage*>(p.Graphic()), nullptr);
  EXPECT_EQ(p.Width(), 6);
  EXPECT_EQ(changements.n, 1);
  const std::vector<uint8_t> bmp = EncodeBmp(q, false);
  // Bytes carry no file name, so the kind comes from their signature, and the PNG held until now
  // gives way to a bitmap.
  p.LoadFromBytes(bmp.data(), bmp.size());
  EXPECT_NE(dynamic_cast<TBitmap*>(p.Graphic()), nullptr);
  // A PNG held, asked as a bitmap: converted, with its alpha.
  p.LoadFromBytes(png.data(), png.size());
  TBitmap& b = p.Bitmap();
  EXPECT_EQ(b.PixelFormat(), pf32bit);
  EXPECT_EQ(b.AlphaFormat(), afDefined);
  // Row 3, column 3 of the 6 x 4 picture is in the translucent quarter; byte 3 * 4 + 3 = 15 is its
  // alpha.
  EXPECT_EQ(b.ScanLine(3)[3 * 4 + 3], 0x80);
  std::filesystem::remove_all(dossier);
}

TEST(ImageList, UneBandeSeCoupeEnImagesEtSeDessineParIndice) {
  TImageList liste;
  liste.SetSize(4, 4);
  auto bande = Fond(12, 4, clRed);
  bande->Canvas().Brush().Color = clLime;
  bande->Canvas().FillRect(TRect{4, 0, 8, 4});
  bande->Canvas().Brush().Color = clFuchsiaLike();
  bande->Canvas().FillRect(TRect{8, 0, 12, 4});
  // The 12-pixel strip gives three images of 4, and the result is the index of the first. Image 2
  // is entirely key colour, so drawing it changes nothing.
  EXPECT_EQ(liste.AddMasked(*bande, clFuchsiaLike()), 0);
  EXPECT_EQ(liste.Count(), 3);
  auto dest = Fond(12, 4, clWhite);
  liste.Draw(dest->Canvas(), 0, 0, 1);
  liste.Draw(dest->Canvas(), 4, 0, 2);
  EXPECT_EQ(Px(*dest, 1, 1), clLime);
  EXPECT_EQ(Px(*dest, 5, 1), clWhite);
  // Disabled: greyed and lighter.
  liste.Draw(dest->Canvas(), 8, 0, 0, false);
  const TColor gris = Px(*dest, 9, 1);
  EXPECT_EQ(GetRValue(gris), GetGValue(gris));
  EXPECT_GT(GetRValue(gris), 0x80);
  TBitmap une;
  liste.GetBitmap(1, une);
  EXPECT_EQ(une.Width(), 4);
  EXPECT_EQ(Px(une, 0, 0), clLime);
  liste.Delete(0);
  EXPECT_EQ(liste.Count(), 2);
  EXPECT_THROW(liste.Draw(dest->Canvas(), 0, 0, 5), EInvalidOperation);
  // The bitmap is smaller than the list's 4 x 4 images, so nothing is added and the result is -1,
  // without an exception.
  EXPECT_EQ(liste.Add(*Fond(2, 2, clRed), nullptr), -1);
  // Changing the image size empties the list, so the size must be set before images are added.
  liste.SetSize(8, 8);
  EXPECT_EQ(liste.Count(), 0);
}
