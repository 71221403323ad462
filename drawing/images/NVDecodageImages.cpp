/*
 * Recognises a picture by its first bytes, reads its size from the header and then decodes it with
 * the matching graphic class. DecoderImage starts with VerifierEnteteImage, which calls
 * FormatImage, reads the dimensions at the place the format puts them and refuses empty or
 * oversized pictures. Decoding begins after that check, so a small file that declares a huge size
 * is refused before its pixels are expanded. The functions keep no state between calls.
 */
#include "drawing/images/NVDecodageImages.h"

#include <cstring>

#include "drawing/images/NVPNGImage.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/ImageCodecs.h"
#include "platform/forms/graphics/JpegImage.h"

using namespace forms;

namespace {

// Reads four bytes, most significant first. The casts come before the shifts because a byte of
// 0x80 or more shifted by 24 would not fit a signed int. The caller must have checked that the
// bytes are there.
uint32_t GrandBoutiste32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
uint16_t GrandBoutiste16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint16_t PetitBoutiste16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int32_t PetitBoutiste32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

[[noreturn]] void EnteteIllisible(const char16_t* format) { throw EInvalidGraphic(SEnteteImageIllisible, format); }

// The size in a JPEG's first frame header (SOF0 to SOF15 but DHT, JPG and DAC).
void TailleJpeg(const uint8_t* data, size_t size, TEnteteImage& e) {
  // Starts after the two-byte start marker that FormatImage has already matched, then hops from
  // segment to segment. The loop condition guarantees that a marker and its length field can be
  // read.
  size_t at = 2;
  while (at + 4 <= size) {
    if (data[at] != 0xFF) EnteteIllisible(u"JPEG");
    const uint8_t marqueur = data[at + 1];
    // A marker may be preceded by extra 0xFF fill bytes, so the walk moves on by one byte and
    // looks again.
    if (marqueur == 0xFF) {
      ++at;
      continue;
    }
    // These markers stand alone: no length follows them, and reading one would take the next
    // marker for a size.
    if (marqueur == 0xD8 || (marqueur >= 0xD0 && marqueur <= 0xD7) || marqueur == 0x01) {
      at += 2;
      continue;
    }
    // The length counts its own two bytes but not the marker, hence the minimum of 2 and the step
    // of 2 + longueur to the next segment.
    const size_t longueur = GrandBoutiste16(data + at + 2);
    if (longueur < 2 || at + 2 + longueur > size) EnteteIllisible(u"JPEG");
    if (marqueur >= 0xC0 && marqueur <= 0xCF && marqueur != 0xC4 && marqueur != 0xC8 && marqueur != 0xCC) {
      // Seven bytes cover the length (2), the precision (1), the height (2) and the width (2), so
      // the reads up to at + 8 stay inside the segment.
      if (longueur < 7) EnteteIllisible(u"JPEG");
      e.Hauteur = GrandBoutiste16(data + at + 5);
      e.Largeur = GrandBoutiste16(data + at + 7);
      return;
    }
    // Compressed data or the end of the picture comes next; a frame header not met by now makes
    // the file unreadable.
    if (marqueur == 0xDA || marqueur == 0xD9) break;
    at += 2 + longueur;
  }
  EnteteIllisible(u"JPEG");
}

}  // namespace

TypeFormatImage FormatImage(const uint8_t* data, size_t size) {
  static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (!data) return fiInconnu;
  if (size >= 8 && std::memcmp(data, png, 8) == 0) return fiPng;
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return fiJpeg;
  if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) return fiGif;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return fiBmp;
  return fiInconnu;
}

TEnteteImage VerifierEnteteImage(const uint8_t* data, size_t size) {
  TEnteteImage e;
  e.Format = FormatImage(data, size);
  switch (e.Format) {
    case fiPng:
      // 33 bytes are the signature (8) and a whole IHDR chunk: length (4), name (4), data (13) and
      // checksum (4). Width is then at 16, height at 20 and colour type at 25.
      if (size < 33 || std::memcmp(data + 12, "IHDR", 4) != 0) EnteteIllisible(u"PNG");
      if (GrandBoutiste32(data + 16) > 0x7FFFFFFF || GrandBoutiste32(data + 20) > 0x7FFFFFFF) EnteteIllisible(u"PNG");
      e.Largeur = static_cast<int>(GrandBoutiste32(data + 16));
      e.Hauteur = static_cast<int>(GrandBoutiste32(data + 20));
      e.TypeCouleurPng = data[25];
      break;
    case fiJpeg: TailleJpeg(data, size, e); break;
    case fiGif:
      if (size < 10) EnteteIllisible(u"GIF");
      e.Largeur = PetitBoutiste16(data + 6);
      e.Hauteur = PetitBoutiste16(data + 8);
      break;
    case fiBmp: {
      if (size < 26) EnteteIllisible(u"BMP");
      const uint32_t entete = static_cast<uint32_t>(PetitBoutiste32(data + 14));
      // The 12-byte header stores 16-bit dimensions; the longer ones store signed 32-bit
      // dimensions, whose last byte is at 25, hence the 26 bytes required above.
      if (entete == 12) {
        e.Largeur = PetitBoutiste16(data + 18);
        e.Hauteur = PetitBoutiste16(data + 20);
      } else {
        const int64_t l = PetitBoutiste32(data + 18), h = PetitBoutiste32(data + 22);
        // A negative height marks rows stored from top to bottom and is made positive below.
        // INT32_MIN is refused because its opposite does not fit an int.
        if (l <= 0 || l > 0x7FFFFFFF || h == INT32_MIN) EnteteIllisible(u"BMP");
        e.Largeur = static_cast<int>(l);
        e.Hauteur = static_cast<int>(h < 0 ? -h : h);
      }
      break;
    }
    default: throw EInvalidGraphic(SFormatImageInconnu);
  }
  // Indexed by the format, so the names must follow the order of TypeFormatImage.
  static const char16_t* const noms[] = {u"", u"PNG", u"JPEG", u"GIF", u"BMP"};
  if (e.Largeur <= 0 || e.Hauteur <= 0) EnteteIllisible(noms[e.Format]);
  // Multiplied in 64 bits, since 65535 x 65535 already exceeds an int. The bound itself is
  // accepted: 8000 x 5000 passes, 8000 x 5001 does not.
  if (static_cast<int64_t>(e.Largeur) * e.Hauteur > kMaxPixelsImage)
    throw forms::EOutOfResources(SImageTropDePixels, e.Largeur, e.Hauteur, static_cast<int>(kMaxPixelsImage / 1'000'000));
  return e;
}

std::unique_ptr<TGraphic> DecoderImage(const uint8_t* data, size_t size) {
  const TEnteteImage e = VerifierEnteteImage(data, size);
  std::unique_ptr<TGraphic> image;
  switch (e.Format) {
    case fiPng: image = std::make_unique<TNVPngImage>(); break;
    case fiJpeg: image = std::make_unique<TJPEGImage>(); break;
    case fiBmp: image = std::make_unique<TBitmap>(); break;
    case fiGif: {
      // The first frame, kept as a bitmap with its transparency.
      const TDecodedImage d = DecodeGif(data, size);
      auto b = std::make_unique<TBitmap>();
      b->LoadFromBytes(EncodeBmp(d, d.HasAlpha));
      // Returns at once, because the common load below would hand the original GIF bytes to the
      // bitmap.
      return b;
    }
    default: throw EInvalidGraphic(SFormatImageInconnu);
  }
  image->LoadFromBytes(data, size);
  return image;
}
