/*
 * Measures and draws text on a canvas: aligned in a box, fitted to a rectangle, outlined, or at
 * another density. Most drawing goes one way: the options become DrawText flags, a DT_CALCRECT
 * call measures the shortened text, the rectangle is placed from that measure, and
 * DrawTextFormatted paints it, outline first. Measuring with the same font and flags as the
 * painting is what keeps the returned rectangle in step with the drawn text. Font changes are
 * often left on the canvas, so a caller that needs the old font must save it.
 */
#include "drawing/painting/NVDrawText.h"

#include <memory>

#include "drawing/colours/NVCouleursHLS.h"
#include "platform/core/Format.h"
#include "platform/forms/core/WinControl.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/DeviceContext.h"

using namespace forms;

TBitmap& ScreenScratchBitmap() {
  // Made on first use (the window system is up by then), freed at the end.
  static TBitmap bitmap;
  // The initialiser of a static runs once, so later calls return the same bitmap without taking
  // another screen DC. As the bitmap is shared, set its font before measuring with it.
  static const bool ready = [] {
    bitmap.Canvas().SetHandle(GetDC(0));
    bitmap.Canvas().Brush().Style = bsClear;
    return true;
  }();
  (void)ready;
  return bitmap;
}

// Alignment 1 and 3 are both right-aligned here; they differ in DrawTextInBox, where x is the
// box's left edge for 1 and its right edge for 3. Other values than 1, 2 and 3 mean left.
UINT DrawTextFlags(StringView text, int alignment, TTextDrawOptions options) {
  UINT flags = DT_NOPREFIX;
  if (alignment == 1 || alignment == 3)
    flags |= DT_RIGHT;
  else if (alignment == 2)
    flags |= DT_CENTER;
  else
    flags |= DT_LEFT;
  const bool oneLine = options.Contains(tdoSingleLine);
  if (!oneLine) flags |= DT_WORDBREAK;
  // Even with tdoNoEllipsis, a single line beyond the limit ends in an ellipsis. The test needs
  // the full text: one already shortened by TruncateDrawnText never exceeds the limit.
  if (!options.Contains(tdoNoEllipsis))
    flags |= DT_END_ELLIPSIS | DT_WORD_ELLIPSIS;
  else if (oneLine && text.size() > static_cast<size_t>(kMaxTexteUneLigne))
    flags |= DT_END_ELLIPSIS;
  return flags;
}

String TruncateDrawnText(StringView text, TTextDrawOptions options) {
  const size_t limit = options.Contains(tdoSingleLine) ? kMaxTexteUneLigne : kMaxTexte;
  return String(text.substr(0, std::min(text.size(), limit)));
}

TSize TextExtentM(TCanvas& canvas) { return canvas.TextExtent(u"M"); }

// Draws nothing: DT_CALCRECT only computes the rectangle. It does set the font's style and leaves
// it, and DrawTextInBox relies on that when it draws afterwards.
TRect DrawTextAt(TCanvas& canvas, int x, int y, int width, StringView text, int alignment, TFontStyles style,
                 TTextDrawOptions options) {
  canvas.Font().SetStyle(style);
  const String cut = TruncateDrawnText(text, options);
  // Width 0 stands for the text's natural width; the added space leaves room for the slant of an
  // italic's last letter.
  if (width == 0) width = canvas.TextWidth(style.Contains(fsItalic) ? cut + u" " : cut);
  TRect r{x, y, x + width, y + TextExtentM(canvas).cy};
  canvas.DrawText(cut, r, DrawTextFlags(text, alignment, options) | DT_CALCRECT);
  // The outline's copies lie one pixel off on every side.
  if (options.Contains(tdoOutline)) r = r.Inflate(1, 1);
  return r;
}

// The eight shifted copies come first so that the text itself ends on top. The brush must be
// clear, or each copy's background would wipe out its neighbours. Brush style and font colour stay
// changed on return.
void TextOutOutlined(TCanvas& canvas, int x, int y, StringView text, TColor textColor, TColor outlineColor) {
  canvas.Brush().Style = bsClear;
  canvas.Font().SetColor(outlineColor);
  static const TPoint offsets[8] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  for (const TPoint& o : offsets) canvas.TextOut(x + o.X, y + o.Y, text);
  canvas.Font().SetColor(textColor);
  canvas.TextOut(x, y, text);
}

TRect DrawTextFormatted(TCanvas& canvas, const TRect& rect, StringView text, UINT flags, TTextDrawOptions options,
                        TColor outlineColor) {
  const String cut = TruncateDrawnText(text, options);
  const bool oneLine = options.Contains(tdoSingleLine);
  const int zeroHeight = oneLine ? canvas.TextExtent(u"0").cy : 0;
  auto pass = [&](int dx, int dy) {
    TRect r = rect.Offset(dx, dy);
    // The flags from DrawTextFlags have no DT_SINGLELINE, so a line break would still start a
    // second line; a rectangle one "0" high has DrawText clip it.
    if (oneLine) r.Bottom = r.Top + zeroHeight;
    canvas.DrawText(cut, r, flags);
    return r;
  };
  if (options.Contains(tdoOutline)) {
    canvas.Brush().Style = bsClear;
    // Kept because the outline passes replace the font's colour, which the last pass needs again.
    const TColor fontColour = canvas.Font().Color();
    canvas.Font().SetColor(outlineColor == clNone ? ContrastTextColor(fontColour) : outlineColor);
    static const TPoint offsets[8] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (const TPoint& o : offsets) pass(o.X, o.Y);
    canvas.Font().SetColor(fontColour);
  }
  return pass(0, 0);
}

// Returns the rectangle of the text, while drawing uses a box that may be wider. With x = 100,
// width 50 and a text 30 wide, the result spans 120 to 150 for alignment 1, 110 to 140 for 2, 70
// to 100 for 3 and 100 to 130 otherwise. An empty text or a negative width gives an empty
// rectangle at (x, y).
TRect DrawTextInBox(TCanvas& canvas, int x, int y, int width, int height, StringView text, int alignment,
                    TFontStyles style, TTextDrawOptions options, TColor outlineColor) {
  TRect result{x, y, x, y};
  if (text.empty() || width < 0) return result;
  const String cut = TruncateDrawnText(text, options);
  const TRect t = DrawTextAt(canvas, x, y, width, cut, alignment, style, options);
  // A height of 0 sets no limit; otherwise the smaller of the given and the measured height
  // counts.
  const int h = height == 0 || height >= t.Height() ? t.Height() : height;
  int w = width != 0 && width < t.Width() ? width : t.Width();
  switch (alignment) {
    case 1:
      result = width <= 0 ? TRect{x, y, x + t.Width(), y + h} : TRect{x + width - t.Width(), y, x + width, y + h};
      break;
    case 2: {
      const int left = x + (width - t.Width()) / 2;
      result = TRect{left, y, left + t.Width(), y + h};
      break;
    }
    case 3: result = TRect{x - t.Width(), y, x, y + h}; break;
    default: result = TRect{x, y, x + t.Width(), y + h};
  }
  // DrawText does the right or centre alignment itself, so it needs the whole width and not just
  // the text's.
  if ((alignment == 1 || alignment == 2) && width != 0) w = width;
  TRect drawing = alignment == 3 ? TRect{x - w, y, x, y + h} : TRect{x, y, x + w, y + h};
  if (canvas.HandleAllocated()) {
    const int lineHeight = TextExtentM(canvas).cy;
    // Leaves out a last line that would be cut through: 50 pixels with lines of 16 become 48. The
    // returned rectangle keeps its height.
    if (lineHeight > 0 && lineHeight < drawing.Height()) drawing.Bottom -= drawing.Height() % lineHeight;
    DrawTextFormatted(canvas, drawing, text, DrawTextFlags(text, alignment, options), options, outlineColor);
  }
  return result;
}

TRect DrawTextInWidth(TCanvas& canvas, int x, int y, int width, StringView text, int alignment, TFontStyles style,
                      TTextDrawOptions options, TColor outlineColor) {
  return DrawTextInBox(canvas, x, y, width, 0, text, alignment, style, options, outlineColor);
}

TRect DrawTextInRect(TCanvas& canvas, const TRect& rect, StringView text, int alignment, TFontStyles style,
                     TTextDrawOptions options, TColor outlineColor) {
  // A rectangle with zero width or height does not suppress the text: DrawTextInBox takes zero as
  // the natural size.
  return DrawTextInBox(canvas, rect.Left, rect.Top, rect.Width(), rect.Height(), text, alignment, style, options,
                       outlineColor);
}

// Centres the text vertically and cuts it to the rectangle: a 60 x 16 text in 100 x 40 starts 12
// pixels down and, with alignment 2, 20 pixels in.
TRect DrawTextFitted(TCanvas& canvas, const TRect& rect, StringView text, int alignment, TTextDrawOptions options,
                     TColor outlineColor) {
  UINT flags = DrawTextFlags(text, alignment, options);
  const String cut = TruncateDrawnText(text, options);
  TRect m = rect;
  canvas.DrawText(cut, m, flags | DT_CALCRECT);
  // A text that is too wide goes to the left, so that its beginning stays visible; the flags have
  // to be rebuilt to match.
  if (m.Width() > rect.Width()) {
    m.Right = m.Left + rect.Width();
    alignment = 0;
    flags = DrawTextFlags(text, alignment, options);
  }
  if (m.Height() > rect.Height()) m.Bottom = m.Top + rect.Height();
  const int w = m.Width(), h = m.Height();
  const int top = rect.Top + (rect.Height() - h) / 2;
  int left = rect.Left;
  if (alignment == 1) left = rect.Right - w;
  if (alignment == 2) left = rect.Left + (rect.Width() - w) / 2;
  m = TRect::Bounds(left, top, w, h);
  DrawTextFormatted(canvas, m, text, flags, options, outlineColor);
  return m;
}

// On entry size holds the width allowed and the height to start from; on return, the text's
// extent. It shrinks the font but does not enlarge it, and leaves the canvas at the height it
// found. False means the text is still too wide.
bool FitTextHeight(TCanvas& canvas, TSize& size, StringView text) {
  const int allowed = size.cx;
  int height = size.cy;
  canvas.Font().SetHeight(height);
  TSize extent = canvas.TextExtent(text);
  if (extent.cx > allowed) {
    // A proportional first guess: height 20 with 80 pixels where 60 are allowed gives 15. Widths
    // do not follow the height exactly, so the loop then goes down one by one, as far as 3.
    height = std::max(3, static_cast<int>(static_cast<int64_t>(height) * allowed / std::max(1, extent.cx)));
    canvas.Font().SetHeight(height);
    extent = canvas.TextExtent(text);
    while (extent.cx > allowed && height > 3) {
      --height;
      canvas.Font().SetHeight(height);
      extent = canvas.TextExtent(text);
    }
  }
  size = extent;
  return extent.cx <= allowed;
}

namespace {
// A copy of the font as it is at another density (same size in points).
TFont FontAtPPI(const TFont& font, int ppi) {
  TFont copy(font);
  // Read before the density changes and set again after it, so that the height in pixels is worked
  // out anew: 9 points are 12 pixels at 96 PPI and 18 at 144.
  const int points = font.Size();
  copy.SetPixelsPerInch(ppi);
  copy.SetSize(points);
  return copy;
}
}  // namespace

TSize TextExtentAtPPI(const TFont* font, StringView text, int ppi) {
  if (!font) return {};
  // The small bitmap is there for its canvas alone, so no caller's canvas has its font changed.
  TBitmap temp(1, 1);
  temp.Canvas().Font() = FontAtPPI(*font, ppi);
  return temp.Canvas().TextExtent(text);
}

TSize TextRectExtentAtPPI(const TFont* font, StringView text, const TRect& rect, UINT flags, int ppi) {
  if (!font) return {};
  TBitmap temp(1, 1);
  temp.Canvas().Font() = FontAtPPI(*font, ppi);
  TRect r = rect;
  temp.Canvas().DrawText(text, r, flags | DT_CALCRECT);
  return {r.Width(), r.Height()};
}

// Measures the ink instead of the character cells; offset is where the ink begins relative to the
// drawing position, to be subtracted when placing it. Without ink of some height, it falls back to
// the ordinary extent with no offset and returns false.
bool ExactTextExtent(TCanvas& canvas, StringView text, TSize& size, TPoint& offset) {
  TCanvas& scratch = ScreenScratchBitmap().Canvas();
  scratch.Font() = canvas.Font();
  TRect ink;
  if (scratch.TextPathBounds(text, ink) && ink.Height() > 0) {
    size = {ink.Width(), ink.Height()};
    offset = {ink.Left, ink.Top};
    return true;
  }
  size = canvas.TextExtent(text);
  offset = {0, 0};
  return false;
}

NV_RESOURCESTRING(SCadreDebugNom, u"%s: %s");
NV_RESOURCESTRING(SCadreDebugBornes, u", Left: %d, Top: %d, Width: %d, Height: %d");

// The bits of what add up: 1 writes name and class, 2 the bounds, and 4 leaves out the text on a
// control that has children, though its frame is still drawn. Pen and font stay changed.
void DrawControlDebugFrame(TCanvas& canvas, TControl* control, int what, int horizontal, int vertical) {
  if (!control) return;
  TRect r = control->ClientRect();
  canvas.Pen().Color = clGrayText;
  canvas.Pen().Style = psDot;
  canvas.Rectangle(r);
  canvas.Font().SetColor(clGrayText);
  canvas.Font().SetStyle(TFontStyles{fsBold, fsUnderline});
  if (what & 4)
    if (auto* win = dynamic_cast<TWinControl*>(control); win && win->ControlCount() > 0) return;
  r = r.Inflate(-2, -2);
  String text;
  if (what & 1) text = Format(SCadreDebugNom, control->Name(), control->ClassName());
  if (what & 2) text += Format(SCadreDebugBornes, control->Left(), control->Top(), control->Width(), control->Height());
  if (text.empty()) return;
  const UINT flags = DT_WORDBREAK | (horizontal == 1 ? DT_RIGHT : horizontal == 2 ? DT_CENTER : DT_LEFT);
  // Placed by measuring, since DrawText's own vertical alignment works for single lines only: 1
  // puts the text at the bottom, 2 in the middle, other values at the top.
  if (vertical == 1 || vertical == 2) {
    TRect m = r;
    canvas.DrawText(text, m, flags | DT_CALCRECT);
    if (vertical == 1)
      r.Top = r.Bottom - m.Height();
    else
      r.Top += (r.Height() - m.Height()) / 2;
  }
  canvas.DrawText(text, r, flags);
}
