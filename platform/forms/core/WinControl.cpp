/*
 * Gives a control a window of its own: a registered handle paired with a Qt widget, and with it
 * child lists, non-client strips, painting, focus, tab order and keyboard routing. Messages enter
 * at MainWndProc; WndProc offers them to a style hook before Dispatch sorts them to the handlers.
 * Layout rests on the cached non-client margins, so a change to size, border or scroll bars must
 * mark them dirty and recompute them before child widgets are placed. Invalidation marks the
 * widget and queues a paint, and WMPaint later draws frame, background, own content and graphic
 * children in that order.
 */
#include "platform/forms/core/WinControl.h"

#include <algorithm>

#include "platform/forms/controls/Menus.h"
#include "platform/forms/controls/Themes.h"
#include "platform/forms/core/ControlCanvas.h"
#include "platform/forms/core/Form.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/core/Handles.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/graphics/DeviceContext.h"
#include "platform/forms/qt/Backend.h"

namespace forms {

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {
  padding_.OnChange = [this] { Realign(); };
}

// The order matters. Destroying comes first so that NoteShowing and RemoveControl, which test
// IsDestroying, send no more notices. The loop over the children ends because a child's destructor
// takes it out of controls_ through RemoveControl. The form lets go of the focus and the window is
// destroyed while the parent link still stands, since both look through it; only then does the
// control leave its parent.
TWinControl::~TWinControl() {
  Destroying();
  ForgetStyleHook(this);
  // Every child control goes with its parent, whoever owns it (its owner
  // forgets it as it goes).
  while (!controls_.empty()) delete controls_.back();
  if (TCustomForm* form = GetParentForm(false))
    if (form != this) form->DefocusControl(this, true);
  DestroyHandle();
  if (Parent()) Parent()->RemoveControl(this);
}

// ---------------------------------------------------------------------------
// Children

void TWinControl::InsertControl(TControl* control) {
  // Null raises the same exception as a control made its own parent. The control must already have
  // left any former parent, because nothing here takes it out of another control's lists.
  if (!control || control == this) throw EInvalidOperation(SControlParentSetToSelf);
  control->parent_ = this;
  controls_.push_back(control);
  // The margins depend on having a parent (WindowBorderWidth gives 0 without one), so values
  // computed before the move are no longer valid. RemoveControl marks them dirty for the same
  // reason.
  if (auto* win = dynamic_cast<TWinControl*>(control)) win->ncDirty_ = true;
  if (auto* win = dynamic_cast<TWinControl*>(control)) tabList_.push_back(win);
  if (control->parentFont_) control->ParentFontChanged();
  if (control->parentColor_) control->color_ = Color();
  if (control->parentShowHint_) control->showHint_ = ShowHint();
  control->UpdateAnchorRules();
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    // A child gets its window now only if this one already has its own; otherwise
    // CreateChildHandles makes it when this window is created. A hidden child waits until
    // UpdateShowing.
    if (HandleAllocated() && win->Visible()) win->CreateHandle();
  }
  // WParam carries the control and LParam tells the direction: 1 for an insertion here, 0 for a
  // removal in RemoveControl.
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 1);
  AlignControl(control);
  if (control->Visible()) InvalidateRect(control->BoundsRect());
  // Parented to a shown control, it shows now.
  if (auto* win = dynamic_cast<TWinControl*>(control); win && win->Parent() == this) win->NoteShowing();
}

// Focus, window and mouse capture are given up while parent_ is still set, because finding the
// form and walking up from the capturing control both need the parent chain. A control that is not
// in the list is ignored, so a second call does no harm.
void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    if (TCustomForm* form = GetParentForm(false)) form->DefocusControl(win, true);
    win->DestroyHandle();
    std::erase(tabList_, win);
  }
  TControl* capture = CaptureControl();
  // Walks up from the control that holds the capture, so capture held anywhere inside the removed
  // control is dropped as well as its own.
  for (TControl* c = capture; c; c = c->parent_)
    if (c == control) SetCaptureControl(nullptr);
  const bool wasVisible = control->Visible();
  const TRect bounds = control->BoundsRect();
  // The position is looked up again instead of reusing the iterator from the start: defocusing and
  // destroying the window can run other code, and a change to controls_ would leave that iterator
  // stale.
  controls_.erase(std::find(controls_.begin(), controls_.end(), control));
  control->parent_ = nullptr;
  if (auto* win = dynamic_cast<TWinControl*>(control)) win->ncDirty_ = true;
  // A parent that is being freed skips the notices, the realignment and the repaint, which would
  // be wasted on a window about to go.
  if (IsDestroying()) return;
  // Taken from a shown control, it shows no more.
  if (auto* win = dynamic_cast<TWinControl*>(control)) win->NoteShowing();
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 0);
  if (wasVisible) {
    AlignControl(nullptr);
    InvalidateRect(bounds);
  }
}

// A control counts as containing itself, which SetEnabled relies on to move the focus off the very
// control being disabled. Null gives false.
bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

// The list is searched from its end because PaintControls draws later entries over earlier ones,
// so the topmost match wins. The point is in this control's client coordinates and is converted
// for each nested window: with a child at Left 10, Top 20 and margins of 2, the point (15, 30)
// becomes (3, 8) inside it. If nothing deeper matches, the child window itself is the answer.
TControl* TWinControl::ControlAtPos(TPoint pos, bool allowDisabled, bool allowWinControls, bool allLevels) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    const bool windowed = c->IsWindowed();
    if (windowed && !allowWinControls) continue;
    if (!c->Visible() || (!c->Enabled() && !allowDisabled)) continue;
    if (!c->BoundsRect().Contains(pos)) continue;
    if (allLevels && windowed) {
      auto* win = static_cast<TWinControl*>(c);
      const TRect nc = win->NonClientMargins();
      const TPoint inner{pos.X - c->Left() - nc.Left, pos.Y - c->Top() - nc.Top};
      if (TControl* deeper = win->ControlAtPos(inner, allowDisabled, allowWinControls, true)) return deeper;
    }
    return c;
  }
  return nullptr;
}

// Stops at the first child that sets a non-zero Result, which is how a dialog key or mnemonic
// finds a single taker. The loop runs over a copy so that a handler changing controls_ does not
// invalidate the iteration.
void TWinControl::Broadcast(TMessage& message) {
  const std::vector<TControl*> children = controls_;
  for (TControl* c : children) {
    c->WindowProc(message);
    if (message.Result != 0) return;
  }
}

// Unlike Broadcast this does not stop at an answer. The same message object is passed along, so a
// Result set by one child is still there when the next one sees it.
void TWinControl::NotifyControls(UINT msg) {
  TMessage m{msg, 0, 0, 0};
  const std::vector<TControl*> children = controls_;
  for (TControl* c : children) c->WindowProc(m);
}

void TWinControl::SetParent(TWinControl* parent) { TControl::SetParent(parent); }

// ---------------------------------------------------------------------------
// Window

HWND TWinControl::Handle() {
  HandleNeeded();
  return handle_;
}

void TWinControl::HandleNeeded() {
  if (handle_) return;
  // The parent's window must exist first because the child's widget is created inside it. Creating
  // the parent also creates its visible children, perhaps this one too, and CreateHandle then
  // finds handle_ set and returns at once.
  if (Parent()) Parent()->HandleNeeded();
  CreateHandle();
}

// This is called for more than creation: WindowBorderWidth and SetWindowScrollInfo also call it to
// read the current styles. An override must therefore only describe the window and must not change
// the control or count on being called once.
void TWinControl::CreateParams(TCreateParams& params) {
  params = TCreateParams{};
  params.Style = WS_CHILD | WS_CLIPCHILDREN;
  if (Visible()) params.Style |= WS_VISIBLE;
  if (!Enabled()) params.Style |= WS_DISABLED;
  if (tabStop_) params.Style |= WS_TABSTOP;
  if (controlStyle_.Contains(csDoubleClicks)) params.WindowClassStyle |= CS_DBLCLKS;
  params.X = Left();
  params.Y = Top();
  params.Width = Width();
  params.Height = Height();
  params.Caption = GetText();
  if (Parent() && Parent()->HandleAllocated()) params.WndParent = Parent()->handle_;
}

void TWinControl::CreateHandle() {
  if (handle_ || creatingHandle_) return;
  if (Parent() && !Parent()->HandleAllocated()) Parent()->CreateHandle();
  // While CreateParams runs, handle_ is still 0, so this flag is what keeps a request for Handle
  // made from an override from starting a second creation. The guard below clears it even when a
  // step throws.
  creatingHandle_ = true;
  struct Reset {
    bool& f;
    ~Reset() { f = false; }
  } reset{creatingHandle_};
  TCreateParams params;
  CreateParams(params);
  createdWith_ = params;
  handle_ = RegisterControlWindow(this);
  widget_ = qt::CreateWindowWidget(this, params, Parent() ? Parent()->widget_ : nullptr);
  // From here the order is fixed by dependence: margins are stale for the new window, geometry and
  // scroll bars need them, inner widgets are laid out in the client area, CreateWnd then finds a
  // complete window, and child windows come last because their position uses this window's
  // margins.
  ncDirty_ = true;
  UpdateWindowGeometry();
  UpdateScrollBarWidgets();
  CreateInnerWidgets();
  AlignInnerWidgets();
  CreateWnd();
  CreateChildHandles();
  // Only a window with a parent is shown here. One without a parent keeps its widget unshown by
  // this method.
  if (Parent()) qt::SetWidgetVisible(widget_, Visible());
  if (Showing()) InvalidateRect(ClientRect());
}

void TWinControl::CreateChildHandles() {
  const std::vector<TControl*> children = controls_;
  for (TControl* c : children)
    if (auto* win = dynamic_cast<TWinControl*>(c))
      if (win->Visible()) win->CreateHandle();
}

void TWinControl::CreateWnd() {}

void TWinControl::DestroyWnd() {
  DestroyInnerWidgets();
  qt::DestroyWindowWidget(widget_);
  widget_ = nullptr;
}

// Windows go from the inside out: children, then owned windows, then this one. handle_ keeps its
// value until the end so that DestroyWnd overrides can still use it, and csDestroyingHandle is set
// just around that call. The queued paint is withdrawn so that none is left waiting for a window
// that is gone.
void TWinControl::DestroyHandle() {
  if (!handle_) return;
  for (TControl* c : controls_)
    if (auto* win = dynamic_cast<TWinControl*>(c)) win->DestroyHandle();
  // The windows this one owns go first, through their controls: the window
  // system would otherwise free them with ours, behind their controls' backs.
  for (TWinControl* owned : qt::OwnedWindowControls(widget_)) owned->DestroyHandle();
  controlState_.Include(csDestroyingHandle);
  DestroyWnd();
  controlState_.Exclude(csDestroyingHandle);
  UnqueuePaint(this);
  UnregisterControlWindow(handle_);
  handle_ = 0;
}

void TWinControl::RecreateWnd() {
  if (!handle_) return;
  controlState_.Include(csRecreating);
  // Owned windows lose theirs with ours; those showing come back on the new one.
  std::vector<TWinControl*> shown;
  // The owned windows are collected before DestroyHandle because the question needs widget_, which
  // is null afterwards. This control's own visible children need no such list: CreateHandle brings
  // them back through CreateChildHandles.
  for (TWinControl* owned : qt::OwnedWindowControls(widget_))
    if (owned->Visible()) shown.push_back(owned);
  DestroyHandle();
  CreateHandle();
  for (TWinControl* owned : shown) {
    owned->CreateHandle();
    qt::SetWidgetVisible(owned->widget_, true);
  }
  controlState_.Exclude(csRecreating);
}

// Exceptions end here and do not unwind into the Qt event code that delivered the message, which
// is not built to let them through. With no application object the exception is dropped silently.
void TWinControl::MainWndProc(TMessage& message) {
  try {
    WindowProc(message);
  } catch (...) {
    if (::TApplication* app = ::Application())
      app->HandleCurrentException();
  }
}

// ---------------------------------------------------------------------------
// The non-client area

TRect TWinControl::NonClientMargins() const {
  if (ncDirty_) RecalcNonClient();
  return ncMargins_;
}

void TWinControl::RecalcNonClient() const {
  // A WM_NCCALCSIZE handler may itself ask for ClientRect or the margins. The flag turns that
  // inner request into a return of the previous margins instead of endless recursion.
  if (ncComputing_) return;
  ncComputing_ = true;
  struct Reset {
    bool& f;
    ~Reset() { f = false; }
  } reset{ncComputing_};
  const TSize size = WindowSize();
  TNCCalcSizeParams params;
  params.rgrc[0] = TRect::Bounds(Left(), Top(), size.cx, size.cy);
  params.rgrc[1] = params.rgrc[0];
  params.rgrc[2] = params.rgrc[0];
  // The rectangle goes in as the window's bounds in the parent's coordinates and comes back as the
  // client area; the margins are the differences. For Left 10 and width 100, a result running from
  // 12 to 108 gives 2 on the left and 10 + 100 - 108 = 2 on the right. A handler that enlarges the
  // rectangle yields 0, not a negative margin.
  const_cast<TWinControl*>(this)->Perform(WM_NCCALCSIZE, 1, reinterpret_cast<LPARAM>(&params));
  const TRect& c = params.rgrc[0];
  TRect m{std::max(0, c.Left - Left()), std::max(0, c.Top - Top()), std::max(0, Left() + size.cx - c.Right),
          std::max(0, Top() + size.cy - c.Bottom)};
  ncMargins_ = m;
  ncDirty_ = false;
}

int TWinControl::WindowBorderWidth() const {
  // A top-level window's frame is the window manager's, outside our window.
  if (!Parent()) return 0;
  // The styles are asked for afresh, not read from createdWith_, so the answer follows the
  // control's current state. A client edge wins over a plain border when both are set.
  TCreateParams params;
  const_cast<TWinControl*>(this)->CreateParams(params);
  if (params.ExStyle & WS_EX_CLIENTEDGE) return 2;
  if (params.Style & WS_BORDER) return 1;
  return 0;
}

// Takes the strips off from the outside in. For a width of 100 with a client edge of 2, a vertical
// bar 16 wide and BorderWidth 3, the span goes from 0..100 to 2..98, then 2..82, then 5..79,
// leaving a client width of 74. A window too small for its strips ends with an empty client area,
// not an inverted one.
void TWinControl::WMNCCalcSize(TMessage& m) {
  auto* params = reinterpret_cast<TNCCalcSizeParams*>(m.LParam);
  if (!params) return;
  TRect& r = params->rgrc[0];
  const int border = WindowBorderWidth();
  r = r.Inflate(-border, -border);
  // The window's scroll bars sit inside the border, BorderWidth inside them.
  if (bars_[1].shown) r.Right -= GetSystemMetrics(SM_CXVSCROLL, CurrentPPI());
  if (bars_[0].shown) r.Bottom -= GetSystemMetrics(SM_CYHSCROLL, CurrentPPI());
  r = r.Inflate(-borderWidth_, -borderWidth_);
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  m.Result = 0;
}

// The result is relative to the window's outer corner, not to the client area. When both bars are
// shown each stops short of the other, leaving the corner square that WMNCPaint fills. A hidden
// bar gives an empty rectangle, so the hit test passes over it.
TRect TWinControl::WindowScrollBarRect(int bar) const {
  const int index = bar == SB_VERT ? 1 : 0;
  if (!bars_[index].shown) return {};
  const TSize size = WindowSize();
  const int border = WindowBorderWidth();
  const int cx = GetSystemMetrics(SM_CXVSCROLL, CurrentPPI());
  const int cy = GetSystemMetrics(SM_CYHSCROLL, CurrentPPI());
  if (index == 1)
    return TRect{size.cx - border - cx, border, size.cx - border, size.cy - border - (bars_[0].shown ? cy : 0)};
  return TRect{border, size.cy - border - cy, size.cx - border - (bars_[1].shown ? cx : 0), size.cy - border};
}

void TWinControl::WMNCHitTest(TMessage& m) {
  const TPoint screen{XFromLParam(m.LParam), YFromLParam(m.LParam)};
  const TRect nc = NonClientMargins();
  const TPoint origin = ClientOrigin();
  // Turns the screen point into one measured from the window's outer corner. With the client
  // origin at 105 and a left margin of 5, the window starts at 100, and screen position 115
  // becomes 115 - 105 + 5 = 15.
  const TPoint p{screen.X - origin.X + nc.Left, screen.Y - origin.Y + nc.Top};
  const TSize size = WindowSize();
  if (!TRect{0, 0, size.cx, size.cy}.Contains(p)) {
    m.Result = HTNOWHERE;
    return;
  }
  const TRect client = ClientRect().Offset(nc.Left, nc.Top);
  if (client.Contains(p))
    m.Result = HTCLIENT;
  else if (WindowScrollBarRect(SB_VERT).Contains(p))
    m.Result = HTVSCROLL;
  else if (WindowScrollBarRect(SB_HORZ).Contains(p))
    m.Result = HTHSCROLL;
  else
    m.Result = HTBORDER;
}

// Call this after the border or a bar's shown state has changed, not before. If the margins were
// known and come out the same, only the frame needs painting. Otherwise the whole client area has
// moved, and WM_SIZE is sent even though the outer size is unchanged, because the client size may
// not be.
void TWinControl::FrameChanged() {
  const TRect before = ncMargins_;
  const bool wasKnown = !ncDirty_;
  ncDirty_ = true;
  RecalcNonClient();
  UpdateScrollBarWidgets();
  qt::InvalidateWidgetFrame(widget_);
  if (wasKnown && before == ncMargins_) {
    if (widget_ && Showing()) QueuePaint(this);
    return;
  }
  // The client area moved: the children's windows and the wrapped widgets follow.
  for (TControl* c : controls_)
    if (auto* win = dynamic_cast<TWinControl*>(c)) win->UpdateWindowGeometry();
  AlignInnerWidgets();
  if (HandleAllocated()) Perform(WM_SIZE, SIZE_RESTORED, MakeLParam(ClientWidth(), ClientHeight()));
  Realign();
  if (widget_) qt::InvalidateWidget(widget_, ClientRect(), true);
  if (widget_ && Showing()) QueuePaint(this);
}

// Only the fields named in fMask are taken over; the others keep their stored values. The returned
// position is the one in force after limiting, which may differ from the one passed in.
int TWinControl::SetWindowScrollInfo(int bar, const TScrollInfo& si, bool redraw) {
  TWindowBar& b = bars_[bar == SB_VERT ? 1 : 0];
  TScrollInfo& info = b.info;
  if (si.fMask & SIF_RANGE) {
    info.nMin = si.nMin;
    info.nMax = si.nMax;
  }
  if (si.fMask & SIF_PAGE) info.nPage = si.nPage;
  if (si.fMask & SIF_POS) info.nPos = si.nPos;
  // The page is at most the range; the position stays where a page still fits.
  const int64_t range = static_cast<int64_t>(info.nMax) - info.nMin + 1;
  if (range <= 0)
    info.nPage = 0;
  else if (info.nPage > range)
    info.nPage = static_cast<UINT>(range);
  // With a range of 0 to 99 and a page of 10 the last position is 99 - 9 = 90, so a request for 95
  // is stored as 90. The inner max keeps the upper limit from falling below nMin, since std::clamp
  // requires ordered limits.
  const int maxPos = info.nMax - std::max<int>(static_cast<int>(info.nPage) - 1, 0);
  info.nPos = std::clamp(info.nPos, info.nMin, std::max(info.nMin, maxPos));
  // A window whose style has the bar shows it while the range scrolls.
  TCreateParams params;
  CreateParams(params);
  const uint32_t style = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  // A change of position alone never shows or hides the bar. A page of 0 counts as scrollable
  // whenever nMax exceeds nMin, while a page covering the whole range hides the bar unless
  // SIF_DISABLENOSCROLL asks to keep it.
  if ((params.Style & style) && (si.fMask & (SIF_RANGE | SIF_PAGE))) {
    const bool scrolls = info.nMax > info.nMin && (info.nPage == 0 || static_cast<int64_t>(info.nPage) < range);
    const bool show = scrolls || (si.fMask & SIF_DISABLENOSCROLL);
    if (show != b.shown) {
      b.shown = show;
      FrameChanged();
      // FrameChanged has already synchronised the bar widgets, so the redraw flag plays no part on
      // this path.
      return info.nPos;
    }
  }
  if (redraw) UpdateScrollBarWidgets();
  return info.nPos;
}

void TWinControl::ShowWindowScrollBar(int bar, bool show) {
  bool changed = false;
  for (int i = 0; i < 2; ++i) {
    // Index 1 is the vertical bar and index 0 the horizontal one. Both flags are settled before
    // the single FrameChanged call, so the layout is redone once even for SB_BOTH.
    const bool concerned = bar == SB_BOTH || (bar == SB_VERT) == (i == 1);
    if (concerned && bars_[i].shown != show) {
      bars_[i].shown = show;
      changed = true;
    }
  }
  if (changed) FrameChanged();
}

void TWinControl::UpdateScrollBarWidgets() {
  if (!widget_) return;
  qt::WindowScrollBarState h{WindowScrollBarRect(SB_HORZ), bars_[0].shown, bars_[0].info};
  qt::WindowScrollBarState v{WindowScrollBarRect(SB_VERT), bars_[1].shown, bars_[1].info};
  qt::SyncWindowScrollBars(widget_, h, v, Enabled());
}

TRect TWinControl::ClientRect() const {
  const TRect nc = NonClientMargins();
  const TSize size = WindowSize();
  return TRect{0, 0, std::max(0, size.cx - nc.Left - nc.Right), std::max(0, size.cy - nc.Top - nc.Bottom)};
}

TPoint TWinControl::ClientOrigin() const {
  const TRect nc = NonClientMargins();
  if (!Parent()) return {Left() + nc.Left, Top() + nc.Top};
  const TPoint p = Parent()->ClientOrigin();
  return {p.X + Left() + nc.Left, p.Y + Top() + nc.Top};
}

void TWinControl::UpdateWindowGeometry() {
  if (!widget_) return;
  if (!Parent()) {
    // A top-level window: its widget is the area inside the platform's frame
    // (a form's as it reckons it: until a window manager has framed the
    // window, the usual frame of its style).
    auto* form = dynamic_cast<TCustomForm*>(this);
    const TRect f = form ? form->FrameForPlacing() : qt::WidgetFrameMargins(widget_);
    qt::SetWidgetGeometry(widget_, TRect::Bounds(Left() + f.Left, Top() + f.Top, std::max(0, Width() - f.Left - f.Right),
                                                 std::max(0, Height() - f.Top - f.Bottom)));
    return;
  }
  // Left and Top count from the parent's client area, but the widget is placed from the parent's
  // outer corner, so the parent's margins are added: a child at Left 10 in a parent with a left
  // margin of 2 gets its widget at 12.
  const TRect pnc = Parent()->NonClientMargins();
  qt::SetWidgetGeometry(widget_, TRect::Bounds(pnc.Left + Left(), pnc.Top + Top(), Width(), Height()));
}

void TWinControl::ZOrderChanged(TControl* control, bool top) {
  if (auto* win = dynamic_cast<TWinControl*>(control))
    if (win->widget_) qt::StackWidget(win->widget_, top);
  InvalidateRect(control->BoundsRect());
}

// A plain move needs only the widget's new position, as children move along with it. On a resize
// the margins come first, and child widgets are repositioned only if those changed. WM_SIZE goes
// out before Realign, so a handler sees the new client size while the children are still in their
// old places.
void TWinControl::BoundsChanged(bool sizeChanged) {
  if (sizeChanged) {
    // The strips a control takes may depend on its size.
    const TRect before = ncMargins_;
    ncDirty_ = true;
    RecalcNonClient();
    if (before != ncMargins_)
      for (TControl* c : controls_)
        if (auto* win = dynamic_cast<TWinControl*>(c)) win->UpdateWindowGeometry();
  }
  UpdateWindowGeometry();
  if (sizeChanged) {
    UpdateScrollBarWidgets();
    AlignInnerWidgets();
    qt::InvalidateWidgetFrame(widget_);
    if (HandleAllocated()) Perform(WM_SIZE, SIZE_RESTORED, MakeLParam(ClientWidth(), ClientHeight()));
    Realign();
    InvalidateRect(ClientRect());
  }
  TControl::BoundsChanged(sizeChanged);
}

void TWinControl::SetBorderWidth(int v) {
  if (v == borderWidth_) return;
  borderWidth_ = v;
  FrameChanged();
  Invalidate();
}

void TWinControl::UpdateShowing() {
  // A control that was hidden when its parent's window was made has none yet, so its first showing
  // creates it. This comes before NoteShowing so that CM_SHOWINGCHANGED finds the window in place.
  if (Visible() && Parent() && Parent()->HandleAllocated() && !HandleAllocated()) CreateHandle();
  if (widget_ && Parent()) qt::SetWidgetVisible(widget_, Visible());
  if (!Visible()) {
    if (TCustomForm* form = GetParentForm(false))
      if (form != this) form->DefocusControl(this, false);
  }
  NoteShowing();
}

void TWinControl::NoteShowing() {
  // A control being freed is told nothing more.
  if (IsDestroying()) return;
  // The stored showing_ is compared so that CM_SHOWINGCHANGED is sent once per real change. The
  // children are visited even when this control's state is the same, and one that a handler has
  // moved to another parent is skipped.
  const bool showing = Showing();
  if (showing != showing_) {
    showing_ = showing;
    Perform(CM_SHOWINGCHANGED);
  }
  // (A copy: a control's answer may add or remove controls.)
  const std::vector<TControl*> controls = controls_;
  for (TControl* c : controls)
    if (auto* win = dynamic_cast<TWinControl*>(c); win && win->Parent() == this) win->NoteShowing();
}

// The question climbs the parents, so one hidden ancestor makes it false. Without a parent this
// version answers false.
bool TWinControl::Showing() const { return Visible() && Parent() && Parent()->Showing(); }

void TWinControl::InvalidateWindowedDescendants() {
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* child = dynamic_cast<TWinControl*>(Controls(i))) {
      child->Invalidate();
      child->InvalidateWindowedDescendants();
    }
}

void TWinControl::SetEnabled(bool v) {
  if (v == Enabled()) return;
  TControl::SetEnabled(v);
  if (!v)
    if (TCustomForm* form = GetParentForm(false))
      if (form != this && ContainsControl(form->FocusedControl())) form->DefocusControl(this, false);
  Invalidate();
  // A control inside takes no input while a parent is disabled, and the
  // lists draw it so: they are painted again.
  InvalidateWindowedDescendants();
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  NotifyControls(CM_PARENTFONTCHANGED);
}

// ---------------------------------------------------------------------------
// Painting

void TWinControl::SetParentDoubleBuffered(bool v) {
  // The parent's value is copied at the moment the flag is set. Clearing the flag leaves the
  // current value as it is.
  parentDoubleBuffered_ = v;
  if (v && Parent()) doubleBuffered_ = Parent()->DoubleBuffered();
}

// Through CM_INVALIDATE, which controls may watch (a buffered control marks its buffer stale).
void TWinControl::Invalidate() { Perform(CM_INVALIDATE); }

void TWinControl::InvalidateRect(const TRect& r, bool erase) {
  if (!handle_ || r.IsEmpty()) return;
  // Kept while hidden too: the window's retained surface shows again as it
  // was left, so what changed meanwhile (a button enabled again) is painted
  // when it shows, not left drawn in its old state.
  qt::InvalidateWidget(widget_, r, erase);
  if (Showing() && qt::WidgetNeedsPaint(widget_)) QueuePaint(this);
}

void TWinControl::ValidateRect(const TRect* r) {
  if (!widget_) return;
  qt::ValidateWidget(widget_, r);
  // After a partial validation the widget may still have dirty areas, so the queued paint is
  // withdrawn only when nothing is left to paint.
  if (!qt::WidgetNeedsPaint(widget_)) UnqueuePaint(this);
}

void TWinControl::Update() {
  if (!handle_ || !qt::WidgetNeedsPaint(widget_)) return;
  // Taken off the queue before painting, so the same damage is not painted twice and an
  // invalidation made during WM_PAINT can queue a new paint.
  UnqueuePaint(this);
  Perform(WM_PAINT);
}

void TWinControl::WMPaint(TMessage&) {
  if (!widget_) return;
  if (qt::TakeWidgetFrameDirty(widget_)) {
    const TRect nc = NonClientMargins();
    if (nc.Left || nc.Top || nc.Right || nc.Bottom) Perform(WM_NCPAINT, 1);
    // Handlers of WM_NCPAINT may destroy the window, so the widget is checked again before
    // painting begins.
    if (!widget_) return;
  }
  TRect paintRect;
  bool erase = false;
  TCanvas::Device* dc = qt::BeginPaint(widget_, paintRect, erase);
  if (!dc) return;
  // The guard remembers the widget that BeginPaint was given, because widget_ can change while
  // handlers run. It calls EndPaint on every way out, exceptions included.
  qt::WindowWidget* widget = widget_;
  struct End {
    qt::WindowWidget* w;
    TCanvas::Device* dc;
    ~End() { qt::EndPaint(w, dc); }
  } end{widget, dc};
  TCanvas canvas;
  canvas.BindDevice(dc);
  canvas.Font() = Font();
  if (erase) Perform(WM_ERASEBKGND, static_cast<WPARAM>(canvas.Handle()));
  canvas.BindDevice(dc);
  // A style hook that overrides painting replaces PaintWindow altogether, but the graphic children
  // are still drawn on top by PaintControls.
  if (TStyleHook* hook = StyleHookOf(this); hook && hook->OverridePaint()) {
    hook->PaintBackground(canvas);
    hook->Paint(canvas);
  } else {
    PaintWindow(canvas);
  }
  PaintControls(canvas);
  canvas.BindDevice(nullptr);
}

void TWinControl::WMEraseBkgnd(TMessage& m) {
  TCanvas c;
  c.SetHandle(static_cast<HDC>(m.WParam));
  if (!c.HandleAllocated()) return;
  c.Brush().Color = Color();
  c.Brush().Style = bsSolid;
  c.FillRect(ClientRect());
  c.SetHandle(0);
  m.Result = 1;
}

void TWinControl::WMNCPaint(TMessage& m) {
  // The strip between the window's edge and its client area: Color, the
  // border the styles ask for; the scroll bars paint themselves.
  if (!widget_) return;
  const HDC dc = GetWindowDC(handle_);
  TCanvas c;
  c.SetHandle(dc);
  const TRect nc = NonClientMargins();
  const TSize size = WindowSize();
  // With the client area cut out of the clip region, the fill of the whole window rectangle below
  // colours just the strips around it.
  c.ExcludeClipRect(TRect{nc.Left, nc.Top, size.cx - nc.Right, size.cy - nc.Bottom});
  c.Brush().Color = Color();
  c.Brush().Style = bsSolid;
  c.FillRect(TRect{0, 0, size.cx, size.cy});
  if (WindowScrollBarShown(SB_HORZ) && WindowScrollBarShown(SB_VERT)) {
    // The square between the two bars.
    const TRect v = WindowScrollBarRect(SB_VERT), h = WindowScrollBarRect(SB_HORZ);
    c.Brush().Color = clBtnFace;
    c.FillRect(TRect{v.Left, h.Top, v.Right, h.Bottom});
  }
  const int border = WindowBorderWidth();
  const TRect outer{0, 0, size.cx, size.cy};
  if (border == 1) {
    c.Brush().Color = clWindowFrame;
    c.FrameRect(outer);
  } else if (border >= 2) {
    // The client edge: the theme's frame, then a line of the client's colour.
    ThemePainter().DrawEditFrame(c, outer, 1, Focused(), false, !Enabled());
    c.Brush().Color = Color();
    c.FrameRect(outer.Inflate(-1, -1));
  }
  c.SetHandle(0);
  ReleaseDC(handle_, dc);
  m.Result = 0;
}

void TWinControl::PaintWindow(TCanvas&) {}

// Graphic children have no window and are drawn here on their parent's canvas; windowed children
// paint through their own widgets. List order puts later controls on top, which ControlAtPos
// mirrors by searching backwards.
void TWinControl::PaintControls(TCanvas& canvas) {
  const TRect clip = canvas.ClipRect();
  for (TControl* c : controls_) {
    auto* g = dynamic_cast<TGraphicControl*>(c);
    if (!g || !g->Visible() || g->BoundsRect().Intersect(clip).IsEmpty()) continue;
    g->PaintOn(canvas);
  }
}

// ---------------------------------------------------------------------------
// Focus and tab order

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (!Parent()) return;
  auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // Limited after the control has been taken out, so the size counts only the others: among four
  // controls an order of 10 becomes 3, the last place, and a negative order becomes 0.
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + order, this);
}

void TWinControl::SetTabStop(bool v) {
  if (v == tabStop_) return;
  tabStop_ = v;
  Perform(CM_TABSTOPCHANGED);
}

bool TWinControl::CanFocus() const {
  const TCustomForm* form = GetParentForm(false);
  if (!form) return false;
  for (const TControl* c = this; c && c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return form->Visible() && form->Enabled();
}

void TWinControl::SetFocus() {
  TCustomForm* form = GetParentForm(false);
  if (!form) throw EInvalidOperation(SParentRequired, Name());
  form->FocusControl(this);
}

bool TWinControl::Focused() const {
  const TCustomForm* form = GetParentForm(false);
  return form && form->Active() && form->FocusedControl() == this;
}

// Each control is followed at once by everything inside it: if A holds A1 and stands before B, the
// list is A, A1, B. Tabbing thus finishes one container before entering the next.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  for (TWinControl* c : tabList_) {
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

void TWinControl::GetTabControlList(std::vector<TWinControl*>& list) const {
  list.insert(list.end(), tabList_.begin(), tabList_.end());
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int count = static_cast<int>(list.size());
  int start = -1;
  for (int i = 0; i < count; ++i)
    if (list[i] == current) start = i;
  // An unknown or null current control starts one step outside the wanted end. With three entries,
  // going forward starts at 2 so that the first step lands on 0, and going backward starts at 0
  // and lands on 2.
  if (start < 0) start = goForward ? count - 1 : 0;
  int i = start;
  // The starting entry is tested last, so the search may return the current control when no other
  // qualifies. Null means that not even it can take the focus.
  do {
    i = goForward ? (i + 1) % count : (i + count - 1) % count;
    TWinControl* c = list[i];
    if ((!checkTabStop || c->TabStop()) && (!checkParent || c->Parent() == this) && c->CanFocus()) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  // The last argument ties the two tests together: a move by tab stops searches all nested levels,
  // while a move that ignores them stays among this control's direct children.
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop)) next->SetFocus();
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// ---------------------------------------------------------------------------
// Keyboard

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}
void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}
void TWinControl::KeyPress(char16_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

// A form with KeyPreview sees the key before the control does. The key is passed by reference, and
// a handler consumes it by setting it to 0, which is what the final test reports. DoKeyUp and
// DoKeyPress follow the same pattern.
bool TWinControl::DoKeyDown(uint16_t& key, TShiftState shift) {
  TCustomForm* form = GetParentForm();
  if (form && form != this && form->KeyPreview() && form->DoKeyDown(key, shift)) return true;
  if (!controlStyle_.Contains(csNoStdEvents)) KeyDown(key, shift);
  return key == 0;
}

bool TWinControl::DoKeyUp(uint16_t& key, TShiftState shift) {
  TCustomForm* form = GetParentForm();
  if (form && form != this && form->KeyPreview() && form->DoKeyUp(key, shift)) return true;
  if (!controlStyle_.Contains(csNoStdEvents)) KeyUp(key, shift);
  return key == 0;
}

bool TWinControl::DoKeyPress(char16_t& key) {
  TCustomForm* form = GetParentForm();
  if (form && form != this && form->KeyPreview() && form->DoKeyPress(key)) return true;
  if (!controlStyle_.Contains(csNoStdEvents)) KeyPress(key);
  return key == 0;
}

namespace {
TShiftState KeyDataShift(LPARAM keyData) {
  // The layer packs the shift state of a key message in the high byte of its
  // key data, beside Windows' Alt bit.
  TShiftState s;
  const uint32_t bits = static_cast<uint32_t>(keyData);
  if (bits & 0x01000000) s.Include(ssShift);
  if (bits & 0x02000000) s.Include(ssCtrl);
  if (bits & AltMask) s.Include(ssAlt);
  return s;
}
}  // namespace

void TWinControl::HandleCNKeyDown(TMessage& m) {
  const uint16_t key = static_cast<uint16_t>(m.WParam);
  const TShiftState shift = KeyDataShift(m.LParam);
  // The key counts as consumed from the start, so each early return below reports it as taken.
  // Only reaching the end sets 0 and lets it go on as an ordinary key press.
  m.Result = 1;
  TCustomForm* form = GetParentForm();
  // The context menus of the control and its parents, then the form's shortcuts.
  const TShortCut sc = ShortCut(key, shift);
  // A menu item or shortcut can run code that frees this control, so the reference is checked
  // after each such step before any member is touched again.
  TComponentRef<TWinControl> alive(this);
  if (sc != scNone)
    for (TControl* c = this; c; c = c->Parent())
      if (TPopupMenu* menu = c->PopupMenu())
        if (menu->IsShortCut(sc)) return;
  if (!alive) return;
  if (form && form->IsShortCut(key, shift)) return;
  if (!alive) return;
  if (Perform(CM_CHILDKEY, key, reinterpret_cast<LPARAM>(this)) != 0) return;
  // F10 opens the form's menu bar.
  if (key == VK_F10 && shift.Empty() && form && form->Menu()) {
    form->TrackMenuBar(0, true);
    return;
  }
  LRESULT mask = 0;
  switch (key) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
  }
  // The form gets a navigation key only when the control wants it neither through
  // CM_WANTSPECIALKEY nor through its WM_GETDLGCODE bits. Tab, for example, stays with a control
  // that answers DLGC_WANTTAB. Keys outside the switch have mask 0 and skip the whole test.
  if (mask != 0 && Perform(CM_WANTSPECIALKEY, key, m.LParam) == 0 && (Perform(WM_GETDLGCODE) & mask) == 0 && form &&
      form->Perform(CM_DIALOGKEY, key, m.LParam) != 0)
    return;
  m.Result = 0;
}

// The CN key messages are a first pass, in which Result 1 means the key was used and 0 lets it
// continue. The WM key messages then reach the control's own handlers.
void TWinControl::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: HandleCNKeyDown(m); return;
    case CN_KEYUP: m.Result = 0; return;
    case CN_CHAR:
      // A control that takes no characters lets the dialog have them (mnemonics without Alt).
      m.Result = 1;
      if ((Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0)
        if (TCustomForm* form = GetParentForm())
          if (form->Perform(CM_DIALOGCHAR, m.WParam, m.LParam) != 0) return;
      m.Result = 0;
      return;
    case CN_SYSCHAR: {
      // Alt and a key: the controls' mnemonics, then the menu bar.
      m.Result = 1;
      TComponentRef<TWinControl> alive(this);
      if (TCustomForm* form = GetParentForm()) {
        // Acting on a mnemonic may free the form, so the menu bar is tried only if this reference
        // still holds.
        TComponentRef<TCustomForm> formRef(form);
        if (form->Perform(CM_DIALOGCHAR, m.WParam, m.LParam) != 0) return;
        if (formRef && formRef->MenuHotKey(static_cast<char16_t>(m.WParam))) return;
      }
      m.Result = 0;
      return;
    }
    case CM_CHILDKEY:
      // The message climbs one parent at a time until an override answers; at the top, Result is
      // left as it came.
      if (Parent()) m.Result = Parent()->Perform(CM_CHILDKEY, m.WParam, m.LParam);
      return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR: Broadcast(m); return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      uint16_t key = static_cast<uint16_t>(m.WParam);
      m.Result = DoKeyDown(key, KeyDataShift(m.LParam)) ? 1 : 0;
      // The key is written back so that the sender sees what a handler made of it, including 0 for
      // a consumed key.
      m.WParam = key;
      return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      uint16_t key = static_cast<uint16_t>(m.WParam);
      m.Result = DoKeyUp(key, KeyDataShift(m.LParam)) ? 1 : 0;
      m.WParam = key;
      return;
    }
    case WM_CHAR: {
      char16_t ch = static_cast<char16_t>(m.WParam);
      m.Result = DoKeyPress(ch) ? 1 : 0;
      m.WParam = ch;
      return;
    }
    case WM_SETFOCUS:
      if (TCustomForm* form = GetParentForm(false)) form->SetFocusedControl(this);
      return;
    case WM_KILLFOCUS: return;
    case CM_ENTER: DoEnter(); return;
    case CM_EXIT: DoExit(); return;
    case CM_DRAG:
      if (m.WParam == static_cast<WPARAM>(dmFindTarget)) {
        // The child under the point, else this control.
        const auto* rec = reinterpret_cast<const TDragRec*>(m.LParam);
        TControl* child = rec ? ControlAtPos(ScreenToClient(rec->Pos), false) : nullptr;
        m.Result = reinterpret_cast<LRESULT>(child ? child : this);
        return;
      }
      TControl::Dispatch(m);
      return;
    case CM_VISIBLECHANGED: UpdateShowing(); TControl::Dispatch(m); return;
    case CM_INVALIDATE: InvalidateRect(ClientRect(), !controlStyle_.Contains(csOpaque)); return;
    case WM_PAINT: WMPaint(m); return;
    case WM_ERASEBKGND: WMEraseBkgnd(m); return;
    case WM_NCPAINT: WMNCPaint(m); return;
    case WM_NCCALCSIZE: WMNCCalcSize(m); return;
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_COMMAND:
      // A child window's notification goes back to the child (CN_*).
      if (m.LParam != 0)
        if (TWinControl* child = ControlOfWindow(static_cast<HWND>(m.LParam)); child && child != this) {
          m.Result = child->Perform(CN_BASE + m.Msg, m.WParam, m.LParam);
          return;
        }
      TControl::Dispatch(m);
      return;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      if (m.LParam != 0) {
        // Only a draw request carries its window in hwndItem, so a measure request is looked up
        // with handle 0. The test against this control below keeps a message from being reflected
        // back to its receiver without end.
        const HWND item = m.Msg == WM_DRAWITEM ? reinterpret_cast<TDrawItemStruct*>(m.LParam)->hwndItem : 0;
        if (TWinControl* child = ControlOfWindow(item); child && child != this) {
          m.Result = child->Perform(CN_BASE + m.Msg, m.WParam, m.LParam);
          return;
        }
      }
      TControl::Dispatch(m);
      return;
    case WM_NCHITTEST: WMNCHitTest(m); return;
    case WM_SIZE: return;
    default: TControl::Dispatch(m);
  }
}

void TWinControl::DefaultHandler(TMessage& m) { TControl::DefaultHandler(m); }

void TWinControl::WndProc(TMessage& m) {
  // The style hook comes first and can swallow a message by returning true. It is bypassed once
  // the control is being destroyed.
  if (TStyleHook* hook = StyleHookOf(this); hook && !IsDestroying())
    if (hook->HandleMessage(m)) return;
  TControl::WndProc(m);
}

// ---------------------------------------------------------------------------
// TCustomControl, TGraphicControl

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner), canvas_(new TControlCanvas(this)) {}
TCustomControl::~TCustomControl() {
  delete canvas_;
  canvas_ = nullptr;
}

TCanvas& TCustomControl::Canvas() { return *canvas_; }

void TCustomControl::PaintWindow(TCanvas& canvas) {
  // The control's own canvas borrows the device of the running paint, so drawing through Canvas()
  // inside Paint lands in it. Font and brush are reset each time, so changes left by an earlier
  // Paint do not carry over, and the guard unbinds the device even if Paint throws.
  canvas_->BindDevice(canvas.BoundDevice());
  canvas_->Font() = Font();
  canvas_->Brush() = TBrush{Color(), bsSolid};
  struct Unbind {
    TCanvas* c;
    ~Unbind() { c->BindDevice(nullptr); }
  } unbind{canvas_};
  Paint();
}

void TCustomControl::DestroyWnd() {
  // The canvas gives up its handle while the window it was obtained for still exists.
  if (canvas_) canvas_->FreeHandle();
  TWinControl::DestroyWnd();
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner), canvas_(new TControlCanvas(this)) {}
TGraphicControl::~TGraphicControl() {
  // The control leaves its parent before its canvas is deleted, so the parent can no longer reach
  // it from PaintControls.
  Destroying();
  if (Parent()) Parent()->RemoveControl(this);
  delete canvas_;
}

TCanvas& TGraphicControl::Canvas() { return *canvas_; }

void TGraphicControl::BoundsChanged(bool sizeChanged) {
  // A context made outside a paint is placed for the old bounds.
  canvas_->FreeHandle();
  TControl::BoundsChanged(sizeChanged);
}

void TGraphicControl::PaintOn(TCanvas& canvas) {
  // Moves the origin to the control's corner, so Paint draws from (0, 0) whatever its position in
  // the parent. The guard releases the control's own canvas first and then restores the origin,
  // also on an exception, so the next sibling starts from the parent's coordinates.
  canvas.PushOrigin(BoundsRect());
  struct Pop {
    TCanvas& c;
    TCanvas* own;
    ~Pop() {
      own->BindDevice(nullptr);
      c.PopOrigin();
    }
  } pop{canvas, canvas_};
  canvas_->BindDevice(canvas.BoundDevice());
  canvas_->Font() = Font();
  canvas_->Brush() = TBrush{Color(), bsSolid};
  Paint();
}

TWinControl* FindControl(HWND handle) { return ControlOfWindow(handle); }

}  // namespace forms
