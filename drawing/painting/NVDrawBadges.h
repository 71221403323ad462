// Shape badges: a small coloured figure (rectangle, square, rounded
// rectangle, diamond, circle, triangle, T-card, pentagon, hexagon, octagon),
// framed or filled in the three colours of a TCtrlColors, with a short
// centred text. The painter can also only measure where the shape and the
// text go (the icon-font painter puts an icon with an overlay there).
#pragma once

#include "drawing/painting/NVDrawTypes.h"
#include "platform/forms/graphics/Canvas.h"

struct TShapeBadgeInfo {
  forms::TRect TextBounds;  // where the text's ink goes
  forms::TRect ShapeRect;   // the outline's rectangle
  forms::TColor PenColor = forms::clNone;
  forms::TColor BrushColor = forms::clNone;
};

TShapeBadgeInfo DrawArdelFontGlyph(forms::TCanvas& canvas, TypeCharShape shape, const forms::TRect& rect,
                                   const TCtrlColors& colors, StringView text, TypeSurface surface,
                                   TypePerimetre perimeter, bool measureOnly, bool smooth);

// n + 1 points of a regular polygon in `rect` (the last repeats the first),
// from `startAngle` (radians): half the width across, half the height down,
// so the figure stays inside its rectangle.
TPointArr RegularPolygonPoints(const forms::TRect& rect, int n, double startAngle);
