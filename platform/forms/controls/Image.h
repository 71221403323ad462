// TImage: a picture drawn on the parent, at its size, centred, stretched to
// the control or shrunk in proportion (Proportional). Its Canvas draws on
// the picture (made a bitmap of the control's size when it holds none).
#pragma once

#include <memory>

#include "platform/forms/core/WinControl.h"
#include "platform/forms/graphics/Picture.h"

namespace forms {

class TImage : public TGraphicControl {
  NV_OBJET(TImage, TGraphicControl);

 public:
  explicit TImage(TComponent* owner);
  ~TImage() override;
  TPicture& Picture() { return *picture_; }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v);
  bool Proportional() const { return proportional_; }
  void SetProportional(bool v);
  bool Center() const { return center_; }
  void SetCenter(bool v);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  // The picture's bitmap canvas.
  TCanvas& PictureCanvas();
  // Where the picture goes in the control.
  TRect DestRect() const;
  bool CanAutoSize(int& newWidth, int& newHeight) override;

 protected:
  void Paint() override;

 private:
  void PictureChanged(TObject*);
  std::unique_ptr<TPicture> picture_;
  bool stretch_ = false;
  bool proportional_ = false;
  bool center_ = false;
  bool transparent_ = false;
};

}  // namespace forms
