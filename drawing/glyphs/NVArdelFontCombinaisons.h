// One pictogram of the icon font as the screens describe it: the icon (a
// code point or a string of icon characters), an optional overlay glyph or
// overlay text over a corner, its colours, state and size ratio.
#pragma once

#include "drawing/glyphs/NVArdelFontCodes.h"
#include "platform/forms/controls/Panel.h"
#include "platform/forms/core/Types.h"

NV_ENUM(TypeArdelFontColor, fcNone, fcRed, fcGreen, fcBlue, fcLightBlue, fcOrange, fcGrayed, fcBaseColor);
NV_ENUM(TypeArdelFontState, efsNormal, efsDisabled, efsDown);
NV_ENUM(TypeArdelFontRatio, rGrand, rNormal, rMoyen, rPetit);

struct TypeInfoChar {
  TypeCodeChar FCodeChar = 0;
  TypeArdelFontSuperposition FSuperposition = fsNone;
  forms::TVerticalAlignment FSupVAlign = forms::taAlignTop;
  String FSuperpositionText;
  String FArdelString;
  TypeArdelFontRatio FRatio = rGrand;
  forms::TColor FontColor = 0;
  forms::TColor BkgColor = 0;
  TypeArdelFontColor SuperposClr = fcNone;
  TypeArdelFontState PictoState = efsNormal;
  String HintCommentaire;

  static TypeInfoChar CreateBasic(TypeCodeChar code, forms::TColor fontColor, TypeArdelFontState state,
                                  TypeArdelFontRatio ratio);
  // A string of exactly one character of code 0 counts as no string.
  static TypeInfoChar CreateBaseString(StringView chars, forms::TColor fontColor, TypeArdelFontState state);
  static TypeInfoChar CreateFull(TypeCodeChar code, TypeArdelFontSuperposition overlay,
                                 forms::TVerticalAlignment overlayAlign, TypeArdelFontColor overlayColour,
                                 TypeArdelFontState state);
  static TypeInfoChar CreateFullSupText(TypeCodeChar code, StringView overlayText,
                                        forms::TVerticalAlignment overlayAlign, TypeArdelFontColor overlayColour,
                                        TypeArdelFontState state);
  static TypeInfoChar Empty();

  // Every field zero or empty.
  void Reset() { *this = TypeInfoChar{}; }
  bool Initialized() const { return FCodeChar != 0 || !FArdelString.empty(); }
  // The string when there is one, else the one character of the code point.
  String CharsString() const;
  // Stores the overlay and alignment, and the colour kind unless it is
  // fcNone, when anything would change; answers whether it did.
  bool UpdateSuperposition(TypeArdelFontSuperposition overlay, TypeArdelFontColor overlayColour,
                           forms::TVerticalAlignment overlayAlign);

  // The ratio, the background colour and the hint are not compared.
  friend bool operator==(const TypeInfoChar& a, const TypeInfoChar& b);
};
