// TNVDoubleBufferedCtrl: a custom control that draws its whole content into
// a 32-bit back buffer (DrawContent, overridden by subclasses) and copies
// the buffer to its window, and that hosts windowless drawn controls. It
// redraws after size changes (100 ms after the last one), invalidations and
// batches of updates; paints only copy the buffer. Shapes go through
// antialiased drawing when the control has made its smoothing object
// (NewGPGraphics), through the plain canvas otherwise (or when asked, or on
// a metafile canvas). The drawn control under the mouse is painted hot on
// the window canvas; the buffer copied back erases that highlight.
#pragma once

#include <memory>

#include "drawing/drawncontrols/NVDrawControls.h"
#include "platform/forms/core/WinControl.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/Smooth.h"

using TUpdatePrc = TDelegate<void()>;

class TNVDoubleBufferedCtrl : public forms::TCustomControl {
  NV_OBJET(TNVDoubleBufferedCtrl, forms::TCustomControl);

 public:
  // The delayed-redraw timer's id.
  static constexpr UINT_PTR kResizeTimer = 1;

  explicit TNVDoubleBufferedCtrl(TComponent* owner);
  ~TNVDoubleBufferedCtrl() override;

  // ---- Own virtual operations
  virtual bool GetNoSmoothing() { return false; }
  virtual void SetGdiOnly(bool value);
  virtual bool UseGdiPlus();
  virtual void InitBufferRect();
  // Clamps the size to 0..65535, sizes the buffer (not on a metafile),
  // fills it with the control's colour; subclasses call it first.
  virtual void DrawContent(int width, int height);
  virtual void SetReady() { FReady = true; }
  virtual void SetDirty() { FDirty = true; }
  virtual void Redraw();
  virtual void AfterFirstPaint(bool /*first*/) {}
  virtual void BeginUpdate() { ++FUpdateCount; }
  virtual void EndUpdate();
  virtual void CopyBufferToScreen();

  // ---- The form library's
  // Only when ready and not in a batch; Repaint also marks the buffer stale.
  void Invalidate() override;
  void Repaint() override;
  void WndProc(forms::TMessage& message) override;
  void MouseDown(forms::TMouseButton button, forms::TShiftState shift, int x, int y) override;
  void MouseMove(forms::TShiftState shift, int x, int y) override;
  void MouseUp(forms::TMouseButton button, forms::TShiftState shift, int x, int y) override;

  // ---- Non-virtual operations
  // The external canvas when set (printing, export), else the buffer's.
  forms::TCanvas* GetDrawCanvas();
  void SetExternalCanvas(forms::TCanvas* canvas) { FExternalCanvas = canvas; }
  bool IsMetafileCanvas() const;
  bool IsGdiOnly() const;
  // A length at 96 PPI for the drawing canvas.
  int Scale(int value);
  void NewGPGraphics();
  bool IsUpdating() const { return FUpdateCount > 0; }
  void StartResizeTimer();
  void StopResizeTimer();
  TDrawControl* DrawControlAt(int x, int y, bool includeDisabled);
  void FrameRectColor(const forms::TRect& rect, forms::TColor color);
  bool PreparePen();
  bool PrepareBrush(uint8_t alpha);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Ellipse(const forms::TRect& rect, uint8_t alpha, int hatchStyle);
  void Arc(const forms::TRect& rect, forms::TPoint p1, forms::TPoint p2, double startAngle, double sweepAngle);
  void Pie(const forms::TRect& rect, forms::TPoint p1, forms::TPoint p2, double startAngle, double sweepAngle,
           uint8_t alpha, int hatchStyle);

  // ---- State, for the subclasses and the host protocol
  forms::TBitmap& Buffer() { return *FBuffer; }
  const forms::TRect& BufferRect() const { return FBufferRect; }
  bool Ready() const { return FReady; }
  bool Dirty() const { return FDirty; }
  bool FirstPaintDone() const { return FFirstPaintDone; }
  bool ResizeTimerRunning() const { return FTimer != 0; }
  forms::TSize CharSize() const { return FCharSize; }
  TDrawControlList& DrawControls() { return FDrawControls; }
  // Takes a drawn control into the owning list.
  void AddDrawControl(TDrawControl* control);
  TDrawControl* HotControl() const { return FHotControl; }
  forms::TGraphicsLisse* GPGraphics() const { return FGPGraphics.get(); }

  TUpdatePrc OnEndUpdate;
  TNotifyEvent OnRecreateBuffer;

 protected:
  void Paint() override;
  // Rebuilds the buffer: the drawn controls hidden and given the screen
  // offset, DrawContent, OnRecreateBuffer, then (antialiased drawing only)
  // the drawn controls shown again painted.
  void DrawBuffer(int width, int height);
  forms::TRect FBufferRect;

 private:
  forms::TGPPen GPPen();
  forms::TGPBrush GPBrush(uint8_t alpha, int hatchStyle);
  forms::TPoint ScreenOffset();

  std::unique_ptr<forms::TBitmap> FBuffer;
  bool FGdiOnly = false;
  UINT_PTR FTimer = 0;
  bool FDirty = false;
  bool FReady = false;
  bool FFirstPaintDone = false;
  int FUpdateCount = 0;
  forms::TCanvas* FExternalCanvas = nullptr;
  std::unique_ptr<forms::TGraphicsLisse> FGPGraphics;
  TDrawControlList FDrawControls;
  TDrawControl* FHotControl = nullptr;
  forms::TPoint FPenPos;
  forms::TSize FCharSize;
};
