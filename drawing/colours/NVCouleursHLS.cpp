/*
 * Converts colours to integer hue, luminance and saturation and back, and builds the derived
 * colours on that round trip: decode, adjust Lum or Sat within 0..240, encode again. No state is
 * kept between calls. Functions that take an interface colour pass it through ColorToRGB first,
 * whereas RGBtoHLS, DarkenColor and LightenColor read the bytes as given.
 */
#include "drawing/colours/NVCouleursHLS.h"

#include <algorithm>
#include <cstdlib>

using namespace forms;

THLSColor RGBtoHLS(TColor rgb) {
  const int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
  const int cMax = std::max({r, g, b}), cMin = std::min({r, g, b});
  THLSColor hls;
  // Rounded mean of the extremes: pure red gives (255 * 240 + 255) / 510 = 120, which still takes
  // the first saturation formula below.
  const int lum = ((cMax + cMin) * HLSMAX + RGBMAX) / (2 * RGBMAX);
  hls.Lum = static_cast<uint16_t>(lum);
  if (cMax == cMin) {
    hls.Sat = 0;
    hls.Hue = HUE_GRIS;
    return hls;
  }
  const int d = cMax - cMin, s = cMax + cMin;
  if (lum <= HLSMAX / 2)
    hls.Sat = static_cast<uint16_t>((d * HLSMAX + s / 2) / s);
  else
    hls.Sat = static_cast<uint16_t>((d * HLSMAX + (2 * RGBMAX - s) / 2) / (2 * RGBMAX - s));
  const int rd = static_cast<uint16_t>(((cMax - r) * (HLSMAX / 6) + d / 2) / d);
  const int gd = static_cast<uint16_t>(((cMax - g) * (HLSMAX / 6) + d / 2) / d);
  const int bd = static_cast<uint16_t>(((cMax - b) * (HLSMAX / 6) + d / 2) / d);
  int hue;
  if (r == cMax)
    hue = bd - gd;
  else if (g == cMax)
    hue = HLSMAX / 3 + rd - bd;
  else
    hue = 2 * HLSMAX / 3 + gd - rd;
  // A red with more blue than green falls below zero: (255, 0, 128) gives bd 20 - gd 40 = -20,
  // brought round to 220.
  if (hue < 0) hue += HLSMAX;
  if (hue > HLSMAX) hue -= HLSMAX;
  hls.Hue = static_cast<uint16_t>(hue);
  return hls;
}

// Rises from low to high over the first sixth of the circle, stays high until the half, falls back
// until two thirds, then stays low. The hue is wrapped once only, enough for the third of a turn
// that HLStoRGB adds or subtracts.
int HueToRGB(int low, int high, int hue) {
  if (hue < 0) hue += HLSMAX;
  if (hue > HLSMAX) hue -= HLSMAX;
  if (hue < HLSMAX / 6) return low + ((high - low) * hue + HLSMAX / 12) / (HLSMAX / 6);
  if (hue < HLSMAX / 2) return high;
  if (hue < HLSMAX * 2 / 3) return low + ((high - low) * (HLSMAX * 2 / 3 - hue) + HLSMAX / 12) / (HLSMAX / 6);
  return low;
}

namespace {
uint8_t Channel(int v) { return static_cast<uint8_t>(std::clamp(v, 0, RGBMAX)); }
}  // namespace

TColor HLStoRGB(const THLSColor& hls) {
  const int lum = hls.Lum, sat = hls.Sat, hue = hls.Hue;
  if (sat == 0) {
    const uint8_t v = Channel(lum * RGBMAX / HLSMAX);
    return RGB(v, v, v);
  }
  int m2;
  if (lum <= HLSMAX / 2)
    m2 = (lum * (HLSMAX + sat) + HLSMAX / 2) / HLSMAX;
  else
    m2 = lum + sat - (lum * sat + HLSMAX / 2) / HLSMAX;
  // m1 and m2 lie at equal distances from the luminance, as the lowest and highest channel levels.
  const int m1 = 2 * lum - m2;
  const int r = (HueToRGB(m1, m2, hue + HLSMAX / 3) * RGBMAX + HLSMAX / 2) / HLSMAX;
  const int g = (HueToRGB(m1, m2, hue) * RGBMAX + HLSMAX / 2) / HLSMAX;
  const int b = (HueToRGB(m1, m2, hue - HLSMAX / 3) * RGBMAX + HLSMAX / 2) / HLSMAX;
  return RGB(Channel(r), Channel(g), Channel(b));
}

TQuasiGris IsNearGrey(TColor color) {
  const TColor rgb = ColorToRGB(color);
  TQuasiGris q;
  q.R = GetRValue(rgb);
  q.G = GetGValue(rgb);
  q.B = GetBValue(rgb);
  q.Gris = std::abs(q.R - q.G) <= 9 && std::abs(q.R - q.B) <= 9 && std::abs(q.G - q.B) <= 9;
  if (!q.Gris) q.Gris = RGBtoHLS(rgb).Sat < 8;
  return q;
}

TColor PastelColor(TColor color) {
  const TQuasiGris q = IsNearGrey(color);
  if (q.Gris) {
    // A grey channel of 100 becomes 180, 150 becomes 200 and 230 becomes 255.
    auto pale = [](int c) { return static_cast<uint8_t>(std::clamp(c + 50, 180, 255)); };
    return RGB(pale(q.R), pale(q.G), pale(q.B));
  }
  THLSColor hls = RGBtoHLS(ColorToRGB(color));
  hls.Sat = static_cast<uint16_t>(std::max(static_cast<int>(hls.Sat) - 100, 60));
  hls.Lum = hls.Lum < 140 ? 160 : hls.Lum < 160 ? 200 : 220;
  return HLStoRGB(hls);
}

TColor ScaleLumSat(bool appliquer, TColor color, int lumPercent, int satPercent) {
  // The colour comes back as it was given, so a system colour stays unconverted.
  if (!appliquer) return color;
  THLSColor hls = RGBtoHLS(ColorToRGB(color));
  hls.Lum = static_cast<uint16_t>(std::clamp(hls.Lum * lumPercent / 100, 0, HLSMAX));
  hls.Sat = static_cast<uint16_t>(std::clamp(hls.Sat * satPercent / 100, 0, HLSMAX));
  return HLStoRGB(hls);
}

TColor ContrastTextColor(TColor background) {
  const THLSColor hls = RGBtoHLS(ColorToRGB(background));
  if (hls.Lum <= 95) return 0xFFFFFF;
  if (hls.Lum > 160) return 0x000000;
  // In the middle luminances, 96 to 160, the hue decides: yellow (40) gets black text, blue (160)
  // white.
  return hls.Hue > 120 ? 0xFFFFFF : 0x000000;
}

TColor DarkenColor(TColor rgb, int units) {
  THLSColor hls = RGBtoHLS(rgb);
  // Lum is unsigned, so the comparison stops a large step at black instead of wrapping round.
  hls.Lum = static_cast<uint16_t>(units > hls.Lum ? 0 : hls.Lum - units);
  return HLStoRGB(hls);
}

TColor LightenColor(TColor rgb, int units) {
  THLSColor hls = RGBtoHLS(rgb);
  hls.Lum = static_cast<uint16_t>(std::min(HLSMAX, hls.Lum + units));
  return HLStoRGB(hls);
}
