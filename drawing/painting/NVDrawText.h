// Plain (non-HTML) text on a canvas for the drawn controls, labels, banners,
// panels and lists: a text placed at a point or in a box with an alignment,
// with a one-pixel outline in a contrasting colour when asked, a text fitted
// into a rectangle, measures (at a density, by the glyphs' ink), a font
// shrunk until a text fits, and a developer's frame naming a control. All go
// through the canvas's DrawText with the flags below.
#pragma once

#include "platform/forms/core/Control.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/Canvas.h"

NV_ENUM(TTextDrawOption, tdoSingleLine, tdoNoEllipsis, tdoOutline);
using TTextDrawOptions = TSet<TTextDrawOption>;

// Alignment: 0 left, 1 right, 2 centre; DrawTextInBox also takes 3: right
// aligned, ending at the given x.
inline constexpr int kMaxTexteUneLigne = 2000;
inline constexpr int kMaxTexte = 43679;

// The process's measuring bitmap: its canvas is the screen's context, its brush clear.
forms::TBitmap& ScreenScratchBitmap();

UINT DrawTextFlags(StringView text, int alignment, TTextDrawOptions options);
// At most 2000 characters on one line, 43679 otherwise.
String TruncateDrawnText(StringView text, TTextDrawOptions options);
// The extent of "M": its height is the line height.
forms::TSize TextExtentM(forms::TCanvas& canvas);
// The text's rectangle from (x, y), measured (nothing drawn); a width of 0
// is the text's own; one pixel more on each side with tdoOutline.
forms::TRect DrawTextAt(forms::TCanvas& canvas, int x, int y, int width, StringView text, int alignment,
                        forms::TFontStyles style, TTextDrawOptions options);
// The text in the outline colour at the eight neighbouring positions, then
// in the text colour at (x, y), on a clear brush.
void TextOutOutlined(forms::TCanvas& canvas, int x, int y, StringView text, forms::TColor textColor,
                     forms::TColor outlineColor);
// The text (cut) in `rect` with the platform flags; with tdoOutline first in
// the outline colour (clNone: the contrast of the font's colour) at the
// eight offsets. Answers the rectangle of the last pass.
forms::TRect DrawTextFormatted(forms::TCanvas& canvas, const forms::TRect& rect, StringView text, UINT flags,
                               TTextDrawOptions options, forms::TColor outlineColor);
forms::TRect DrawTextInBox(forms::TCanvas& canvas, int x, int y, int width, int height, StringView text,
                           int alignment, forms::TFontStyles style, TTextDrawOptions options,
                           forms::TColor outlineColor);
forms::TRect DrawTextInWidth(forms::TCanvas& canvas, int x, int y, int width, StringView text, int alignment,
                             forms::TFontStyles style, TTextDrawOptions options, forms::TColor outlineColor);
forms::TRect DrawTextInRect(forms::TCanvas& canvas, const forms::TRect& rect, StringView text, int alignment,
                            forms::TFontStyles style, TTextDrawOptions options, forms::TColor outlineColor);
// Centred vertically in `rect`, placed as asked, or at the left when wider than it.
forms::TRect DrawTextFitted(forms::TCanvas& canvas, const forms::TRect& rect, StringView text, int alignment,
                            TTextDrawOptions options, forms::TColor outlineColor);
// In: the allowed width and the wanted font height; out: the text's extent.
// The font height shrinks (never below 3) until the text fits; answers whether it does.
bool FitTextHeight(forms::TCanvas& canvas, forms::TSize& size, StringView text);
// With a copy of the font at `ppi` (no font: 0).
forms::TSize TextExtentAtPPI(const forms::TFont* font, StringView text, int ppi);
forms::TSize TextRectExtentAtPPI(const forms::TFont* font, StringView text, const forms::TRect& rect, UINT flags,
                                 int ppi);
// The ink of the glyphs: its size and top-left offset; false (and the plain
// extent, offset 0) when the text has no ink.
bool ExactTextExtent(forms::TCanvas& canvas, StringView text, forms::TSize& size, forms::TPoint& offset);
// Bit 0: name and class; bit 1: bounds; bit 2: nothing but the frame for a
// windowed control with children. Vertical placement 0 top, 1 bottom, 2 middle.
void DrawControlDebugFrame(forms::TCanvas& canvas, forms::TControl* control, int what, int horizontal, int vertical);
