/*
 * Carries forms through their life: built by a registered builder, shown, activated, focused, run
 * modally, closed and released. Dispatch is the main way in: CM_VISIBLECHANGED leads to
 * SetVisibleState, WM_CLOSE to Close, and the menu messages to the menu bar's methods. The
 * Screen's form list is the z-order, front form first, and its ActiveForm goes with each form's
 * active_ flag. Many steps run program handlers, so states are set before the handlers run, and
 * guards restore them if one throws.
 */
#include "platform/forms/core/Form.h"

#include <algorithm>
#include <map>

#include "platform/forms/controls/Menus.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/graphics/DeviceContext.h"
#include "platform/forms/qt/MenuPresenter.h"
#include "platform/forms/core/Handles.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/qt/Backend.h"
#include "platform/forms/qt/InputState.h"

namespace forms {

// ---------------------------------------------------------------------------
// Form resources

namespace {
// Made on first use and not freed, so registering during static initialization and unregistering
// at exit both find the map alive.
std::map<String, TFormBuilder>& Builders() {
  static auto* builders = new std::map<String, TFormBuilder>;
  return *builders;
}

void RunBuilder(TWinControl& root) {
  TFormBuilder builder;
  if (!FindFormResource(root.ClassName(), builder)) throw EResNotFound(SResNotFound, root.ClassName());
  root.BeginLoading();
  // Ends loading when the builder throws. After a success it does nothing, and the EndLoading at
  // the end of the function does the work.
  struct End {
    TWinControl& r;
    bool done = false;
    ~End() {
      if (!done) r.EndLoading();
    }
  } end{root};
  builder(root);
  end.done = true;
  // Components the builder added inside csLoading are marked too.
  root.BeginLoading();
  root.EndLoading();
}
}  // namespace

// The name is stored in upper case, so lookups ignore case. Registering a name again replaces its
// builder.
void RegisterFormResource(StringView className, TFormBuilder builder) {
  Builders()[UpperCase(className)] = std::move(builder);
}

void UnregisterFormResource(StringView className) { Builders().erase(UpperCase(className)); }

bool FindFormResource(StringView className, TFormBuilder& builder) {
  auto it = Builders().find(UpperCase(className));
  if (it == Builders().end()) return false;
  builder = it->second;
  return true;
}

// With topForm the climb goes on to the outermost parent; without it, it stops at the first form,
// which may be the control itself. The answer is null when the control reached is not a form, as
// for a panel without a parent.
TCustomForm* GetParentForm(const TControl* control, bool topForm) {
  const TControl* c = control;
  while (c && (topForm || !dynamic_cast<const TCustomForm*>(c)) && c->Parent()) c = c->Parent();
  return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(c));
}

// ---------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* owner) : TScrollingWinControl(owner) {
  controlStyle_ = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  formState_.Include(fsCreating);
  InitVisible(false);
  SetColor(clBtnFace);
  SetParentFont(false);
  SetBounds(0, 0, 320, 240);
  Screen()->AddForm(this);
  formState_.Exclude(fsCreating);
}

// OnDestroy runs first, while the window and the controls still exist, and its exceptions are
// handled here because none may leave a destructor. The Screen and the application then drop their
// pointers to the form before its window goes.
TCustomForm::~TCustomForm() {
  Destroying();
  if (OnDestroy) {
    try {
      OnDestroy(this);
    } catch (...) {
      if (::TApplication* app = ::Application()) app->HandleCurrentException();
    }
  }
  if (FocusedWindowControl() && ContainsControl(FocusedWindowControl())) SetFocusedWindowControl(nullptr);
  // The menu (and its items, freed after this body) no longer tells the form.
  if (menu_) {
    menu_->form_ = nullptr;
    RemoveFreeNotification(menu_);
    menu_ = nullptr;
  }
  Screen()->RemoveForm(this);
  if (TApplication* app = Application()) app->FormDestroyed(this);
  DestroyHandle();
  canvas_.reset();
}

TCanvas& TCustomForm::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TControlCanvas>(this);
  return *canvas_;
}

// Lends the paint's device to the form's own canvas, so what an OnPaint handler draws on Canvas()
// lands in this paint. Font and brush are set anew for each paint, so a handler's changes don't
// carry over, and the device is given back even if the handler throws.
void TCustomForm::PaintWindow(TCanvas& canvas) {
  TCanvas& own = Canvas();
  own.BindDevice(canvas.BoundDevice());
  own.Font() = Font();
  own.Brush() = TBrush{Color(), bsSolid};
  struct Unbind {
    TCanvas& c;
    ~Unbind() { c.BindDevice(nullptr); }
  } unbind{own};
  Paint();
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::WindowFramePainted() {
  if (framePainted_) return;
  // Set before the call, so a paint caused by FirstFramePainted doesn't run it a second time.
  framePainted_ = true;
  FirstFramePainted();
}

void TCustomForm::InitInheritedComponent() { RunBuilder(*this); }

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle v) {
  if (v == borderStyle_) return;
  borderStyle_ = v;
  // CreateParams turns the border style into window styles, so the window has to be made again to
  // take them.
  RecreateWnd();
  FrameChanged();
}

void TCustomForm::SetWindowState(TWindowState v) {
  if (v == windowState_) return;
  windowState_ = v;
  // A hidden form just keeps the state; SetVisibleState applies it when the form shows.
  if (Widget() && Visible()) qt::SetWidgetWindowState(Widget(), static_cast<int>(v));
}

void TCustomForm::SetFormStyle(TFormStyle v) {
  if (v == formStyle_) return;
  formStyle_ = v;
  RecreateWnd();
  if (Visible()) Screen()->BringToFront(this);
}

void TCustomForm::SetPopupParent(TCustomForm* v) {
  popupParent_ = v;
  if (v) popupMode_ = pmExplicit;
}

// A form is a popup window even though the base makes a child one. It is created hidden, because
// SetVisibleState decides when it shows. The popup parent's handle is used only if it exists
// already; none is created for it here.
void TCustomForm::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.Style &= ~(WS_CHILD | WS_VISIBLE);
  params.Style |= WS_POPUP;
  if (borderStyle_ == bsSingle || borderStyle_ == bsDialog || borderStyle_ == bsSizeable) params.Style |= WS_BORDER;
  if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin) params.ExStyle |= WS_EX_TOOLWINDOW;
  if (formStyle_ == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
  if (TCustomForm* popup = popupParent_.Get())
    if (popup->HandleAllocated()) params.WndParent = popup->Handle();
}

void TCustomForm::CreateWnd() {
  // The title and the opacity belong to the window, so one made again after a style change needs
  // them set anew.
  qt::SetWidgetTitle(Widget(), GetText());
  ApplyAlphaBlend();
}

void TCustomForm::SetAlphaBlend(bool v) {
  alphaBlend_ = v;
  ApplyAlphaBlend();
}

void TCustomForm::SetAlphaBlendValue(int v) {
  alphaBlendValue_ = std::clamp(v, 0, 255);
  ApplyAlphaBlend();
}

void TCustomForm::ApplyAlphaBlend() {
  // With blending off the window is opaque and the value is kept for later. With it on, 128 gives
  // 128 / 255, about 0.5.
  if (HandleAllocated() && !Parent()) qt::SetWidgetOpacity(Widget(), alphaBlend_ ? alphaBlendValue_ / 255.0 : 1.0);
}

void TCustomForm::DestroyWnd() { TWinControl::DestroyWnd(); }

namespace {
// The frame of each border style as last seen on a mapped window. Without a
// window manager (offscreen) there is none; otherwise usual X11 frames until
// a window of the style shows.
TRect& FrameOfStyle(TFormBorderStyle style) {
  // Indexed by the border style. The entry is returned by reference so that FrameMargins can
  // replace an estimate with the frame seen on a real window, which later forms of that style then
  // start from.
  static TRect table[6];
  static bool filled = false;
  if (!filled) {
    filled = true;
    if (!qt::PlatformHasWindowFrames()) {
      for (TRect& r : table) r = TRect{};
    } else {
      table[bsNone] = TRect{};
      table[bsSingle] = TRect{1, 28, 1, 1};
      table[bsSizeable] = TRect{4, 30, 4, 4};
      table[bsDialog] = TRect{1, 28, 1, 1};
      table[bsToolWindow] = TRect{1, 22, 1, 1};
      table[bsSizeToolWin] = TRect{4, 24, 4, 4};
    }
  }
  return table[static_cast<int>(style)];
}
}  // namespace

// Gives the widths of the frame's four sides in a TRect, not a rectangle on the screen. The real
// frame is preferred once known, and stored for its style; until then the table's entry stands in.
// A form inside a parent has no frame.
TRect TCustomForm::FrameMargins() const {
  if (Parent()) return TRect{};
  if (Widget() && qt::WidgetFrameKnown(Widget())) {
    // Shown, a window is framed a moment later: no frame yet is the usual
    // one while the platform frames windows.
    const TRect seen = qt::WidgetFrameMargins(Widget());
    if (!(seen == TRect{}) || !qt::PlatformHasWindowFrames()) {
      FrameOfStyle(borderStyle_) = seen;
      return seen;
    }
  }
  return FrameOfStyle(borderStyle_);
}

TRect TCustomForm::FrameForPlacing() {
  // Remembered so that CheckWindowFrame can tell later whether the real frame differs from the one
  // the placing counted on.
  placedFrame_ = FrameMargins();
  return placedFrame_;
}

// Answers true when the frame differs from the one used for placing, after bringing the form in
// line with it. A normal window keeps its outer bounds and its client area changes; in another
// state the window's area stands and the outer bounds are worked out from it.
bool TCustomForm::CheckWindowFrame() {
  if (Parent() || !Widget() || !Visible() || IsDestroying()) return false;
  if (FrameMargins() == placedFrame_) return false;
  if (windowState_ == wsNormal) {
    // The client area changed with the frame, as in a resize.
    BoundsChanged(true);
  } else {
    // The platform's rectangle lies inside the frame, so the margins are added around it: an area
    // at (4, 30) of 800 by 600 with margins 4, 30, 4, 4 gives bounds at (0, 0) of 808 by 634.
    const TRect area = qt::WidgetWindowRect(Widget());
    const TRect f = FrameForPlacing();
    SetBounds(area.Left - f.Left, area.Top - f.Top, area.Width() + f.Left + f.Right,
              area.Height() + f.Top + f.Bottom);
  }
  WindowFrameChanged();
  return true;
}

TSize TCustomForm::WindowSize() const {
  if (Parent()) return TWinControl::WindowSize();
  // Width and Height include the frame: 320 by 240 with margins 4, 30, 4, 4 leaves 312 by 206. A
  // form smaller than its frame gives 0, not a negative size.
  const TRect f = FrameMargins();
  return {std::max(0, Width() - f.Left - f.Right), std::max(0, Height() - f.Top - f.Bottom)};
}

TPoint TCustomForm::ClientOrigin() const {
  const TRect f = FrameMargins();
  const TRect nc = NonClientMargins();
  if (Parent()) return TWinControl::ClientOrigin();
  // Left and Top are the frame's outer corner, so the frame comes first and then the non-client
  // part, which includes the menu bar.
  return {Left() + f.Left + nc.Left, Top() + f.Top + nc.Top};
}

TMonitor* TCustomForm::Monitor() const { return Screen()->MonitorFromRect(BoundsRect()); }

bool TCustomForm::Showing() const {
  if (Parent()) return TWinControl::Showing();
  return Visible() && HandleAllocated();
}

bool TCustomForm::CanFocus() const { return Visible() && Enabled(); }

// ---- Showing and hiding

void TCustomForm::VisibleChanging() {
  // The flag is set while OnShow and OnHide run; a handler that changes the visibility there would
  // re-enter the change under way.
  if (formState_.Contains(fsShowing)) throw EInvalidOperation(SVisibleChanged);
}

void TCustomForm::Show() {
  SetVisible(true);
  if (ShowsWithoutActivation()) {
    Screen()->BringToFront(this);
  } else {
    BringToFrontAndActivate();
    qt::FormShownActive(this);
  }
}

bool TCustomForm::ShowsWithoutActivation() const {
  return HandleAllocated() && (createdWith_.ExStyle & WS_EX_NOACTIVATE) != 0;
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::ScaleToMonitor() {
  // Set before scaling, so showing the form again doesn't scale it anew. Later changes of
  // resolution come by WM_DPICHANGED.
  scaledToMonitor_ = true;
  TMonitor* monitor = Monitor();
  const int ppi = monitor ? monitor->PixelsPerInch() : Screen()->PixelsPerInch();
  if (ppi > 0 && ppi != CurrentPPI()) ScaleForPPI(ppi);
}

// Centres the form for the centring positions and leaves its bounds alone for the others. In a
// work area of 1920 by 1040 at (0, 0), a form of 320 by 240 goes to (800, 400).
void TCustomForm::PlaceForShow() {
  TRect area;
  switch (position_) {
    case poScreenCenter:
    case poDesktopCenter: {
      TMonitor* m = position_ == poScreenCenter ? Monitor() : Screen()->PrimaryMonitor();
      area = m ? m->WorkareaRect() : Screen()->WorkAreaRect();
      break;
    }
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* over = nullptr;
      // An owner that is not a form gives way to the main form. If that one is missing, hidden or
      // this form itself, the monitor's work area is used.
      if (position_ == poOwnerFormCenter) over = dynamic_cast<TCustomForm*>(Owner());
      if (!over)
        if (TApplication* app = Application()) over = app->MainForm();
      if (over && over != this && over->Visible()) area = over->BoundsRect();
      else if (TMonitor* m = Monitor()) area = m->WorkareaRect();
      break;
    }
    default: return;
  }
  if (area.IsEmpty()) return;
  SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2, Width(), Height());
}

// Showing runs OnShow before the window appears, so what the handler changes is in place at once;
// if it throws, the form stays hidden. The window is then made, scaled, placed and mapped. Hiding
// runs OnHide first, takes the focus out and passes the activation on.
void TCustomForm::SetVisibleState(bool v) {
  if (v) {
    // Shown anew, it starts from its first control.
    activeControlGone_ = false;
    formState_.Include(fsShowing);
    {
      struct Reset {
        TFormState& s;
        ~Reset() { s.Exclude(fsShowing); }
      } reset{formState_};
      DoShow();
    }
    HandleNeeded();
    // Scaling changes the size, so it has to come before the centring in PlaceForShow.
    if (!scaledToMonitor_) ScaleToMonitor();
    PlaceForShow();
    UpdateWindowGeometry();
    Screen()->BringToFront(this);
    formState_.Include(fsVisible);
    Perform(WM_SHOWWINDOW, 1, 0);
    qt::SetWidgetVisible(Widget(), true);
    if (windowState_ != wsNormal) qt::SetWidgetWindowState(Widget(), static_cast<int>(windowState_));
    Realign();
    Invalidate();
    // Its controls show with it.
    NoteShowing();
  } else {
    formState_.Include(fsShowing);
    {
      struct Reset {
        TFormState& s;
        ~Reset() { s.Exclude(fsShowing); }
      } reset{formState_};
      DoHide();
    }
    formState_.Exclude(fsVisible);
    Perform(WM_SHOWWINDOW, 0, 0);
    // Done before the window is hidden, so the keyboard focus isn't left on a control that can't
    // be seen.
    if (FocusedWindowControl() && ContainsControl(FocusedWindowControl())) SetFocusedWindowControl(nullptr);
    if (Widget()) qt::SetWidgetVisible(Widget(), false);
    NoteShowing();
    if (active_) {
      Deactivate();
      // The next visible form in the z-order becomes active.
      for (int i = 0; i < Screen()->FormCount(); ++i) {
        TCustomForm* f = Screen()->Forms(i);
        if (f != this && f->Visible() && f->WindowEnabled() && !f->ShowsWithoutActivation()) {
          f->BringToFrontAndActivate();
          break;
        }
      }
    }
  }
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}
void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::EnableWindow(bool v) {
  const bool was = windowEnabled_;
  windowEnabled_ = v;
  // The dispatcher notes who disabled it (the person's click, or the
  // program's own work); keys typed, and clicks made during the program's
  // own call, while it was disabled (a wait) are given to it now.
  if (v != was) qt::FormWindowEnabledChanged(this);
  if (v) qt::DeliverHeldInputsLater();
}

namespace {
// The form whose window owns a top-level form's: its popup parent, else the
// main form (the system makes the main form's window the owner of every
// other form's).
TCustomForm* WindowOwner(const TCustomForm* form) {
  if (form->Parent()) return nullptr;
  if (TCustomForm* popup = form->PopupParent()) return popup;
  TApplication* app = Application();
  TCustomForm* main = app ? app->MainForm() : nullptr;
  return main != form ? main : nullptr;
}

bool OwnedBy(const TCustomForm* form, const TCustomForm* owner) {
  // Bounded: popup parents may form a loop.
  int steps = Screen()->FormCount();
  for (const TCustomForm* f = WindowOwner(form); f && steps-- > 0; f = WindowOwner(f))
    if (f == owner) return true;
  return false;
}
}  // namespace

// Raises the visible forms owned by this one, directly or through other owners, and then hands the
// window system the windows that belong above it.
void TCustomForm::KeepOwnedFormsAbove() {
  if (Parent() || !Visible()) return;
  std::vector<TCustomForm*> owned;  // the lowest first
  // Collected before raising, because raising changes the list being walked. Going from the back
  // keeps their order: with A in front of B, B is raised first and A then lands above it.
  for (int i = Screen()->FormCount() - 1; i >= 0; --i) {
    TCustomForm* f = Screen()->Forms(i);
    if (f != this && !f->Parent() && f->Visible() && OwnedBy(f, this)) owned.push_back(f);
  }
  for (TCustomForm* f : owned) Screen()->BringToFront(f);
  // The window system stacks as the z-order says what is above this form:
  // those forms, and the stay-on-top ones (nothing keeps either above it
  // without a window manager).
  std::vector<qt::WindowWidget*> above;
  // The walk goes from back to front, so what comes after this form is what lies above it.
  bool seen = false;
  for (int i = Screen()->FormCount() - 1; i >= 0; --i) {
    TCustomForm* f = Screen()->Forms(i);
    if (f == this) seen = true;
    else if (seen && !f->Parent() && f->Visible() && f->Widget()) above.push_back(f->Widget());
  }
  qt::RaiseWidgetWindows(above);
}

// Raises the window, makes the form the active one and gives the focus to a control. If the form
// is active already, the activation messages and OnActivate are skipped, but the raising and the
// focus are still done.
void TCustomForm::BringToFrontAndActivate() {
  if (!Visible()) return;
  HandleNeeded();
  Screen()->BringToFront(this);
  if (!createdWith_.ExStyle || !(createdWith_.ExStyle & WS_EX_NOACTIVATE)) qt::ActivateWidgetWindow(Widget());
  KeepOwnedFormsAbove();
  if (Screen()->ActiveForm() != this) {
    // The old form hears of its deactivation before the new one is announced, so the two forms'
    // handlers don't both see themselves active.
    if (TCustomForm* old = Screen()->ActiveForm()) old->Deactivate();
    Screen()->SetActiveForm(this);
    active_ = true;
    formState_.Include(fsActivated);
    Perform(WM_NCACTIVATE, 1, 0);
    Perform(WM_ACTIVATE, WA_ACTIVE, 0);
    Activate();
  }
  // The focus goes back to the active control, or to the first control in
  // tab order; to the form itself when its active control went.
  TWinControl* target = activeControl_;
  if (!target || !target->CanFocus())
    target = activeControlGone_ ? nullptr : FindNextControl(nullptr, true, true, false);
  if (target && target->CanFocus()) {
    activeControl_ = target;
    SetWindowFocus(target);
  } else if (!FocusedWindowControl() || !ContainsControl(FocusedWindowControl())) {
    SetWindowFocus(this);
  }
}

void TCustomForm::Activate() {
  if (TApplication* app = Application()) app->SetActive(true);
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (!active_) return;
  // Cleared before the messages and OnDeactivate, so a handler that deactivates the form again
  // returns at the first test.
  active_ = false;
  if (Screen()->ActiveForm() == this) Screen()->SetActiveForm(nullptr);
  Perform(WM_NCACTIVATE, 0, 0);
  Perform(WM_ACTIVATE, WA_INACTIVE, 0);
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation(SCannotFocus);
  BringToFrontAndActivate();
}

// ---- Closing

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

// A modal form isn't closed here: the result ends its loop, and CloseModal asks CloseQuery and
// OnClose there. Otherwise OnClose may change the action, which starts as caHide, and caNone keeps
// the form open. For the main form the other actions all end the application.
void TCustomForm::Close() {
  if (formState_.Contains(fsModal)) {
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  TApplication* app = Application();
  if (app && app->MainForm() == this) {
    app->Terminate();
  } else if (action == caHide) {
    Hide();
  } else if (action == caMinimize) {
    SetWindowState(wsMinimized);
  } else {
    Release();
  }
}

// A refusal, by CloseQuery or by caNone, sets the result back to mrNone and so keeps the modal
// loop running. caHide needs nothing here, since ShowModal hides the form on its way out.
void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  if (action == caNone) modalResult_ = mrNone;
  else if (action == caFree) Release();
}

// Posted, not sent, so the handlers now running on the form return before the message is handled.
void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE, 0, 0); }

int TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || formState_.Contains(fsModal) || formStyle_ == fsMDIChild)
    throw EInvalidOperation(SCannotShowModal);
  TApplication* app = Application();
  if (!app) throw EInvalidOperation(SCannotShowModal);
  // A control of another form that held the mouse would otherwise keep the clicks meant for this
  // one.
  SetCaptureControl(nullptr);
  formState_.Include(fsModal);
  TComponentRef<TCustomForm> previous(Screen()->ActiveForm());
  const std::vector<TCustomForm*> disabled = app->DisableTaskWindows(this);
  // Handles are kept instead of pointers because a disabled form may be freed while the loop runs;
  // Restore looks them up again and skips those that no longer lead to a form.
  std::vector<HWND> disabledHandles;
  for (TCustomForm* f : disabled) disabledHandles.push_back(f->Handle());
  ++app->modalLevel_;
  modalResult_ = mrNone;
  // Undoes the modal state however the function is left, even when Show throws. The other forms
  // are enabled before this one hides, so that one of them can be activated. An exception from
  // hiding is handled here, as it must not leave a destructor.
  struct Restore {
    TCustomForm* form;
    TApplication* app;
    std::vector<HWND>& handles;
    TComponentRef<TCustomForm>& previous;
    ~Restore() {
      --app->modalLevel_;
      std::vector<TCustomForm*> back;
      for (HWND h : handles)
        if (auto* f = dynamic_cast<TCustomForm*>(ControlOfWindow(h))) back.push_back(f);
      app->EnableTaskWindows(back);
      try {
        form->Hide();
      } catch (...) {
        app->HandleCurrentException();
      }
      form->formState_.Exclude(fsModal);
      if (TCustomForm* p = previous.Get())
        if (p->Visible()) p->BringToFrontAndActivate();
      // A release asked for during the loop was put off by Dispatch; it is posted again now that
      // fsModal is gone.
      if (form->releaseAfterModal_) {
        form->releaseAfterModal_ = false;
        form->Release();
      }
    }
  } restore{this, app, disabledHandles, previous};
  Show();
  // Work done while idle (a deferred treatment) may set the result: the idle
  // step then does not sleep, so the loop sees it at once.
  struct ResultatPose : IConditionFinDAttente {
    TModalResult& resultat;
    explicit ResultatPose(TModalResult& r) : resultat(r) {}
    HRESULT QueryInterface(const GUID&, void** out) override {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    // The object lives on this function's stack, so its references are not counted and nothing
    // deletes it.
    int32_t _AddRef() override { return 1; }
    int32_t _Release() override { return 1; }
    bool EstRemplie(bool, bool) override { return resultat != mrNone; }
  } resultatPose{modalResult_};
  for (;;) {
    try {
      app->HandleMessage(&resultatPose);
    } catch (...) {
      app->HandleCurrentException();
    }
    // Termination ends the loop without asking CloseQuery. Otherwise CloseModal may have set the
    // result back to mrNone, so it is tested again before leaving.
    if (app->Terminated())
      modalResult_ = mrCancel;
    else if (modalResult_ != mrNone)
      CloseModal();
    if (modalResult_ != mrNone) break;
  }
  return modalResult_;
}

// ---- Focus

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (control == activeControl_) return;
  // As the library does it: the form itself may still be hidden (a dialog
  // chooses its first control before it shows); the control and its parents
  // up to the form must be visible and enabled.
  bool focusable = control && control != this && ContainsControl(control);
  for (const TControl* p = control; focusable && p && p != this; p = p->Parent())
    focusable = p->Visible() && p->Enabled();
  // While loading, a control that can't take the focus yet is accepted, as its parents may not be
  // complete.
  if (control && !focusable && !IsLoading()) throw EInvalidOperation(SCannotFocus);
  activeControl_ = control;
  if (control) activeControlGone_ = false;
  // In an inactive form the choice is just stored; BringToFrontAndActivate gives it the focus
  // later.
  if (control && active_ && Visible()) SetWindowFocus(control);
}

void TCustomForm::FocusControl(TWinControl* control) {
  if (control == this) {
    SetFocus();
    return;
  }
  if (!control->CanFocus()) throw EInvalidOperation(SCannotFocus);
  const bool wasActive = active_;
  // Set before activating, because BringToFrontAndActivate picks the control to focus from it.
  activeControl_ = control;
  activeControlGone_ = false;
  if (!wasActive) {
    BringToFrontAndActivate();
  } else {
    SetWindowFocus(control);
  }
}

// Takes the form's focus state away from a control that is going, or one that can no longer hold
// the focus. When removing, the focus records move to its parent, so later exit and enter messages
// don't reach it.
void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
  if (removing && control->ContainsControl(focusedControl_)) focusedControl_ = control->Parent();
  if (removing && control->ContainsControl(enteredControl_)) enteredControl_ = control->Parent();
  if (control->ContainsControl(activeControl_)) {
    activeControl_ = nullptr;
    // Makes the next activation focus the form itself, not its first control; showing the form
    // anew clears it.
    activeControlGone_ = Visible();
  }
  TWinControl* focus = FocusedWindowControl();
  if (focus && control->ContainsControl(focus)) {
    if (removing)
      SetFocusedWindowControl(nullptr);
    else if (Visible() && HandleAllocated())
      SetWindowFocus(this);
  }
}

// Sends the exits and enters between the old and the new control. From Edit1 in Panel1 to Edit2 in
// Panel2, Edit1 and Panel1 get CM_EXIT, then Panel2 and Edit2 get CM_ENTER; a parent holding both
// gets neither. False means a handler moved the focus elsewhere, and the rest is dropped.
bool TCustomForm::SetFocusedControl(TWinControl* control) {
  if (focusedControl_ == control && enteredControl_ == control) return true;
  focusedControl_ = control;
  if (control != this) {
    activeControl_ = control;
    activeControlGone_ = false;
  }
  // CM_EXIT from the control that had the focus up to the one that holds both.
  while (enteredControl_ && enteredControl_ != this && !enteredControl_->ContainsControl(control)) {
    TWinControl* leaving = enteredControl_;
    // Moved on before the message is sent, so a handler that changes the focus starts from the
    // right place and this control isn't exited twice.
    enteredControl_ = leaving->Parent();
    leaving->Perform(CM_EXIT);
    if (focusedControl_ != control) return false;  // a handler moved the focus
  }
  if (!enteredControl_) enteredControl_ = this;
  // CM_ENTER from there down to the new control, outermost first.
  while (enteredControl_ != control) {
    TWinControl* next = control;
    while (next->Parent() != enteredControl_) next = next->Parent();
    enteredControl_ = next;
    next->Perform(CM_ENTER);
    if (focusedControl_ != control) return false;
  }
  TMessage changed{CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control), 0};
  BroadcastAll(changed);
  return true;
}

void TCustomForm::BroadcastAll(TMessage& message) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  // The form gets the message first, then its own controls, then the children of the controls in
  // the list; graphic controls are reached this way through their parents.
  WindowProc(message);
  message.Result = 0;
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->WindowProc(message);
  for (TWinControl* w : list)
    for (int i = 0; i < w->ControlCount(); ++i) w->Controls(i)->WindowProc(message);
}

// Asks OnShortCut, then the main menu, then the form's action lists, and stops at the first that
// takes the key.
bool TCustomForm::IsShortCut(uint16_t key, TShiftState shift) {
  bool handled = false;
  if (OnShortCut) OnShortCut(key, shift, handled);
  if (handled) return true;
  const TShortCut sc = ShortCut(key, shift);
  if (sc == scNone) return false;
  if (menu_ && menu_->IsShortCut(sc)) return true;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* list = dynamic_cast<TCustomActionList*>(Components(i)))
      if (list->IsShortCut(sc)) return true;
  return false;
}

void TCustomForm::UpdateActions() {
  if (!Showing()) return;
  TComponentRef<TCustomForm> alive(this);
  InitiateAction();
  if (menu_)
    for (TMenuItem* item : menu_->ShownItems()) {
      item->InitiateAction();
      // InitiateAction can run program code that frees the form, and the menu with it.
      if (!alive) return;
    }
  // The visible controls, at every depth.
  std::vector<TControl*> pending{this};
  // The list works as a stack: children go on in reverse, so they come off in their own order. A
  // hidden control is not added, which leaves out what it contains.
  while (!pending.empty() && alive) {
    TControl* c = pending.back();
    pending.pop_back();
    if (c != this) c->InitiateAction();
    if (auto* w = dynamic_cast<TWinControl*>(c))
      for (int i = w->ControlCount() - 1; i >= 0; --i)
        if (w->Controls(i)->Visible()) pending.push_back(w->Controls(i));
  }
}

// ---- The main menu

void TCustomForm::SetMenu(TMainMenu* menu) {
  if (menu == menu_) return;
  // A menu serves one form at a time, so it is taken from its former form before it is attached
  // here.
  if (menu && menu->form_ && menu->form_ != this) menu->form_->SetMenu(nullptr);
  if (menu_) {
    menu_->form_ = nullptr;
    RemoveFreeNotification(menu_);
  }
  menu_ = menu;
  if (menu_) {
    menu_->form_ = this;
    FreeNotification(menu_);
  }
  // Both indexes refer to the old menu's items; -1 means none.
  menuHot_ = menuPressed_ = -1;
  FrameChanged();
}

void TCustomForm::MenuDestroyed(TMainMenu* menu) {
  if (menu != menu_) return;
  menu_ = nullptr;
  if (!IsDestroying()) FrameChanged();
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
  TScrollingWinControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == menu_) MenuDestroyed(menu_);
}

void TCustomForm::MenuChanged(bool rebuild) {
  if (IsDestroying()) return;
  // A rebuild may change the bar's height, which moves the client area, so the frame is computed
  // again; otherwise a repaint is enough.
  if (rebuild)
    FrameChanged();
  else
    RepaintMenuBar();
}

TRect TCustomForm::MenuBarRect() const {
  const int h = MenuBarHeight(menu_, CurrentPPI());
  if (h == 0) return {};
  // In window coordinates, from the corner inside the frame, not in client coordinates: the client
  // area starts below the bar.
  return TRect{0, 0, WindowSize().cx, h};
}

void TCustomForm::RepaintMenuBar() {
  if (!HandleAllocated() || !Widget()) return;
  const TRect bar = MenuBarRect();
  if (bar.IsEmpty()) return;
  // The bar lies outside the client area, so it needs the window's own context. The canvas lets go
  // of it before it is released.
  const HDC dc = GetWindowDC(Handle());
  TCanvas c;
  c.SetHandle(dc);
  PaintMenuBar(c, menu_, bar, CurrentPPI(), menuHot_, menuPressed_);
  c.SetHandle(0);
  ReleaseDC(Handle(), dc);
}

bool TCustomForm::MenuHotKey(char16_t key) {
  if (!menu_) return false;
  const std::vector<TMenuItem*> items = menu_->ShownItems();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i]->Enabled() && IsAccel(key, items[i]->Caption())) {
      TrackMenuBar(static_cast<int>(i), true);
      return true;
    }
  return false;
}

// Each turn opens one bar item's menu and waits for the result: an item to click, a neighbour to
// open next, or nothing. Program code runs in between, so the form, its menu and the items are
// looked up again each turn.
void TCustomForm::TrackMenuBar(int index, bool keyboard) {
  TComponentRef<TCustomForm> alive(this);
  for (;;) {
    if (!alive || !menu_ || !HandleAllocated()) return;
    const std::vector<TMenuItem*> items = menu_->ShownItems();
    if (items.empty()) return;
    // Wraps past the ends: with 4 items, 4 becomes 0 and -1 becomes 3.
    index = ((index % static_cast<int>(items.size())) + static_cast<int>(items.size())) % static_cast<int>(items.size());
    TMenuItem* item = items[static_cast<size_t>(index)];
    TComponentRef<TMenuItem> itemRef(item);
    item->InitiateAction();
    if (!alive || !itemRef) return;
    // An item without a submenu acts like a button: it is clicked if enabled, and the tracking
    // ends.
    if (item->Count() == 0) {
      if (item->Enabled()) item->Click();
      return;
    }
    const std::vector<TRect> rects = MenuBarItemRects(menu_, WindowSize().cx, CurrentPPI());
    const TRect r = rects[static_cast<size_t>(index)];
    const TRect nc = NonClientMargins();
    const TPoint origin = ClientOrigin();
    // The item rectangles are in window coordinates, so the window's corner is found by going back
    // from the client origin: 150 with a top margin of 20 gives 130.
    const TPoint windowOrigin{origin.X - nc.Left, origin.Y - nc.Top};
    menuPressed_ = index;
    menuHot_ = -1;
    RepaintMenuBar();
    qt::MenuTrackOptions options;
    options.fromBar = true;
    options.barIndex = index;
    options.selectFirst = keyboard;
    options.barHit = [windowOrigin, rects](TPoint screen) {
      const TPoint p{screen.X - windowOrigin.X, screen.Y - windowOrigin.Y};
      for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].Contains(p)) return static_cast<int>(i);
      return -1;
    };
    const qt::MenuTrackResult result =
        qt::TrackMenuItems(item, {windowOrigin.X + r.Left, windowOrigin.Y + r.Bottom}, options);
    if (!alive) return;
    // The bar is drawn unpressed before the click runs, since the click may open a modal form and
    // take long.
    menuPressed_ = -1;
    RepaintMenuBar();
    TComponentRef<TMenuItem> chosen(result.item);
    if (TMenuItem* c = chosen.Get()) {
      c->Click();
      return;
    }
    if (result.next < 0) return;
    index = result.next;
    keyboard = result.nextByKeyboard;
  }
}

void TCustomForm::MenuBarMouse(TMessage& m) {
  const TPoint screen{XFromLParam(m.LParam), YFromLParam(m.LParam)};
  const TRect nc = NonClientMargins();
  const TPoint origin = ClientOrigin();
  // The message carries screen coordinates. Subtracting the client origin and adding the margins
  // gives the point in the window, where the item rectangles are.
  const TPoint p{screen.X - origin.X + nc.Left, screen.Y - origin.Y + nc.Top};
  const std::vector<TRect> rects = MenuBarItemRects(menu_, WindowSize().cx, CurrentPPI());
  int index = -1;
  for (size_t i = 0; i < rects.size(); ++i)
    if (rects[i].Contains(p)) index = static_cast<int>(i);
  if (m.Msg == WM_NCMOUSEMOVE) {
    // Repaints on a change of item, not on each move of the pointer.
    if (index != menuHot_) {
      menuHot_ = index;
      RepaintMenuBar();
    }
    return;
  }
  if (m.Msg == WM_NCLBUTTONDOWN && index >= 0) TrackMenuBar(index, false);
}

// Tab goes through the form's controls, backwards with Shift; arrows move among the active
// control's siblings, right and down being forward. Ctrl+Tab, keys with Alt and other keys go on
// to the base class.
void TCustomForm::HandleDialogKey(TMessage& m) {
  const uint16_t key = static_cast<uint16_t>(m.WParam);
  const uint32_t bits = static_cast<uint32_t>(m.LParam);
  const bool shift = bits & 0x01000000, ctrl = bits & 0x02000000, alt = bits & AltMask;
  if (!alt) {
    switch (key) {
      case VK_TAB:
        if (!ctrl) {
          SelectNext(activeControl_, !shift, true);
          m.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (activeControl_ && activeControl_->Parent()) {
          activeControl_->Parent()->SelectNext(activeControl_, key == VK_RIGHT || key == VK_DOWN, false);
          m.Result = 1;
        }
        return;
      default: break;
    }
  }
  TScrollingWinControl::Dispatch(m);
}

// A case that breaks lets the base class handle the message as well; one that returns ends it
// here.
void TCustomForm::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_NCCALCSIZE:
      // The menu bar sits above the border and the scroll bars.
      if (auto* p = reinterpret_cast<TNCCalcSizeParams*>(m.LParam)) {
        p->rgrc[0].Top += MenuBarHeight(menu_, CurrentPPI());
        // In a window lower than its bar, the client area becomes empty, not negative.
        if (p->rgrc[0].Top > p->rgrc[0].Bottom) p->rgrc[0].Top = p->rgrc[0].Bottom;
      }
      break;
    case WM_NCPAINT:
      // The base paints its part first, so the bar is drawn last and stays on top.
      TScrollingWinControl::Dispatch(m);
      RepaintMenuBar();
      return;
    case WM_NCHITTEST: {
      const TRect bar = MenuBarRect();
      if (!bar.IsEmpty()) {
        const TPoint screen{XFromLParam(m.LParam), YFromLParam(m.LParam)};
        const TRect nc = NonClientMargins();
        const TPoint origin = ClientOrigin();
        if (bar.Contains({screen.X - origin.X + nc.Left, screen.Y - origin.Y + nc.Top})) {
          m.Result = HTMENU;
          return;
        }
      }
      break;
    }
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
      if (m.WParam == static_cast<WPARAM>(HTMENU)) {
        MenuBarMouse(m);
        return;
      }
      break;
    case WM_MOUSEMOVE:
    case CM_MOUSELEAVE:
      // The pointer is over the client area or has left, so no bar item is under it any more.
      if (menuHot_ >= 0) {
        menuHot_ = -1;
        RepaintMenuBar();
      }
      break;
    case CM_DIALOGKEY: HandleDialogKey(m); return;
    case CM_ACTIONEXECUTE:
    case CM_ACTIONUPDATE:
      // The active control, then the form, may be the action's target.
      if (auto* action = reinterpret_cast<TBasicAction*>(m.LParam)) {
        for (TComponent* target : {static_cast<TComponent*>(activeControl_), static_cast<TComponent*>(this)})
          if (target && action->HandlesTarget(target)) {
            if (m.Msg == CM_ACTIONEXECUTE)
              action->ExecuteTarget(target);
            else
              action->UpdateTarget(target);
            m.Result = 1;
            return;
          }
      }
      return;
    case WM_CLOSE: Close(); return;
    case WM_SYSCOMMAND:
      // The low four bits of a WM_SYSCOMMAND parameter are used by the system, so they are masked
      // off before comparing.
      if ((m.WParam & 0xFFF0) == SC_CLOSE) {
        Close();
        return;
      }
      if ((m.WParam & 0xFFF0) == SC_MOVE && (m.WParam & 0x000F) == 2) {
        // The move by the caption, started from a press: the window system
        // moves the window where it can, else it follows the pointer's travel.
        if (!Parent() && HandleAllocated() && Visible() && qt::KeyIsDown(VK_LBUTTON)) {
          if (qt::StartSystemMove(Widget()))
            // The window manager takes the drag and its release: the button is ours no more.
            qt::SetKeyDown(VK_LBUTTON, false);
          else
            qt::BeginMouseMove(this);
        }
        return;
      }
      break;
    case CM_TEXTCHANGED:
      // The caption is the window's title: the window system shows it too.
      if (HandleAllocated()) qt::SetWidgetTitle(Widget(), GetText());
      break;
    case CM_VISIBLECHANGED:
      // A form inside a parent is shown and hidden like an ordinary control, by the base class.
      if (!Parent()) {
        SetVisibleState(m.WParam != 0);
        return;
      }
      break;
    case WM_DPICHANGED:
      ScaleForPPI(static_cast<int>(LoWord(m.WParam)));
      return;
    case CM_RELEASE:
      // A modal form frees itself once its loop has ended.
      if (formState_.Contains(fsModal)) {
        releaseAfterModal_ = true;
        // Ends the modal loop. CloseModal still asks CloseQuery, and a refusal keeps the loop
        // going with the release pending.
        modalResult_ = mrCancel;
      }
      return;
    default: break;
  }
  TScrollingWinControl::Dispatch(m);
}

// ---------------------------------------------------------------------------
// TCustomFrame

TCustomFrame::TCustomFrame(TComponent* owner) : TScrollingWinControl(owner) {
  // Unlike a form, a frame isn't added to the Screen's list and isn't set hidden here.
  controlStyle_ = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 320, 240);
  SetColor(clBtnFace);
}

void TCustomFrame::InitInheritedComponent() { RunBuilder(*this); }

}  // namespace forms
