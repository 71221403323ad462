/*
 * Carries Win32-style calls over to the main thread's message queue, the library's controls and
 * Qt. A handle is first looked up among the controls, then, where the call supports it, among the
 * procedures, menus or dialogs kept in tables here. AllocateHWnd registers a procedure twice: with
 * the queue for posted messages and in a table for SendMessage. Qt's menus and dialogs get such a
 * handle when EnumThreadWindows first lists them and lose it when they are destroyed. These tables
 * and the hook list have no lock and belong to the main thread.
 */
#include "platform/forms/core/WinApi.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/forms/controls/Menus.h"
#include "platform/forms/core/Form.h"
#include "platform/forms/core/Handles.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/qt/InputState.h"
#include "platform/forms/qt/WindowWidget.h"
#include "platform/loop/Application.h"
#include "platform/loop/MessageQueue.h"

namespace forms {

namespace {
// The procedures of AllocateHWnd's windows, which SendMessage calls without going through the
// queue. The table is never freed, so it can still be used while other static objects are
// destroyed at exit.
std::unordered_map<HWND, std::shared_ptr<TWndMethod>>& Methods() {
  static auto* table = new std::unordered_map<HWND, std::shared_ptr<TWndMethod>>;
  return *table;
}
}  // namespace

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return MainThreadMessageQueue().PostMessage(hwnd, msg, wParam, lParam);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  if (TWinControl* control = ControlOfWindow(hwnd)) {
    control->WindowProc(m);
    return m.Result;
  }
  auto it = Methods().find(hwnd);
  if (it == Methods().end()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // A reference of its own: the procedure may call DeallocateHWnd on its own window, which erases
  // the table's entry, and the function must outlive its own call. An exception here reaches the
  // sender, unlike one raised by a queued message.
  const std::shared_ptr<TWndMethod> method = it->second;
  (*method)(m);
  return m.Result;
}

void PostQuitMessage(int exitCode) { MainThreadMessageQueue().PostQuitMessage(exitCode); }

UINT RegisterWindowMessage(StringView name) {
  static std::mutex lock;
  static std::map<String, UINT> numbers;
  std::lock_guard guard(lock);
  // Names that differ only in case get the same number.
  const String key = UpperCase(name);
  auto it = numbers.find(key);
  if (it != numbers.end()) return it->second;
  // Entries are never removed, so the map's size gives the next free number: $C000 for the first
  // name, $C001 for the second.
  const UINT number = 0xC000 + static_cast<UINT>(numbers.size());
  numbers.emplace(key, number);
  return number;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse) { return MainThreadMessageQueue().SetTimer(hwnd, id, elapse); }

bool KillTimer(HWND hwnd, UINT_PTR id) { return MainThreadMessageQueue().KillTimer(hwnd, id); }

HWND AllocateHWnd(TWndMethod method) {
  auto shared = std::make_shared<TWndMethod>(std::move(method));
  // The queue's callback and the table share one function object. A queued message has no sender
  // waiting, so its Result is dropped.
  const HWND hwnd = MainThreadMessageQueue().AllocateHWnd([shared](TMsg& msg) {
    TMessage m{msg.message, msg.wParam, msg.lParam, 0};
    try {
      if (*shared) (*shared)(m);
    } catch (...) {
      // The application object reports the exception, so that it does not unwind through the
      // message loop; before there is one, it goes on to the caller.
      if (::TApplication* app = ::Application())
        app->HandleCurrentException();
      else
        throw;
    }
  });
  Methods()[hwnd] = shared;
  return hwnd;
}

void DeallocateHWnd(HWND hwnd) {
  Methods().erase(hwnd);
  MainThreadMessageQueue().DeallocateHWnd(hwnd);
}

namespace {

// The open menus' windows: the menus are the window system's pop-ups, given
// a handle of ours while they are open (made when first listed, let go
// with the menu).
std::map<const QMenu*, HWND>& MenuWindows() {
  static auto* table = new std::map<const QMenu*, HWND>;
  return *table;
}

const QMenu* MenuOfWindow(HWND hwnd) {
  for (const auto& [menu, handle] : MenuWindows())
    if (handle == hwnd) return menu;
  return nullptr;
}

HWND MenuWindow(QMenu* menu) {
  auto it = MenuWindows().find(menu);
  if (it != MenuWindows().end()) return it->second;
  // Becomes null when Qt destroys the menu, so a WM_CLOSE handled after that does nothing.
  QPointer<QMenu> alive(menu);
  const HWND hwnd = AllocateHWnd([alive](TMessage& m) {
    // A menu's window closes on WM_CLOSE, as the system's menus do.
    if (m.Msg == WM_CLOSE && alive) alive->close();
  });
  MenuWindows()[menu] = hwnd;
  // Drops the entry with the menu. Otherwise a later menu allocated at the same address would be
  // taken for this one and get its old handle. The pointer serves only as a key here and is not
  // dereferenced.
  QObject::connect(menu, &QObject::destroyed, [menu, hwnd] {
    MenuWindows().erase(menu);
    DeallocateHWnd(hwnd);
  });
  return hwnd;
}

// The window system's own dialogs (the file chooser and its questions), not
// made of our controls: a handle of ours while they show, as the menus
// have, so that what closes this program's windows (a server lost under
// them) finds them and closes them too. Left out, a file chooser opened
// from a dialog stayed, and with it everything under it.
std::map<const QDialog*, HWND>& DialogWindows() {
  static auto* table = new std::map<const QDialog*, HWND>;
  return *table;
}

const QDialog* DialogOfWindow(HWND hwnd) {
  for (const auto& [dialog, handle] : DialogWindows())
    if (handle == hwnd) return dialog;
  return nullptr;
}

HWND DialogWindow(QDialog* dialog) {
  auto it = DialogWindows().find(dialog);
  if (it != DialogWindows().end()) return it->second;
  QPointer<QDialog> alive(dialog);
  const HWND hwnd = AllocateHWnd([alive](TMessage& m) {
    // Cancelled as the system's dialogs are, by WM_CLOSE, "Fermer" of its
    // system menu or its IDCANCEL command; once (each asked in turn).
    constexpr WPARAM kIdCancel = 2;
    // The system uses the low four bits of WM_SYSCOMMAND's wParam for itself, so they are masked
    // off before the comparison: $F063 counts as SC_CLOSE ($F060) too.
    const bool fermer = m.Msg == WM_CLOSE || (m.Msg == WM_SYSCOMMAND && (m.WParam & 0xFFF0) == SC_CLOSE) ||
                        (m.Msg == WM_COMMAND && m.WParam == kIdCancel);
    if (fermer && alive && alive->isVisible()) alive->reject();
  });
  DialogWindows()[dialog] = hwnd;
  // As for menus, the handle ends with the dialog object, not when the dialog is hidden; a dialog
  // shown again keeps its handle.
  QObject::connect(dialog, &QObject::destroyed, [dialog, hwnd] {
    DialogWindows().erase(dialog);
    DeallocateHWnd(hwnd);
  });
  return hwnd;
}

// A dialog of the window system shown now: a window of its own, not one of ours.
QDialog* DialogOfSystem(QWidget* AWidget) {
  auto* dialog = qobject_cast<QDialog*>(AWidget);
  return dialog && dialog->isVisible() && !dynamic_cast<qt::WindowWidget*>(AWidget) ? dialog : nullptr;
}

}  // namespace

HWND GetWindow(HWND hwnd, UINT cmd) {
  const std::vector<HWND> windows = Screen()->TopLevelWindows();
  if (cmd == GW_OWNER) {
    auto* form = dynamic_cast<TCustomForm*>(ControlOfWindow(hwnd));
    if (!form) return 0;
    TCustomForm* owner = form->PopupParent();
    // The explicit popup parent comes first, then the owning component if it is a form. An owner
    // whose window does not exist yet answers 0.
    if (!owner) owner = dynamic_cast<TCustomForm*>(form->Owner());
    return owner && owner->HandleAllocated() ? owner->Handle() : 0;
  }
  if (windows.empty()) return 0;
  if (cmd == GW_HWNDFIRST) return windows.front();
  if (cmd == GW_HWNDLAST) return windows.back();
  // The list runs from the topmost window down, so "next" is the one below. With A, B, C listed,
  // the next of B is C, the previous is A, and the next of C is 0. A handle that is not in the
  // list also gives 0.
  auto it = std::find(windows.begin(), windows.end(), hwnd);
  if (it == windows.end()) return 0;
  if (cmd == GW_HWNDNEXT) return it + 1 == windows.end() ? 0 : *(it + 1);
  if (cmd == GW_HWNDPREV) return it == windows.begin() ? 0 : *(it - 1);
  return 0;
}

bool IsWindow(HWND hwnd) { return MainThreadMessageQueue().IsWindow(hwnd); }

// A window made by AllocateHWnd is none of these three, so it answers false, as an unknown handle
// does.
bool IsWindowVisible(HWND hwnd) {
  if (TWinControl* c = ControlOfWindow(hwnd)) return c->Showing();
  if (const QDialog* dialog = DialogOfWindow(hwnd)) return dialog->isVisible();
  const QMenu* menu = MenuOfWindow(hwnd);
  return menu && menu->isVisible();
}

bool IsWindowEnabled(HWND hwnd) {
  TWinControl* c = ControlOfWindow(hwnd);
  if (!c) return false;
  // A form without a parent needs both its window's input flag and its own Enabled; a form placed
  // inside another control is judged by Enabled alone, like any control.
  if (auto* form = dynamic_cast<TCustomForm*>(c))
    if (!form->Parent()) return form->WindowEnabled() && form->Enabled();
  return c->Enabled();
}

bool EnableWindow(HWND hwnd, bool enable) {
  TWinControl* c = ControlOfWindow(hwnd);
  if (!c) return false;
  // Read before the change, because the answer is Win32's: whether the window was disabled before,
  // not whether the call succeeded.
  const bool wasDisabled = !IsWindowEnabled(hwnd);
  if (auto* form = dynamic_cast<TCustomForm*>(c); form && !form->Parent())
    form->EnableWindow(enable);
  else
    c->SetEnabled(enable);
  return wasDisabled;
}

HWND GetFocus() {
  TWinControl* c = FocusedWindowControl();
  return c ? c->Handle() : 0;
}

HWND GetActiveWindow() {
  TCustomForm* f = Screen()->ActiveForm();
  return f && f->HandleAllocated() ? f->Handle() : 0;
}

std::vector<HWND> EnumThreadWindows() {
  std::vector<HWND> list;
  // Listing a menu is what gives it its handle; until then GetClassName and IsWindowVisible cannot
  // know it. Menus and dialogs go in before the forms, so a caller that closes windows in list
  // order reaches these pop-ups first.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) list.push_back(MenuWindow(menu));
  for (QWidget* w : QApplication::topLevelWidgets())
    if (QDialog* dialog = DialogOfSystem(w)) list.push_back(DialogWindow(dialog));
  for (HWND h : Screen()->OtherTopLevelWindows()) list.push_back(h);
  for (HWND h : Screen()->TopLevelWindows()) list.push_back(h);
  return list;
}

String GetClassName(HWND hwnd) {
  if (TWinControl* c = ControlOfWindow(hwnd)) return c->ClassName();
  // Win32's own class names for menus and, below, dialogs, so code that recognises windows by
  // class works on Qt's as well.
  if (MenuOfWindow(hwnd)) return u"#32768";
  if (DialogOfWindow(hwnd)) return u"#32770";
  return String();
}

String GetWindowText(HWND hwnd) {
  if (TWinControl* c = ControlOfWindow(hwnd)) return c->Caption();
  if (const QDialog* dialog = DialogOfWindow(hwnd)) return dialog->windowTitle().toStdU16String();
  return String();
}

TPoint GetCursorPos() { return qt::LastCursorPos(); }

void SetCursorPos(int x, int y) { qt::SetLastCursorPos({x, y}); }

HWND GetCapture() {
  // A control without a window may hold the capture; the nearest parent that has one answers for
  // it. The loop's test is also what makes the cast below valid.
  TControl* c = CaptureControl();
  while (c && !c->IsWindowed()) c = c->Parent();
  auto* w = static_cast<TWinControl*>(c);
  return w && w->HandleAllocated() ? w->Handle() : 0;
}

void ReleaseCapture() { SetCaptureControl(nullptr); }

// As a signed 16-bit value $8000 is negative, so callers may test either `< 0` or the bit. The
// toggle state in bit 0 is never reported.
int16_t GetKeyState(int vk) { return qt::KeyIsDown(vk) ? static_cast<int16_t>(0x8000) : 0; }

UINT GetDoubleClickTime() { return 500; }

namespace {
uint64_t g_beeps = 0;
}

bool MessageBeep(UINT) {
  ++g_beeps;
  QApplication::beep();
  return true;
}

uint64_t MessageBeepCount() { return g_beeps; }

namespace {
struct MouseHook {
  HHOOK id;
  HOOKPROC proc;
};
// Oldest first; main thread only.
std::vector<MouseHook>& MouseHooks() {
  static auto* hooks = new std::vector<MouseHook>;
  return *hooks;
}
// Raised before use, so the first hook gets 1 and 0 stays free to mean failure. Numbers are not
// reused, so the handle of a removed hook never names a newer one.
HHOOK g_nextHookId = 0;
}  // namespace

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc) {
  if (idHook != WH_MOUSE || !proc) return 0;
  MouseHooks().push_back({++g_nextHookId, proc});
  return g_nextHookId;
}

bool UnhookWindowsHookEx(HHOOK hook) {
  auto& hooks = MouseHooks();
  for (auto it = hooks.begin(); it != hooks.end(); ++it)
    if (it->id == hook) {
      hooks.erase(it);
      return true;
    }
  return false;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  // The hook just older than `hook` (a hook removed meanwhile: none).
  const auto& hooks = MouseHooks();
  // `i-- > 0` tests before it decrements, so the unsigned index ends properly at 0. With hooks 1,
  // 2 and 3 set, a call from 3 runs 2, and a call from 1 finds nothing older and answers 0, which
  // lets the message through.
  for (size_t i = hooks.size(); i-- > 0;)
    if (hooks[i].id == hook) return i > 0 ? hooks[i - 1].proc(code, wParam, lParam) : 0;
  return 0;
}

bool RunMouseHooks(UINT msg, HWND hwnd, TPoint screen, UINT hitTest) {
  const auto& hooks = MouseHooks();
  if (hooks.empty()) return false;
  // Lives on the stack for this call only; a hook must copy what it wants to keep. Only the newest
  // hook is called here, and older ones run only if it passes the message on with CallNextHookEx.
  MOUSEHOOKSTRUCT info{screen, hwnd, hitTest, 0};
  return hooks.back().proc(HC_ACTION, msg, reinterpret_cast<LPARAM>(&info)) != 0;
}

bool GetScrollInfo(HWND hwnd, int bar, TScrollInfo* info) {
  TWinControl* c = ControlOfWindow(hwnd);
  if (!c || !info) return false;
  // A scroll bar control keeps its own state and is asked by message; the other bars belong to the
  // window itself.
  if (bar == SB_CTL) return c->Perform(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) != 0;
  const TScrollInfo& s = c->WindowScrollInfo(bar);
  // Only the fields the caller's mask asks for are written; the others keep what the caller had in
  // them.
  const UINT mask = info->fMask;
  if (mask & SIF_RANGE) {
    info->nMin = s.nMin;
    info->nMax = s.nMax;
  }
  if (mask & SIF_PAGE) info->nPage = s.nPage;
  if (mask & SIF_POS) info->nPos = s.nPos;
  if (mask & SIF_TRACKPOS) info->nTrackPos = s.nTrackPos;
  return true;
}

int SetScrollInfo(HWND hwnd, int bar, const TScrollInfo* info, bool redraw) {
  TWinControl* c = ControlOfWindow(hwnd);
  if (!c || !info) return 0;
  if (bar == SB_CTL) return static_cast<int>(c->Perform(SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  return c->SetWindowScrollInfo(bar, *info, redraw);
}

int GetScrollPos(HWND hwnd, int bar) {
  TScrollInfo info;
  info.fMask = SIF_POS;
  return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

int SetScrollPos(HWND hwnd, int bar, int pos, bool redraw) {
  // Has to be read before the new position is set, since the previous one is the answer. It is 0
  // when the handle is not a control's.
  const int previous = GetScrollPos(hwnd, bar);
  TScrollInfo info;
  info.fMask = SIF_POS;
  info.nPos = pos;
  SetScrollInfo(hwnd, bar, &info, redraw);
  return previous;
}

bool SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, bool redraw) {
  TScrollInfo info;
  info.fMask = SIF_RANGE;
  info.nMin = minPos;
  info.nMax = maxPos;
  // SetScrollInfo answers 0 for an unknown window, which is also a valid position, so the handle
  // is checked separately.
  return SetScrollInfo(hwnd, bar, &info, redraw) >= 0 && ControlOfWindow(hwnd) != nullptr;
}

bool ShowScrollBar(HWND hwnd, int bar, bool show) {
  TWinControl* c = ControlOfWindow(hwnd);
  if (!c) return false;
  c->ShowWindowScrollBar(bar, show);
  return true;
}

int GetSystemMetrics(int index, int ppi) {
  int value96 = 0;
  switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CXHTHUMB: value96 = 17; break;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: value96 = 4; break;
    case SM_CXCURSOR: value96 = 32; break;
    case SM_CYMENUCHECK: value96 = 13; break;
    case SM_CYMENU: value96 = 20; break;
    case SM_CXEDGE:
    case SM_CYEDGE: value96 = 2; break;
    case SM_CXBORDER:
    // A border stays one pixel wide at every PPI, so it skips the scaling below.
    case SM_CYBORDER: return 1;
    default: return 0;
  }
  // The values above are for 96 PPI. A scroll bar of 17 at 144 PPI is 25.5, which MulDiv rounds to
  // 26.
  return MulDiv(value96, ppi, 96);
}

}  // namespace forms
