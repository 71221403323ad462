// TJPEGImage: a picture in the JPEG format, read and written with
// libjpeg-turbo. Always opaque; grey-scale pictures stay grey. Writing uses
// CompressionQuality (1..100, 90 by default).
#pragma once

#include "platform/forms/graphics/Graphic.h"

namespace forms {

class TBitmap;

class TJPEGImage : public TGraphic {
  NV_OBJET(TJPEGImage, TGraphic);

 public:
  TJPEGImage();
  ~TJPEGImage() override;

  int Width() const override;
  int Height() const override;
  void SetSize(int width, int height) override;
  int CompressionQuality() const { return quality_; }
  void SetCompressionQuality(int quality);
  bool Grayscale() const { return grayscale_; }
  void SetGrayscale(bool v);

  using TGraphic::LoadFromBytes;
  void LoadFromBytes(const uint8_t* data, size_t size) override;
  std::vector<uint8_t> SaveToBytes() const override;
  void Assign(const TGraphic& source) override;
  std::unique_ptr<TGraphic> Clone() const override;
  std::shared_ptr<const TRasterImage> Raster() const override;
  int AlphaUse() const override { return 0; }
  bool Transparent() const override { return false; }
  // Into a pf24bit bitmap.
  void AssignTo(TBitmap& bitmap) const;

 private:
  std::shared_ptr<TRasterImage> image_;
  int quality_ = 90;
  bool grayscale_ = false;
};

}  // namespace forms
