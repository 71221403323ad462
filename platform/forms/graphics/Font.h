// The font of a control or a canvas: a face name, a height in pixels
// (negative: em height; positive: cell height, ascent + descent) and the size
// in points it stands for at the font's PixelsPerInch, a style, a colour, a
// rotation (Orientation, tenths of a degree counter-clockwise) and a quality
// (fqNonAntialiased: no antialiasing). Height = -MulDiv(Size, PixelsPerInch, 72).
//
// The faces the system names (Arial, Tahoma, Segoe UI, MS Sans Serif, Times
// New Roman, Courier New...) are drawn with metric-compatible substitutes
// (Liberation Sans, Serif and Mono); see qt/FontMapper.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/Delegate.h"
#include "platform/core/Strings.h"
#include "platform/forms/core/Types.h"

class TObject;

namespace forms {

NV_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut);
using TFontStyles = TSet<TFontStyle>;
NV_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed);
NV_ENUM(TFontQuality, fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType,
        fqClearTypeNatural);
using TFontCharset = uint8_t;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;

class TFont {
 public:
  using TChangeEvent = TDelegate<void(TFont* sender)>;

  TFont();
  TFont(const TFont& other) : TFont() { Assign(other); }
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
  // Tenths of a degree, counter-clockwise, about the text's origin.
  int Orientation() const { return orientation_; }
  void SetOrientation(int tenths);
  TFontQuality Quality() const { return quality_; }
  void SetQuality(TFontQuality q);
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch p);
  TFontCharset Charset() const { return charset_; }
  void SetCharset(TFontCharset c);

  // Copies every attribute, then tells OnChange once.
  void Assign(const TFont& other);
  // Same face, height, style, colour, orientation and quality.
  bool SameAs(const TFont& other) const;
  // Changes with every change of the font (a canvas keeps the face it
  // realised for one value).
  uint64_t Serial() const { return serial_; }

  TChangeEvent OnChange;

 private:
  void Changed();

  String name_ = u"Tahoma";
  int height_ = -11;
  int pixelsPerInch_ = 96;
  TFontStyles style_;
  TColor color_ = clWindowText;
  int orientation_ = 0;
  TFontQuality quality_ = fqDefault;
  TFontPitch pitch_ = fpDefault;
  TFontCharset charset_ = DEFAULT_CHARSET;
  uint64_t serial_;
};

// Makes the faces of a font file held in memory (say, the program's icon
// font) available by their family name, which it answers (empty when the
// bytes are not a font). Its characters are drawn with shaping (its
// private-use glyphs need it).
String AddFontMemResource(const void* data, size_t size);

}  // namespace forms
