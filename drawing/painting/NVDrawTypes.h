// The small value types the drawing code passes around (the colours of a
// shape, a shape badge's description, the state of a drawn check box) and
// geometric helpers: a rectangle of a size placed in another, a picture
// fitted in a rectangle, odd and even sizes, and the postal letters' sheet rule.
#pragma once

#include <vector>

#include "platform/core/Strings.h"
#include "platform/forms/core/Types.h"

namespace forms {
class TCanvas;
class TGraphic;
}  // namespace forms

NV_ENUM(TypeCharShape, csInvalid, csRect, csFixedRect, csRoundRect, csLosange, csCircle, csTriangle, csFicheT,
        csPentagon, csHexagon, csOctogon);
NV_ENUM(TypePerimetre, pLisere, pSans);
NV_ENUM(TypeSurface, sEncadree, sRemplie);

struct TCtrlColors {
  forms::TColor FFontColor = forms::clNone;
  forms::TColor FClientColor = forms::clNone;
  forms::TColor FBorderColor = forms::clNone;

  static TCtrlColors CreateMulti(forms::TColor font, forms::TColor client, forms::TColor border) {
    return TCtrlColors{font, client, border};
  }
  static TCtrlColors CreateOne(forms::TColor color) { return TCtrlColors{color, color, color}; }
  friend bool operator==(const TCtrlColors&, const TCtrlColors&) = default;
};

struct TShapeInfos {
  TypeCharShape FShape = csInvalid;
  TCtrlColors FColors;
  TypeSurface FSurface = sEncadree;
  TypePerimetre FPerimetre = pLisere;
  String FText;
  String FHint;

  bool Initialized() const { return FShape != csInvalid; }
};

using TPointArr = std::vector<forms::TPoint>;

struct TCheckStates {
  bool Checked = false;
  bool Grayed = false;
  bool Enabled = true;
  bool Focused = false;
  bool Down = false;
  bool Round = false;

  bool NotEqual(const TCheckStates& other) const { return !(*this == other); }
  friend bool operator==(const TCheckStates&, const TCheckStates&) = default;
};

// Horizontal placement: 0 left, 1 right, 2 centre; vertical: 0 top, 1
// bottom, 2 middle; any other value leaves that direction as `outer` has it.
// Centred horizontally, an odd difference gives one pixel more than asked.
forms::TRect AlignRectInRect(int width, int height, const forms::TRect& outer, int horizontal, int vertical);
// The picture's size, shrunk to fit `outer` keeping its proportions, placed
// as asked. False (and a zero-width rectangle at outer's left) without a
// picture, for an empty one, or for an outer rectangle under a pixel.
bool FitGraphicRect(const forms::TRect& outer, const forms::TGraphic* picture, int horizontal, int vertical,
                    forms::TRect& out);
// The picture drawn at its size when it fits, stretched into the fitted
// rectangle otherwise; answers that rectangle (nothing drawn when it does not fit).
forms::TRect DrawGraphicInRect(forms::TCanvas& canvas, const forms::TRect& outer, forms::TGraphic* picture,
                               int horizontal, int vertical);

constexpr bool IsOdd(int v) { return v % 2 != 0; }
constexpr bool IsEven(int v) { return v % 2 == 0; }
// An odd value unchanged, else one more (upward) or one less.
constexpr int MakeOdd(int v, bool upward) { return IsOdd(v) ? v : upward ? v + 1 : v - 1; }
constexpr int MakeEven(int v, bool upward) { return IsEven(v) ? v : upward ? v + 1 : v - 1; }

// Whether a postal letter of `pages` pages (halved, rounded up, when printed
// on both sides) takes more than five sheets, one more sheet counted for
// more than five or when asked.
bool ExceedsPostalSheetLimit(int pages, bool halve, bool oneMore);
