// TWinControl: a control with a window. It holds child controls in z-order
// (graphic children paint below windowed ones), creates its window lazily
// (Handle: ancestors first, then this one, then CreateWnd), takes the
// keyboard focus and lays out its children (Align, anchors, AutoSize).
//
// The window is a handle of the main thread's message queue, so messages
// posted to it come back through MainWndProc, which hands any exception to
// Application.HandleException. Freeing the control frees the handle: messages
// still waiting for it are dropped and later posts fail.
#pragma once

#include <vector>

#include "platform/forms/core/Control.h"

namespace forms {

namespace qt {
class WindowWidget;
}
class TCanvas;
class TControlCanvas;

NV_RESOURCESTRING(SCannotFocus, u"Impossible de focaliser une fenêtre désactivée ou invisible");

// Window styles that CreateParams may set; the layer maps them to the window system.
inline constexpr uint32_t WS_POPUP = 0x80000000;
inline constexpr uint32_t WS_CHILD = 0x40000000;
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
inline constexpr uint32_t WS_DISABLED = 0x08000000;
inline constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
inline constexpr uint32_t WS_BORDER = 0x00800000;
inline constexpr uint32_t WS_VSCROLL = 0x00200000;
inline constexpr uint32_t WS_HSCROLL = 0x00100000;
inline constexpr uint32_t WS_TABSTOP = 0x00010000;
inline constexpr uint32_t WS_EX_TOPMOST = 0x00000008;
inline constexpr uint32_t WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr uint32_t WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr uint32_t WS_EX_NOACTIVATE = 0x08000000;
inline constexpr uint32_t CS_DBLCLKS = 0x0008;

// A form's border; controls use its first two (no border, a single one).
NV_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin);
using TBorderStyle = TFormBorderStyle;

struct TCreateParams {
  uint32_t Style = 0;
  uint32_t ExStyle = 0;
  uint32_t WindowClassStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = 0;
  String Caption;
};

using TKeyEvent = TDelegate<void(TObject* sender, uint16_t& key, TShiftState shift)>;
using TKeyPressEvent = TDelegate<void(TObject* sender, char16_t& key)>;

class TWinControl : public TControl {
  NV_OBJET(TWinControl, TControl);

 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  // ---- Children, in z-order (first = bottom)
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<size_t>(index)); }
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  bool ContainsControl(const TControl* control) const;
  // The child under `pos` (client coordinates): the topmost visible one;
  // disabled ones only with `allowDisabled`, windowed ones only with
  // `allowWinControls`; with `allLevels`, the deepest such control.
  TControl* ControlAtPos(TPoint pos, bool allowDisabled, bool allowWinControls = false, bool allLevels = false) const;
  void Broadcast(TMessage& message);
  void NotifyControls(UINT msg);

  // ---- Window
  // Every delivery from the queue or the window system comes through here:
  // WindowProc, with any exception handed to Application.HandleException.
  void MainWndProc(TMessage& message);
  HWND Handle();
  bool HandleAllocated() const { return handle_ != 0; }
  void HandleNeeded();
  void RecreateWnd();
  // The window of this control while it exists (layer and tests).
  qt::WindowWidget* Widget() const { return widget_; }
  bool IsWindowed() const override { return true; }

  // ---- Focus and tab order
  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v);
  // The control and its parents up to the form are visible and enabled.
  virtual bool CanFocus() const;
  // Raises EInvalidOperation (SCannotFocus) when the control cannot take the focus.
  virtual void SetFocus();
  virtual bool Focused() const;
  // The windowed children that take part in tabbing, in tab order, all levels.
  void GetTabOrderList(std::vector<TWinControl*>& list) const;
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent) const;
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);
  void GetTabControlList(std::vector<TWinControl*>& list) const;

  // ---- Layout
  TMargins& Padding() { return padding_; }
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int v);
  // The client area, in the control's coordinates: bounds minus what
  // WM_NCCALCSIZE takes (the window border, BorderWidth, the visible window
  // scroll bars, and whatever a control takes more).
  TRect ClientRect() const override;
  TPoint ClientOrigin() const override;
  // Widths of the non-client strips inside the window, as the last
  // WM_NCCALCSIZE answered (asked again by FrameChanged and on resize).
  TRect NonClientMargins() const;
  // The window's frame changed (a border, a strip a control takes, a scroll
  // bar shown or hidden): WM_NCCALCSIZE again, then the client area, the
  // children's windows and the non-client strip follow (SetWindowPos with
  // SWP_FRAMECHANGED).
  void FrameChanged();
  // The width of the window border the styles ask for (WS_BORDER: 1,
  // WS_EX_CLIENTEDGE: 2).
  int WindowBorderWidth() const;

  // ---- The window's own scroll bars (WS_HSCROLL / WS_VSCROLL): in the
  // non-client strip, shown while their range scrolls (or ShowScrollBar).
  // `bar` is SB_HORZ or SB_VERT.
  const TScrollInfo& WindowScrollInfo(int bar) const { return bars_[bar == SB_VERT ? 1 : 0].info; }
  // Sets what fMask names; the position is brought into the range. Answers the position.
  int SetWindowScrollInfo(int bar, const TScrollInfo& info, bool redraw);
  bool WindowScrollBarShown(int bar) const { return bars_[bar == SB_VERT ? 1 : 0].shown; }
  void ShowWindowScrollBar(int bar, bool show);
  // The bar's rectangle in window coordinates (empty when hidden).
  TRect WindowScrollBarRect(int bar) const;
  // The thumb's position while it is dragged (GetScrollInfo's SIF_TRACKPOS);
  // the window system's side sets it before each scroll message.
  void SetWindowScrollTrackPos(int bar, int position) { bars_[bar == SB_VERT ? 1 : 0].info.nTrackPos = position; }
  // The rectangle the children are aligned in (before Padding).
  virtual void AdjustClientRect(TRect& rect);
  virtual void AlignControls(TControl* control, TRect& rect);
  void Realign();
  void DisableAlign();
  void EnableAlign();
  bool AlignDisabled() const { return alignLevel_ > 0; }
  // The realign triggered by `control` (none: by this container).
  void AlignControl(TControl* control);
  // Custom alignment (alCustom) places each such child here.
  virtual void CustomAlignPosition(TControl* control, int& newLeft, int& newTop, int& newWidth, int& newHeight,
                                   TRect& alignRect);
  // Whether a child placed at the same position as `c2` goes before it in the alCustom group.
  virtual bool CustomAlignInsertBefore(TControl* c1, TControl* c2);
  bool CanAutoSize(int& newWidth, int& newHeight) override;
  void ChangeScale(int m, int d, bool isDpiChange) override;
  void ScaleForPPI(int newPPI);

  // Kept for the code that sets them; every window is buffered already
  // (its retained surface), so they change nothing in the drawing.
  bool DoubleBuffered() const { return doubleBuffered_; }
  void SetDoubleBuffered(bool v) {
    doubleBuffered_ = v;
    parentDoubleBuffered_ = false;
  }
  bool ParentDoubleBuffered() const { return parentDoubleBuffered_; }
  void SetParentDoubleBuffered(bool v);

  bool Showing() const override;
  void SetEnabled(bool v) override;
  void Invalidate() override;
  void Update() override;
  // Adds a rectangle (client coordinates) to the update region; its
  // background is erased first (WM_ERASEBKGND) when `erase`.
  void InvalidateRect(const TRect& r, bool erase = true);
  // Invalidates the windowed controls inside, at every depth (not this one).
  void InvalidateWindowedDescendants();
  // Removes a rectangle (all with none) from the update region.
  void ValidateRect(const TRect* r);

  // ---- Keyboard
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  virtual void KeyDown(uint16_t& key, TShiftState shift);
  virtual void KeyUp(uint16_t& key, TShiftState shift);
  virtual void KeyPress(char16_t& key);
  // The form's preview, then this control; false when the key was consumed.
  bool DoKeyDown(uint16_t& key, TShiftState shift);
  bool DoKeyUp(uint16_t& key, TShiftState shift);
  bool DoKeyPress(char16_t& key);

  // The style hook (while a theme is active) sees the messages first.
  void WndProc(TMessage& message) override;
  void Dispatch(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  void SetParent(TWinControl* parent) override;

  // ---- Painting: WM_PAINT paints the update region on the window's
  // surface: WM_NCPAINT first when the non-client strip is to be painted,
  // then WM_ERASEBKGND (the background in Color) when asked, PaintWindow,
  // then the graphic children.
  virtual void PaintWindow(TCanvas& canvas);
  // The graphic children painted over the background, in list order, each
  // moved to its place and clipped to it.
  void PaintControls(TCanvas& canvas);

 protected:
  virtual void CreateParams(TCreateParams& params);
  // After the window was created: fonts, heights, anything that needs the handle.
  virtual void CreateWnd();
  virtual void DestroyWnd();
  void CreateHandle();
  void DestroyHandle();
  // The widgets a control wraps live inside its window: the layer asks for
  // them after the window exists (a wrapped edit answers its QLineEdit).
  virtual void CreateInnerWidgets() {}
  virtual void DestroyInnerWidgets() {}
  // The client area moved or changed size: the wrapped widgets follow.
  virtual void AlignInnerWidgets() {}
  // WM_NCCALCSIZE's default: the border, BorderWidth and the visible window
  // scroll bars come off the rectangle.
  void WMNCCalcSize(TMessage& message);
  // WM_NCHITTEST's default: HTCLIENT in the client area, HTVSCROLL /
  // HTHSCROLL on the bars, HTBORDER elsewhere in the window, HTNOWHERE outside.
  void WMNCHitTest(TMessage& message);

  virtual void DoEnter();
  virtual void DoExit();
  void BoundsChanged(bool sizeChanged) override;
  void FontChanged() override;
  // The state of the window follows the control's (visible, enabled, bounds).
  void UpdateWindowGeometry();
  // The size of the window the non-client strips are in: the bounds (a
  // top-level form: without the platform's frame).
  virtual TSize WindowSize() const { return {Width(), Height()}; }
  // A child moved in the z-order (to the top or the bottom).
  void ZOrderChanged(TControl* control, bool top);
  void UpdateShowing();
  // Whether the control shows changed (its own visibility, its parent's, its
  // parent set or taken away, its form shown or hidden): CM_SHOWINGCHANGED to
  // it, then to its windowed controls whose showing changed with it.
  void NoteShowing();


  TCreateParams createdWith_;

 private:
  friend class TControl;
  friend class TCustomForm;
  friend class qt::WindowWidget;
  void WMPaint(TMessage& message);
  void WMEraseBkgnd(TMessage& message);
  void WMNCPaint(TMessage& message);
  void HandleCNKeyDown(TMessage& message);
  void HandleDialogKey(TMessage& message);
  void HandleChildKey(TMessage& message);
  void CreateChildHandles();
  void RecalcNonClient() const;
  void UpdateScrollBarWidgets();

  struct TWindowBar {
    TScrollInfo info;
    bool shown = false;
  };
  TWindowBar bars_[2];
  mutable TRect ncMargins_;
  mutable bool ncDirty_ = true;
  mutable bool ncComputing_ = false;
  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;
  HWND handle_ = 0;
  qt::WindowWidget* widget_ = nullptr;
  bool creatingHandle_ = false;
  // Showing as last told by CM_SHOWINGCHANGED.
  bool showing_ = false;
  bool tabStop_ = false;
  int borderWidth_ = 0;
  TMargins padding_{this, 0};
  int alignLevel_ = 0;
  bool aligning_ = false;
  bool doubleBuffered_ = false;
  bool parentDoubleBuffered_ = true;
};

// ---- TCustomControl and TGraphicControl: controls that paint themselves.
// A custom control's Canvas draws on its window in a paint (bound to the
// paint's context) and outside one (on the window's surface, shown at once).
class TCustomControl : public TWinControl {
  NV_OBJET(TCustomControl, TWinControl);

 public:
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;
  TCanvas& Canvas();
  void PaintWindow(TCanvas& canvas) override;

 protected:
  // Draws the control on Canvas; the background was erased with Color
  // (unless csOpaque).
  virtual void Paint() {}
  void DestroyWnd() override;

 private:
  TControlCanvas* canvas_;
};

class TGraphicControl : public TControl {
  NV_OBJET(TGraphicControl, TControl);

 public:
  explicit TGraphicControl(TComponent* owner);
  ~TGraphicControl() override;
  TCanvas& Canvas();
  // The parent calls it in its paint: the control's Canvas draws through
  // the paint's context, moved to the control's origin and clipped to it.
  void PaintOn(TCanvas& canvas);

 protected:
  virtual void Paint() {}
  void BoundsChanged(bool sizeChanged) override;

 private:
  TControlCanvas* canvas_;
};

// The windowed control under a screen point or a window handle, or none.
TWinControl* FindControl(HWND handle);

}  // namespace forms
