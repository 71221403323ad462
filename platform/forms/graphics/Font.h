// The font of a control or a canvas: a face name, a height in pixels
// (negative: em height; positive: cell height, ascent + descent) and the size
// in points it stands for at the font's PixelsPerInch, a style and a colour.
// Height = -MulDiv(Size, PixelsPerInch, 72).
#pragma once

#include "platform/core/Delegate.h"
#include "platform/core/Strings.h"
#include "platform/forms/core/Types.h"

class TObject;

namespace forms {

NV_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut);
using TFontStyles = TSet<TFontStyle>;

class TFont {
 public:
  using TChangeEvent = TDelegate<void(TFont* sender)>;

  TFont() = default;
  TFont(const TFont& other) { Assign(other); }
  TFont& operator=(const TFont& other) {
    Assign(other);
    return *this;
  }

  const String& Name() const { return name_; }
  void SetName(StringView name);
  int Height() const { return height_; }
  void SetHeight(int height);
  // Points, rounded; setting it changes Height at the current PixelsPerInch.
  int Size() const;
  void SetSize(int points);
  int PixelsPerInch() const { return pixelsPerInch_; }
  // Changes the resolution the size is read at, keeping Height.
  void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi > 0 ? ppi : 96; }
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  TColor Color() const { return color_; }
  void SetColor(TColor color);

  // Copies every attribute, then tells OnChange once.
  void Assign(const TFont& other);
  bool SameAs(const TFont& other) const;

  TChangeEvent OnChange;

 private:
  void Changed();

  String name_ = u"Tahoma";
  int height_ = -11;
  int pixelsPerInch_ = 96;
  TFontStyles style_;
  TColor color_ = clWindowText;
};

}  // namespace forms
