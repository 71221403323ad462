/*
 * Layers a windowed application on the base loop: the constructor sets up Qt, hands the loop its
 * backend and hooks in idle work, action dispatch and a hidden window for hint timing, and the
 * destructor undoes this in a fixed order. Pointer moves enter at HintMouseMessage, which arms the
 * one hint timer; its message leads to ActivateHint or HideHint, and CancelHint resets the shared
 * hint state. Actions are refreshed on idle and routed to the active form, then the main form.
 * Handlers called on the way may destroy controls, forms or actions, so several methods hold weak
 * references across such calls.
 */
#include "platform/forms/core/FormsApplication.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>
#include <algorithm>
#include <cstdlib>

#include "platform/forms/controls/HintWindow.h"
#include "platform/forms/controls/Themes.h"
#include "platform/forms/core/Handles.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/qt/Backend.h"
#include "platform/forms/qt/Dispatcher.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/forms/qt/QtLoop.h"
#include "platform/forms/qt/WindowWidget.h"

namespace forms {

namespace {
qt::Dispatcher* g_dispatcher = nullptr;

}  // namespace

// The cast gives null both when no application exists and when the base one is not of this class.
TApplication* Application() { return dynamic_cast<TApplication*>(::Application()); }

TApplication::TApplication(TComponent* owner) : ::TApplication(nullptr) {
  // The base was built without an owner, so the owner meets the object only here, when its members
  // exist and virtual calls already resolve to this class.
  if (owner) owner->InsertComponent(this);
  // The environment is set before QApplication is built, because Qt reads it while starting. A
  // QT_NO_GLIB already set is kept (last argument 0); the scaling setting is overwritten (1).
  if (!QApplication::instance()) {
    // Qt's plain UNIX dispatcher: the loop relies on its processEvents answers.
    setenv("QT_NO_GLIB", "1", 0);
    // Only the layer scales (ChangeScale): one Qt pixel is one device pixel.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static.
    static int argc = 1;
    static char name[] = "norvane";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    ownsQtApplication_ = true;
  }
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  qt::ApplyThemePalette();
  QApplication::setCursorFlashTime(0);
  QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
  QApplication::setEffectEnabled(Qt::UI_FadeMenu, false);
  qt::LoadFonts();
  QApplication::setFont(qt::MapFont(TFont()));
  backend_ = std::make_unique<qt::QtLoopBackend>(MessageQueue());
  // The loop gets a bare pointer while backend_ keeps ownership; the destructor therefore clears
  // this pointer before it resets backend_.
  SetBackend(backend_.get());
  TStyleManager::RegisterStandardHooks();
  hintTimerWindow_ = AllocateHWnd([this](TMessage& m) { HintTimerMessage(m); });
  AddIdleHandler(TIdleEvent(this, &TApplication::ActionIdle));
  SetActionDispatch(this);
  // One event filter serves the whole process, so it is made only when none is installed.
  if (!g_dispatcher) {
    g_dispatcher = new qt::Dispatcher;
    QApplication::instance()->installEventFilter(g_dispatcher);
  }
}

// Order matters here. CancelHint stops the timer through hintTimerWindow_, so that window goes
// only afterwards, and owned components go while Qt and the backend still exist. The QApplication
// goes last, and only if this object made it.
TApplication::~TApplication() {
  if (ActionDispatch() == this) SetActionDispatch(nullptr);
  CancelHint();
  delete hintWindow_;
  hintWindow_ = nullptr;
  if (hintTimerWindow_) DeallocateHWnd(hintTimerWindow_);
  // The forms it owns go first, while the window system is still there.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  if (g_dispatcher) {
    QApplication::instance()->removeEventFilter(g_dispatcher);
    delete g_dispatcher;
    g_dispatcher = nullptr;
  }
  SetBackend(nullptr);
  backend_.reset();
  qt::CollectDetachedWidgets();
  if (ownsQtApplication_) delete QApplication::instance();
}

void TApplication::Run(IConditionFinDAttente* condition) {
  if (mainForm_ && !mainForm_->Visible()) mainForm_->Show();
  ::TApplication::Run(condition);
}

void TApplication::ProcessMessages() {
  TMsg msg;
  while (ProcessMessage(msg)) {
  }
}

// What gets registered is IdleAdapter, not the handler itself, so removal matches whatever was
// assigned. Assigning an empty handler just unregisters.
void TApplication::SetOnIdle(TIdleEvent handler) {
  if (onIdle_) RemoveIdleHandler(TIdleEvent(this, &TApplication::IdleAdapter));
  onIdle_ = handler;
  if (onIdle_) AddIdleHandler(TIdleEvent(this, &TApplication::IdleAdapter));
}

void TApplication::IdleAdapter(TObject* sender, bool& done) {
  if (onIdle_) onIdle_(sender, done);
}

void TApplication::ShowException(const Exception& e) { ::TApplication::ShowException(e); }

// ---------------------------------------------------------------------------
// Start-up

namespace {
// Built on first use, so static initialisers in other source files can add to it in any order. It
// is never freed, so it outlives static destruction too.
std::vector<void (*)()>& InitProcs() {
  static auto* list = new std::vector<void (*)()>;
  return *list;
}
}  // namespace

void TApplication::AddInitProc(void (*proc)()) { InitProcs().push_back(proc); }

void TApplication::Initialize() {
  if (initialized_) return;
  // Set before the routines run, so one that calls Initialize again returns at once. Routines
  // added after this call are not run.
  initialized_ = true;
  for (auto proc : InitProcs()) proc();
}

// ---------------------------------------------------------------------------
// Actions

void TApplication::UpdateActions() {
  // The forms are copied into weak references first: an update handler may close or create forms,
  // which would disturb a walk over the Screen's own list.
  std::vector<TComponentRef<TCustomForm>> forms;
  for (int i = 0; i < Screen()->FormCount(); ++i) forms.emplace_back(Screen()->Forms(i));
  for (auto& f : forms)
    if (TCustomForm* form = f.Get())
      if (form->Showing()) form->UpdateActions();
}

// Leaves the done flag alone, so updating actions does not itself decide whether the loop may
// sleep.
void TApplication::ActionIdle(TObject*, bool&) { UpdateActions(); }

bool TApplication::ExecuteAction(TBasicAction* action) {
  bool handled = false;
  if (OnActionExecute) OnActionExecute(action, handled);
  return handled;
}

bool TApplication::UpdateAction(TBasicAction* action) {
  bool handled = false;
  if (OnActionUpdate) OnActionUpdate(action, handled);
  return handled;
}

bool TApplication::DispatchAction(UINT msg, TBasicAction* action) {
  // A form's handler may free the action, so each later step checks this reference before using
  // it.
  TComponentRef<TBasicAction> alive(action);
  TCustomForm* form = Screen()->ActiveForm();
  bool handled = form && form->Perform(msg, 0, reinterpret_cast<LPARAM>(action)) == 1;
  if (!handled && alive && mainForm_ && mainForm_ != form)
    handled = mainForm_->Perform(msg, 0, reinterpret_cast<LPARAM>(action)) == 1;
  // Only an enabled action gets here, so the assignment either leaves it enabled (OnExecute is
  // set) or disables it.
  if (!handled && alive)
    if (auto* a = dynamic_cast<TCustomAction*>(action); a && a->Enabled() && a->DisableIfNoHandler())
      a->SetEnabled(static_cast<bool>(a->OnExecute));
  return handled;
}

// ---------------------------------------------------------------------------
// Hints

void TApplication::SetShowHint(bool v) {
  if (v == showHint_) return;
  showHint_ = v;
  if (!v) CancelHint();
}

void TApplication::SetHint(StringView hint) {
  if (hint == hint_) return;
  hint_ = String(hint);
  if (OnHint) OnHint(this);
}

void TApplication::SetHintWindowClass(THintWindowClass c) {
  // An empty class is allowed; ActivateHint then makes a plain THintWindow.
  hintWindowClass_ = std::move(c);
  delete hintWindow_;
  hintWindow_ = nullptr;
}

// Scales 20 pixels at 96 dpi: at 144 dpi the margin is 20 * 144 / 96 = 30.
int TApplication::CursorHeightMargin() const { return MulDiv(20, Screen()->PixelsPerInch(), 96); }

// Showing and hiding share timer 1, and hintTimerShows_ tells which is pending, so only one of
// them can be waited for. A time of 0 or less acts within this call.
void TApplication::StartHintTimer(int ms, bool show) {
  hintTimerShows_ = show;
  if (ms <= 0) {
    KillTimer(hintTimerWindow_, 1);
    if (show)
      ActivateHint(GetCursorPos());
    else
      HideHint();
    return;
  }
  SetTimer(hintTimerWindow_, 1, static_cast<UINT>(ms));
}

void TApplication::StopHintTimer() { KillTimer(hintTimerWindow_, 1); }

void TApplication::HintTimerMessage(TMessage& m) {
  if (m.Msg != WM_TIMER || m.WParam != 1) return;
  // Stopped first so that each wait fires once; the branches below may arm it again. A hint window
  // not ready to hide gets another full hintHidePause_.
  StopHintTimer();
  if (hintTimerShows_)
    ActivateHint(GetCursorPos());
  else if (hintWindow_ && hintWindow_->Active() && !hintWindow_->ShouldHideHint() && hintHidePause_ > 0)
    StartHintTimer(hintHidePause_, false);
  else
    HideHint();
}

namespace {
// The control whose hint shows for `control`: itself or the first parent with ShowHint.
TControl* HintControlOf(TControl* control) {
  while (control && !control->ShowHint()) control = control->Parent();
  return control;
}
// The hint a control shows: its own, else its parents'.
String HintOf(TControl* control) {
  for (TControl* c = control; c; c = c->Parent())
    if (!c->Hint().empty()) return c->Hint();
  return {};
}
}  // namespace

void TApplication::HintMouseMessage(TControl* control, TPoint screen) {
  SetHint(control ? GetLongHint(HintOf(control)) : String());
  TControl* hintControl = showHint_ ? HintControlOf(control) : nullptr;
  if (!hintControl) {
    CancelHint();
    return;
  }
  // While a hint is awaited this rectangle is the single pixel under the pointer; once it has
  // shown, it is the control's CursorRect on screen.
  if (hintControl == hintControl_.Get() && hintCursorRect_.Contains(screen)) return;
  int pause = hintActive_ ? hintShortPause_ : hintPause_;
  // The control may change the pause through the pointer before the timer is armed.
  hintControl->Perform(CM_HINTSHOWPAUSE, hintActive_ ? 1 : 0, reinterpret_cast<LPARAM>(&pause));
  if (hintControl != hintControl_.Get()) HideHint();
  hintControl_ = hintControl;
  // Until the hint shows, any move of the pointer restarts the pause.
  hintCursorRect_ = TRect::Bounds(screen.X, screen.Y, 1, 1);
  StartHintTimer(pause, true);
}

void TApplication::ActivateHint(TPoint cursorPos) {
  TControl* control = hintControl_.Get();
  if (!control || !showHint_) {
    CancelHint();
    return;
  }
  THintInfo info;
  info.HintControl = control;
  info.HintPos = {cursorPos.X, cursorPos.Y + CursorHeightMargin()};
  info.HintMaxWidth = Screen()->Width();
  info.HintColor = hintColor_;
  info.CursorRect = control->ClientRect();
  info.CursorPos = control->ScreenToClient(cursorPos);
  info.HintStr = GetShortHint(HintOf(control));
  info.ReshowTimeout = 0;
  info.HideTimeout = hintHidePause_;
  TComponentRef<TControl> alive(control);
  // An answer of 0 lets the hint show. The handler may destroy the control, hence the weak
  // reference tested next.
  bool canShow = control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  if (!alive) {
    CancelHint();
    return;
  }
  if (canShow && OnShowHint) OnShowHint(info.HintStr, canShow, info);
  hintActive_ = canShow;
  // Where the pointer may move without the hint being asked again.
  const TPoint origin = control->ClientToScreen({0, 0});
  // Kept in screen coordinates, as HintMouseMessage compares it with screen points: a client
  // rectangle (0,0)-(80,20) of a control at (200,100) becomes (200,100)-(280,120).
  hintCursorRect_ = info.CursorRect.Offset(origin.X, origin.Y);
  if (hintActive_ && !info.HintStr.empty()) {
    if (!hintWindow_) hintWindow_ = hintWindowClass_ ? hintWindowClass_(nullptr) : new THintWindow(nullptr);
    hintWindow_->SetColor(info.HintColor);
    TRect r = hintWindow_->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    r = r.Offset(info.HintPos.X, info.HintPos.Y);
    hintWindow_->ActivateHintData(r, info.HintStr, info.HintData);
    // ReshowTimeout wins over HideTimeout: with 1000 and 2500 the control is asked again after one
    // second, with 0 and 2500 the hint hides after two and a half.
    StartHintTimer(info.ReshowTimeout > 0 ? info.ReshowTimeout : info.HideTimeout, info.ReshowTimeout > 0);
    return;
  }
  // Refused or without text. A ReshowTimeout still asks the control again later; otherwise the
  // state is reset, so the next pointer move starts a new wait.
  HideHint();
  if (info.ReshowTimeout > 0)
    StartHintTimer(info.ReshowTimeout, true);
  else
    CancelHint();
}

// Leaves hintActive_, hintControl_ and the rectangle as they are. A hint that timed out thus stays
// away while the pointer remains in the rectangle, and the next control still gets the short
// pause.
void TApplication::HideHint() {
  if (hintWindow_ && hintWindow_->Active()) hintWindow_->ReleaseHandle();
}

void TApplication::CancelHint() {
  HideHint();
  hintControl_ = nullptr;
  hintActive_ = false;
  hintCursorRect_ = {};
  if (hintTimerWindow_) StopHintTimer();
}

std::vector<TCustomForm*> TApplication::DisableTaskWindows(TCustomForm* except) {
  std::vector<TCustomForm*> list;
  for (int i = 0; i < Screen()->FormCount(); ++i) {
    TCustomForm* f = Screen()->Forms(i);
    // Forms already disabled are left out of the list, so nested modal forms each give back only
    // what they took. The list holds bare pointers: its forms must still exist when
    // EnableTaskWindows gets it.
    if (f == except || f->Parent() || !f->Visible() || !f->WindowEnabled()) continue;
    f->EnableWindow(false);
    list.push_back(f);
  }
  return list;
}

void TApplication::EnableTaskWindows(const std::vector<TCustomForm*>& list) {
  for (TCustomForm* f : list) f->EnableWindow(true);
}

void TApplication::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (active && OnActivate) OnActivate(this);
  if (!active && OnDeactivate) OnDeactivate(this);
}

void TApplication::FormDestroyed(TCustomForm* form) {
  // Without this, mainForm_ would dangle, and DispatchAction and Run would use a freed form.
  if (mainForm_ == form) mainForm_ = nullptr;
}

}  // namespace forms
