#include "platform/forms/core/Handles.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "platform/forms/core/Form.h"
#include "platform/forms/core/WinControl.h"
#include "platform/forms/qt/Backend.h"
#include "platform/forms/qt/InputState.h"
#include "platform/loop/Application.h"
#include "platform/loop/MessageQueue.h"

namespace forms {

namespace {

std::unordered_map<HWND, TWinControl*>& Controls() {
  static auto* table = new std::unordered_map<HWND, TWinControl*>;
  return *table;
}

TControl* g_capture = nullptr;
HWND g_focus = 0;
bool g_settingFocus = false;
std::deque<HWND> g_paintQueue;
std::unordered_set<HWND> g_paintQueued;  // the same windows, for a quick "already waiting"

// A message from the queue for a windowed control. CM_RELEASE frees a form
// here, outside any of its own handlers; a modal form waits for its loop to end.
void ControlWindowHandler(HWND hwnd, TMsg& msg) {
  TWinControl* control = ControlOfWindow(hwnd);
  if (!control) return;
  TMessage m{msg.message, msg.wParam, msg.lParam, 0};
  if (msg.message == CM_RELEASE) {
    if (auto* form = dynamic_cast<TCustomForm*>(control)) {
      form->MainWndProc(m);
      if (!form->FormState().Contains(fsModal)) delete form;
      return;
    }
  }
  control->MainWndProc(m);
}

}  // namespace

HWND RegisterControlWindow(TWinControl* control) {
  const HWND hwnd = MainThreadMessageQueue().AllocateHWnd([](TMsg& msg) { ControlWindowHandler(msg.hwnd, msg); });
  Controls()[hwnd] = control;
  return hwnd;
}

void UnregisterControlWindow(HWND handle) {
  Controls().erase(handle);
  if (g_focus == handle) g_focus = 0;
  MainThreadMessageQueue().DeallocateHWnd(handle);
}

TWinControl* ControlOfWindow(HWND handle) {
  auto it = Controls().find(handle);
  return it == Controls().end() ? nullptr : it->second;
}

TControl* CaptureControl() { return g_capture; }

void SetCaptureControl(TControl* control) {
  g_capture = control;
}

void QueuePaint(TWinControl* control) {
  const HWND h = control->HandleAllocated() ? control->Handle() : 0;
  if (!h) return;
  if (g_paintQueued.insert(h).second) g_paintQueue.push_back(h);
}

void UnqueuePaint(TWinControl* control) {
  if (!control->HandleAllocated()) return;
  const HWND h = control->Handle();
  if (g_paintQueued.erase(h)) std::erase(g_paintQueue, h);
}

bool HasQueuedPaint() { return !g_paintQueue.empty(); }

bool PaintOneQueued() {
  while (!g_paintQueue.empty()) {
    const HWND h = g_paintQueue.front();
    g_paintQueue.pop_front();
    g_paintQueued.erase(h);
    TWinControl* control = ControlOfWindow(h);
    if (!control || !control->Showing()) continue;
    // Not painted while it cannot be seen (a form not shown yet, a page
    // under another): its surface is not even made. Qt asks for its pixels
    // once it shows, and the paint then takes the region kept invalid.
    if (!qt::WidgetExposed(control->Widget())) continue;
    TMessage m{WM_PAINT, 0, 0, 0};
    control->MainWndProc(m);
    return true;
  }
  return false;
}

TWinControl* FocusedWindowControl() { return ControlOfWindow(g_focus); }

void SetFocusedWindowControl(TWinControl* control) {
  g_focus = control && control->HandleAllocated() ? control->Handle() : 0;
}

namespace {
void MoveFocus(TWinControl* control, bool askWindowSystem) {
  TWinControl* old = FocusedWindowControl();
  if (old == control) {
    if (askWindowSystem && control && control->Widget() && !qt::WidgetHasFocus(control->Widget())) {
      g_settingFocus = true;
      qt::SetWidgetFocus(control->Widget());
      g_settingFocus = false;
    }
    return;
  }
  const HWND newHandle = control ? control->Handle() : 0;
  const HWND oldHandle = g_focus;
  g_focus = newHandle;
  if (old) {
    TMessage kill{WM_KILLFOCUS, newHandle, 0, 0};
    old->MainWndProc(kill);
  }
  if (control && g_focus == newHandle && ControlOfWindow(newHandle) == control) {
    TMessage set{WM_SETFOCUS, oldHandle, 0, 0};
    control->MainWndProc(set);
    if (askWindowSystem && g_focus == newHandle && control->Widget()) {
      g_settingFocus = true;
      qt::SetWidgetFocus(control->Widget());
      g_settingFocus = false;
    }
  }
}
}  // namespace

void SetWindowFocus(TWinControl* control) { MoveFocus(control, true); }

void WindowSystemFocusChanged(TWinControl* control) {
  if (g_settingFocus) return;
  MoveFocus(control, false);
}

void NotifyControlDestroyed(TControl* control) {
  if (g_capture == control) g_capture = nullptr;
  qt::ForgetControl(control);
}

}  // namespace forms
