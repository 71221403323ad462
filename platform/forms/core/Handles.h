// The layer's tables: window handles of windowed controls, windows made with
// AllocateHWnd, the mouse capture and the controls waiting for a paint.
// Handles come from the main thread's message queue and are never reused, so
// a stale handle fails IsWindow and posting to it fails.
#pragma once

#include "platform/forms/core/Messages.h"

namespace forms {

class TControl;
class TWinControl;

// ---- Windowed controls
HWND RegisterControlWindow(TWinControl* control);
void UnregisterControlWindow(HWND handle);
TWinControl* ControlOfWindow(HWND handle);

// ---- Mouse capture: the control receiving the mouse until released.
TControl* CaptureControl();
void SetCaptureControl(TControl* control);

// ---- Paint queue: windowed controls whose update region is not empty, in
// the order they were invalidated; the loop paints one at a time after the
// window system's events and before timers.
void QueuePaint(TWinControl* control);
void UnqueuePaint(TWinControl* control);
bool HasQueuedPaint();
// Sends WM_PAINT to the first control waiting; false when none waits.
bool PaintOneQueued();

// ---- Keyboard focus: the window that receives the keys (the system's GetFocus).
TWinControl* FocusedWindowControl();
// Records the focus without messages (a window going away).
void SetFocusedWindowControl(TWinControl* control);
// Moves the focus to `control`: WM_KILLFOCUS to the previous window, then
// WM_SETFOCUS to the new one (whose form runs the CM_EXIT / CM_ENTER chain),
// then the window system's focus follows.
void SetWindowFocus(TWinControl* control);
// The window system moved the focus to `control` by itself (a click in a
// wrapped edit): the same messages, without asking it back.
void WindowSystemFocusChanged(TWinControl* control);

// ---- A control is going away: every table forgets it.
void NotifyControlDestroyed(TControl* control);

}  // namespace forms
