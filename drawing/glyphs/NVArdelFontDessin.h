// The painters of icon-font pictograms: the icon scaled so that its ink
// fills the target rectangle, aligned in it, with an optional overlay glyph
// or text over a corner, set off by a small background in the surrounding
// colour, in theme colours that follow the state. Plain texts are drawn the
// same way (short labels as pictures); a variant puts the icon in a badge.
#pragma once

#include <memory>

#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "drawing/painting/NVDrawBadges.h"
#include "platform/forms/graphics/Bitmap.h"

// Overlay backgrounds: a rectangle one pixel larger, a disc 10 % larger, or
// no background and a one-pixel outline.
inline constexpr int kFondRectangle = 0;
inline constexpr int kFondDisque = 2;
inline constexpr int kFondContour = 4;

// A character above U+E000: drawn in the icon font, anything else in Arial.
bool HasArdelFontCode(StringView text);
forms::TColor ArdelFontColourValue(TypeArdelFontColor kind, TypeArdelFontState state);
TypeArdelFontColor DefaultOverlayColourKind(TypeArdelFontSuperposition overlay);
bool OverlayDefaultsToRed(TypeArdelFontSuperposition overlay);
int OverlayBackgroundMode(TypeArdelFontSuperposition overlay);

struct TOverlayDrawParams {
  int Mode = kFondContour;
  forms::TColor Colour = forms::clNone;
  TypeCodeChar Code = 0;
};
// `fontColour`: the canvas font colour, used by fcBaseColor.
TOverlayDrawParams OverlayDrawParams(TypeArdelFontSuperposition overlay, TypeArdelFontColor kind,
                                     TypeArdelFontState state, forms::TColor fontColour);
bool OverlayIsColoured(const TypeInfoChar& info);

// Alignments 0 left / top, 1 right / bottom, 2 centre. Answers the icon's rectangle.
forms::TRect DrawIconGlyph(forms::TCanvas& canvas, const forms::TRect& rect, StringView text, int horizontal,
                           int vertical, TypeCodeChar overlayCode, StringView overlayText, forms::TColor overlayColour,
                           int backgroundMode, int overlayVertical, forms::TColor backgroundColour,
                           forms::TColor fillColour, bool measureOnly);
forms::TRect DrawArdelFontChar(forms::TCanvas& canvas, const forms::TRect& rect, const TypeInfoChar& info,
                               int horizontal, int vertical, forms::TColor backgroundColour);
forms::TRect MeasureArdelFontChar(forms::TCanvas& canvas, const forms::TRect& rect, const TypeInfoChar& info);
forms::TRect DrawArdelFontText(forms::TCanvas& canvas, const forms::TRect& rect, StringView text, int horizontal,
                               int vertical, TypeArdelFontSuperposition overlay, TypeArdelFontColor overlayColour,
                               int overlayVertical, TypeArdelFontState state, forms::TColor backgroundColour,
                               forms::TColor fillColour);
// A new bitmap of that size in `color` (declared transparent), the glyph centred on it.
std::unique_ptr<forms::TBitmap> ArdelFontCharBitmap(const TypeInfoChar& info, int width, int height,
                                                    forms::TColor color);
// FitTextHeight in "Ardel-Font" (regular for icon text, bold otherwise);
// the face name and height are put back, the style is left.
bool FitArdelFontHeight(forms::TCanvas& canvas, forms::TSize& size, StringView text);
TShapeBadgeInfo DrawArdelFontShape(forms::TCanvas& canvas, const forms::TRect& rect, const TypeInfoChar& info,
                                   TypeCharShape shape, const TCtrlColors& colors, TypeSurface surface,
                                   TypePerimetre perimeter, bool measureOnly, bool smooth);
