/*
 * Draws a control into an off-screen bitmap and copies that to the window, so that an ordinary
 * repaint costs one copy. When the buffer is dirty, Paint has it cleared and resized, then
 * OnRecreateBuffer fills it through the primitives at the end, which use GDI+ when a graphics
 * object exists and plain GDI otherwise. Repaint requests are dropped until the control is ready
 * and during an update. Resizing is redrawn only after a short pause. An external canvas, when
 * set, takes the buffer's place as the drawing target.
 */
#include "controls/charts/NVDoubleBufferedCtrl.h"

#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVSmoothGraphics.h"
#include "platform/forms/core/WinApi.h"

using namespace forms;

TNVDoubleBufferedCtrl::TNVDoubleBufferedCtrl(TComponent* owner)
    : TCustomControl(owner), FBuffer(std::make_unique<TBitmap>(0, 0, pf32bit)) {
  InitDefaultFont(&Font());
  SetBounds(Left(), Top(), 200, 200);
  SetDirty();
  // A first value only: DrawContent measures again with the control's font.
  FCharSize = GetDrawCanvas()->TextExtent(u"0");
}

// The order matters: the timer is stopped while the window still exists, the hot pointer is
// dropped before the controls it points into, and the graphics object goes before the bitmap it
// may draw on.
TNVDoubleBufferedCtrl::~TNVDoubleBufferedCtrl() {
  Destroying();
  StopResizeTimer();
  FHotControl = nullptr;
  FGPGraphics.reset();
  FDrawControls.clear();
  DestroyHandle();
}

void TNVDoubleBufferedCtrl::AddDrawControl(TDrawControl* control) {
  // The list takes ownership, so the caller must not delete the control. Order counts too: where
  // two overlap, the first added gets the mouse.
  if (control) FDrawControls.emplace_back(control);
}

void TNVDoubleBufferedCtrl::SetGdiOnly(bool value) {
  FGdiOnly = value;
  SetDirty();
  Invalidate();
}

// The process never runs under the compatibility layer that disables
// antialiased drawing, so only the control's own settings count.
bool TNVDoubleBufferedCtrl::UseGdiPlus() { return !IsGdiOnly() && FGPGraphics != nullptr; }

void TNVDoubleBufferedCtrl::InitBufferRect() {
  FBufferRect = TRect{0, 0, Width(), Height()};
  GetDrawCanvas()->Font() = Font();
}

void TNVDoubleBufferedCtrl::DrawContent(int width, int height) {
  width = std::clamp(width, 0, 65535);
  height = std::clamp(height, 0, 65535);
  // A metafile canvas records the drawing itself, so the bitmap is left alone.
  if (!IsMetafileCanvas()) FBuffer->SetSize(width, height);
  FBufferRect = TRect{0, 0, width, height};
  // Cleared before the drawing, so that an invalidation arriving meanwhile still marks the buffer
  // for the next paint.
  FDirty = false;
  TCanvas* c = GetDrawCanvas();
  Canvas().Font() = Font();
  c->Font() = Font();
  c->Brush().Color = Color();
  c->Brush().Style = bsSolid;
  c->FillRect(FBufferRect);
  FCharSize = c->TextExtent(u"0");
}

void TNVDoubleBufferedCtrl::Redraw() {
  AfterFirstPaint(false);
  SetDirty();
  Invalidate();
}

void TNVDoubleBufferedCtrl::EndUpdate() {
  // An EndUpdate too many is ignored; of nested ones only the last fires the event and repaints.
  if (FUpdateCount < 1) return;
  --FUpdateCount;
  if (FUpdateCount == 0) {
    if (OnEndUpdate) OnEndUpdate();
    Repaint();
  }
}

void TNVDoubleBufferedCtrl::CopyBufferToScreen() {
  if (!HandleAllocated()) return;
  Canvas().CopyRect(FBufferRect, FBuffer->Canvas(), FBufferRect);
}

void TNVDoubleBufferedCtrl::Invalidate() {
  if (FReady && !IsUpdating()) TCustomControl::Invalidate();
}

void TNVDoubleBufferedCtrl::Repaint() {
  if (!FReady || IsUpdating()) return;
  // Forces a new drawing, where a plain WM_PAINT may just copy the buffer.
  FDirty = true;
  TCustomControl::Repaint();
}

void TNVDoubleBufferedCtrl::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_PAINT: {
      // The first paint makes the control ready, unless a resize is still waiting for its timer.
      if (FTimer == 0 && !FReady) SetReady();
      TCustomControl::WndProc(m);
      // Happens once in the control's life, after the window has really been painted.
      if (!FFirstPaintDone) {
        if (OnEndUpdate) OnEndUpdate();
        FFirstPaintDone = true;
        AfterFirstPaint(true);
      }
      m.Result = 0;
      return;
    }
    case WM_ERASEBKGND:
      // Showing the old buffer instead of a blank background avoids flicker; the result 1 tells
      // Windows that the erasing is done.
      if (FReady && !FBuffer->Empty()) {
        CopyBufferToScreen();
        m.Result = 1;
        return;
      }
      TCustomControl::WndProc(m);
      return;
    default: break;
  }
  TCustomControl::WndProc(m);
  switch (m.Msg) {
    case WM_SIZE:
      // Each new size restarts the 100 ms delay, so dragging a border leads to one redraw after
      // the last move.
      if (FReady) StartResizeTimer();
      break;
    case WM_TIMER:
      if (m.WParam == kResizeTimer) {
        StopResizeTimer();
        Redraw();
      }
      break;
    case CM_VISIBLECHANGED:
      if (Visible() && FTimer != 0) StopResizeTimer();
      break;
    // Whatever invalidates the control also makes the buffer stale, so the next Paint draws
    // instead of copying.
    case CM_INVALIDATE: FDirty = true; break;
    default: break;
  }
}

void TNVDoubleBufferedCtrl::Paint() {
  if (FDirty) DrawBuffer(Width(), Height());
  CopyBufferToScreen();
}

TPoint TNVDoubleBufferedCtrl::ScreenOffset() {
  if (!UseGdiPlus() || !HandleAllocated() || !Parent()) return {0, 0};
  return ClientOrigin();
}

void TNVDoubleBufferedCtrl::DrawBuffer(int width, int height) {
  const TPoint offset = ScreenOffset();
  for (auto& c : FDrawControls) {
    c->SetOffset(offset);
    // All are hidden first, and after the drawing only those made visible again are given their
    // normal look.
    c->SetVisible(false);
  }
  DrawContent(width, height);
  if (OnRecreateBuffer) OnRecreateBuffer(this);
  if (!UseGdiPlus()) return;
  for (auto& c : FDrawControls)
    if (c->GetVisible()) c->SetHot(false, FCharSize);
}

void TNVDoubleBufferedCtrl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  const TPoint offset = HandleAllocated() ? ClientOrigin() : TPoint{};
  // The window may have moved since the last drawing, so the screen offset is refreshed before the
  // controls are used.
  for (auto& c : FDrawControls) c->SetOffset(offset);
  if (button != mbLeft) return;
  if (TDrawControl* c = DrawControlAt(x, y, false)) c->MouseDown(shift.Bytes()[0], x, y);
}

void TNVDoubleBufferedCtrl::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  TDrawControl* c = DrawControlAt(x, y, false);
  if (c != FHotControl) {
    // The buffer holds the controls in their normal look, so copying it wipes the highlight of the
    // one just left.
    CopyBufferToScreen();
    FHotControl = c;
  }
  if (c) {
    c->MouseMove(shift.Bytes()[0], x, y);
    c->SetHot(true, FCharSize);
  }
}

void TNVDoubleBufferedCtrl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (button != mbLeft) return;
  // The click goes to the control under the pointer at the release.
  if (TDrawControl* c = DrawControlAt(x, y, false)) c->Click(x, y);
}

TCanvas* TNVDoubleBufferedCtrl::GetDrawCanvas() { return FExternalCanvas ? FExternalCanvas : &FBuffer->Canvas(); }

bool TNVDoubleBufferedCtrl::IsMetafileCanvas() const { return FExternalCanvas && FExternalCanvas->IsMetafileCanvas(); }

bool TNVDoubleBufferedCtrl::IsGdiOnly() const { return IsMetafileCanvas() || FGdiOnly; }

int TNVDoubleBufferedCtrl::Scale(int value) {
  if (IsMetafileCanvas())
    return static_cast<int>(static_cast<int64_t>(value) * FExternalCanvas->Font().PixelsPerInch() / 96);
  return ScaleToScreenPPI(value);
}

void TNVDoubleBufferedCtrl::NewGPGraphics() {
  // The old object is released before a new one is created on the same canvas.
  FGPGraphics.reset();
  FGPGraphics = CreateSmoothGraphics(*GetDrawCanvas());
}

void TNVDoubleBufferedCtrl::StartResizeTimer() {
  StopResizeTimer();
  if (!HandleAllocated()) return;
  FTimer = forms::SetTimer(Handle(), kResizeTimer, 100);
}

void TNVDoubleBufferedCtrl::StopResizeTimer() {
  if (FTimer == 0) return;
  if (HandleAllocated()) forms::KillTimer(Handle(), kResizeTimer);
  FTimer = 0;
}

TDrawControl* TNVDoubleBufferedCtrl::DrawControlAt(int x, int y, bool includeDisabled) {
  for (auto& c : FDrawControls)
    if (c->GetVisible() && (includeDisabled || c->GetEnabled()) && c->PtInControl({x, y})) return c.get();
  return nullptr;
}

void TNVDoubleBufferedCtrl::FrameRectColor(const TRect& rect, TColor color) {
  TCanvas* c = GetDrawCanvas();
  const TColor pen = c->Pen().Color, brush = c->Brush().Color;
  const TBrushStyle style = c->Brush().Style;
  c->Pen().Color = color;
  // Clear, so that only the outline is drawn; the caller's colours and brush style are put back
  // afterwards.
  c->Brush().Style = bsClear;
  c->Rectangle(rect);
  c->Pen().Color = pen;
  c->Brush().Color = brush;
  c->Brush().Style = style;
}

bool TNVDoubleBufferedCtrl::PreparePen() {
  const bool plain = !UseGdiPlus();
  if (plain) {
    TPen& pen = GetDrawCanvas()->Pen();
    // GDI draws dashes only with pens one pixel wide; a wider one would come out solid.
    if (pen.Style != psSolid && pen.Width > 1) pen.Width = 1;
  }
  return plain;
}

bool TNVDoubleBufferedCtrl::PrepareBrush(uint8_t alpha) {
  const bool plain = !UseGdiPlus();
  // Plain GDI has no alpha, so a hatch stands for transparency there. The callers' GDI branches
  // set the brush back to solid after drawing.
  if (alpha != 0) GetDrawCanvas()->Brush().Style = bsFDiagonal;
  return plain;
}

TGPPen TNVDoubleBufferedCtrl::GPPen() {
  const TPen& pen = GetDrawCanvas()->Pen();
  TGPPen p;
  p.Color = ARGBOf(pen.Color);
  // A GDI width of 0 still means one pixel, hence the minimum.
  p.Width = static_cast<float>(std::max(1, pen.Width));
  switch (pen.Style) {
    case psDash: p.DashStyle = gdsDash; break;
    case psDot: p.DashStyle = gdsDot; break;
    case psDashDot: p.DashStyle = gdsDashDot; break;
    case psDashDotDot: p.DashStyle = gdsDashDotDot; break;
    default: p.DashStyle = gdsSolid;
  }
  return p;
}

TGPBrush TNVDoubleBufferedCtrl::GPBrush(uint8_t alpha, int hatchStyle) {
  TCanvas* c = GetDrawCanvas();
  TGPBrush b;
  // An alpha of 0 means opaque.
  b.Color = ARGBOf(c->Brush().Color, alpha == 0 ? 255 : alpha);
  b.Hatch = hatchStyle;
  // The hatch lines take the pen's colour, over the brush's as background.
  b.HatchColor = ARGBOf(c->Pen().Color);
  return b;
}

void TNVDoubleBufferedCtrl::MoveTo(int x, int y) {
  if (!UseGdiPlus()) GetDrawCanvas()->MoveTo(x, y);
  // Kept in both modes, because GDI+ has no current position and LineTo needs a starting point.
  FPenPos = {x, y};
}

void TNVDoubleBufferedCtrl::LineTo(int x, int y) {
  if (PreparePen())
    GetDrawCanvas()->LineTo(x, y);
  else if (GetDrawCanvas()->Pen().Style != psClear)
    FGPGraphics->DrawLine(GPPen(), TGPPointF{static_cast<float>(FPenPos.X), static_cast<float>(FPenPos.Y)},
                          TGPPointF{static_cast<float>(x), static_cast<float>(y)});
  FPenPos = {x, y};
}

namespace {
TGPRectF GPRectOf(const TRect& r) {
  return TGPRectF{static_cast<float>(r.Left), static_cast<float>(r.Top), static_cast<float>(r.Width()),
                  static_cast<float>(r.Height())};
}
}  // namespace

void TNVDoubleBufferedCtrl::Ellipse(const TRect& rect, uint8_t alpha, int hatchStyle) {
  TCanvas* c = GetDrawCanvas();
  if (PrepareBrush(alpha)) {
    c->Ellipse(rect);
    c->Brush().Style = bsSolid;
    return;
  }
  // Filled first, so that the outline stays on top of the fill.
  if (c->Brush().Style != bsClear) FGPGraphics->FillEllipse(GPBrush(alpha, hatchStyle), GPRectOf(rect));
  if (c->Pen().Style != psClear) FGPGraphics->DrawEllipse(GPPen(), GPRectOf(rect));
}

// Takes the arc in two forms, end points for GDI and angles for GDI+. Only one is used per call,
// so both must describe the same arc or the picture changes with the mode.
void TNVDoubleBufferedCtrl::Arc(const TRect& rect, TPoint p1, TPoint p2, double startAngle, double sweepAngle) {
  TCanvas* c = GetDrawCanvas();
  if (PreparePen()) {
    c->Arc(rect.Left, rect.Top, rect.Right, rect.Bottom, p1.X, p1.Y, p2.X, p2.Y);
    return;
  }
  FGPGraphics->DrawArc(GPPen(), GPRectOf(rect), static_cast<float>(startAngle), static_cast<float>(sweepAngle));
}

// The points and angles must agree here too, as for Arc.
void TNVDoubleBufferedCtrl::Pie(const TRect& rect, TPoint p1, TPoint p2, double startAngle, double sweepAngle,
                               uint8_t alpha, int hatchStyle) {
  TCanvas* c = GetDrawCanvas();
  if (PrepareBrush(alpha)) {
    c->Pie(rect.Left, rect.Top, rect.Right, rect.Bottom, p1.X, p1.Y, p2.X, p2.Y);
    c->Brush().Style = bsSolid;
    return;
  }
  const float start = static_cast<float>(startAngle), sweep = static_cast<float>(sweepAngle);
  if (c->Brush().Style != bsClear) FGPGraphics->FillPie(GPBrush(alpha, hatchStyle), GPRectOf(rect), start, sweep);
  if (c->Pen().Style != psClear) FGPGraphics->DrawPie(GPPen(), GPRectOf(rect), start, sweep);
}
