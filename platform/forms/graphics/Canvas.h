// A drawing surface with a pen, a brush and a font: what a control's Paint,
// a bitmap's owner or a printer job draws on. The geometry is the system's,
// not the rasteriser's:
// - drawing is aliased; FillRect fills [left, right) x [top, bottom);
//   Rectangle, Ellipse and RoundRect fill the inside with the brush and
//   outline the same exclusive box with the pen; LineTo leaves out its end
//   point; Polygon fills alternate (odd-even); Arc, Pie and Chord run
//   counter-clockwise between two radial points;
// - TextOut puts the top of the text cell at y (the baseline is y + ascent)
//   and, with a brush that is not clear, fills the text box first;
// - dotted pens are one pixel on, one off; hatched brushes draw their lines
//   in the brush colour and leave the rest.
//
// The drawing and text operations are virtual: a canvas that records instead
// of drawing overrides them. A canvas draws through a device (a window's
// surface, a bitmap, the screen's measuring context); one without a device
// asks CreateHandle for one (a control's canvas outside a paint binds itself
// to the window's surface) and otherwise draws nothing. Handle answers the
// device context of the Win32-shaped functions (graphics/DeviceContext.h).
#pragma once

#include <memory>
#include <mutex>
#include <span>

#include "platform/core/Strings.h"
#include "platform/forms/core/Messages.h"
#include "platform/forms/core/Types.h"
#include "platform/forms/graphics/DrawText.h"
#include "platform/forms/graphics/Font.h"

namespace forms {

using HDC = uintptr_t;
class TGraphic;

NV_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle,
        psAlternate);
NV_ENUM(TPenMode, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen,
        pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor);
NV_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross);

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
};

// Text placement for the layer's one-line TextRect.
NV_ENUM(TTextAlign, taLeftJustify, taRightJustify, taCenter);

// The format of TextRect(rect, text, format): the DrawText flags as a set.
NV_ENUM(TTextFormats, tfBottom, tfCalcRect, tfCenter, tfEditControl, tfEndEllipsis, tfPathEllipsis, tfExpandTabs,
        tfExternalLeading, tfLeft, tfModifyString, tfNoClip, tfNoPrefix, tfRight, tfRtlReading, tfSingleLine, tfTop,
        tfVerticalCenter, tfWordBreak, tfHidePrefix, tfNoFullWidthCharBreak, tfPrefixOnly, tfTabStop,
        tfWordEllipsis, tfComposited);
using TTextFormat = TSet<TTextFormats>;
UINT TextFormatFlags(TTextFormat format);

// CopyRect's raster operations (the system's values).
using TCopyMode = uint32_t;
inline constexpr TCopyMode cmBlackness = 0x00000042;
inline constexpr TCopyMode cmDstInvert = 0x00550009;
inline constexpr TCopyMode cmNotSrcCopy = 0x00330008;
inline constexpr TCopyMode cmSrcAnd = 0x008800C6;
inline constexpr TCopyMode cmSrcCopy = 0x00CC0020;
inline constexpr TCopyMode cmSrcInvert = 0x00660046;
inline constexpr TCopyMode cmSrcPaint = 0x00EE0086;
inline constexpr TCopyMode cmWhiteness = 0x00FF0062;

// The background of text and hatches (SetBkMode).
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

class TCanvas {
 public:
  // A device context: the image drawn on and the state the system keeps
  // per context (origin, clip, transform, saved states). Defined by the Qt
  // side of the layer (qt/QtAccess.h).
  struct Device;

  TCanvas();
  virtual ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TBrush& Brush() { return brush_; }
  TPen& Pen() { return pen_; }
  TFont& Font() { return font_; }
  TCopyMode CopyMode() const { return copyMode_; }
  void SetCopyMode(TCopyMode mode) { copyMode_ = mode; }

  // ---- Device context
  // The context, made by CreateHandle when the canvas has none (0 when none
  // can be made).
  HDC Handle();
  // Draws on an existing context from now on (0: none).
  void SetHandle(HDC dc);
  bool HandleAllocated() const { return device_ != nullptr; }
  // Forgets the realised pen, brush and font (they are realised again).
  void Refresh();
  void Lock();
  void Unlock();
  bool TryLock();
  int LockCount() const { return lockCount_; }

  // ---- Lines and shapes
  virtual void MoveTo(int x, int y);
  virtual void LineTo(int x, int y);
  TPoint PenPos() const { return penPos_; }
  void SetPenPos(TPoint p) { MoveTo(p.X, p.Y); }
  virtual void Polyline(std::span<const TPoint> points);
  virtual void Polygon(std::span<const TPoint> points);
  virtual void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  virtual void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
  virtual void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  // The bounding box (x1, y1)-(x2, y2); counter-clockwise from the radial
  // through (x3, y3) to the radial through (x4, y4).
  virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  virtual void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  virtual void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  virtual void FillRect(const TRect& r);
  // A one-pixel frame in the brush colour.
  virtual void FrameRect(const TRect& r);
  // Inverts every other pixel of the rectangle's outline (twice restores it).
  virtual void DrawFocusRect(const TRect& r);
  // clNone outside the clip (or without a device).
  TColor Pixel(int x, int y);
  virtual void SetPixel(int x, int y, TColor color);

  // ---- Text
  // The top of the text cell at y; with a brush that is not clear the text box is filled first.
  virtual void TextOut(int x, int y, StringView text);
  // The text at (x, y), clipped to r; with a brush that is not clear r is filled first.
  virtual void TextRect(const TRect& r, int x, int y, StringView text);
  // The text drawn in r by the DrawText engine; with tfCalcRect r becomes the text's box.
  virtual void TextRect(TRect& r, String& text, TTextFormat format);
  // One line in r, clipped to it, placed by `align` and centred vertically.
  void TextRect(const TRect& r, StringView text, TTextAlign align);
  virtual TSize TextExtent(StringView text);
  int TextWidth(StringView text) { return TextExtent(text).cx; }
  int TextHeight(StringView text) { return TextExtent(text).cy; }
  // DrawText: returns the height of the text (with DT_VCENTER or DT_BOTTOM,
  // the distance from r's top to the text's bottom); with DT_CALCRECT r
  // becomes the text's box and nothing is drawn.
  virtual int DrawText(StringView text, TRect& r, UINT format);
  // The bounds of the points of the text's outline drawn at (0, 0), the
  // outline's move-to points left out, rounded to pixels; false when it has none.
  bool TextPathBounds(StringView text, TRect& bounds);
  // The lines DrawText would draw in a rectangle `width` pixels wide.
  TTextLines LayoutText(StringView text, int width, UINT format);
  // The font's ascent, descent and average character width on this canvas.
  struct TTextMetric {
    int Height = 0, Ascent = 0, Descent = 0, AveCharWidth = 0, MaxCharWidth = 0, InternalLeading = 0;
  };
  TTextMetric TextMetrics();

  // ---- Pictures
  virtual void Draw(int x, int y, TGraphic* graphic);
  // With a constant opacity (255: opaque).
  virtual void Draw(int x, int y, TGraphic* graphic, uint8_t opacity);
  virtual void StretchDraw(const TRect& r, TGraphic* graphic);
  // Copies `sourceRect` of another canvas into `dest` (stretched when the
  // sizes differ), with CopyMode.
  virtual void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);
  // Blends `sourceRect` of another canvas into `dest` with a constant alpha
  // (0..255), and with the source's own premultiplied alpha when `sourceAlpha`.
  virtual void AlphaBlend(const TRect& dest, TCanvas& source, const TRect& sourceRect, uint8_t constantAlpha,
                          bool sourceAlpha);

  // ---- Clip, origin and saved states (the context's)
  // The bounds of the area drawing can reach, in the canvas's coordinates.
  TRect ClipRect();
  // Saves origin, clip, transform and background mode; answers the level (0: no context).
  int SaveDC();
  // Restores a level (negative: relative to the current one); false when there is none.
  bool RestoreDC(int level);
  void IntersectClipRect(const TRect& r);
  void ExcludeClipRect(const TRect& r);
  // Clips to r (in the canvas's coordinates), or removes the clip with none.
  void SelectClipRect(const TRect* r);
  // Moves the canvas's origin by (dx, dy) device pixels (SetWindowOrgEx's opposite).
  void MoveOrigin(int dx, int dy);
  TPoint Origin();
  // An affine transform applied before the origin (SetWorldTransform): eM11,
  // eM12, eM21, eM22, eDx, eDy; none resets it.
  void SetWorldTransform(const double* xform);
  int BkMode();
  void SetBkMode(int mode);
  // The resolution of the device (LOGPIXELSX).
  int PixelsPerInch();

  // Moves the origin to r's top-left corner and clips to r, until PopOrigin
  // (a graphic control painted on its parent's canvas).
  void PushOrigin(const TRect& r);
  void PopOrigin();

  // A canvas that records its drawing into a metafile (rather than drawing
  // pixels) answers true.
  virtual bool IsMetafileCanvas() const { return false; }

  // ---- The layer's binding of devices
  void BindDevice(Device* device);
  Device* BoundDevice() const { return device_; }

 protected:
  // Asked when a drawing operation finds no device: a control's canvas binds
  // itself to the window here, a bitmap's canvas to the bitmap.
  virtual void CreateHandle() {}
  // Around every change of the pixels (a bitmap's canvas marks its image changed).
  virtual void Changing() {}
  virtual void Changed() {}
  // A device the canvas owns (made by CreateHandle); freed with the canvas
  // or by FreeOwnDevice.
  void AdoptDevice(Device* device);
  void FreeOwnDevice();
  bool OwnsDevice() const { return ownDevice_ != nullptr; }

 private:
  friend struct CanvasAccess;
  bool RequireDevice();
  void DrawGraphic(const TRect& r, TGraphic* graphic, uint8_t opacity);

  TBrush brush_;
  TPen pen_;
  TFont font_;
  TPoint penPos_;
  TCopyMode copyMode_ = cmSrcCopy;
  Device* device_ = nullptr;
  Device* ownDevice_ = nullptr;
  // Lock and Unlock: the canvas's own lock (drawing stays the main thread's).
  std::recursive_mutex lock_;
  int lockCount_ = 0;
  // The font realised last (by serial) and its metrics.
  uint64_t realisedFont_ = 0;
  void* fontEntry_ = nullptr;
};

}  // namespace forms
