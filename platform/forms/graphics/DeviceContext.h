// The Win32-shaped functions on device contexts (HDC): a window's contexts
// (GetDC: its client area; GetWindowDC: the whole window, non-client strip
// included; GetDC(0): the screen's measuring context), their state (saved
// states, clip, background mode, text colour, stretch mode, world
// transform), copies and blends between contexts, text, fonts made from a
// LOGFONT, and the device's capabilities. A handle names a canvas's context
// (TCanvas::Handle); the drawing calls use the pen, brush and font of the
// canvas that drew through it last.
#pragma once

#include "platform/core/Strings.h"
#include "platform/forms/core/Messages.h"
#include "platform/forms/core/Types.h"
#include "platform/forms/graphics/Canvas.h"

namespace forms {

using COLORREF = uint32_t;
using HGDIOBJ = uintptr_t;
using HFONT = HGDIOBJ;
using HRGN = HGDIOBJ;
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// ---- Contexts of windows
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
// Frees a context of GetDC or GetWindowDC; 1 when it was one.
int ReleaseDC(HWND hwnd, HDC dc);

// ---- State
int SaveDC(HDC dc);
bool RestoreDC(HDC dc, int savedDC);
// Clip answers: the kind of region left.
inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
// Only the region 0 (no clip) is offered.
int SelectClipRgn(HDC dc, HRGN region);
int GetClipBox(HDC dc, TRect* rect);
// Returns the previous mode (0 on failure).
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
// The text colour is the font colour of the context's canvas; returns the previous one.
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;
// HALFTONE smooths stretched copies; the others do not. Returns the previous mode.
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
inline constexpr int GM_COMPATIBLE = 1;
inline constexpr int GM_ADVANCED = 2;
int SetGraphicsMode(HDC dc, int mode);
struct XFORM {
  float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;
};
// Needs GM_ADVANCED, as on the system.
bool SetWorldTransform(HDC dc, const XFORM* xform);
bool SetViewportOrgEx(HDC dc, int x, int y, TPoint* previous);

// ---- Copies and blends
inline constexpr uint32_t SRCCOPY = cmSrcCopy;
inline constexpr uint32_t SRCPAINT = cmSrcPaint;
inline constexpr uint32_t SRCAND = cmSrcAnd;
inline constexpr uint32_t SRCINVERT = cmSrcInvert;
inline constexpr uint32_t NOTSRCCOPY = cmNotSrcCopy;
inline constexpr uint32_t DSTINVERT = cmDstInvert;
inline constexpr uint32_t BLACKNESS = cmBlackness;
inline constexpr uint32_t WHITENESS = cmWhiteness;
bool BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, uint32_t rop);
bool StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                uint32_t rop);
inline constexpr uint8_t AC_SRC_OVER = 0;
inline constexpr uint8_t AC_SRC_ALPHA = 1;
struct BLENDFUNCTION {
  uint8_t BlendOp = AC_SRC_OVER;
  uint8_t BlendFlags = 0;
  uint8_t SourceConstantAlpha = 255;
  uint8_t AlphaFormat = 0;
};
// The source with a constant alpha, and its premultiplied alpha with AC_SRC_ALPHA.
bool AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend);
// 32-bit and 24-bit device-independent pixels copied (and stretched) onto a
// context; biHeight < 0 means top-down rows.
struct BITMAPINFOHEADER {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 32;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
};
inline constexpr UINT DIB_RGB_COLORS = 0;
// Answers the rows copied, 0 on failure (unsupported format, no context).
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sx, int sy, int sw, int sh, const void* bits,
                  const BITMAPINFO* info, UINT usage, uint32_t rop);

// ---- Text
int DrawText(HDC dc, StringView text, TRect* rect, UINT format);
bool GetTextExtentPoint32(HDC dc, StringView text, TSize* size);
struct TEXTMETRIC {
  int tmHeight = 0, tmAscent = 0, tmDescent = 0, tmInternalLeading = 0, tmExternalLeading = 0, tmAveCharWidth = 0,
      tmMaxCharWidth = 0;
};
bool GetTextMetrics(HDC dc, TEXTMETRIC* metrics);

// ---- Fonts as objects
struct LOGFONT {
  int lfHeight = 0;
  int lfWidth = 0;
  int lfEscapement = 0;
  int lfOrientation = 0;
  int lfWeight = 400;
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = DEFAULT_CHARSET;
  uint8_t lfOutPrecision = 0;
  uint8_t lfClipPrecision = 0;
  uint8_t lfQuality = 0;
  uint8_t lfPitchAndFamily = 0;
  String lfFaceName;
};
inline constexpr int FW_BOLD = 700;
inline constexpr uint8_t NONANTIALIASED_QUALITY = 3;
inline constexpr uint8_t ANTIALIASED_QUALITY = 4;
HFONT CreateFontIndirect(const LOGFONT* font);
// Selects a font into the context's canvas; answers the font it had (as an
// object the caller may select back), 0 for anything but a font.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
bool DeleteObject(HGDIOBJ object);
// The LOGFONT of a layer font (its face, height, style, rotation, quality).
LOGFONT LogFontOf(const TFont& font);
void AssignLogFont(TFont& font, const LOGFONT& logFont);

// ---- Capabilities
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;
int GetDeviceCaps(HDC dc, int index);

}  // namespace forms
