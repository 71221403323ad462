/*
 * Draws simple shapes with the canvas's own pen and brush: translucent rectangles, check boxes,
 * radio buttons, triangles, arrows and ticks. Check boxes and radio buttons go through one frame
 * painter, which picks the colours from the states and hands back the colour for the sign; ticks
 * are passed on to the shape or arrow painter. The painters that change pen or brush hold a guard
 * that records them first and restores them on return, and nested calls each hold their own.
 * Several return the rectangle they cover, so that a caller can place what comes next.
 */
#include "drawing/painting/NVDrawShapes.h"

#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "platform/forms/graphics/Bitmap.h"

using namespace forms;

// This and ShapeEllipse give canvas methods the plain function signature of TShapeProc, so that a
// painter can take either as an argument.
void ShapeRectangle(TCanvas& canvas, int left, int top, int right, int bottom) {
  canvas.Rectangle(left, top, right, bottom);
}

void ShapeEllipse(TCanvas& canvas, int left, int top, int right, int bottom) {
  canvas.Ellipse(left, top, right, bottom);
}

TCanvasColours SaveCanvasColours(TCanvas& canvas) {
  return TCanvasColours{canvas.Pen().Color, canvas.Brush().Color, canvas.Brush().Style, canvas.Pen().Style};
}

void RestoreCanvasColours(TCanvas& canvas, const TCanvasColours& c) {
  canvas.Pen().Color = c.PenColor;
  canvas.Brush().Color = c.BrushColor;
  canvas.Brush().Style = c.BrushStyle;
  canvas.Pen().Style = c.PenStyle;
}

namespace {
// The pen's width too: a painter that changes it puts it back.
struct SavedPen {
  TCanvas& canvas;
  TCanvasColours colours;
  int width;
  // Records the pen and brush as they are at this moment, so it has to be declared before the
  // first change to them.
  explicit SavedPen(TCanvas& c) : canvas(c), colours(SaveCanvasColours(c)), width(c.Pen().Width) {}
  ~SavedPen() {
    RestoreCanvasColours(canvas, colours);
    canvas.Pen().Width = width;
  }
};
}  // namespace

void DrawTranslucentRect(TCanvas& canvas, uint8_t alpha, const TRect& rect, TColor frameColor, TColor color) {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  TBitmap fill(rect.Width(), rect.Height(), pf32bit);
  fill.Canvas().Brush().Color = color;
  fill.Canvas().FillRect(TRect{0, 0, rect.Width(), rect.Height()});
  // The source is a bitmap of one plain colour, so the constant alpha alone decides the mix: 80
  // lets about 80 / 255 of the colour through.
  canvas.AlphaBlend(rect, fill.Canvas(), TRect{0, 0, rect.Width(), rect.Height()}, alpha, false);
  if (frameColor != clNone) {
    SavedPen saved(canvas);
    // FrameRect paints with the brush, so the frame's colour goes there and not into the pen.
    canvas.Brush().Color = frameColor;
    canvas.Brush().Style = bsSolid;
    canvas.FrameRect(rect);
  }
}

// A preset other than 0 or 1 draws nothing.
void DrawTranslucentRectPreset(TCanvas& canvas, const TRect& rect, int preset) {
  if (preset == 0) DrawTranslucentRect(canvas, 80, rect, clNone, 0x0000FF);
  if (preset == 1) DrawTranslucentRect(canvas, 80, rect, clNone, 0x008000);
}

// A colour of clNone keeps the canvas's current one. The pen's width is the caller's, and the
// rectangle is returned even when shape is null.
TRect DrawShapeAt(TCanvas& canvas, int x, int y, int width, int height, TShapeProc shape, TColor penColor,
                  TColor brushColor) {
  const TRect r{x, y, x + width, y + height};
  SavedPen saved(canvas);
  if (penColor != clNone) canvas.Pen().Color = penColor;
  if (brushColor != clNone) canvas.Brush().Color = brushColor;
  canvas.Pen().Style = psSolid;
  if (shape) shape(canvas, r.Left, r.Top, r.Right, r.Bottom);
  return r;
}

namespace {
struct BoxColours {
  TColor frame, inside, sign;
};
// The order of the tests is the priority: a disabled box looks disabled even when pressed or
// focused, and pressed wins over focused.
BoxColours ClassicBoxColours(const TCheckStates& s) {
  if (!s.Enabled) return {GrisNeutres[7], GrisNeutres[2], GrisNeutres[7]};
  if (s.Down) return {clBlack, clWhite, clBlack};
  if (s.Focused) return {clHighlight, clWhite, GrisNeutres[8]};
  return {GrisNeutres[8], clWhite, GrisNeutres[8]};
}
}  // namespace

// The guard ends with this call, so the frame's colours are gone on return; a caller that draws
// the sign must set signColor on the pen or brush itself.
TRect DrawCheckBoxFrame(TCanvas& canvas, int x, int y, int size, TShapeProc shape, const TCheckStates& states,
                        TColor& signColor) {
  const BoxColours c = ClassicBoxColours(states);
  signColor = c.sign;
  SavedPen saved(canvas);
  canvas.Pen().Color = c.frame;
  canvas.Pen().Style = psSolid;
  canvas.Brush().Color = c.inside;
  canvas.Brush().Style = bsSolid;
  const TRect r{x, y, x + size, y + size};
  if (shape) shape(canvas, r.Left, r.Top, r.Right, r.Bottom);
  return r;
}

// Draws the frame, then for a checked state the same shape again, smaller by inset on each side
// and filled with the sign's colour. A null shape draws nothing.
void DrawCheckedShape(TCanvas& canvas, int x, int y, int size, int inset, TShapeProc shape,
                      const TCheckStates& states) {
  SavedPen saved(canvas);
  TColor sign;
  DrawCheckBoxFrame(canvas, x, y, size, shape, states, sign);
  if (!states.Checked || !shape) return;
  // An inset that would leave under two pixels is dropped, so the sign covers the whole box: size
  // 5 with inset 2 would leave 1.
  if (size - 2 * inset < 2) inset = 0;
  canvas.Pen().Color = sign;
  canvas.Pen().Style = psSolid;
  canvas.Brush().Color = sign;
  canvas.Brush().Style = bsSolid;
  shape(canvas, x + inset, y + inset, x + size - inset, y + size - inset);
}

void DrawClassicRadioButton(TCanvas& canvas, int x, int y, int size, const TCheckStates& states) {
  size = MakeOdd(size, true);
  // For a size of 13 the inset is 4, which leaves a dot 5 pixels across.
  DrawCheckedShape(canvas, x, y, size, size / 4 + 1, ShapeEllipse, states);
}

void DrawClassicCheckBox(TCanvas& canvas, int x, int y, int size, const TCheckStates& states) {
  SavedPen saved(canvas);
  // The caller's pen width, read before it is set to 1 below; it sets how thick the tick is. A
  // width of 0 gives no tick.
  const int w = canvas.Pen().Width;
  TColor sign;
  DrawCheckBoxFrame(canvas, x, y, size, ShapeRectangle, states, sign);
  if (!states.Checked || 2 * w - 1 <= 0) return;
  canvas.Pen().Width = 1;
  canvas.Pen().Color = sign;
  canvas.Pen().Style = psSolid;
  const int b = w / 2 + 2;
  const int c = std::max(size / 3, w / 2 + 4);
  for (int k = 0; k < 2 * w; ++k) {
    canvas.MoveTo(x + b, y + k + size / 2);
    canvas.LineTo(x + c, y + k + size - b - 2 * w);
    canvas.LineTo(x + size - b, y + k + b);
  }
}

// Directions 0 to 3 have a base of a + 1 and a depth of d + 1, so size 7 gives 8 by 4 if MakeOdd
// keeps it; direction 4 is a right-angled corner of side a. Unlike DrawArrow, it sets both colours
// without testing for clNone.
TRect DrawTriangle(TCanvas& canvas, int x, int y, int size, int direction, TColor penColor, TColor brushColor) {
  if (direction < 0 || direction > 4) return TRect{};
  const int a = MakeOdd(size, direction <= 3);
  const int d = a / 2;
  // The pen's width enters the returned rectangle for directions 3 and 4, not for the others.
  const int p = canvas.Pen().Width;
  SavedPen saved(canvas);
  canvas.Brush().Color = brushColor;
  canvas.Brush().Style = bsSolid;
  canvas.Pen().Color = penColor;
  canvas.Pen().Style = psSolid;
  TRect r;
  switch (direction) {
    case 0: {
      const TPoint pts[] = {{x + d + 1, y}, {x, y + d + 1}, {x + d + 1, y + a + 1}};
      canvas.Polygon(pts);
      r = TRect{x, y, x + d + 1, y + a + 1};
      break;
    }
    case 1: {
      const TPoint pts[] = {{x, y}, {x + d + 1, y + d + 1}, {x, y + a + 1}};
      canvas.Polygon(pts);
      r = TRect{x, y, x + d + 1, y + a + 1};
      break;
    }
    case 2: {
      const TPoint pts[] = {{x, y + d + 1}, {x + d + 1, y}, {x + a + 1, y + d + 1}};
      canvas.Polygon(pts);
      r = TRect{x, y, x + a + 1, y + d + 1};
      break;
    }
    case 3: {
      const TPoint pts[] = {{x, y}, {x + d + 1, y + d + 1}, {x + a + 1, y}};
      canvas.Polygon(pts);
      r = TRect{x, y, x + a + 1 + p, y + d + 1 + p};
      break;
    }
    default: {
      const TPoint pts[] = {{x, y + a}, {x + a, y + a}, {x + a, y}};
      canvas.Polygon(pts);
      r = TRect{x, y, x + a + p, y + a + p};
    }
  }
  return r;
}

TRect DrawArrow(TCanvas& canvas, int x, int y, int size, int direction, TColor penColor, TColor brushColor) {
  if (direction < 0 || direction > 3) return TRect{};
  const int a = MakeOdd(size, true);
  // d is where the head meets the shaft and e how far the shaft is set in from the sides. For
  // direction 1 and a = 9, d is 4 and e is 3: the shaft runs between y + 3 and y + 7, the tip is
  // at (x + 9, y + 5).
  const int d = a / 2, e = a / 3;
  TPoint pts[7];
  switch (direction) {
    case 0: {
      const TPoint p[7] = {{x, y + d + 1},         {x + d + 1, y},     {x + d + 1, y + e},        {x + a, y + e},
                           {x + a, y + a - e + 1}, {x + d + 1, y + a - e + 1}, {x + d + 1, y + a + 1}};
      std::copy(p, p + 7, pts);
      break;
    }
    case 1: {
      const TPoint p[7] = {{x, y + e},         {x + d, y + e},         {x + d, y},        {x + a, y + d + 1},
                           {x + d, y + a + 1}, {x + d, y + a - e + 1}, {x, y + a - e + 1}};
      std::copy(p, p + 7, pts);
      break;
    }
    case 2: {
      const TPoint p[7] = {{x, y + d + 1},         {x + d + 1, y},     {x + a + 1, y + d + 1}, {x + a - e + 1, y + d + 1},
                           {x + a - e + 1, y + a}, {x + e, y + a}, {x + e, y + d + 1}};
      std::copy(p, p + 7, pts);
      break;
    }
    default: {
      const TPoint p[7] = {{x, y + d},         {x + e, y + d},         {x + e, y},        {x + a - e + 1, y},
                           {x + a - e + 1, y + d}, {x + a + 1, y + d}, {x + d + 1, y + a}};
      std::copy(p, p + 7, pts);
    }
  }
  SavedPen saved(canvas);
  if (penColor != clNone) canvas.Pen().Color = penColor;
  if (brushColor != clNone) canvas.Brush().Color = brushColor;
  canvas.Pen().Style = psSolid;
  canvas.Polygon(pts);
  // The bounds come from the points because the directions reach different extents; the pen's
  // width is not counted. Direction 1 with a = 9 gives 9 by 10.
  TRect r{pts[0].X, pts[0].Y, pts[0].X, pts[0].Y};
  for (const TPoint& p : pts) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  return r;
}

TRect DrawTick(TCanvas& canvas, int x, int y, int size, TTickKind kind, TColor penColor, TColor brushColor) {
  switch (kind) {
    case tkSquare: return DrawShapeAt(canvas, x, y, size, size, ShapeRectangle, penColor, brushColor);
    case tkCircle: return DrawShapeAt(canvas, x, y, size, size, ShapeEllipse, penColor, brushColor);
    case tkBar: return DrawShapeAt(canvas, x, y, size, 2, ShapeRectangle, penColor, brushColor);
    // One pixel high, it takes the pen's colour inside as well and ignores brushColor.
    case tkLine: return DrawShapeAt(canvas, x, y, size, 1, ShapeRectangle, penColor, penColor);
    case tkArrow: return DrawArrow(canvas, x, y, size, 1, penColor, brushColor);
  }
  return TRect{};
}
