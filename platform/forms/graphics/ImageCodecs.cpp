// Our readers of BMP files, device-independent bitmaps and icons, and the
// JPEG reader and writer over libjpeg-turbo. Every offset and size read from
// the file is checked against the bytes at hand before use.
#include "platform/forms/graphics/ImageCodecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

#include "platform/forms/graphics/Graphic.h"

namespace forms {

namespace {

// Turns BMP, DIB, icon and JPEG bytes into top-down 0xAARRGGBB pixels and back. BMP files and
// non-PNG icon entries both go through DecodeDibAt, which checks the header, finds masks, palette
// and pixels in that order, then converts row by row; run-length data is first expanded to palette
// indexes by DecodeRle. JPEG work is split in two: raw functions that libjpeg may leave by longjmp
// and that report a code and a message, and outer functions that turn these into exceptions and
// vectors. Bad input ends in an exception, so callers get a complete picture or none.
[[noreturn]] void Invalid(const char* what) { throw EInvalidGraphic(SInvalidImageDetail, FromUtf8(what)); }

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  // Bytes are widened to unsigned before shifting: as an int, a top byte of 0x80 or more shifted
  // by 24 would reach the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// Takes 64-bit sides so that values straight from a header can be compared before any narrowing to
// int. Zero or negative sides count as a malformed picture, sides over the limit as a lack of
// resources.
void CheckSide(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) Invalid("dimensions");
  if (width > MaxGraphicSide || height > MaxGraphicSide)
    throw EOutOfResources(SImageTooLarge, static_cast<int>(std::min<int64_t>(width, INT32_MAX)),
                          static_cast<int>(std::min<int64_t>(height, INT32_MAX)), MaxGraphicSide);
}

// A colour channel under a mask, scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  // Finds the lowest set bit, then the length of the run above it: 0x7C00 gives shift 10 and bits
  // 5. The test against 32 keeps a mask reaching the top bit from shifting by 32, which is
  // undefined.
  explicit Channel(uint32_t m) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
  }
  uint32_t Get(uint32_t v) const {
    if (!mask) return 0;
    const uint32_t x = (v & mask) >> shift;
    // Wide channels keep their top 8 bits. Narrow ones are scaled with rounding so that full stays
    // full: with 5 bits, 31 gives (7905 + 15) / 31 = 255 and 16 gives (4080 + 15) / 31 = 132.
    if (bits >= 8) return (x >> (bits - 8)) & 0xFF;
    const uint32_t max = (1u << bits) - 1;
    return (x * 255 + max / 2) / max;
  }
};

// The palette indexes of a run-length-encoded bitmap, rows bottom-up as stored.
std::vector<uint8_t> DecodeRle(const uint8_t* p, size_t n, int width, int height, int bpp) {
  // Pixels that the data skips, by a delta or an early end of line, keep index 0 and so take the
  // first palette colour.
  std::vector<uint8_t> indexes(static_cast<size_t>(width) * height, 0);
  int64_t x = 0, y = 0;
  size_t i = 0;
  // Pixels outside the picture are dropped but still advance x, so an overlong run cannot write
  // out of bounds or spill into the next row.
  auto put = [&](uint8_t v) {
    if (x < width && y < height) indexes[static_cast<size_t>(y) * width + static_cast<size_t>(x)] = v;
    ++x;
  };
  // Each turn consumes at least one byte pair, and the loop ends only at the end-of-bitmap code or
  // with an exception: data that merely stops is an error.
  while (true) {
    if (i + 1 >= n) Invalid("données RLE tronquées");
    const uint8_t count = p[i], value = p[i + 1];
    i += 2;
    if (count > 0) {
      // With 4 bits per pixel the value holds two indexes used in turn, high half first: count 5
      // and value 0x12 give 1, 2, 1, 2, 1.
      for (int k = 0; k < count; ++k) put(bpp == 8 ? value : ((k & 1) ? (value & 0x0F) : (value >> 4)));
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return indexes;
    } else if (value == 2) {  // delta
      if (i + 1 >= n) Invalid("données RLE tronquées");
      // The move is right and then on by stored rows, which means upwards in the finished picture.
      x += p[i];
      y += p[i + 1];
      i += 2;
    } else {  // an absolute run of `value` pixels, padded to a word
      // Two 4-bit pixels share a byte, rounded up: 5 pixels take 3 bytes here, or 5 bytes at 8
      // bits per pixel.
      const size_t bytes = bpp == 8 ? value : (value + 1u) / 2;
      if (i + bytes > n) Invalid("données RLE tronquées");
      for (int k = 0; k < value; ++k)
        put(bpp == 8 ? p[i + static_cast<size_t>(k)]
                     : ((k & 1) ? (p[i + static_cast<size_t>(k) / 2] & 0x0F) : (p[i + static_cast<size_t>(k) / 2] >> 4)));
      // Skips the padding byte after an odd length: 3 bytes advance by 4. The padding may lie past
      // the end, which the check at the top of the loop then catches.
      i += (bytes + 1) & ~size_t{1};
    }
    // y equal to height is accepted, because an end-of-line code may follow the last row before
    // the end-of-bitmap code.
    if (y > height) Invalid("données RLE");
  }
}

// A device-independent bitmap whose pixels start at `pixelOffset` (0: right
// after the header, masks and palette).
TDecodedImage DecodeDibAt(const uint8_t* data, size_t size, size_t pixelOffset, bool inIcon) {
  if (!data || size < 12) Invalid("en-tête");
  const uint32_t headerSize = U32(data);
  if (headerSize < 12 || headerSize > size) Invalid("en-tête");
  int64_t width, height;
  int bpp;
  uint32_t compression = 0, colorsUsed = 0;
  size_t paletteEntry = 4;
  // The 12-byte header has 16-bit sides and palette entries of 3 bytes instead of 4. It has no
  // compression or colour count fields, so both stay 0.
  if (headerSize == 12) {
    width = U16(data + 4);
    height = static_cast<int16_t>(U16(data + 6));
    bpp = U16(data + 10);
    paletteEntry = 3;
  } else {
    if (headerSize < 40) Invalid("en-tête");
    width = I32(data + 4);
    height = I32(data + 8);
    bpp = U16(data + 14);
    compression = U32(data + 16);
    colorsUsed = U32(data + 32);
  }
  bool topDown = false;
  // A negative height marks rows stored from the top down; its absolute value is the real height.
  // Icons may not use it.
  if (height < 0) {
    if (inIcon || height == INT32_MIN) Invalid("hauteur");
    topDown = true;
    height = -height;
  }
  if (inIcon) {
    // The stored height covers the colour rows and the mask rows, so 64 means a picture 32 high,
    // and an odd value cannot be split.
    if (height % 2) Invalid("hauteur d'icône");
    height /= 2;
  }
  CheckSide(width, height);
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) Invalid("bits par pixel");
  // Compression 1 and 2 are run-length coding for 8 and 4 bits, 3 gives red, green and blue masks,
  // and 6 adds an alpha mask. The checks below tie each to the depths it can go with.
  const bool rle = compression == 1 || compression == 2;
  const bool masks = compression == 3 || compression == 6;
  if (compression > 3 && compression != 6) Invalid("compression");
  if ((compression == 1 && bpp != 8) || (compression == 2 && bpp != 4)) Invalid("compression");
  if (masks && bpp != 16 && bpp != 32) Invalid("compression");
  // The run-length branch further down places rows bottom-up and returns before the icon mask is
  // handled, so neither case may reach it.
  if (rle && (topDown || inIcon)) Invalid("compression");

  // From here offset moves past each part in file order. With a 40-byte header and a full 8-bit
  // palette it ends at 40 + 256 * 4 = 1064.
  size_t offset = headerSize;
  uint32_t rMask = 0, gMask = 0, bMask = 0, aMask = 0;
  if (bpp == 16) {
    rMask = 0x7C00;
    gMask = 0x03E0;
    bMask = 0x001F;
  } else if (bpp == 32) {
    rMask = 0x00FF0000;
    gMask = 0x0000FF00;
    bMask = 0x000000FF;
    aMask = 0xFF000000;
  }
  if (masks) {
    // In a 40-byte header the masks follow it; larger headers hold them.
    const size_t at = headerSize >= 52 ? 40 : headerSize;
    const size_t count = compression == 6 ? 4 : 3;
    if (at + 4 * count > size) Invalid("masques");
    rMask = U32(data + at);
    gMask = U32(data + at + 4);
    bMask = U32(data + at + 8);
    // Without a fourth mask the alpha mask is reset to 0, replacing the 32-bit default set above,
    // and the pixels are then read as opaque.
    aMask = count == 4 || headerSize >= 56 ? U32(data + at + 12) : 0;
    if (headerSize < 52) offset += 4 * count;
    if (!rMask || !gMask || !bMask) Invalid("masques");
  }
  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    const uint32_t maxColors = 1u << bpp;
    // A colour count of 0 means the full palette for the depth; a count above that is cut down to
    // it.
    const uint32_t count = colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
    if (offset + count * paletteEntry > size) Invalid("palette");
    // The table has room for every index the depth can express, so pixel values need no range
    // check later. Entries the file leaves out are opaque black.
    palette.assign(maxColors, 0xFF000000u);
    for (uint32_t c = 0; c < count; ++c) {
      const uint8_t* e = data + offset + c * paletteEntry;
      palette[c] = 0xFF000000u | (static_cast<uint32_t>(e[2]) << 16) | (static_cast<uint32_t>(e[1]) << 8) | e[0];
    }
    offset += count * paletteEntry;
  }
  // An offset given by the caller wins over the computed one, which allows for a gap between the
  // palette and the pixels.
  if (pixelOffset) offset = pixelOffset;
  if (offset > size) Invalid("données");
  const uint8_t* pixels = data + offset;
  const size_t available = size - offset;

  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4 gives 16
  // bytes.
  const size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
  // Before the picture is made: a few bytes announcing the largest picture
  // would otherwise cost a gigabyte before they were found short.
  if (!rle && stride * static_cast<size_t>(h) > available) Invalid("données tronquées");
  TDecodedImage img;
  img.Width = w;
  img.Height = h;
  img.BitsPerPixel = bpp;
  img.Pixels.assign(static_cast<size_t>(w) * h, 0xFF000000u);
  // Maps a stored row to its place in the picture: with h = 3 and bottom-up storage, stored row 0
  // goes to row 2.
  auto rowOf = [&](int storedRow) { return topDown ? storedRow : h - 1 - storedRow; };

  if (rle) {
    const std::vector<uint8_t> idx = DecodeRle(pixels, available, w, h, bpp);
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < w; ++x)
        img.Pixels[static_cast<size_t>(h - 1 - r) * w + x] = palette[idx[static_cast<size_t>(r) * w + x]];
    return img;
  }
  const Channel rc(rMask), gc(gMask), bc(bMask), ac(aMask);
  // Whether the alpha bytes mean anything is known only once every pixel has been read, so the
  // choice is made after the loop.
  bool anyAlpha = false;
  for (int r = 0; r < h; ++r) {
    const uint8_t* row = pixels + stride * static_cast<size_t>(r);
    uint32_t* out = img.Pixels.data() + static_cast<size_t>(rowOf(r)) * w;
    for (int x = 0; x < w; ++x) {
      uint32_t px;
      switch (bpp) {
        // The leftmost pixel sits in the highest bit, and in the high half of the byte for 4-bit
        // pixels.
        case 1: px = palette[(row[x / 8] >> (7 - x % 8)) & 1]; break;
        case 4: px = palette[(row[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F]; break;
        case 8: px = palette[row[x]]; break;
        case 24: px = 0xFF000000u | (static_cast<uint32_t>(row[3 * x + 2]) << 16) |
                      (static_cast<uint32_t>(row[3 * x + 1]) << 8) | row[3 * x];
          break;
        default: {
          const uint32_t v = bpp == 16 ? U16(row + 2 * x) : U32(row + 4 * x);
          const uint32_t a = ac.mask ? ac.Get(v) : 255;
          if (ac.mask && a != 0) anyAlpha = true;
          px = (a << 24) | (rc.Get(v) << 16) | (gc.Get(v) << 8) | bc.Get(v);
        }
      }
      out[x] = px;
    }
  }
  if (bpp == 32 || (bpp == 16 && aMask)) {
    // A 32-bit bitmap whose alpha bytes are all zero is opaque (they were unused).
    if (!anyAlpha)
      for (uint32_t& p : img.Pixels) p |= 0xFF000000u;
    else
      img.HasAlpha = true;
  }
  if (inIcon) {
    // The AND mask follows the colours: a set bit is a transparent pixel
    // (used when the colours carry no alpha).
    const size_t maskStride = ((static_cast<size_t>(w) + 31) / 32) * 4;
    // Counted from the start of the pixels: a 32 x 32 icon of 32 bits has its mask at 128 * 32 =
    // 4096, in rows of 4 bytes.
    const size_t maskAt = stride * static_cast<size_t>(h);
    if (!img.HasAlpha) {
      // The mask's length is checked only when the mask is needed, so an icon with real alpha
      // loads even if its mask is short or absent.
      if (maskAt + maskStride * static_cast<size_t>(h) > available) Invalid("masque d'icône tronqué");
      for (int r = 0; r < h; ++r) {
        const uint8_t* row = pixels + maskAt + maskStride * static_cast<size_t>(r);
        uint32_t* out = img.Pixels.data() + static_cast<size_t>(h - 1 - r) * w;
        for (int x = 0; x < w; ++x)
          if ((row[x / 8] >> (7 - x % 8)) & 1) out[x] = 0;
      }
    }
    // Set only after the mask is applied, since the test above relies on the flag still telling
    // whether the colours had alpha.
    img.HasAlpha = true;
  }
  return img;
}

bool IsPng(const uint8_t* data, size_t size) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return size >= 8 && std::memcmp(data, sig, 8) == 0;
}

}  // namespace

// Offset 0 makes the pixels start where the header, masks and palette end.
TDecodedImage DecodeDib(const uint8_t* data, size_t size, bool inIcon) { return DecodeDibAt(data, size, 0, inIcon); }

TDecodedImage DecodeBmp(const uint8_t* data, size_t size) {
  if (!data || size < 14 + 12 || data[0] != 'B' || data[1] != 'M') Invalid("BMP");
  const uint32_t pixelOffset = U32(data + 10);
  // The offset counts from the start of the file, while DecodeDibAt counts from the header 14
  // bytes later: 54 becomes 40. The lower bound also keeps the difference from being 0, which
  // would mean "not given".
  if (pixelOffset < 14 + 12 || pixelOffset > size) Invalid("BMP");
  TDecodedImage img = DecodeDibAt(data + 14, size - 14, pixelOffset - 14, false);
  return img;
}

std::vector<TDecodedImage> DecodeIco(const uint8_t* data, size_t size) {
  // Type 1 is an icon and type 2 a cursor; both have the same directory layout.
  if (!data || size < 6 || U16(data) != 0 || (U16(data + 2) != 1 && U16(data + 2) != 2)) Invalid("icône");
  const size_t count = U16(data + 4);
  if (count == 0 || 6 + count * 16 > size) Invalid("icône");
  std::vector<TDecodedImage> images;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = data + 6 + i * 16;
    const uint32_t bytes = U32(e + 8), offset = U32(e + 12);
    // Comparing with size - offset avoids the 32-bit sum offset + bytes, which could wrap around.
    // One bad entry rejects the whole file.
    if (offset > size || bytes > size - offset || bytes == 0) Invalid("icône");
    const uint8_t* p = data + offset;
    TDecodedImage img = IsPng(p, bytes) ? DecodePng(p, bytes) : DecodeDibAt(p, bytes, 0, true);
    img.HasAlpha = true;
    images.push_back(std::move(img));
  }
  return images;
}

// Expects Pixels to hold Width * Height values. The headers take 14 + 40 = 54 bytes, and the
// positive height announces bottom-up rows, hence the reversed loop. A 32-bit picture whose alpha
// is zero throughout comes back opaque through DecodeBmp.
std::vector<uint8_t> EncodeBmp(const TDecodedImage& image, bool withAlpha) {
  const int w = image.Width, h = image.Height;
  const int bpp = withAlpha ? 32 : 24;
  const size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
  const size_t dataSize = stride * static_cast<size_t>(h);
  std::vector<uint8_t> out;
  out.reserve(54 + dataSize);
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<uint32_t>(54 + dataSize));
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(w));
  Put32(out, static_cast<uint32_t>(h));
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(bpp));
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(dataSize));
  Put32(out, 3780);  // 96 pixels per inch
  Put32(out, 3780);
  Put32(out, 0);
  Put32(out, 0);
  for (int r = h - 1; r >= 0; --r) {
    const uint32_t* row = image.Pixels.data() + static_cast<size_t>(r) * w;
    const size_t start = out.size();
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      out.push_back(static_cast<uint8_t>(p));
      out.push_back(static_cast<uint8_t>(p >> 8));
      out.push_back(static_cast<uint8_t>(p >> 16));
      if (withAlpha) out.push_back(static_cast<uint8_t>(p >> 24));
    }
    // Pads the row with zeros to the stride: 5 pixels of 24 bits write 15 bytes and get one more.
    out.resize(start + stride, 0);
  }
  return out;
}

// Encodes the images first, because the directory ahead of them must state each one's size and
// offset. With two images the first payload starts at 6 + 2 * 16 = 38. An empty list gives a file
// that DecodeIco refuses.
std::vector<uint8_t> EncodeIco(const std::vector<TDecodedImage>& images) {
  std::vector<std::vector<uint8_t>> payloads;
  for (const TDecodedImage& img : images) payloads.push_back(EncodePng(img));
  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(images.size()));
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    // The field is one byte, where 0 stands for 256. DecodeIco takes the sides from the image data
    // and not from here.
    out.push_back(static_cast<uint8_t>(images[i].Width >= 256 ? 0 : images[i].Width));
    out.push_back(static_cast<uint8_t>(images[i].Height >= 256 ? 0 : images[i].Height));
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, static_cast<uint32_t>(payloads[i].size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(payloads[i].size());
  }
  for (const auto& p : payloads) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// ---------------------------------------------------------------------------
// JPEG over libjpeg-turbo. Its errors leave through longjmp: the functions
// that call it keep only plain locals, and C++ objects are made outside.

namespace {

// pub must stay the first member: libjpeg holds a pointer to it, and JpegErrorExit casts that
// pointer back to the whole struct.
struct JpegError {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  // libjpeg requires that its error handler not return. The message is formatted beforehand, while
  // the library's state is still intact.
  longjmp(err->jump, 1);
}

// A warning means corrupt or truncated data: a picture we do not keep.
void JpegEmitMessage(j_common_ptr cinfo, int level) {
  // Negative levels are warnings; trace messages have levels of 0 and up and are ignored.
  if (level < 0) JpegErrorExit(cinfo);
}

// Limits libjpeg's own working memory, not the pixel buffer that DecodeJpegRaw allocates itself.
constexpr long kJpegMemoryLimit = 512L * 1024 * 1024;

struct JpegDecoded {
  unsigned char* pixels;  // B,G,R,A rows, malloc'ed
  int width, height, components;
  int tooLarge;
};

// 0 when decoded; 1 on an error, with its message.
int DecodeJpegRaw(const uint8_t* data, size_t size, JpegDecoded* out, char* message) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  // These pointers change between setjmp and longjmp; without volatile their values would be
  // indeterminate in the error branch, which frees them.
  unsigned char* volatile buffer = nullptr;
  unsigned char* volatile cmykRow = nullptr;
  out->pixels = nullptr;
  out->tooLarge = 0;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = JpegErrorExit;
  err.pub.emit_message = JpegEmitMessage;
  err.message[0] = 0;
  // Returns 0 on the direct call and 1 after a longjmp, so this branch is the shared clean-up for
  // errors in all the libjpeg calls below.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(buffer);
    std::free(cmykRow);
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
    return 1;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kJpegMemoryLimit;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // Tested as soon as the header is read, before decompression starts or the pixel buffer is
  // allocated. tooLarge lets the caller tell an oversized picture from one with a zero side.
  if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > MaxGraphicSide ||
      cinfo.image_height > MaxGraphicSide) {
    out->width = static_cast<int>(cinfo.image_width);
    out->height = static_cast<int>(cinfo.image_height);
    out->tooLarge = cinfo.image_width && cinfo.image_height ? 1 : 0;
    jpeg_destroy_decompress(&cinfo);
    std::snprintf(message, JMSG_LENGTH_MAX, "dimensions");
    return 1;
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  const bool adobe = cinfo.saw_Adobe_marker;
  // libjpeg can turn YCCK into CMYK but not CMYK into RGB, so those files are converted by hand
  // below. The others are written straight into the buffer as B, G, R, A.
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  const int components = cinfo.num_components;
  jpeg_start_decompress(&cinfo);
  const size_t w = cinfo.output_width, h = cinfo.output_height;
  buffer = static_cast<unsigned char*>(std::malloc(w * h * 4));
  if (!buffer) {
    std::snprintf(err.message, JMSG_LENGTH_MAX, "mémoire");
    longjmp(err.jump, 1);
  }
  if (cmyk) {
    cmykRow = static_cast<unsigned char*>(std::malloc(w * 4));
    if (!cmykRow) {
      std::snprintf(err.message, JMSG_LENGTH_MAX, "mémoire");
      longjmp(err.jump, 1);
    }
  }
  while (cinfo.output_scanline < h) {
    unsigned char* dest = buffer + static_cast<size_t>(cinfo.output_scanline) * w * 4;
    JSAMPROW row = cmyk ? cmykRow : dest;
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
      std::snprintf(err.message, JMSG_LENGTH_MAX, "données tronquées");
      longjmp(err.jump, 1);
    }
    if (cmyk) {
      // Adobe's CMYK files store the inks inverted.
      for (size_t x = 0; x < w; ++x) {
        int c = cmykRow[4 * x], m = cmykRow[4 * x + 1], y = cmykRow[4 * x + 2], k = cmykRow[4 * x + 3];
        // From here on 255 means no ink, so each channel is ink times black over 255: c = 200 and
        // k = 128 give 200 * 128 / 255 = 100 for red.
        if (!adobe) {
          c = 255 - c;
          m = 255 - m;
          y = 255 - y;
          k = 255 - k;
        }
        dest[4 * x + 2] = static_cast<unsigned char>(c * k / 255);
        dest[4 * x + 1] = static_cast<unsigned char>(m * k / 255);
        dest[4 * x + 0] = static_cast<unsigned char>(y * k / 255);
        dest[4 * x + 3] = 255;
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::free(cmykRow);
  // Handed over last, after the final call that can jump: on an error the buffer is freed here and
  // the caller sees a null pointer. On success the caller must free it.
  out->pixels = buffer;
  out->width = static_cast<int>(w);
  out->height = static_cast<int>(h);
  out->components = components;
  return 0;
}

struct JpegEncoded {
  unsigned char* bytes;  // malloc'ed by libjpeg
  unsigned long size;
};

int EncodeJpegRaw(const unsigned char* pixels, int width, int height, bool gray, int quality, JpegEncoded* out,
                  char* message) {
  jpeg_compress_struct cinfo;
  JpegError err;
  unsigned char* volatile grayRow = nullptr;
  out->bytes = nullptr;
  out->size = 0;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = JpegErrorExit;
  err.message[0] = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(grayRow);
    std::free(out->bytes);
    out->bytes = nullptr;
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
    return 1;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &out->bytes, &out->size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  // The source is always 4 bytes a pixel; libjpeg ignores the alpha byte, and grey is reduced to
  // one byte a pixel first.
  cinfo.input_components = gray ? 1 : 4;
  cinfo.in_color_space = gray ? JCS_GRAYSCALE : JCS_EXT_BGRA;
  // The defaults depend on the input colour space, so they come after it, and they would overwrite
  // a quality set earlier.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  if (gray) grayRow = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(width)));
  while (cinfo.next_scanline < cinfo.image_height) {
    const unsigned char* src = pixels + static_cast<size_t>(cinfo.next_scanline) * width * 4;
    JSAMPROW row;
    if (gray) {
      // The weights for red, green and blue add up to 1000 and 500 rounds: white stays 255, and
      // pure red gives (76245 + 500) / 1000 = 76.
      for (int x = 0; x < width; ++x)
        grayRow[x] = static_cast<unsigned char>((src[4 * x + 2] * 299 + src[4 * x + 1] * 587 + src[4 * x] * 114 + 500) / 1000);
      row = grayRow;
    } else {
      row = const_cast<unsigned char*>(src);
    }
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  // Writes out what is still buffered and sets the final bytes and size, so it must come before
  // the destroy call.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::free(grayRow);
  return 0;
}

}  // namespace

TDecodedImage DecodeJpeg(const uint8_t* data, size_t size) {
  if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) Invalid("JPEG");
  JpegDecoded decoded{};
  char message[JMSG_LENGTH_MAX];
  if (DecodeJpegRaw(data, size, &decoded, message) != 0) {
    // Always throws here, as both sides are nonzero and at least one exceeds the limit: the caller
    // gets EOutOfResources with the sizes instead of the format error below.
    if (decoded.tooLarge) CheckSide(decoded.width, decoded.height);
    throw EInvalidGraphic(SInvalidImageDetail, u"JPEG : " + FromUtf8(message));
  }
  TDecodedImage img;
  img.Width = decoded.width;
  img.Height = decoded.height;
  img.BitsPerPixel = decoded.components == 1 ? 8 : 24;
  const size_t count = static_cast<size_t>(decoded.width) * decoded.height;
  img.Pixels.resize(count);
  // The B, G, R, A bytes read as 0xAARRGGBB on a little-endian machine, so rows need no
  // conversion.
  std::memcpy(img.Pixels.data(), decoded.pixels, count * 4);
  std::free(decoded.pixels);
  return img;
}

// Expects Pixels to hold Width * Height values. An out-of-range quality is brought to the nearest
// bound, so 0 becomes 1, and failures raise EInvalidGraphicOperation since the fault is not in any
// input file.
std::vector<uint8_t> EncodeJpeg(const TDecodedImage& image, int quality, bool grayscale) {
  if (image.Width <= 0 || image.Height <= 0) throw EInvalidGraphicOperation(SInvalidImageSize);
  JpegEncoded encoded{};
  char message[JMSG_LENGTH_MAX];
  if (EncodeJpegRaw(reinterpret_cast<const unsigned char*>(image.Pixels.data()), image.Width, image.Height, grayscale,
                    std::clamp(quality, 1, 100), &encoded, message) != 0)
    throw EInvalidGraphicOperation(SInvalidImageDetail, u"JPEG : " + FromUtf8(message));
  std::vector<uint8_t> out(encoded.bytes, encoded.bytes + encoded.size);
  std::free(encoded.bytes);
  return out;
}

}  // namespace forms
