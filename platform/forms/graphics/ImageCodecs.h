// Readers and writers of the picture files the layer knows, on plain
// 32-bit pixels: BMP and the device-independent bitmaps inside icons (our
// own reader), icons (our own reader), JPEG (libjpeg-turbo), PNG and GIF (the
// window system's codecs, after our own check of the file's header).
// Every reader checks its input against the bytes it has and raises
// EInvalidGraphic (truncated, malformed, unsupported) or EOutOfResources
// (larger than MaxGraphicSide); none reads past its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace forms {

// Pixels top-down, 0xAARRGGBB, straight alpha.
struct TDecodedImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
  // The alpha of the pixels means something (32-bit with alpha, PNG alpha, masks).
  bool HasAlpha = false;
  // Bits per pixel of the file (24 for a JPEG, 8 for a grey one).
  int BitsPerPixel = 32;
};

// A BMP file (BITMAPFILEHEADER, then a device-independent bitmap).
TDecodedImage DecodeBmp(const uint8_t* data, size_t size);
// A device-independent bitmap (header, palette, pixels); in an icon, the
// height is doubled and an AND mask follows the pixels.
TDecodedImage DecodeDib(const uint8_t* data, size_t size, bool inIcon);
// Every image of an icon file.
std::vector<TDecodedImage> DecodeIco(const uint8_t* data, size_t size);
TDecodedImage DecodeJpeg(const uint8_t* data, size_t size);
TDecodedImage DecodePng(const uint8_t* data, size_t size);
// The first frame of a GIF file (the window system's codec); transparency as alpha.
TDecodedImage DecodeGif(const uint8_t* data, size_t size);

// A BMP file of 24 bits (or 32 with `withAlpha`).
std::vector<uint8_t> EncodeBmp(const TDecodedImage& image, bool withAlpha);
std::vector<uint8_t> EncodeJpeg(const TDecodedImage& image, int quality, bool grayscale);
std::vector<uint8_t> EncodePng(const TDecodedImage& image);
// An icon file of PNG entries.
std::vector<uint8_t> EncodeIco(const std::vector<TDecodedImage>& images);

}  // namespace forms
