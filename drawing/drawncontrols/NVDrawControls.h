// TDrawControl: a control without a window. It paints itself on a canvas of
// another control (its host: the double-buffered control, the grid, the
// rich edit) and reacts to the mouse events the host forwards. One object
// may be painted at many places (the grid moves it from cell to cell).
// Normally it paints on the host's back-buffer canvas; while hot (under the
// mouse) or when created "direct", on the host's window canvas, over the
// back buffer's image, which the host copies back to remove the highlight.
//
// The host owns its drawn controls (TDrawControlList) and frees them.
#pragma once

#include <memory>
#include <vector>

#include "drawing/drawncontrols/I_ActionCommande.h"
#include "drawing/painting/NVDrawTypes.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/forms/core/WinControl.h"
#include "platform/forms/graphics/Canvas.h"

class TDrawControl : public TAvecInterfaces<TObjetInterfacable, IActionCmd>, public TObject {
  NV_OBJET(TDrawControl, TObject);

 public:
  using TCanPaintEvent = TDelegate<bool(TObject* sender)>;
  using TGetScaleEvent = TDelegate<double(TObject* sender)>;

  // Flags: hot (2), direct (4).
  static constexpr uint8_t kHot = 2;
  static constexpr uint8_t kDirect = 4;

  TDrawControl(forms::TWinControl* owner, forms::TCanvas* canvas, forms::TCanvas* windowCanvas, bool direct,
               forms::TCursor cursor);
  ~TDrawControl() override;

  // ---- Virtual operations
  virtual void MeasureText() {}
  virtual forms::TCursor GetCursor();
  virtual forms::TColor GetCanvasColor();
  virtual void Paint() = 0;
  virtual void PaintBackground();
  virtual forms::TPoint GetPosition() { return FPosition; }
  virtual String GetName() { return FName; }
  virtual String GetCaption() { return FCaption; }
  virtual String GetHint() { return FHint; }
  virtual bool GetEnabled() { return FEnabled; }
  virtual bool GetVisible() { return FVisible; }
  virtual int GetTag() { return FTag; }
  virtual void* GetData() { return FData; }
  virtual int GetTag2() { return FTag2; }
  virtual int GetActualWidth() { return FWidth != 0 ? FWidth : GetWidth(); }
  // The width set in pixels, 0 when the control measures its own.
  int ExplicitWidth() const { return FWidth; }
  virtual int GetActualHeight() { return FHeight; }
  virtual forms::TRect GetBoundsRect();
  virtual bool GetWithMargin() { return FWithMargin; }
  virtual int AutoWidth() = 0;
  virtual void SetWithMargin(bool value) { FWithMargin = value; }
  virtual void SetPosition(forms::TPoint p);
  virtual void SetCaption(StringView caption);
  void SetHint(StringView hint) override { FHint = String(hint); }
  void SetEnabled(bool value) override;
  void SetVisible(bool value) override;
  virtual void SetWidth(int value) { FWidth = value; }
  virtual void SetHeight(int value) { FHeight = value; }
  virtual void SetBoundsRect(const forms::TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  virtual void InitControl() {}
  virtual void DoneControl() {}
  virtual void Repaint();
  virtual void MouseDown(uint16_t shift, int x, int y);
  virtual void MouseMove(uint16_t shift, int x, int y);
  virtual bool MouseUp(uint16_t shift, int x, int y);
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  virtual bool HitTest(int& x, int& y) { return PtInControl({x, y}); }
  virtual bool WantsCapture() { return true; }
  virtual String GetHintAt(int x, int y);
  virtual forms::TCursor GetCursorAt(int, int) { return GetCursor(); }
  virtual void Click(int x, int y);

  // ---- IActionCmd
  void SetOnClick(TNotifyEvent event) override { FOnClick = event; }
  void SetShowHint(bool) override {}
  void SetOnDestroy(TNotifyEvent event) override { FOnDestroy = event; }
  void BeginPressLock() override;
  void EndPressLock() override;
  forms::TRect GetScreenRect() override;
  forms::TPoint GetDropDownPoint() override;

  // ---- Non-virtual operations
  bool PtInControl(forms::TPoint p);
  // The host's extent of "0" first; then, when visible, hot or not, caption rectangle emptied, painted.
  void SetHot(bool hot, const forms::TSize& charSize);
  // Painted at p (hot or not), its position back afterwards.
  void PaintAt(forms::TPoint p, bool hot);
  int GetWidth();
  int ScaleValue(int value);
  forms::TColor GetTextColor(bool enabled);
  void SetColors(const TCtrlColors& colors);
  const TCtrlColors& GetColors() const { return FColors; }
  forms::TCanvas* GetDrawCanvas();
  void PrepareCanvas();
  void ResetMouse();
  void SetOffset(forms::TPoint offset) { FOffset = offset; }
  forms::TPoint GetScreenOrigin();
  void SetCanvases(forms::TCanvas* canvas, forms::TCanvas* windowCanvas);
  void SetBounds(int x, int y, int width, int height);
  bool UsesCanvas(const forms::TCanvas* canvas) const { return canvas == FCanvas; }
  bool IsHot() const { return FFlags & kHot; }
  bool IsDirect() const { return FFlags & kDirect; }
  forms::TSize CharSize() const { return FCharSize; }
  bool IsMouseDown() const { return FMouseDown; }
  forms::TPoint MouseDownPoint() const { return FMouseDownPoint; }
  forms::TWinControl* Owner() const { return FOwner; }

  void SetName(StringView name) { FName = String(name); }
  void SetFixedWidth(int width) { FFixedWidth = width; }
  void SetTag(int tag) { FTag = tag; }
  void SetTag2(int tag) { FTag2 = tag; }
  void SetData(void* data) { FData = data; }

  TCanPaintEvent OnCanPaint;
  TCanPaintEvent OnCanMove;
  TNotifyEvent OnAfterPaint;
  TGetScaleEvent OnGetScale;
  TNotifyEvent OnGetFont;

  // After the most-derived constructor: InitControl.
  void ApresConstruction() override;

 protected:
  // OnDestroy, then DoneControl, before the destructor.
  void AvantDestruction() override;
  // The hint: the hint text; else the caption when it was cut by its rectangle.
  String HintOrCaption(const String& hint, const String& caption, const forms::TRect& rect);

  forms::TCanvas* FCanvas;
  forms::TCanvas* FWindowCanvas;
  uint8_t FFlags = 0;
  forms::TPoint FPosition;
  forms::TPoint FOffset;
  bool FWithMargin = false;
  int FFontSize = 0;
  forms::TRect FCaptionRect;
  forms::TSize FTextSize;
  forms::TSize FCharSize;
  String FCaption;
  String FName;
  String FHint;
  TNotifyEvent FOnClick;
  bool FEnabled = true;
  bool FVisible = false;
  forms::TWinControl* FOwner;
  TCtrlColors FColors;
  bool FBackgroundFixed = false;
  int FWidth = 0;
  int FHeight = 0;
  int FFixedWidth = 0;
  forms::TCursor FCursor;
  bool FMouseDown = false;
  forms::TPoint FMouseDownPoint{-1, -1};
  bool FDown = false;
  bool FUseDefaultWidth = true;
  bool FStretch = false;
  TNotifyEvent FOnDestroy;
  void* FData = nullptr;
  int FTag = 0;
  int FTag2 = 0;
  // Set while Repaint paints: the background was painted again under the
  // control, so a hot paint draws everything rather than its changing parts.
  bool FFondRepeint = false;

 private:
  void MeasureCharSize();
};

// Frees a drawn control (its holder's way: Free, never delete).
struct TLibererDrawControl {
  void operator()(TDrawControl* control) const {
    if (control) control->Free();
  }
};
using TDrawControlList = std::vector<std::unique_ptr<TDrawControl, TLibererDrawControl>>;

// Makes a drawn control of class T (its InitControl run).
template <class T, class... A>
T* CreerDrawControl(A&&... args) {
  return NewObject<T>(std::forward<A>(args)...);
}
