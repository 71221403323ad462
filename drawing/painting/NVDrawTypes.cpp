/*
 * Works out in whole pixels where a box or a picture goes inside another rectangle, and draws the
 * picture there. DrawGraphicInRect asks FitGraphicRect for the place, which in turn shrinks the
 * size and leaves the placing to AlignRectInRect. The postal sheet count stands apart from these,
 * and no state is kept between calls.
 */
#include "drawing/painting/NVDrawTypes.h"

#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/graphics/Graphic.h"

using namespace forms;

TRect AlignRectInRect(int width, int height, const TRect& outer, int horizontal, int vertical) {
  TRect r = outer;
  switch (horizontal) {
    case 0: r.Right = r.Left + width; break;
    case 1: r.Left = r.Right - width; break;
    case 2: {
      const int margin = (outer.Width() - width) / 2;
      r.Left = outer.Left + margin;
      r.Right = outer.Right - margin;
      break;
    }
    default: break;
  }
  switch (vertical) {
    case 0: r.Bottom = r.Top + height; break;
    case 1: r.Top = r.Bottom - height; break;
    case 2:
      r.Top = outer.Top + (outer.Height() - height) / 2;
      r.Bottom = r.Top + height;
      break;
    default: break;
  }
  return r;
}

bool FitGraphicRect(const TRect& outer, const TGraphic* picture, int horizontal, int vertical, TRect& out) {
  if (!picture || picture->Empty() || outer.Width() < 1 || outer.Height() < 1) {
    out = TRect{outer.Left, outer.Top, outer.Left, outer.Bottom};
    return false;
  }
  const int pw = picture->Width(), ph = picture->Height();
  int w = pw, h = ph;
  if (outer.Width() < w) {
    w = outer.Width();
    h = static_cast<int>(static_cast<int64_t>(outer.Width()) * ph / pw);
  }
  // Tests the height already reduced above: 200x100 in 100x40 becomes 100x50, then 80x40.
  if (outer.Height() < h) {
    h = outer.Height();
    w = static_cast<int>(static_cast<int64_t>(outer.Height()) * pw / ph);
  }
  out = AlignRectInRect(w, h, outer, horizontal, vertical);
  // Restores the exact size, since centring width 7 in 10 gives 8, and an unknown placement keeps
  // outer's edges.
  out.Right = out.Left + w;
  out.Bottom = out.Top + h;
  return true;
}

TRect DrawGraphicInRect(TCanvas& canvas, const TRect& outer, TGraphic* picture, int horizontal, int vertical) {
  TRect r;
  if (!FitGraphicRect(outer, picture, horizontal, vertical, r)) return r;
  if (r.Width() >= picture->Width() && r.Height() >= picture->Height())
    canvas.Draw(r.Left, r.Top, picture);
  else
    canvas.StretchDraw(r, picture);
  return r;
}

bool ExceedsPostalSheetLimit(int pages, bool halve, bool oneMore) {
  int n = halve ? (pages + 1) / 2 : pages;
  // Ten halved pages make 5 sheets and pass; with oneMore they make 6 and exceed.
  if (n > 5 || oneMore) ++n;
  return n > 5;
}
