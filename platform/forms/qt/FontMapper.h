// The font mapper: a layer font realised as a Qt font with the system's
// metrics. Faces are substituted by metric-compatible ones loaded by path
// (Arial, Tahoma, Segoe UI, MS Sans Serif -> Liberation Sans; Times New Roman
// -> Liberation Serif; Courier New -> Liberation Mono; Segoe UI Emoji ->
// Liberation Sans then DejaVu Sans); Qt always gets a pixel size; kerning
// and ligatures are off (the system neither kerns nor joins), hinting is
// full (whole-pixel advances), antialiasing grey-scale, none for
// fqNonAntialiased. Ascent and descent are the system's: the face's Windows
// ascent and descent scaled to the pixel size and rounded up, so Arial at
// Height -11 has a text height of 13.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <memory>
#include <vector>

#include "platform/forms/graphics/DrawText.h"
#include "platform/forms/graphics/Font.h"

namespace forms::qt {

class FontEntry;
FontEntry& RealiseFont(const TFont& font);

class FontEntry final : public TTextMeasure {
 public:
  explicit FontEntry(const QFont& font);

  const QFont& Font() const { return font_; }
  const QFontMetrics& Metrics() const { return metrics_; }
  int Ascent() const { return ascent_; }
  int Descent() const { return descent_; }
  int Height() const { return ascent_ + descent_; }
  int InternalLeading() const { return internalLeading_; }
  int MaxCharWidth() const { return metrics_.maxWidth(); }
  int UnderlinePos() const { return underlinePos_; }
  // Realised before a face was added from memory: the next realisation of
  // its font may find another face (a canvas realises its font again).
  bool Perimee() const { return perimee_; }

  // TTextMeasure
  int Width(StringView text) override;
  bool Advances(StringView text, int* out) override;
  int LineHeight() override { return ascent_ + descent_; }
  int AverageCharWidth() override { return averageCharWidth_; }

 private:
  friend FontEntry& RealiseFont(const TFont& font);
  // The advance of a unit of a simple script, from the table (-1: not one).
  int Advance(char16_t c);

  QFont font_;
  QFontMetrics metrics_;
  int ascent_ = 0, descent_ = 0, internalLeading_ = 0, averageCharWidth_ = 0, underlinePos_ = 1;
  std::vector<int16_t> advances_;
  bool perimee_ = false;
  friend void OublierFacesRealisees();
};

// Every realised face made stale: the next realisation of each font asks Qt
// again (a face added from memory replaces the fallback it drew until then).
// The entries stay alive: canvases may still point at them.
void OublierFacesRealisees();

// The realised face of a font, made once per face, height, style and quality.
FontEntry& RealiseFont(const TFont& font);

// The Qt family that draws a face name.
QString FamilyFor(const String& name);

}  // namespace forms::qt
