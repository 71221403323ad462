// Helpers of the canvas tests: white bitmaps to draw on, pixel probes, the
// bounds of what was drawn and a text map of a bitmap for failure messages.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/forms/Graphics.h"

namespace essai_dessin {

using namespace forms;

// A bitmap of `format` filled with `fond`.
inline std::unique_ptr<TBitmap> Fond(int w, int h, TColor fond = clWhite, TPixelFormat format = pfDevice) {
  auto b = std::make_unique<TBitmap>(w, h, format);
  b->Canvas().Brush().Color = fond;
  b->Canvas().Brush().Style = bsSolid;
  b->Canvas().FillRect(TRect{0, 0, w, h});
  return b;
}

// The colour of a pixel, read from the rows (whatever the canvas's clip).
inline TColor Px(TBitmap& b, int x, int y) {
  const uint8_t* row = static_cast<const TBitmap&>(b).ScanLine(y);
  const int step = b.PixelFormat() == pf24bit ? 3 : 4;
  const uint8_t* p = row + x * step;
  return RGB(p[2], p[1], p[0]);
}

// The smallest rectangle holding every pixel that is not `fond` (empty: none).
inline TRect Encre(TBitmap& b, TColor fond = clWhite) {
  TRect r{b.Width(), b.Height(), 0, 0};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (Px(b, x, y) != fond) r = TRect{std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
  return r.IsEmpty() ? TRect{} : r;
}

// One character per pixel: '.' for `fond`, '#' for anything else.
inline std::string Carte(TBitmap& b, TColor fond = clWhite) {
  std::string s;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) s += Px(b, x, y) == fond ? '.' : '#';
    s += '\n';
  }
  return s;
}

inline int Compter(TBitmap& b, TColor couleur) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (Px(b, x, y) == couleur) ++n;
  return n;
}

}  // namespace essai_dessin
