// The Win32-shaped functions on device contexts, over the canvases and
// surfaces of the layer.
#include "platform/forms/graphics/DeviceContext.h"

#include <QGuiApplication>
#include <QScreen>
#include <memory>
#include <unordered_map>

#include "platform/forms/core/Handles.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/core/WinControl.h"
#include "platform/forms/qt/Backend.h"
#include "platform/forms/qt/CanvasDevice.h"
#include "platform/forms/qt/FontMapper.h"
#include "platform/forms/qt/Raster.h"
#include "platform/forms/qt/WindowWidget.h"

namespace forms {

namespace {

// The contexts GetDC and GetWindowDC made, until ReleaseDC.
std::unordered_map<HDC, std::unique_ptr<TCanvas::Device>>& WindowContexts() {
  // Allocated once and never freed, so contexts still held at exit are not destroyed after the Qt
  // objects they draw on.
  static auto* table = new std::unordered_map<HDC, std::unique_ptr<TCanvas::Device>>;
  return *table;
}

// The screen's measuring context: a tiny image drawing never shows on,
// with the screen's resolution.
qt::PaintTarget& ScreenTarget() {
  // Built on the first call and shared by every screen context, so the resolution stays the one
  // read then.
  static auto* target = [] {
    auto* t = new qt::PaintTarget;
    QImage img(1, 1, QImage::Format_RGB32);
    img.fill(Qt::white);
    t->Image() = img;
    QScreen* s = QGuiApplication::primaryScreen();
    // Adding 0.5 before the cast rounds to the nearest whole number: 95.6 becomes 96. With no
    // screen, 96 is used.
    t->PixelsPerInch = s ? static_cast<int>(s->logicalDotsPerInch() + 0.5) : 96;
    return t;
  }();
  return *target;
}

// Takes ownership of the device and files it under its own handle, where ReleaseDC finds it. A
// null device gives 0, the failure value of GetDC.
HDC Keep(TCanvas::Device* d) {
  if (!d) return 0;
  const HDC h = d->hdc;
  WindowContexts()[h] = std::unique_ptr<TCanvas::Device>(d);
  return h;
}

// Window 0 means the screen, for which `whole` makes no difference. For a control's window,
// `whole` is handed on to choose between GetWindowDC's and GetDC's device. The caller must give
// the handle back through ReleaseDC, as the table keeps the device until then.
HDC NewContext(HWND hwnd, bool whole) {
  if (hwnd == 0) return Keep(new TCanvas::Device(&ScreenTarget(), QRect(0, 0, 1, 1)));
  TWinControl* c = ControlOfWindow(hwnd);
  if (!c || !c->Widget()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return Keep(qt::NewWindowDevice(c->Widget(), whole));
}

// Classifies the clip in force after a change, for the functions that return a region type.
// Cutting a hole in the middle of a single rectangle leaves four rectangles, hence COMPLEXREGION;
// an intersection that leaves nothing gives NULLREGION.
int RegionKind(TCanvas::Device* d) {
  const QRegion r = d->EffectiveClip();
  return r.isEmpty() ? NULLREGION : r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Fonts made by CreateFontIndirect, and those a context had before SelectObject.
std::unordered_map<HGDIOBJ, std::unique_ptr<TFont>>& Fonts() {
  static auto* table = new std::unordered_map<HGDIOBJ, std::unique_ptr<TFont>>;
  return *table;
}
// Incremented before use, so the first font handle is 0x20001 and 0 stays free to mean failure.
HGDIOBJ g_nextObject = 0x20000;

// The table holds its own copy of the font, so later changes to the caller's font do not reach the
// handle.
HGDIOBJ NewFontObject(const TFont& font) {
  const HGDIOBJ h = ++g_nextObject;
  auto f = std::make_unique<TFont>();
  f->Assign(font);
  Fonts()[h] = std::move(f);
  return h;
}

COLORREF ToColorRef(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); }

}  // namespace

HDC GetDC(HWND hwnd) { return NewContext(hwnd, false); }
HDC GetWindowDC(HWND hwnd) { return NewContext(hwnd, true); }

// The window is ignored, since the handle alone identifies the context. Erasing the entry destroys
// the device; a second release, or a handle GetDC and GetWindowDC did not make, gives 0.
int ReleaseDC(HWND, HDC dc) { return WindowContexts().erase(dc) ? 1 : 0; }

int SaveDC(HDC dc) {
  TCanvas* c = qt::CanvasOf(dc);
  return c ? c->SaveDC() : 0;
}

bool RestoreDC(HDC dc, int savedDC) {
  TCanvas* c = qt::CanvasOf(dc);
  return c && c->RestoreDC(savedDC);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  TCanvas* c = qt::CanvasOf(dc);
  if (!c) return ERROR;
  c->IntersectClipRect(TRect{left, top, right, bottom});
  return RegionKind(qt::DeviceOf(dc));
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  TCanvas* c = qt::CanvasOf(dc);
  if (!c) return ERROR;
  c->ExcludeClipRect(TRect{left, top, right, bottom});
  return RegionKind(qt::DeviceOf(dc));
}

// Only region 0 is supported, which removes the selected clip; any other region is refused with
// ERROR and the clip is left alone.
int SelectClipRgn(HDC dc, HRGN region) {
  TCanvas* c = qt::CanvasOf(dc);
  if (!c || region != 0) return ERROR;
  c->SelectClipRect(nullptr);
  return RegionKind(qt::DeviceOf(dc));
}

int GetClipBox(HDC dc, TRect* rect) {
  TCanvas* c = qt::CanvasOf(dc);
  if (!c || !rect) return ERROR;
  *rect = c->ClipRect();
  return RegionKind(qt::DeviceOf(dc));
}

int SetBkMode(HDC dc, int mode) {
  TCanvas* c = qt::CanvasOf(dc);
  // 0 is neither of the two modes, so callers can tell a refusal from a previous mode.
  if (!c || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int old = c->BkMode();
  c->SetBkMode(mode);
  return old;
}

int GetBkMode(HDC dc) {
  TCanvas* c = qt::CanvasOf(dc);
  return c ? c->BkMode() : 0;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  TCanvas* c = qt::CanvasOf(dc);
  if (!c) return CLR_INVALID;
  // The font may hold a symbolic system colour; the caller gets it resolved to plain RGB.
  const COLORREF old = ToColorRef(c->Font().Color());
  // The mask drops the high byte, so what is stored is a plain RGB value and not a system colour
  // index.
  c->Font().SetColor(static_cast<TColor>(color & 0xFFFFFF));
  return old;
}

COLORREF GetTextColor(HDC dc) {
  TCanvas* c = qt::CanvasOf(dc);
  return c ? ToColorRef(c->Font().Color()) : CLR_INVALID;
}

int SetStretchBltMode(HDC dc, int mode) {
  TCanvas::Device* d = qt::DeviceOf(dc);
  // The accepted modes are consecutive, so two comparisons cover them; anything outside leaves the
  // state unchanged and gives 0.
  if (!d || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  const int old = d->state.stretchMode;
  d->state.stretchMode = mode;
  return old;
}

int GetStretchBltMode(HDC dc) {
  TCanvas::Device* d = qt::DeviceOf(dc);
  return d ? d->state.stretchMode : 0;
}

int SetGraphicsMode(HDC dc, int mode) {
  TCanvas::Device* d = qt::DeviceOf(dc);
  if (!d || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
  const int old = d->state.graphicsMode;
  d->state.graphicsMode = mode;
  // A world transform belongs to the advanced mode only, so going back to the compatible mode
  // resets it to identity instead of leaving it in force.
  if (mode == GM_COMPATIBLE && d->state.hasWorld) {
    d->state.hasWorld = false;
    d->state.world = QTransform();
    d->Touch();
  }
  return old;
}

bool SetWorldTransform(HDC dc, const XFORM* x) {
  TCanvas* c = qt::CanvasOf(dc);
  TCanvas::Device* d = qt::DeviceOf(dc);
  // SetGraphicsMode(GM_ADVANCED) must come first, otherwise the transform is refused and nothing
  // changes.
  if (!c || !d || !x || d->state.graphicsMode != GM_ADVANCED) return false;
  const double m[6] = {x->eM11, x->eM12, x->eM21, x->eM22, x->eDx, x->eDy};
  c->SetWorldTransform(m);
  return true;
}

bool SetViewportOrgEx(HDC dc, int x, int y, TPoint* previous) {
  TCanvas* c = qt::CanvasOf(dc);
  TCanvas::Device* d = qt::DeviceOf(dc);
  if (!c || !d) return false;
  // The viewport origin counts from the context's area.
  const QPoint base = d->area.topLeft();
  const TPoint old = c->Origin();
  if (previous) *previous = {old.X - base.x(), old.Y - base.y()};
  // MoveOrigin takes a shift, not a position, so the new origin is made absolute and the old one
  // subtracted. With the area at (10, 20), the origin at (12, 20) and a request for (5, 5),
  // `previous` gets (2, 0) and the shift is (3, 5).
  c->MoveOrigin(x + base.x() - old.X, y + base.y() - old.Y);
  return true;
}

bool BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, uint32_t rop) {
  return StretchBlt(dest, x, y, width, height, source, sx, sy, width, height, rop);
}

bool StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                uint32_t rop) {
  TCanvas* d = qt::CanvasOf(dest);
  if (!d) return false;
  // The raster operation travels as the canvas's copy mode, so the old mode is put back on each
  // way out, the missing source included.
  const TCopyMode saved = d->CopyMode();
  d->SetCopyMode(rop);
  // These operations read no source, so the source handle may be 0; the destination stands in for
  // it.
  if (rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT) {
    d->CopyRect(TRect::Bounds(x, y, width, height), *d, TRect::Bounds(x, y, width, height));
  } else {
    TCanvas* s = qt::CanvasOf(source);
    if (!s) {
      d->SetCopyMode(saved);
      return false;
    }
    d->CopyRect(TRect::Bounds(x, y, width, height), *s, TRect::Bounds(sx, sy, sw, sh));
  }
  d->SetCopyMode(saved);
  return true;
}

bool AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend) {
  TCanvas* d = qt::CanvasOf(dest);
  TCanvas* s = qt::CanvasOf(source);
  // Negative sizes, which would mean mirroring, are refused here, and source-over is the one
  // operation supported.
  if (!d || !s || blend.BlendOp != AC_SRC_OVER || width < 0 || height < 0 || sw < 0 || sh < 0) return false;
  d->AlphaBlend(TRect::Bounds(x, y, width, height), *s, TRect::Bounds(sx, sy, sw, sh), blend.SourceConstantAlpha,
                (blend.AlphaFormat & AC_SRC_ALPHA) != 0);
  return true;
}

// Wraps the caller's pixels in an image, copies them into a temporary bitmap and draws that
// through CopyRect with the given operation. Only uncompressed 24 and 32 bit images with direct
// colours are taken; anything else gives 0. On success the result is the source height asked for.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sx, int sy, int sw, int sh, const void* bits,
                  const BITMAPINFO* info, UINT usage, uint32_t rop) {
  TCanvas* c = qt::CanvasOf(dc);
  if (!c || !bits || !info || usage != DIB_RGB_COLORS) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biCompression != 0 || (h.biBitCount != 32 && h.biBitCount != 24) || h.biWidth <= 0 || h.biHeight == 0)
    return 0;
  const int w = h.biWidth, rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (w > MaxGraphicSide || rows > MaxGraphicSide) return 0;
  // Each row is padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, which round up
  // to 96, so 12 bytes.
  const int stride = ((w * h.biBitCount + 31) / 32) * 4;
  // This image only borrows `bits`; the conversion or copy below gives the bitmap pixels of its
  // own.
  QImage img(static_cast<const uchar*>(bits), w, rows, stride,
             h.biBitCount == 32 ? QImage::Format_RGB32 : QImage::Format_BGR888);
  // Bottom-up rows unless the height is negative.
  if (h.biHeight > 0) img = img.mirrored(false, true);
  TBitmap source;
  source.SetPixelFormat(h.biBitCount == 32 ? pf32bit : pf24bit);
  source.Image().Replace(h.biBitCount == 32 ? img.convertToFormat(QImage::Format_ARGB32)
                                              : img.copy());
  const TCopyMode saved = c->CopyMode();
  c->SetCopyMode(rop);
  c->CopyRect(TRect::Bounds(x, y, width, height), source.Canvas(), TRect::Bounds(sx, sy, sw, sh));
  c->SetCopyMode(saved);
  return sh;
}

int DrawText(HDC dc, StringView text, TRect* rect, UINT format) {
  TCanvas* c = qt::CanvasOf(dc);
  if (!c || !rect) return 0;
  return c->DrawText(text, *rect, format);
}

bool GetTextExtentPoint32(HDC dc, StringView text, TSize* size) {
  TCanvas* c = qt::CanvasOf(dc);
  if (!c || !size) return false;
  *size = c->TextExtent(text);
  return true;
}

bool GetTextMetrics(HDC dc, TEXTMETRIC* m) {
  TCanvas* c = qt::CanvasOf(dc);
  if (!c || !m) return false;
  const TCanvas::TTextMetric t = c->TextMetrics();
  m->tmHeight = t.Height;
  m->tmAscent = t.Ascent;
  m->tmDescent = t.Descent;
  m->tmInternalLeading = t.InternalLeading;
  // The canvas metrics used here carry no external leading, so it is reported as 0.
  m->tmExternalLeading = 0;
  m->tmAveCharWidth = t.AveCharWidth;
  m->tmMaxCharWidth = t.MaxCharWidth;
  return true;
}

LOGFONT LogFontOf(const TFont& font) {
  LOGFONT lf;
  lf.lfHeight = font.Height();
  lf.lfEscapement = font.Orientation();
  lf.lfOrientation = font.Orientation();
  // A font knows only bold or not, so other weights do not survive a round trip: 500 given to
  // AssignLogFont comes back as 400.
  lf.lfWeight = font.Style().Contains(fsBold) ? FW_BOLD : 400;
  lf.lfItalic = font.Style().Contains(fsItalic);
  lf.lfUnderline = font.Style().Contains(fsUnderline);
  lf.lfStrikeOut = font.Style().Contains(fsStrikeOut);
  lf.lfCharSet = font.Charset();
  lf.lfQuality = font.Quality() == fqNonAntialiased ? NONANTIALIASED_QUALITY
                 : font.Quality() == fqAntialiased  ? ANTIALIASED_QUALITY
                                                    : 0;
  lf.lfFaceName = font.Name();
  return lf;
}

// Builds a fresh font and assigns it in one go at the end. Resolution and colour are taken from
// the old font because a LOGFONT has neither.
void AssignLogFont(TFont& font, const LOGFONT& lf) {
  TFont f;
  f.SetPixelsPerInch(font.PixelsPerInch());
  f.SetColor(font.Color());
  f.SetName(lf.lfFaceName.empty() ? String(u"Arial") : lf.lfFaceName);
  // A height of 0 asks for a default size, here -11; a negative height measures the characters
  // without the internal leading.
  f.SetHeight(lf.lfHeight == 0 ? -11 : lf.lfHeight);
  TFontStyles style;
  // 600 and above counts as bold, so semi-bold becomes bold while medium (500) stays normal.
  if (lf.lfWeight >= 600) style.Include(fsBold);
  if (lf.lfItalic) style.Include(fsItalic);
  if (lf.lfUnderline) style.Include(fsUnderline);
  if (lf.lfStrikeOut) style.Include(fsStrikeOut);
  f.SetStyle(style);
  f.SetOrientation(lf.lfEscapement);
  f.SetCharset(lf.lfCharSet);
  f.SetQuality(lf.lfQuality == NONANTIALIASED_QUALITY ? fqNonAntialiased
               : lf.lfQuality == ANTIALIASED_QUALITY  ? fqAntialiased
                                                      : fqDefault);
  font.Assign(f);
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return 0;
  TFont f;
  // The description is applied to a default font, whose resolution and colour the new object
  // therefore keeps.
  AssignLogFont(f, *lf);
  return NewFontObject(f);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  TCanvas* c = qt::CanvasOf(dc);
  auto it = Fonts().find(object);
  if (!c || it == Fonts().end()) return 0;
  const HGDIOBJ previous = NewFontObject(c->Font());
  // In Win32 the text colour belongs to the context and not to the font, so it is carried over the
  // change of font.
  const TColor colour = c->Font().Color();
  c->Font().Assign(*it->second);
  c->Font().SetColor(colour);
  return previous;
}

bool DeleteObject(HGDIOBJ object) { return Fonts().erase(object) > 0; }

// Answers from the page when the context's target has one, else from the primary screen. An
// unknown context or index gives 0.
int GetDeviceCaps(HDC dc, int index) {
  TCanvas::Device* d = qt::DeviceOf(dc);
  if (!d) return 0;
  const int ppi = d->target ? d->target->PixelsPerInch : 96;
  if (d->target && d->target->Page) {
    // A printer's page (or a metafile recorded against one).
    const qt::PaintTarget::PageCaps& page = *d->target->Page;
    switch (index) {
      case TECHNOLOGY: return DT_RASPRINTER;
      case HORZRES: return page.Width;
      case VERTRES: return page.Height;
      // Pixels to millimetres with 25.4 mm to the inch, both factors scaled by 10 to stay whole:
      // 2400 pixels at 300 per inch give 2400 * 254 / 3000, about 203 mm.
      case HORZSIZE: return MulDiv(page.Width, 254, ppi * 10);
      case VERTSIZE: return MulDiv(page.Height, 254, ppi * 10);
      case PHYSICALWIDTH: return page.PhysicalWidth;
      case PHYSICALHEIGHT: return page.PhysicalHeight;
      case PHYSICALOFFSETX: return page.OffsetX;
      case PHYSICALOFFSETY: return page.OffsetY;
      // Other indexes, such as the resolution or colour depth, fall through to the display's
      // answers below, where LOGPIXELSX still reports the page's own resolution.
      default: break;
    }
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen a 1920 by 1080 display is assumed, so callers that divide by the size never
  // meet 0.
  const QSize res = screen ? screen->geometry().size() : QSize(1920, 1080);
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return res.width();
    case VERTRES: return res.height();
    case HORZSIZE: return MulDiv(res.width(), 254, ppi * 10);
    case VERTSIZE: return MulDiv(res.height(), 254, ppi * 10);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    // Win32 reports -1 when a device has more than 8 bits per pixel, which fits the 32 given
    // above.
    case NUMCOLORS: return -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return ppi;
    // A display has no page: the physical measures are a printer's.
    case PHYSICALWIDTH:
    case PHYSICALHEIGHT:
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    default: return 0;
  }
}

}  // namespace forms
