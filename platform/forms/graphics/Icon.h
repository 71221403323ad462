// TIcon: a picture in the icon format (.ico): one or several images of
// different sizes, each a 32-bit image with alpha (PNG inside the file, or a
// device-independent bitmap with its AND mask). The icon shows the image of
// the size asked (SetSize picks the nearest one), the largest by default.
#pragma once

#include "platform/forms/graphics/Graphic.h"

namespace forms {

class TBitmap;

class TIcon : public TGraphic {
  NV_OBJET(TIcon, TGraphic);

 public:
  TIcon();
  ~TIcon() override;

  int Width() const override;
  int Height() const override;
  // Shows the image nearest this size (a blank image when there is none).
  void SetSize(int width, int height) override;
  int ImageCount() const { return static_cast<int>(images_.size()); }
  // Adds an image taken from a bitmap (its alpha when afDefined, else its
  // transparent colour when Transparent, else opaque).
  void AddImage(const TBitmap& bitmap);

  using TGraphic::LoadFromBytes;
  void LoadFromBytes(const uint8_t* data, size_t size) override;
  // Every image, as PNG entries.
  std::vector<uint8_t> SaveToBytes() const override;
  void Assign(const TGraphic& source) override;
  std::unique_ptr<TGraphic> Clone() const override;
  std::shared_ptr<const TRasterImage> Raster() const override;
  int AlphaUse() const override { return Empty() ? 0 : 1; }
  bool Transparent() const override { return true; }

 private:
  std::vector<std::shared_ptr<TRasterImage>> images_;
  int current_ = -1;
};

}  // namespace forms
