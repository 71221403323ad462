// Colours between red-green-blue and hue-luminance-saturation on the 0..240
// scale of the colour dialog, and the colours derived from them: a readable
// text colour on a background, a pale tint, darker and lighter shades,
// percentage changes of luminance and saturation. Integer arithmetic,
// divisions truncating toward zero.
#pragma once

#include <cstdint>

#include "platform/forms/core/Types.h"

struct THLSColor {
  uint16_t Hue = 0;  // 0..239; 160 for a grey
  uint16_t Lum = 0;  // 0..240
  uint16_t Sat = 0;  // 0..240
  friend bool operator==(const THLSColor&, const THLSColor&) = default;
};

inline constexpr int HLSMAX = 240;
inline constexpr int RGBMAX = 255;
inline constexpr int HUE_GRIS = HLSMAX * 2 / 3;

// The three low bytes as red, green, blue (convert system colours first).
THLSColor RGBtoHLS(forms::TColor rgb);
// Channels past 0..255 (a luminance or saturation above 240) are kept in range.
forms::TColor HLStoRGB(const THLSColor& hls);
int HueToRGB(int low, int high, int hue);

struct TQuasiGris {
  uint8_t R = 0, G = 0, B = 0;
  bool Gris = false;
};
// The colour's bytes (system colours converted), and whether it is nearly grey.
TQuasiGris IsNearGrey(forms::TColor color);
forms::TColor PastelColor(forms::TColor color);
forms::TColor ScaleLumSat(bool appliquer, forms::TColor color, int lumPercent, int satPercent);
// White or black, whichever reads on the background.
forms::TColor ContrastTextColor(forms::TColor background);
forms::TColor DarkenColor(forms::TColor rgb, int units);
forms::TColor LightenColor(forms::TColor rgb, int units);
