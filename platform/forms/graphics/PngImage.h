// TPngImage: a picture in the PNG format. Its pixels keep their alpha
// (straight, drawn blended); a PNG without alpha is drawn opaque, or with
// its transparent colour when it names one (tRNS). It has a canvas and
// rows of 32 bits (B,G,R,A) like a pf32bit bitmap.
#pragma once

#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/graphics/Graphic.h"

namespace forms {

class TBitmap;

class TPngImage : public TGraphic {
  NV_OBJET(TPngImage, TGraphic);

 public:
  TPngImage();
  ~TPngImage() override;

  int Width() const override;
  int Height() const override;
  // A blank picture with alpha, every pixel transparent black.
  void SetSize(int width, int height) override;
  uint8_t* ScanLine(int row);
  TCanvas& Canvas();
  // Whether the pixels carry an alpha channel (drawn blended).
  bool HasAlpha() const { return hasAlpha_; }

  using TGraphic::LoadFromBytes;
  void LoadFromBytes(const uint8_t* data, size_t size) override;
  std::vector<uint8_t> SaveToBytes() const override;
  void Assign(const TGraphic& source) override;
  std::unique_ptr<TGraphic> Clone() const override;
  std::shared_ptr<const TRasterImage> Raster() const override;
  int AlphaUse() const override;
  bool Transparent() const override { return hasAlpha_ || TGraphic::Transparent(); }
  // Into a pf32bit bitmap (afDefined when the picture has alpha).
  void AssignTo(TBitmap& bitmap) const;

 private:
  class PngCanvas;
  std::shared_ptr<TRasterImage> image_;
  bool hasAlpha_ = false;
  std::unique_ptr<TCanvas> canvas_;
};

}  // namespace forms
