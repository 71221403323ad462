/*
 * Keeps a font's attributes and signals their changes. A setter given the current value does
 * nothing; otherwise it stores the new one and calls Changed, which takes a fresh serial from a
 * counter shared by all fonts, so equal fonts still carry different serials.
 */
#include "platform/forms/graphics/Font.h"

#include <atomic>

namespace forms {

namespace {
std::atomic<uint64_t> g_fontSerial{0};
}

TFont::TFont() : serial_(++g_fontSerial) {}

void TFont::SetName(StringView name) {
  if (name == name_ || name.empty()) return;
  name_ = String(name);
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Changed();
}

// At 96 pixels per inch, a height of -11 gives 8 points (8.25 rounded), and SetSize(8) gives -11
// back.
int TFont::Size() const { return -MulDiv(height_, 72, pixelsPerInch_); }

void TFont::SetSize(int points) { SetHeight(-MulDiv(points, pixelsPerInch_, 72)); }

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::SetOrientation(int tenths) {
  if (tenths == orientation_) return;
  orientation_ = tenths;
  Changed();
}

void TFont::SetQuality(TFontQuality q) {
  if (q == quality_) return;
  quality_ = q;
  Changed();
}

void TFont::SetPitch(TFontPitch p) {
  if (p == pitch_) return;
  pitch_ = p;
  Changed();
}

void TFont::SetCharset(TFontCharset c) {
  if (c == charset_) return;
  charset_ = c;
  Changed();
}

void TFont::Assign(const TFont& other) {
  if (&other == this) return;
  name_ = other.name_;
  height_ = other.height_;
  pixelsPerInch_ = other.pixelsPerInch_;
  style_ = other.style_;
  color_ = other.color_;
  orientation_ = other.orientation_;
  quality_ = other.quality_;
  pitch_ = other.pitch_;
  charset_ = other.charset_;
  Changed();
}

// Pitch, charset and PixelsPerInch are not compared, so fonts differing only there count as the
// same.
bool TFont::SameAs(const TFont& other) const {
  return name_ == other.name_ && height_ == other.height_ && style_ == other.style_ && color_ == other.color_ &&
         orientation_ == other.orientation_ && quality_ == other.quality_;
}

void TFont::Changed() {
  // Renewed before OnChange runs, so a handler already reads the new serial.
  serial_ = ++g_fontSerial;
  if (OnChange) OnChange(this);
}

}  // namespace forms
