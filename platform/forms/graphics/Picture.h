// TPicture: holds one picture of any kind, read from a file by its
// extension (.bmp, .png, .jpg/.jpeg, .ico) or from bytes by their signature.
#pragma once

#include <memory>

#include "platform/forms/graphics/Graphic.h"

namespace forms {

class TBitmap;

class TPicture : public TObject {
  NV_OBJET(TPicture, TObject);

 public:
  TPicture();
  ~TPicture() override;

  // The picture held, or none.
  TGraphic* Graphic() const { return graphic_.get(); }
  // A copy of `graphic` (none: empties the picture).
  void SetGraphic(const TGraphic* graphic);
  // The picture as a bitmap: the bitmap held, or a bitmap replacing the
  // picture held (converted).
  TBitmap& Bitmap();
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }
  void Assign(const TPicture& other);

  // EInvalidGraphic for an unknown extension or content; the picture held
  // stays as it was on any error.
  void LoadFromFile(const String& path);
  // The kind from the bytes' signature (BMP, PNG, JPEG, icon).
  void LoadFromBytes(const uint8_t* data, size_t size);

  TNotifyEvent OnChange;

 private:
  void Take(std::unique_ptr<TGraphic> graphic);
  void GraphicChanged(TObject*);
  std::unique_ptr<TGraphic> graphic_;
};

}  // namespace forms
