// A drawing surface with a pen, a brush and a font: what a control's Paint
// draws on. This is the canvas's first part: plain fills, frames, lines and
// single-line text, with the system's geometry (a filled rectangle excludes
// its right and bottom edges; a line excludes its end point; TextOut puts the
// top of the text cell at y). The device underneath is the window being
// painted; tests read the result through grab().
#pragma once

#include <memory>

#include "platform/core/Strings.h"
#include "platform/forms/core/Types.h"
#include "platform/forms/graphics/Font.h"

namespace forms {

NV_ENUM(TBrushStyle, bsSolid, bsClear);

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
};

// Text placement for TextRect.
NV_ENUM(TTextAlign, taLeftJustify, taRightJustify, taCenter);

class TCanvas {
 public:
  struct Device;

  TCanvas();
  virtual ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TBrush& Brush() { return brush_; }
  TPen& Pen() { return pen_; }
  TFont& Font() { return font_; }

  // False outside a paint: drawing then does nothing.
  bool HandleAllocated() const { return device_ != nullptr; }

  virtual void FillRect(const TRect& r);
  virtual void FrameRect(const TRect& r);
  // Interior with the brush, outline with the pen, inside the same box.
  virtual void Rectangle(const TRect& r);
  void MoveTo(int x, int y) { penPos_ = {x, y}; }
  virtual void LineTo(int x, int y);
  TPoint PenPos() const { return penPos_; }
  // The top of the text cell at y; with a solid brush the text box is filled first.
  virtual void TextOut(int x, int y, StringView text);
  // One line in `r`, clipped to it, placed horizontally by `align` and centred vertically.
  virtual void TextRect(const TRect& r, StringView text, TTextAlign align);
  virtual TSize TextExtent(StringView text);
  int TextWidth(StringView text) { return TextExtent(text).cx; }
  int TextHeight(StringView text) { return TextExtent(text).cy; }

  // Moves the origin to r's top-left corner and clips to r, until PopOrigin
  // (a graphic control painted on its parent's canvas).
  void PushOrigin(const TRect& r);
  void PopOrigin();

  // The layer binds a device for the length of a paint (see qt/QtAccess.h).
  void BindDevice(Device* device) { device_ = device; }
  Device* BoundDevice() const { return device_; }

 private:
  TBrush brush_;
  TPen pen_;
  TFont font_;
  TPoint penPos_;
  Device* device_ = nullptr;
};

}  // namespace forms
