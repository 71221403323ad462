#include "platform/forms/qt/Dispatcher.h"

#include <algorithm>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <set>

#include "platform/forms/core/DragDrop.h"
#include "platform/forms/core/Form.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/core/Handles.h"
#include "platform/forms/core/KeyReleaseHook.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/core/TypeAhead.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/qt/Backend.h"
#include "platform/forms/qt/DepotFichiersQt.h"
#include "platform/forms/qt/InputState.h"
#include "platform/forms/qt/MenuPresenter.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/forms/qt/QtLoop.h"
#include "platform/forms/qt/WindowWidget.h"

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define NV_CADRES_XCB 1
#endif

namespace forms::qt {

// ---------------------------------------------------------------------------
// Input state

namespace {
TPoint g_cursor;
std::set<int> g_keysDown;
TControl* g_mouseControl = nullptr;  // the control under the pointer (enter/leave)
bool g_sendingRewritten = false;
// The window moved by the mouse, where it stood and where the pointer was.
struct MouseMoveState {
  TComponentRef<TWinControl> window;
  TRect bounds;
  TPoint start;
};
// Made on first use and never freed: no component at static initialisation or exit.
MouseMoveState& MouseMove() {
  static auto* state = new MouseMoveState;
  return *state;
}
}  // namespace

void ForgetControl(TControl* control) {
  if (g_mouseControl == control) g_mouseControl = nullptr;
}

TPoint LastCursorPos() { return g_cursor; }
void SetLastCursorPos(TPoint p) { g_cursor = p; }
bool KeyIsDown(int vk) { return g_keysDown.contains(vk); }
void SetKeyDown(int vk, bool down) {
  if (down)
    g_keysDown.insert(vk);
  else
    g_keysDown.erase(vk);
}

void BeginMouseMove(TWinControl* window) {
  if (!window || !KeyIsDown(VK_LBUTTON)) return;
  MouseMove().window = window;
  MouseMove().bounds = window->BoundsRect();
  MouseMove().start = g_cursor;
}

bool MouseMoveActive() { return MouseMove().window.Get() != nullptr; }

namespace {

void FollowMouseMove() {
  TWinControl* w = MouseMove().window.Get();
  if (!w) return;
  const TRect& b = MouseMove().bounds;
  w->SetBounds(b.Left + g_cursor.X - MouseMove().start.X, b.Top + g_cursor.Y - MouseMove().start.Y, b.Width(),
               b.Height());
}

// While a window is moved by the mouse, moves move it and the release ends
// the move; nothing reaches the controls.
bool HandleMouseMoveMouse(QMouseEvent* e) {
  const QPointF global = e->globalPosition();
  g_cursor = {static_cast<int>(global.x()), static_cast<int>(global.y())};
  if (e->type() == QEvent::MouseMove) {
    FollowMouseMove();
  } else if (e->type() == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton) {
    SetKeyDown(VK_LBUTTON, false);
    FollowMouseMove();
    MouseMove().window = nullptr;
  }
  return true;
}

}  // namespace

int VirtualKeyOf(int key, bool keypad) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return keypad ? VK_NUMPAD0 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Meta: return VK_LWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Asterisk: return keypad ? VK_MULTIPLY : 0;
    case Qt::Key_Plus: return keypad ? VK_ADD : 0;
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : 0;
    case Qt::Key_Period: return keypad ? VK_DECIMAL : 0;
    case Qt::Key_Slash: return keypad ? VK_DIVIDE : 0;
    default: return 0;
  }
}

namespace {

LPARAM KeyData(Qt::KeyboardModifiers m, bool repeat) {
  uint32_t bits = 1;  // repeat count
  if (m & Qt::ShiftModifier) bits |= 0x01000000;
  if (m & Qt::ControlModifier) bits |= 0x02000000;
  if (m & Qt::AltModifier) bits |= static_cast<uint32_t>(AltMask);
  if (repeat) bits |= 0x40000000;
  return static_cast<LPARAM>(bits);
}

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers m) {
  WPARAM k = 0;
  if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (m & Qt::ShiftModifier) k |= MK_SHIFT;
  if (m & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

// The character of a key as the system computes it: Ctrl+letter gives 1..26;
// Backspace, Tab, Enter and Escape their control codes; else the text.
char16_t CharOf(QKeyEvent* e) {
  const int key = e->key();
  if ((e->modifiers() & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
    return static_cast<char16_t>(1 + key - Qt::Key_A);
  switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    default: break;
  }
  const QString text = e->text();
  if (text.isEmpty()) return 0;
  const char16_t c = text.at(0).unicode();
  return c >= 32 || c == 0 ? c : 0;
}

void HandleError() {
  if (::TApplication* app = ::Application()) app->HandleCurrentException();
}

// The top-level form of a control, when its own input flag is off.
bool InputBlocked(TWinControl* control) {
  TCustomForm* form = GetParentForm(control, true);
  if (form && !form->WindowEnabled()) return true;
  for (TControl* c = control; c; c = c->Parent())
    if (!c->Enabled()) return true;
  return false;
}

// Keys the window system hands to a form that cannot take them. A modal
// form disables the others: under X11 the keyboard focus follows its
// activation late, and keys typed meanwhile reach the form it covers. A wait
// disables every form, the active one too, while the application still reads
// its input. Either way the keys are the person's typing, not a click on a
// covered window: they go to the active modal form, or are kept in order
// until a form can take them, as the system's type-ahead keeps them.
// Clicks are kept with them, in the same order, only when the form was
// disabled by work of the program's own (a refresh on a timer) with no
// modal form up: the person did not start that call and their click is
// theirs; a click during a call they started, or on a form a modal one
// covers, is dropped as the disabled window means.
struct HeldInput {
  TComponentRef<TCustomForm> form;
  std::unique_ptr<QInputEvent> event;
  bool mouse = false;
  // The widget that took the press of a kept release: it goes straight to
  // it (its window knows no press any more and would drop it).
  QPointer<QWidget> pressed;
  // Where a kept click was made, on the screen and in its form's window. Not
  // read back from the kept event: Qt keeps a mouse event's positions in the
  // device's one current point, which its later events write over (a press
  // handed on after the loop had run found the place of the click before it,
  // outside the control it was made on, and was lost).
  QPointF global, inWindow;
};
std::deque<HeldInput>& HeldInputs() {
  static auto* keys = new std::deque<HeldInput>;
  return *keys;
}
constexpr size_t kHeldInputsMax = 256;
std::set<int> g_passedKeys;  // keys whose press went elsewhere: their release follows it
Qt::MouseButtons g_heldButtons;  // buttons whose press was kept: their release is kept too
Qt::MouseButtons g_takenButtons;  // buttons whose press an enabled form took
bool g_deliveringHeld = false;
unsigned g_heldSentPass = 0;  // the loop pass the kept event being handed on was sent in
bool g_deliveryPosted = false;
// A local loop was asked to end by the key being handled: the keys after it
// in this pass wait for the next one (see HoldKeysForNextLoopPass).
bool g_keysHeldForPass = false;
// The press being handled was swallowed by a mouse hook to end a local loop:
// it goes to its control once that loop has returned (see HoldClickForNextLoopPass).
bool g_clickHeldForPass = false;
// The widget a kept double click went to, for the kept release after it.
QPointer<QWidget>& DoubleClickTaker() {
  static auto* taker = new QPointer<QWidget>;
  return *taker;
}
int g_inputDepth = 0;  // the person's input being handed to the controls
unsigned g_loopPass = 0, g_inputPass = 0;

// A kept event is being handed on and no loop pass ran since: what comes to
// the filters now is that event on its way (or what its handling sends),
// not new input, and is neither kept again nor made to wait. A loop its
// handling runs (a call's wait, a modal form it opens) takes the person's
// new input as usual, what was kept before it first.
bool HandingOnHeld() { return g_deliveringHeld && g_heldSentPass == g_loopPass; }

// The forms disabled while the person's input was handled.
std::vector<TComponentRef<TCustomForm>>& DisabledByInput() {
  static auto* list = new std::vector<TComponentRef<TCustomForm>>;
  return *list;
}

bool WindowDisabledByInput(TCustomForm* form) {
  return std::ranges::any_of(DisabledByInput(), [form](const TComponentRef<TCustomForm>& f) { return f.Get() == form; });
}

bool ModalFormShowing() {
  TScreen* screen = Screen();
  for (int i = 0; screen && i < screen->FormCount(); ++i) {
    TCustomForm* f = screen->Forms(i);
    if (f->Visible() && f->FormState().Contains(fsModal)) return true;
  }
  return false;
}

// Whether a modal form covers `form`: any modal form for an ordinary one; for
// a modal form, another modal one in front of it (one it opened). A modal
// form a wait disabled is covered by nothing: clicks on it are the person's.
bool CoveredByModal(TCustomForm* form) {
  if (!form->FormState().Contains(fsModal)) return ModalFormShowing();
  TScreen* screen = Screen();
  for (int i = 0; screen && i < screen->FormCount(); ++i) {
    TCustomForm* f = screen->Forms(i);  // front first
    if (f == form) return false;
    if (f->Visible() && f->FormState().Contains(fsModal)) return true;
  }
  return false;
}

// The window that takes the keys a form gets: its own while it is enabled,
// else the active modal form's; none while that one is disabled too.
QWindow* KeyWindowOf(TCustomForm* form) {
  if (!form || !form->Visible() || !form->Widget()) return nullptr;
  if (form->WindowEnabled()) return form->Widget()->windowHandle();
  TCustomForm* active = Screen()->ActiveForm();
  if (!active || active == form || !active->Visible() || !active->WindowEnabled() ||
      !active->FormState().Contains(fsModal) || !active->Widget())
    return nullptr;
  return active->Widget()->windowHandle();
}

// The window that takes a kept click: its own form's once enabled.
QWindow* ClickWindowOf(TCustomForm* form) {
  if (!form || !form->Visible() || !form->Widget() || !form->WindowEnabled()) return nullptr;
  return form->Widget()->windowHandle();
}

void DeliverHeldInputs() {
  g_deliveryPosted = false;
  if (HandingOnHeld()) return;
  // Inside a loop a kept event's handling runs, what was kept behind that
  // event is handed on here, in order; the outer hand-over goes on after.
  const bool outer = g_deliveringHeld;
  const unsigned outerPass = g_heldSentPass;
  g_deliveringHeld = true;
  std::deque<HeldInput>& held = HeldInputs();
  // A kept key that ends a local loop keeps those behind it for the loop that runs next.
  while (!held.empty() && !g_keysHeldForPass) {
    TCustomForm* form = held.front().form.Get();
    const bool mouse = held.front().mouse;
    QWindow* target = mouse ? ClickWindowOf(form) : KeyWindowOf(form);
    // Still disabled: kept; a click on a form a modal one now covers is dropped.
    if (!target && form && form->Visible() && !(mouse && CoveredByModal(form))) break;
    std::unique_ptr<QInputEvent> event = std::move(held.front().event);
    QPointer<QWidget> pressed = held.front().pressed;
    const QPointF global = held.front().global, inWindow = held.front().inWindow;
    held.pop_front();
    if (target && mouse) {
      // Qt hands the second press of a double click as the double click
      // alone, and its window keeps no widget holding the button for it:
      // given the release after it, the window would find none and drop it
      // (the second click of two quick ones made during a call of the
      // program's own would never click). That release goes straight to the
      // widget the double click reaches, as Qt's own would.
      const auto* m = static_cast<const QMouseEvent*>(event.get());
      if (m->type() == QEvent::MouseButtonRelease) {
        if (!pressed) pressed = DoubleClickTaker();
        DoubleClickTaker() = nullptr;
      } else {
        DoubleClickTaker() = nullptr;
        if (m->type() == QEvent::MouseButtonDblClick) {
          QWidget* window = form->Widget();
          QWidget* under = window->childAt(inWindow.toPoint());
          DoubleClickTaker() = under ? under : window;
        }
      }
    }
    g_heldSentPass = g_loopPass;
    if (!target) continue;  // its form went: dropped
    if (!mouse) {
      QCoreApplication::sendEvent(target, event.get());
      continue;
    }
    // The click as it was made, made again now that it is handed on: to the
    // widget that took its press, or to its window.
    const auto* m = static_cast<const QMouseEvent*>(event.get());
    const QPointF local = pressed ? pressed->mapFromGlobal(global) : inWindow;
    QMouseEvent copy(m->type(), local, local, global, m->button(), m->buttons(), m->modifiers(), m->pointingDevice());
    copy.setTimestamp(m->timestamp());
    if (pressed)
      QCoreApplication::sendEvent(pressed, &copy);
    else
      QCoreApplication::sendEvent(target, &copy);
  }
  g_heldSentPass = outerPass;
  g_deliveringHeld = outer;
}

// A key that came to a disabled form: passed on or kept.
void PassOnKey(TCustomForm* form, QKeyEvent* e, int vk) {
  if (HandingOnHeld()) return;
  if (e->type() == QEvent::KeyRelease) {
    if (!g_passedKeys.erase(vk)) return;  // its press was that form's own
  } else if (vk) {
    g_passedKeys.insert(vk);
  }
  if (QWindow* target = KeyWindowOf(form); target && HeldInputs().empty()) {
    std::unique_ptr<QEvent> copy(e->clone());
    QCoreApplication::sendEvent(target, copy.get());
    return;
  }
  if (HeldInputs().size() < kHeldInputsMax)
    HeldInputs().push_back(
        {TComponentRef<TCustomForm>(form), std::unique_ptr<QInputEvent>(e->clone()), false, {}, {}, {}});
  DeliverHeldInputs();
}

// Keys typed as a pop-up (a menu) closes. An open pop-up grabs the
// keyboard: a key typed right after the one that closed it (Escape, Return)
// reached the X server while the grab held, so it came for the pop-up's
// window, and Qt hands it to the hidden pop-up, which drops it. It is the
// person's typing for the window that had the keys before the pop-up opened.
// And a menu's loop still runs a moment after its pop-up closed: a key that
// comes then (for that window, or for ours once the grab is gone) would be
// handled inside the command that opened the menu, before it is done with
// the menu (a list's context menu, the list's selection kept for it). The
// system's queue hands such keys on once the menu's loop has ended, after
// the chosen item's command: they are kept with the input kept for later,
// for the form they are for (or the modal form it opens meanwhile), behind
// the keys kept before them, until TrackMenuItems ends. A pop-up still open,
// or a window of Qt's own (a file dialog), takes them at once. (Those that
// come once the pop-up's window is destroyed are readdressed by
// MenuPresenter before Qt sees them.)
QWidget* WidgetOfWindow(QWindow* window) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowHandle() == window) return w;
  return nullptr;
}

bool HoldKeyForClosedPopup(QObject* watched, QKeyEvent* e) {
  if (HandingOnHeld() || !watched->isWindowType()) return false;
  auto* window = static_cast<QWindow*>(watched);
  const bool menuEnding = AnyMenuOpen() && !QApplication::activePopupWidget();
  if (window->isVisible() && !menuEnding) return false;
  QWidget* widget = WidgetOfWindow(window);
  if (!widget) return false;
  QWidget* target = widget;
  if (!window->isVisible()) {
    // A menu (a list of Qt's own, a name completion's, passes its keys on itself).
    if (!qobject_cast<QMenu*>(widget) || widget->isVisible()) return false;
    target = QApplication::activePopupWidget();
    if (!target) target = QApplication::activeWindow();
    if (!target || target == widget || !target->windowHandle()) return false;
  }
  auto* ours = dynamic_cast<WindowWidget*>(target);
  auto* form = ours && !QApplication::activePopupWidget() ? dynamic_cast<TCustomForm*>(ours->Control()) : nullptr;
  if (!form) {
    if (target == widget) return false;
    std::unique_ptr<QEvent> copy(e->clone());
    QCoreApplication::sendEvent(target->windowHandle(), copy.get());
    return true;
  }
  if (!form->Visible()) return false;
  if (HeldInputs().size() < kHeldInputsMax)
    HeldInputs().push_back(
        {TComponentRef<TCustomForm>(form), std::unique_ptr<QInputEvent>(e->clone()), false, {}, {}, {}});
  if (!AnyMenuOpen()) DeliverHeldInputsLater();
  return true;
}

// A key that came in the same pass of the loop as the key that asked a
// local loop to end (the Return that validates an in-place editor): the
// window system handed them in one batch, and that loop only sees its end
// once the batch is through. A person typing fast means them for what comes
// once that loop has returned (the next cell's editor), as the system's
// queue, one message at a time, hands them to whatever loop asks next: kept
// at the window stage, in order, for the form they came to.
bool HoldKeyForNextPass(QObject* watched, QKeyEvent* e) {
  if (!g_keysHeldForPass || HandingOnHeld() || g_sendingRewritten || !watched->isWindowType()) return false;
  auto* ours = dynamic_cast<WindowWidget*>(WidgetOfWindow(static_cast<QWindow*>(watched)));
  TCustomForm* form = ours && ours->Control() ? GetParentForm(ours->Control(), true) : nullptr;
  if (!form || !form->Visible()) return false;
  if (HeldInputs().size() < kHeldInputsMax)
    HeldInputs().push_back(
        {TComponentRef<TCustomForm>(form), std::unique_ptr<QInputEvent>(e->clone()), false, {}, {}, {}});
  return true;
}

void Deliver(TControl* target, TMessage& m) {
  if (auto* win = dynamic_cast<TWinControl*>(target)) {
    win->MainWndProc(m);
    return;
  }
  try {
    target->WindowProc(m);
  } catch (...) {
    HandleError();
  }
}

void TrackMouseControl(TControl* now) {
  if (now == g_mouseControl) return;
  TComponentRef<TControl> old(g_mouseControl);
  g_mouseControl = now;
  if (TControl* o = old.Get()) {
    TMessage leave{CM_MOUSELEAVE, 0, 0, 0};
    Deliver(o, leave);
  }
  if (now) {
    TMessage enter{CM_MOUSEENTER, 0, 0, 0};
    Deliver(now, enter);
  }
}

// A widget of the layer or one a control wraps: the window and whether Qt
// must still handle the event (wrapped widgets edit text themselves).
struct Target {
  WindowWidget* window = nullptr;
  TWinControl* control = nullptr;
  bool wrapped = false;
};

Target TargetOf(QObject* watched) {
  Target t;
  if (!watched->isWidgetType()) return t;
  t.window = OwningWindowWidget(watched);
  if (!t.window) return t;
  t.control = t.window->Control();
  t.wrapped = watched != t.window;
  return t;
}

// A press, double click or release that came to a form disabled by the
// program's own work: kept (with the release of a kept press) for its
// window, in its window's coordinates. The release of a press the form took
// is kept too when the form went disabled in between (a refresh on a timer
// between the two halves of a click): its control finishes the click once
// the form is enabled again. Answers whether it was kept.
bool HoldClick(QObject* watched, QMouseEvent* e) {
  if (HandingOnHeld() || e->type() == QEvent::MouseMove) return false;
  Target t = TargetOf(watched);
  TCustomForm* form = t.control ? GetParentForm(t.control, true) : nullptr;
  const bool release = e->type() == QEvent::MouseButtonRelease;
  const bool pressHeld = g_heldButtons & e->button();
  const bool pressTaken = g_takenButtons & e->button();
  if (release) g_heldButtons &= ~e->button();
  if (release) g_takenButtons &= ~e->button();
  if (!form || !form->Widget() || !form->Widget()->windowHandle()) return false;
  // The release of a press kept for the next loop pass waits behind it.
  if (form->WindowEnabled() && !(release && pressHeld && !HeldInputs().empty())) {
    if (!release) g_takenButtons |= e->button();
    return false;
  }
  if (release) {
    if (!pressHeld && !(pressTaken && !CoveredByModal(form))) return false;
  } else {
    if (WindowDisabledByInput(form) || CoveredByModal(form)) return false;
    g_heldButtons |= e->button();
  }
  if (HeldInputs().size() >= kHeldInputsMax) return true;
  QWidget* window = form->Widget();
  const QPointF inWindow = window->mapFromGlobal(e->globalPosition());
  auto copy = std::make_unique<QMouseEvent>(e->type(), inWindow, inWindow, e->globalPosition(), e->button(),
                                            e->buttons(), e->modifiers(), e->pointingDevice());
  copy->setTimestamp(e->timestamp());
  QPointer<QWidget> pressed;
  if (release && !pressHeld && watched->isWidgetType()) pressed = static_cast<QWidget*>(watched);
  HeldInputs().push_back({TComponentRef<TCustomForm>(form), std::move(copy), true, pressed, e->globalPosition(),
                          inWindow});
  return true;
}

// A press a mouse hook swallowed to end a local loop: kept, as a click on a
// disabled form is, for its form's window once that loop has returned, with
// its release and the keys after it.
void KeepSwallowedPress(const Target& t, QMouseEvent* e) {
  TCustomForm* form = GetParentForm(t.control, true);
  if (!form || !form->Widget() || HeldInputs().size() >= kHeldInputsMax) return;
  g_heldButtons |= e->button();
  g_keysHeldForPass = true;
  QWidget* window = form->Widget();
  const QPointF inWindow = window->mapFromGlobal(e->globalPosition());
  auto copy = std::make_unique<QMouseEvent>(e->type(), inWindow, inWindow, e->globalPosition(), e->button(),
                                            e->buttons(), e->modifiers(), e->pointingDevice());
  copy->setTimestamp(e->timestamp());
  HeldInputs().push_back({TComponentRef<TCustomForm>(form), std::move(copy), true, {}, e->globalPosition(), inWindow});
}

// The mouse in the non-client strip of a window: WM_NCHITTEST, then the
// non-client message for what it answers (HTCLIENT: the client messages).
// Answers whether the event was taken.
bool HandleNonClientMouse(Target& t, QMouseEvent* e) {
  const LPARAM screen = MakeLParam(g_cursor.X, g_cursor.Y);
  TMessage hit{WM_NCHITTEST, 0, screen, 0};
  t.control->MainWndProc(hit);
  if (hit.Result == HTCLIENT) return false;
  // Entered on a move, or on a press no move came before (see HandleMouse).
  if (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonPress ||
      e->type() == QEvent::MouseButtonDblClick)
    TrackMouseControl(t.control);
  if (TApplication* app = Application()) {
    if (e->type() == QEvent::MouseMove)
      app->HintMouseMessage(t.control, g_cursor);
    else
      app->CancelHint();
  }
  UINT msg = 0;
  switch (e->type()) {
    case QEvent::MouseMove: msg = WM_NCMOUSEMOVE; break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (e->button() == Qt::LeftButton)
        msg = e->type() == QEvent::MouseButtonDblClick ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN;
      if (e->button() == Qt::RightButton) msg = WM_NCRBUTTONDOWN;
      break;
    case QEvent::MouseButtonRelease:
      if (e->button() == Qt::LeftButton) msg = WM_NCLBUTTONUP;
      if (e->button() == Qt::RightButton) msg = WM_NCRBUTTONUP;
      break;
    default: break;
  }
  if (msg) {
    TMessage m{msg, static_cast<WPARAM>(hit.Result), screen, 0};
    t.control->MainWndProc(m);
  }
  return true;
}

// The button an event presses or lets go, for GetKeyState.
void NoteButton(QMouseEvent* e) {
  const int vkButton = e->button() == Qt::LeftButton ? VK_LBUTTON
                       : e->button() == Qt::RightButton ? VK_RBUTTON
                       : e->button() == Qt::MiddleButton ? VK_MBUTTON
                                                         : 0;
  if (vkButton) SetKeyDown(vkButton, e->type() != QEvent::MouseButtonRelease);
}

// While a drag goes on, the drag manager has the mouse: moves and releases
// go to it, presses are dropped.
bool HandleDragMouse(QMouseEvent* e) {
  const QPointF global = e->globalPosition();
  g_cursor = {static_cast<int>(global.x()), static_cast<int>(global.y())};
  NoteButton(e);
  if (e->type() == QEvent::MouseMove)
    DragMouseMoved(g_cursor);
  else if (e->type() == QEvent::MouseButtonRelease)
    DragMouseReleased(g_cursor);
  return true;
}

// The last release a modal form took (its button's click, which may close
// it). A press soon after at that place, once the form closed, is the second
// click of a double click on that button: it must not reach the window the
// form uncovered (a list that would start an edit on the row beneath).
struct ModalRelease {
  TComponentRef<TCustomForm> form;
  quint64 time = 0;
  QPointF at;
};
ModalRelease& LastModalRelease() {
  static auto* last = new ModalRelease;
  return *last;
}
Qt::MouseButtons g_droppedButtons;  // a press dropped: its double click and release go too

bool SecondClickOnAClosedModalForm(QMouseEvent* e) {
  ModalRelease& last = LastModalRelease();
  if (!last.time) return false;
  TCustomForm* form = last.form.Get();
  if (form && form->Visible() && form->FormState().Contains(fsModal)) return false;  // still open: its own click
  const quint64 time = last.time;
  last.time = 0;
  const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
  return e->timestamp() >= time && e->timestamp() - time <= GetDoubleClickTime() &&
         std::abs(e->globalPosition().x() - last.at.x()) <= distance &&
         std::abs(e->globalPosition().y() - last.at.y()) <= distance;
}

bool HandleMouse(QObject* watched, QMouseEvent* e) {
  if (MouseMoveActive() && TargetOf(watched).control) return HandleMouseMoveMouse(e);
  if (DragManagerActive() && TargetOf(watched).control) return HandleDragMouse(e);
  const QPointF global = e->globalPosition();
  if (watched->property("nv_barre_fenetre").toBool()) {
    // A window's own scroll bar handles its input itself.
    g_cursor = {static_cast<int>(global.x()), static_cast<int>(global.y())};
    Target bar = TargetOf(watched);
    return bar.control && InputBlocked(bar.control) && e->type() != QEvent::MouseMove;
  }
  Target t = TargetOf(watched);
  if (!t.control) {
    // The buttons held are the mouse's, whatever widget the event goes to: a
    // release that reaches a window of Qt's own (the list a click on a combo
    // box opened takes that click's release) still lets its button go, or
    // GetKeyState would say it held for the rest of the process. (Not at the
    // window-system stage, which our windows' events pass too: a click kept
    // or dropped there counts when its control gets it, or never.) So does
    // the pointer's place: an open pop-up menu takes every mouse event while
    // it shows, wherever the pointer goes (over our windows too), and what
    // asks where the pointer is (a tab's hover timer) follows it there.
    if (watched->isWidgetType()) {
      NoteButton(e);
      g_cursor = {static_cast<int>(global.x()), static_cast<int>(global.y())};
    }
    return false;
  }
  g_cursor = {static_cast<int>(global.x()), static_cast<int>(global.y())};
  const bool release = e->type() == QEvent::MouseButtonRelease;
  if (e->type() != QEvent::MouseMove) {
    // Input kept earlier comes first.
    if (!HandingOnHeld() && !HeldInputs().empty()) DeliverHeldInputs();
    // A press starts a new click; a dropped one's double click and release go with it.
    if (e->type() == QEvent::MouseButtonPress) g_droppedButtons &= ~e->button();
    if (g_droppedButtons & e->button()) {
      if (release) g_droppedButtons &= ~e->button();
      return true;
    }
    // (Qt hands the second press of a double click as the double click alone.)
    if (!release && SecondClickOnAClosedModalForm(e)) {
      g_droppedButtons |= e->button();
      return true;
    }
    if (HoldClick(watched, e)) return true;
    if (release)
      if (TCustomForm* form = GetParentForm(t.control, true); form && form->FormState().Contains(fsModal))
        LastModalRelease() = {TComponentRef<TCustomForm>(form), e->timestamp(), global};
  }
  NoteButton(e);
  const bool move = e->type() == QEvent::MouseMove;
  if (!move)
    if (TApplication* app = Application()) app->CancelHint();
  // Client coordinates of the windowed control.
  const QPoint inWindow = t.window->mapFromGlobal(global.toPoint());
  const TRect nc = t.control->NonClientMargins();
  TPoint pos{inWindow.x() - nc.Left, inWindow.y() - nc.Top};
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
    // The mouse hooks see presses first, and may swallow them.
    const bool inClient = t.wrapped || t.control->ClientRect().Contains(pos);
    const bool dbl = e->type() == QEvent::MouseButtonDblClick;
    UINT hooked = 0;
    if (e->button() == Qt::LeftButton)
      hooked = !inClient ? (dbl ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN) : (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
    else if (e->button() == Qt::RightButton)
      hooked = !inClient ? (dbl ? WM_NCRBUTTONDBLCLK : WM_NCRBUTTONDOWN) : (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN);
    else if (e->button() == Qt::MiddleButton)
      hooked = !inClient ? (dbl ? WM_NCMBUTTONDBLCLK : WM_NCMBUTTONDOWN) : (dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN);
    g_clickHeldForPass = false;
    if (hooked && t.control->HandleAllocated() &&
        RunMouseHooks(hooked, t.control->Handle(), g_cursor, inClient ? HTCLIENT : HTBORDER)) {
      if (g_clickHeldForPass) KeepSwallowedPress(t, e);
      g_clickHeldForPass = false;
      return true;
    }
  }
  if (InputBlocked(t.control) && !move) return true;
  if (!t.wrapped && !t.control->ClientRect().Contains(pos)) {
    // Outside the client area, unless a control of this window holds the mouse.
    TControl* capture = CaptureControl();
    const bool captured = capture && (capture == t.control || capture->Parent() == t.control);
    if (!captured && HandleNonClientMouse(t, e)) return true;
  }
  TControl* target = t.control;
  if (TControl* capture = CaptureControl(); capture && (capture == t.control || capture->Parent() == t.control)) {
    target = capture;
  } else if (TControl* g = t.control->ControlAtPos(pos, false, false, false)) {
    target = g;
  }
  const bool press = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
  TControl* hover = nullptr;
  if (move || press) {
    // Enter and leave follow the control under the pointer, captured or not;
    // a press too, which no move came before when its window was shown under
    // a pointer that stayed still (the control would take the click without
    // having been entered).
    if (t.control->ClientRect().Contains(pos)) {
      hover = t.control->ControlAtPos(pos, false, false, false);
      if (!hover) hover = t.control;
    } else if (TWinControl* under = Screen()->FindVCLWindow(g_cursor)) {
      hover = under->ControlAtPos(under->ScreenToClient(g_cursor), false, false, false);
      if (!hover) hover = under;
    }
    TrackMouseControl(hover);
  }
  if (move) {
    if (TApplication* app = Application()) app->HintMouseMessage(hover, g_cursor);
    // The control chooses its cursor (WM_SETCURSOR), else its Cursor shows.
    if (hover && Screen()->Cursor() == crDefault) {
      TWinControl* owner = hover->IsWindowed() ? static_cast<TWinControl*>(hover) : hover->Parent();
      TMessage sc{WM_SETCURSOR, owner && owner->HandleAllocated() ? owner->Handle() : 0,
                  MakeLParam(static_cast<int>(HTCLIENT), static_cast<int>(WM_MOUSEMOVE)), 0};
      Deliver(hover, sc);
      if (sc.Result == 0) t.window->setCursor(CursorOf(hover->Cursor()));
    }
  }
  if (target != t.control) pos = {pos.X - target->Left(), pos.Y - target->Top()};
  const LPARAM lp = MakeLParam(pos.X, pos.Y);
  WPARAM keys = MouseKeys(e->buttons(), e->modifiers());
  UINT msg = 0;
  const bool dblAllowed = target->ControlStyle().Contains(csDoubleClicks);
  switch (e->type()) {
    case QEvent::MouseMove: msg = WM_MOUSEMOVE; break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      const bool dbl = e->type() == QEvent::MouseButtonDblClick && dblAllowed;
      if (e->button() == Qt::LeftButton) msg = dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
      if (e->button() == Qt::RightButton) msg = dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
      if (e->button() == Qt::MiddleButton) msg = dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
      break;
    }
    case QEvent::MouseButtonRelease:
      if (e->button() == Qt::LeftButton) msg = WM_LBUTTONUP;
      if (e->button() == Qt::RightButton) msg = WM_RBUTTONUP;
      if (e->button() == Qt::MiddleButton) msg = WM_MBUTTONUP;
      break;
    default: break;
  }
  if (msg) {
    TMessage m{msg, keys, lp, 0};
    Deliver(target, m);
    if (msg == WM_RBUTTONUP) {
      TMessage menu{WM_CONTEXTMENU, 0, MakeLParam(g_cursor.X, g_cursor.Y), 0};
      Deliver(target, menu);
    }
  }
  return !t.wrapped;
}

bool HandleWheel(QObject* watched, QWheelEvent* e) {
  Target t = TargetOf(watched);
  if (!t.control) return false;
  if (InputBlocked(t.control)) return true;
  const QPointF global = e->globalPosition();
  g_cursor = {static_cast<int>(global.x()), static_cast<int>(global.y())};
  const int delta = e->angleDelta().y();
  const WPARAM w = (static_cast<WPARAM>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16) |
                   MouseKeys(e->buttons(), e->modifiers());
  TMessage m{WM_MOUSEWHEEL, w, MakeLParam(g_cursor.X, g_cursor.Y), 0};
  Deliver(t.control, m);
  return !t.wrapped || m.Result != 0;
}

bool HandleKey(QObject* watched, QKeyEvent* e) {
  if (g_sendingRewritten) return false;
  const bool press = e->type() == QEvent::KeyPress;
  const int vk = VirtualKeyOf(e->key(), e->modifiers() & Qt::KeypadModifier);
  // The keys held are the keyboard's, whatever object the event goes to: a
  // release that reaches a window of Qt's own (the open list of a combo box
  // Alt+Down dropped) still lets its key go, or GetKeyState would say it
  // held for the rest of the process.
  if (vk) SetKeyDown(vk, press);
  Target t = TargetOf(watched);
  if (!t.control) return false;
  // A key goes first to its window's focus widget; Qt offers a key nobody
  // took to the parents next: the pipeline ran already.
  QWidget* top = static_cast<QWidget*>(watched)->window();
  QWidget* first = top->focusWidget() ? top->focusWidget() : top;
  if (watched != first) return true;
  // Keys kept earlier come first.
  if (!HandingOnHeld() && !HeldInputs().empty()) DeliverHeldInputs();
  if (press)
    if (TApplication* app = Application()) app->CancelHint();
  // While a window is moved by the mouse, Escape puts it back and ends the move.
  if (MouseMoveActive()) {
    if (press && vk == VK_ESCAPE) {
      const TRect b = MouseMove().bounds;
      if (TWinControl* w = MouseMove().window.Get()) w->SetBounds(b.Left, b.Top, b.Width(), b.Height());
      MouseMove().window = nullptr;
    }
    return true;
  }
  // While a drag goes on, the keys are the drag manager's (Escape cancels).
  if (DragManagerActive()) {
    DragKey(vk, press);
    return true;
  }
  if (InputBlocked(t.control)) {
    if (TCustomForm* form = GetParentForm(t.control, true); form && !form->WindowEnabled()) PassOnKey(form, e, vk);
    return true;
  }
  if (!press) g_passedKeys.erase(vk);
  // The focused control receives the keys; without one, the window's control.
  TWinControl* control = FocusedWindowControl();
  if (!control || GetParentForm(control, true) != GetParentForm(t.control, true)) control = t.control;
  TComponentRef<TWinControl> alive(control);
  const LPARAM data = KeyData(e->modifiers(), e->isAutoRepeat());
  const bool isTab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
  if (!press) {
    if (vk) {
      TMessage up{(e->modifiers() & Qt::AltModifier) ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(vk), data, 0};
      control->MainWndProc(up);
      if (const TKeyReleaseHook hook = KeyReleaseHook(); hook && hook(up.Msg, static_cast<WPARAM>(vk))) return true;
      if (up.Result != 0 || up.WParam == 0) return true;
    }
    return !t.wrapped || isTab;
  }
  if (vk) {
    TMessage cn{(e->modifiers() & Qt::AltModifier) ? CN_SYSKEYDOWN : CN_KEYDOWN, static_cast<WPARAM>(vk), data, 0};
    control->MainWndProc(cn);
    if (!alive || cn.Result != 0) return true;
    TMessage down{(e->modifiers() & Qt::AltModifier) ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk), data, 0};
    control->MainWndProc(down);
    if (!alive || down.Result != 0 || down.WParam == 0) return true;
    // The menu key (or Shift+F10) asks for the context menu at the focus: point (-1, -1).
    if (vk == VK_APPS || (vk == VK_F1 + 9 && (e->modifiers() & Qt::ShiftModifier))) {
      TMessage menu{WM_CONTEXTMENU, control->HandleAllocated() ? control->Handle() : 0, MakeLParam(-1, -1), 0};
      control->MainWndProc(menu);
      return true;
    }
  }
  // Alt and a key: the system's character (the key's letter or digit),
  // for mnemonics and the menu bar (CN_SYSCHAR, then WM_SYSCHAR).
  if ((e->modifiers() & Qt::AltModifier) && !(e->modifiers() & Qt::ControlModifier)) {
    char16_t sys = 0;
    if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) sys = static_cast<char16_t>(u'a' + (e->key() - Qt::Key_A));
    else if (e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9) sys = static_cast<char16_t>(u'0' + (e->key() - Qt::Key_0));
    else if (!e->text().isEmpty() && e->text().at(0).unicode() >= 32) sys = e->text().at(0).unicode();
    if (sys != 0) {
      TMessage cn{CN_SYSCHAR, sys, data, 0};
      control->MainWndProc(cn);
      if (!alive || cn.Result != 0) return true;
      TMessage chr{WM_SYSCHAR, sys, data, 0};
      control->MainWndProc(chr);
      return true;
    }
  }
  const char16_t ch = CharOf(e);
  if (ch != 0) {
    // The dialog's characters first (mnemonics, when the control takes no characters).
    TMessage cn{CN_CHAR, ch, data, 0};
    control->MainWndProc(cn);
    if (!alive || cn.Result != 0) return true;
    TMessage chr{WM_CHAR, ch, data, 0};
    control->MainWndProc(chr);
    if (!alive || chr.Result != 0 || chr.WParam == 0) return true;
    if (chr.WParam != ch && t.wrapped && !isTab) {
      // KeyPress changed the character: the wrapped widget gets the new one.
      const QString text(QChar(static_cast<char16_t>(chr.WParam)));
      QKeyEvent rewritten(QEvent::KeyPress, 0, e->modifiers() & ~Qt::ControlModifier, text, e->isAutoRepeat());
      g_sendingRewritten = true;
      QCoreApplication::sendEvent(watched, &rewritten);
      g_sendingRewritten = false;
      return true;
    }
  }
  return !t.wrapped || isTab;
}

// The form's minimum size told to the window system (the window's own size,
// without the frame), so that a window manager keeps the window to it.
void IndiquerTailleMinimale(WindowWidget* w, TCustomForm* form) {
  const TRect f = form->FrameMargins();
  const QSize minimum(std::max(0, form->Constraints().MinWidth() - f.Left - f.Right),
                      std::max(0, form->Constraints().MinHeight() - f.Top - f.Bottom));
  if (w->minimumSize() != minimum) w->setMinimumSize(minimum);
}

// The frame the window manager gives a window (its _NET_FRAME_EXTENTS), come
// a moment after the window showed or changed since: the form places its
// window again with it, and tells the window system its minimum again.
// The form the program last showed and activated, and when.
TComponentRef<TCustomForm> g_shownActive;
QElapsedTimer g_shownActiveSince;

// Whether `form`'s window, activated by the window system now, stands under
// the form the program has just shown over it: the activation comes from
// the input that opened that form (the second click of a double click).
TCustomForm* FormJustShownOver(TCustomForm* form) {
  TCustomForm* shown = g_shownActive.Get();
  if (!shown || shown == form || shown != Screen()->ActiveForm() || !shown->Visible() || !shown->WindowEnabled())
    return nullptr;
  if (!g_shownActiveSince.isValid() || g_shownActiveSince.elapsed() > QGuiApplication::styleHints()->mouseDoubleClickInterval())
    return nullptr;
  TApplication* app = Application();
  const bool owner = shown->PopupParent() ? shown->PopupParent() == form : app && app->MainForm() == form;
  return owner ? shown : nullptr;
}

void FollowWindowFrame(WindowWidget* w, TCustomForm* form) {
  if (form->CheckWindowFrame()) IndiquerTailleMinimale(w, form);
}

void HandleTopLevel(WindowWidget* w, QEvent* e) {
  auto* form = dynamic_cast<TCustomForm*>(w->Control());
  if (!form || form->Parent()) return;
  // What the window system moved or resized it by may come with its frame.
  if ((e->type() == QEvent::Resize || e->type() == QEvent::Move) && !SettingWidgetGeometry())
    FollowWindowFrame(w, form);
  switch (e->type()) {
    case QEvent::Show: IndiquerTailleMinimale(w, form); break;
    case QEvent::Resize: {
      // The window system resized the window: the form follows.
      const QSize s = static_cast<QResizeEvent*>(e)->size();
      // Our own placing, or a size already replaced by a later one.
      if (SettingWidgetGeometry() || w->size() != s) break;
      IndiquerTailleMinimale(w, form);
      const TRect f = form->FrameMargins();
      const int width = s.width() + f.Left + f.Right, height = s.height() + f.Top + f.Bottom;
      if (width != form->Width() || height != form->Height()) {
        form->SetBounds(form->Left(), form->Top(), width, height);
        // A size the form refuses (below its minimum) goes back to the window,
        // as the system refuses it: without a window manager nothing else
        // keeps a window from being shrunk over its own commands.
        if (form->Width() != width || form->Height() != height)
          w->resize(form->Width() - f.Left - f.Right, form->Height() - f.Top - f.Bottom);
      }
      break;
    }
    case QEvent::Move: {
      // The window system moved the window (a window manager, or a tool
      // without one): the form follows, so that what it places on the
      // screen from its position (menus, pop-ups, hints) follows too.
      if (SettingWidgetGeometry()) break;
      const TRect f = form->FrameMargins();
      const QPoint p = w->geometry().topLeft();
      const int left = p.x() - f.Left, top = p.y() - f.Top;
      if (left != form->Left() || top != form->Top()) form->SetBounds(left, top, form->Width(), form->Height());
      break;
    }
    case QEvent::WindowActivate:
      if (form->ShowsWithoutActivation()) {
        // A platform that activates every window it shows (offscreen): the
        // activation, and the keys with it, go back to the active form.
        TCustomForm* active = Screen()->ActiveForm();
        if (active && active != form && active->Visible() && !active->ShowsWithoutActivation())
          ActivateWidgetWindow(active->Widget());
      } else if (Screen()->ActiveForm() != form && form->Visible()) {
        if (TCustomForm* shown = form->WindowEnabled() ? FormJustShownOver(form) : nullptr) {
          ActivateWidgetWindow(shown->Widget());
          shown->KeepOwnedFormsAbove();
        } else if (form->WindowEnabled()) {
          form->BringToFrontAndActivate();
        } else if (TCustomForm* active = Screen()->ActiveForm();
                   active && active->Visible() && active->WindowEnabled()) {
          // A window a modal form disables is not activated: the modal form
          // keeps the activation, as the system gives it back. A window
          // system that activates later than asked (X11) may still hand it
          // a request made before the modal form showed; taking it would ask
          // again for this window, the modal form's own activation would
          // then answer back, and the keys would swing between both.
          ActivateWidgetWindow(active->Widget());
          active->KeepOwnedFormsAbove();
        }
      }
      break;
    case QEvent::ScreenChangeInternal: {
      const int ppi = WidgetScreenPPI(w);
      if (ppi != form->CurrentPPI()) {
        TMessage m{WM_DPICHANGED, static_cast<WPARAM>(ppi | (ppi << 16)), 0, 0};
        form->MainWndProc(m);
      }
      break;
    }
    default: break;
  }
}

// The person's input handed to the controls, and the loop pass it came in.
struct InputScope {
  int savedDepth = g_inputDepth;
  unsigned savedPass = g_inputPass;
  InputScope() {
    ++g_inputDepth;
    g_inputPass = g_loopPass;
  }
  ~InputScope() {
    g_inputDepth = savedDepth;
    g_inputPass = savedPass;
  }
  InputScope(const InputScope&) = delete;
  InputScope& operator=(const InputScope&) = delete;
};

}  // namespace

void NoteLoopPass() {
  ++g_loopPass;
  // The loop that ended has returned: the keys kept behind its last one go on.
  if (g_keysHeldForPass) {
    g_keysHeldForPass = false;
    DeliverHeldInputsLater();
  }
}

void FormShownActive(TCustomForm* form) {
  g_shownActive = form;
  g_shownActiveSince.start();
}

void FormWindowEnabledChanged(TCustomForm* form) {
  std::vector<TComponentRef<TCustomForm>>& list = DisabledByInput();
  std::erase_if(list, [form](const TComponentRef<TCustomForm>& f) { return !f.Get() || f.Get() == form; });
  // A click's or a key's own handling: no loop pass ran since it came (a
  // timer a modal form's loop runs inside the click is the program's own work).
  if (!form->WindowEnabled() && g_inputDepth > 0 && g_inputPass == g_loopPass)
    list.push_back(TComponentRef<TCustomForm>(form));
}

void DeliverHeldInputsLater() {
  if (HeldInputs().empty() || g_deliveryPosted || !QCoreApplication::instance()) return;
  g_deliveryPosted = true;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [] {
        QtLoopBackend::CallbackScope scope;
        DeliverHeldInputs();
      },
      Qt::QueuedConnection);
}

#ifdef NV_CADRES_XCB
// A window manager tells the frame it puts around a window in a property of
// that window (_NET_FRAME_EXTENTS), often once the window is mapped and
// placed, and no event of Qt's follows it (Qt only notes that its frame is
// to be read again): a property of one of our top-level windows changed,
// its form checks its frame once Qt has handled that change.
class FrameExtentsWatch : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* w = dynamic_cast<WindowWidget*>(top);
      if (!w || w->internalWinId() != notify->window) continue;
      QMetaObject::invokeMethod(
          w,
          [w] {
            QtLoopBackend::CallbackScope scope;
            try {
              if (auto* form = dynamic_cast<TCustomForm*>(w->Control()); form && !form->Parent())
                FollowWindowFrame(w, form);
            } catch (...) {
              HandleError();
            }
          },
          Qt::QueuedConnection);
      break;
    }
    return false;
  }
};
#endif

Dispatcher::Dispatcher() {
#ifdef NV_CADRES_XCB
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    frameWatch_ = std::make_unique<FrameExtentsWatch>();
    QCoreApplication::instance()->installNativeEventFilter(frameWatch_.get());
  }
#endif
}

Dispatcher::~Dispatcher() {
  if (frameWatch_)
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(frameWatch_.get());
}

bool Dispatcher::eventFilter(QObject* watched, QEvent* event) {
  QtLoopBackend::CallbackScope scope;
  try {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: {
        InputScope input;
        return HandleMouse(watched, static_cast<QMouseEvent*>(event));
      }
      case QEvent::Wheel: {
        InputScope input;
        return HandleWheel(watched, static_cast<QWheelEvent*>(event));
      }
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        InputScope input;
        if (HoldKeyForNextPass(watched, static_cast<QKeyEvent*>(event))) return true;
        if (HoldKeyForClosedPopup(watched, static_cast<QKeyEvent*>(event))) return true;
        return HandleKey(watched, static_cast<QKeyEvent*>(event));
      }
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::DragLeave:
      case QEvent::Drop: return HandleDepotFichiers(watched, event);
      case QEvent::ShortcutOverride: {
        // Our shortcuts are ours: Qt's never take a key from a wrapped widget.
        return false;
      }
      case QEvent::FocusIn: {
        Target t = TargetOf(watched);
        if (t.control) WindowSystemFocusChanged(t.control);
        return false;
      }
      case QEvent::Close: {
        auto* w = dynamic_cast<WindowWidget*>(watched);
        if (!w || !w->Control()) return false;
        event->ignore();
        TMessage m{WM_CLOSE, 0, 0, 0};
        w->Control()->MainWndProc(m);
        return true;
      }
      case QEvent::Leave: {
        auto* w = dynamic_cast<WindowWidget*>(watched);
        if (w && w->Control() && g_mouseControl && w->Control()->ContainsControl(g_mouseControl)) {
          TrackMouseControl(nullptr);
          if (TApplication* app = Application()) app->HintMouseMessage(nullptr, g_cursor);
        }
        return false;
      }
      case QEvent::Show:
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->windowType() == Qt::Popup)
          NotePopupWindow(static_cast<QWidget*>(watched));
        [[fallthrough]];
      case QEvent::Resize:
      case QEvent::Move:
      case QEvent::WindowActivate:
      case QEvent::ScreenChangeInternal: {
        auto* w = dynamic_cast<WindowWidget*>(watched);
        if (w && w->Control() && w->isWindow()) HandleTopLevel(w, event);
        return false;
      }
      default: return false;
    }
  } catch (...) {
    HandleError();
    return true;
  }
}

}  // namespace forms::qt

namespace forms {

namespace {
TKeyReleaseHook& CrochetRelachement() {
  static TKeyReleaseHook hook = nullptr;
  return hook;
}
}  // namespace

void SetKeyReleaseHook(TKeyReleaseHook hook) { CrochetRelachement() = hook; }

void HoldKeysForNextLoopPass() {
  if (qt::g_inputDepth > 0) qt::g_keysHeldForPass = true;
}

void HoldClickForNextLoopPass() {
  if (qt::g_inputDepth > 0) qt::g_clickHeldForPass = true;
}
TKeyReleaseHook KeyReleaseHook() { return CrochetRelachement(); }

}  // namespace forms
