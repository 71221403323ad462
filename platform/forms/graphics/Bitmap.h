// TBitmap: a raster picture with a canvas and direct access to its rows.
// Rows run top-down, each a multiple of 4 bytes; a pf32bit row holds B,G,R,A
// per pixel, a pf24bit row B,G,R, as the system's device-independent
// bitmaps. AlphaFormat says whether drawing uses the alpha bytes (afDefined:
// straight, afPremultiplied) or ignores them (afIgnored, the default: the
// pixels are opaque). pfDevice is 32 bits per pixel with the alpha ignored.
// The palette and 16-bit formats are not kept: asking for one gives pf32bit
// (files in those formats read into pf32bit too).
// Files: the BMP format (read: 1, 4, 8, 16, 24 and 32 bits, uncompressed or
// RLE; written: 24 or 32 bits).
#pragma once

#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/graphics/Graphic.h"

namespace forms {

NV_ENUM(TPixelFormat, pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom);
NV_ENUM(TAlphaFormat, afIgnored, afDefined, afPremultiplied);
NV_ENUM(TTransparentMode, tmAuto, tmFixed);

class TBitmap : public TGraphic {
  NV_OBJET(TBitmap, TGraphic);

 public:
  TBitmap();
  TBitmap(int width, int height, TPixelFormat format = pfDevice);
  ~TBitmap() override;

  int Width() const override;
  int Height() const override;
  // Keeps the pixels that stay inside; new pixels are black (alpha 0).
  void SetSize(int width, int height) override;
  TPixelFormat PixelFormat() const { return pixelFormat_; }
  // Converts the pixels.
  void SetPixelFormat(TPixelFormat format);
  TAlphaFormat AlphaFormat() const { return alphaFormat_; }
  // afIgnored -> afPremultiplied multiplies the colours by their alpha, and
  // back; afDefined keeps the bytes.
  void SetAlphaFormat(TAlphaFormat format);
  // The first byte of a row (EInvalidGraphicOperation out of range).
  uint8_t* ScanLine(int row);
  const uint8_t* ScanLine(int row) const;
  int BytesPerScanLine() const;

  TCanvas& Canvas();
  // tmAuto: the colour of the bottom-left pixel; tmFixed: TransparentColor.
  TTransparentMode TransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode mode);
  TColor TransparentColor() const;
  // Sets the colour and tmFixed.
  void SetTransparentColor(TColor color);

  using TGraphic::LoadFromBytes;
  void LoadFromBytes(const uint8_t* data, size_t size) override;
  std::vector<uint8_t> SaveToBytes() const override;
  void Assign(const TGraphic& source) override;
  std::unique_ptr<TGraphic> Clone() const override;
  std::shared_ptr<const TRasterImage> Raster() const override;
  int AlphaUse() const override;
  TColor TransparentMaskColor() const override;
  void SetTransparent(bool v) override { TGraphic::SetTransparent(v); }

  // The layer's access to the pixels (Qt side).
  TRasterImage& Image();
  // Tells the bitmap its pixels changed from outside its canvas.
  void PixelsChanged() { Changed(); }

 private:
  class BitmapCanvas;
  void Reallocate(int width, int height, TPixelFormat format, bool keep);

  std::shared_ptr<TRasterImage> image_;
  TPixelFormat pixelFormat_ = pfDevice;
  TAlphaFormat alphaFormat_ = afIgnored;
  TTransparentMode transparentMode_ = tmAuto;
  TColor transparentColor_ = clDefault;
  std::unique_ptr<TCanvas> canvas_;
};

}  // namespace forms
