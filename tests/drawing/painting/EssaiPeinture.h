// Helpers of the painters' tests: white bitmaps and pixel probes.
#pragma once

#include <memory>
#include <string>

#include "platform/forms/Graphics.h"

namespace essai_peinture {

using namespace forms;

// The canvas brush stays white afterwards, and tests rely on this as its initial colour.
inline std::unique_ptr<TBitmap> Blanc(int w, int h) {
  auto b = std::make_unique<TBitmap>(w, h, pfDevice);
  b->Canvas().Brush().Color = clWhite;
  b->Canvas().FillRect(TRect{0, 0, w, h});
  return b;
}

// Pixels are four bytes, stored blue, green, red. The coordinates must lie inside the bitmap.
inline TColor Px(TBitmap& b, int x, int y) {
  const uint8_t* p = static_cast<const TBitmap&>(b).ScanLine(y) + 4 * x;
  return RGB(p[2], p[1], p[0]);
}

// Starts inverted so the first inked pixel sets all four sides; right and bottom are exclusive.
// Without ink the result is the zero rectangle.
inline TRect Encre(TBitmap& b, TColor fond = clWhite) {
  TRect r{b.Width(), b.Height(), 0, 0};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (Px(b, x, y) != fond)
        r = TRect{std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
  return r.IsEmpty() ? TRect{} : r;
}

// One text row per bitmap row, for failure messages.
inline std::string Carte(TBitmap& b, TColor fond = clWhite) {
  std::string s;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) s += Px(b, x, y) == fond ? '.' : '#';
    s += '\n';
  }
  return s;
}

}  // namespace essai_peinture
