/*
 * Builds, compares and updates the description of one pictogram, without drawing anything. Each
 * factory starts from CreateBasic, which replaces the struct's zero defaults, and some then add a
 * string, an overlay glyph or an overlay text.
 */
#include "drawing/glyphs/NVArdelFontCombinaisons.h"

using namespace forms;

TypeInfoChar TypeInfoChar::CreateBasic(TypeCodeChar code, TColor fontColor, TypeArdelFontState state,
                                       TypeArdelFontRatio ratio) {
  TypeInfoChar r;
  r.FCodeChar = code;
  r.FontColor = fontColor;
  r.PictoState = state;
  r.FRatio = ratio;
  // clNone makes the drawing leave the background unfilled, whereas the struct's default 0 is a
  // real colour and would be painted.
  r.BkgColor = clNone;
  r.FSuperposition = fsNone;
  return r;
}

TypeInfoChar TypeInfoChar::CreateBaseString(StringView chars, TColor fontColor, TypeArdelFontState state) {
  TypeInfoChar r = CreateBasic(0, fontColor, state, rNormal);
  // Storing a lone zero character would make Initialized() answer true for a pictogram without an
  // icon.
  if (!(chars.size() == 1 && chars[0] == 0)) r.FArdelString = String(chars);
  return r;
}

TypeInfoChar TypeInfoChar::CreateFull(TypeCodeChar code, TypeArdelFontSuperposition overlay,
                                      TVerticalAlignment overlayAlign, TypeArdelFontColor overlayColour,
                                      TypeArdelFontState state) {
  // With clNone as font colour, the icon is drawn in whatever colour the canvas font has at that
  // moment.
  TypeInfoChar r = CreateBasic(code, clNone, state, rNormal);
  r.FSuperposition = overlay;
  r.SuperposClr = overlayColour;
  r.FSupVAlign = overlayAlign;
  return r;
}

TypeInfoChar TypeInfoChar::CreateFullSupText(TypeCodeChar code, StringView overlayText,
                                             TVerticalAlignment overlayAlign, TypeArdelFontColor overlayColour,
                                             TypeArdelFontState state) {
  TypeInfoChar r = CreateBasic(code, clNone, state, rNormal);
  // The overlay glyph stays fsNone; when drawing, a text that is not empty goes before a glyph
  // anyway.
  r.FSuperpositionText = String(overlayText);
  r.SuperposClr = overlayColour;
  r.FSupVAlign = overlayAlign;
  return r;
}

TypeInfoChar TypeInfoChar::Empty() { return CreateBasic(0, clNone, efsNormal, rNormal); }

String TypeInfoChar::CharsString() const {
  if (!FArdelString.empty()) return FArdelString;
  // A code of 0 still gives a string of length one, so use Initialized() to find out whether there
  // is an icon.
  return String(1, FCodeChar);
}

bool TypeInfoChar::UpdateSuperposition(TypeArdelFontSuperposition overlay, TypeArdelFontColor overlayColour,
                                       TVerticalAlignment overlayAlign) {
  // fcNone means "keep the present colour", so it does not count as a change: the same overlay and
  // alignment with fcNone answer false.
  if (overlay == FSuperposition && overlayAlign == FSupVAlign &&
      (overlayColour == fcNone || overlayColour == SuperposClr))
    return false;
  FSuperposition = overlay;
  FSupVAlign = overlayAlign;
  if (overlayColour != fcNone) SuperposClr = overlayColour;
  return true;
}

bool operator==(const TypeInfoChar& a, const TypeInfoChar& b) {
  return a.FCodeChar == b.FCodeChar && a.FSuperposition == b.FSuperposition && a.FSupVAlign == b.FSupVAlign &&
         a.FSuperpositionText == b.FSuperpositionText && a.FArdelString == b.FArdelString &&
         a.FontColor == b.FontColor && a.SuperposClr == b.SuperposClr && a.PictoState == b.PictoState;
}
