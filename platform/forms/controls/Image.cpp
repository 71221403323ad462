/*
 * Shows a picture at its own size, stretched, or scaled in proportion. DestRect works out the
 * target rectangle from the flags and Paint draws into it, so the flag setters only need to
 * repaint. A change in the picture itself comes through PictureChanged, which also lets the
 * control resize.
 */
#include "platform/forms/controls/Image.h"

#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/Canvas.h"

namespace forms {

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TPicture>()) {
  controlStyle_.Include(csReplicatable);
  picture_->OnChange = TNotifyEvent(this, &TImage::PictureChanged);
  SetBounds(0, 0, 105, 105);
}

// Unhooked first, so that the picture cannot call back into a control being destroyed.
TImage::~TImage() { picture_->OnChange = nullptr; }

void TImage::PictureChanged(TObject*) {
  // Only ever adds transparency: a graphic that is already transparent stays so.
  if (TGraphic* g = picture_->Graphic()) g->SetTransparent(transparent_ || g->Transparent());
  AdjustSize();
  Invalidate();
}

void TImage::SetStretch(bool v) {
  if (v == stretch_) return;
  stretch_ = v;
  Invalidate();
}

void TImage::SetProportional(bool v) {
  if (v == proportional_) return;
  proportional_ = v;
  Invalidate();
}

void TImage::SetCenter(bool v) {
  if (v == center_) return;
  center_ = v;
  Invalidate();
}

void TImage::SetTransparent(bool v) {
  if (v == transparent_) return;
  transparent_ = v;
  if (TGraphic* g = picture_->Graphic()) g->SetTransparent(v);
  Invalidate();
}

TCanvas& TImage::PictureCanvas() {
  // Any other kind of graphic, or none, gives way to a white bitmap of the control's size; what it
  // showed is lost.
  if (!dynamic_cast<TBitmap*>(picture_->Graphic())) {
    TBitmap bitmap(Width(), Height());
    bitmap.Canvas().Brush().Color = clWhite;
    bitmap.Canvas().FillRect(TRect{0, 0, Width(), Height()});
    picture_->SetGraphic(&bitmap);
  }
  return picture_->Bitmap().Canvas();
}

bool TImage::CanAutoSize(int& newWidth, int& newHeight) {
  // An empty picture leaves the proposed size as it is.
  if (picture_->Width() > 0 && picture_->Height() > 0) {
    newWidth = picture_->Width();
    newHeight = picture_->Height();
  }
  return true;
}

TRect TImage::DestRect() const {
  int w = picture_->Width(), h = picture_->Height();
  const int cw = Width(), ch = Height();
  // Without stretch_, proportional_ only shrinks a picture that is too large; it never enlarges
  // one.
  if (stretch_ || (proportional_ && (w > cw || h > ch))) {
    // A 400x200 picture in a 100x100 control: 100 * 200 is not above 100 * 400, so the width
    // limits and the result is 100x50. The products are 64-bit to avoid overflow.
    if (proportional_ && w > 0 && h > 0) {
      // The largest size of the picture's proportions that fits.
      if (static_cast<int64_t>(cw) * h > static_cast<int64_t>(ch) * w) {
        w = MulDiv(w, ch, h);
        h = ch;
      } else {
        h = MulDiv(h, cw, w);
        w = cw;
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  TRect r = TRect::Bounds(0, 0, w, h);
  // The offset is negative for a picture larger than the control, which crops both sides about
  // equally.
  if (center_) r = r.Offset((cw - w) / 2, (ch - h) / 2);
  return r;
}

void TImage::Paint() {
  TGraphic* g = picture_->Graphic();
  if (!g || g->Empty()) return;
  TCanvas& c = Canvas();
  const TRect r = DestRect();
  if (r.Width() == g->Width() && r.Height() == g->Height())
    c.Draw(r.Left, r.Top, g);
  else
    c.StretchDraw(r, g);
}

}  // namespace forms
