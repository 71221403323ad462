// The Win32-shaped functions the system calls, over our own tables: messages
// and timers of window handles, window states and the z-order of our
// top-level windows, input state, system metrics.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/forms/core/Messages.h"
#include "platform/forms/core/Types.h"

#include <cstddef>

namespace forms {

using TWndMethod = std::function<void(TMessage&)>;

// ---- Messages (PostMessage from any thread; the others from the main thread)
// False for a window that no longer exists (its messages are dropped).
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure now and answers its result; 0 for a window
// that does not exist.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// The same number for the same name in this process, from $C000.
UINT RegisterWindowMessage(StringView name);

// ---- Timers and message windows
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse);
bool KillTimer(HWND hwnd, UINT_PTR id);
// A hidden window whose messages go to `method` (exceptions to HandleException).
HWND AllocateHWnd(TWndMethod method);
void DeallocateHWnd(HWND hwnd);

// ---- Windows
inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
// Over our own top-level windows' z-order (GW_HWNDPREV: the one above).
HWND GetWindow(HWND hwnd, UINT cmd);
bool IsWindow(HWND hwnd);
bool IsWindowVisible(HWND hwnd);
bool IsWindowEnabled(HWND hwnd);
// A top-level window's own input flag (its controls keep Enabled).
bool EnableWindow(HWND hwnd, bool enable);
HWND GetFocus();
HWND GetActiveWindow();
// Every window of the main thread, as EnumThreadWindows lists them: the
// menus open now (class "#32768": WM_CLOSE closes one), our other top-level
// windows that are not forms (hint windows), then the forms, topmost first.
std::vector<HWND> EnumThreadWindows();
// A window's class name (a control's class, "#32768" for an open menu) and
// text (a control's caption); empty for a handle that is not a window.
String GetClassName(HWND hwnd);
String GetWindowText(HWND hwnd);

// ---- Input state
TPoint GetCursorPos();
void SetCursorPos(int x, int y);
HWND GetCapture();
void ReleaseCapture();
// Bit 15 set while the key is down (keys and mouse buttons as the last input event left them).
int16_t GetKeyState(int vk);
// The window system's beep (the type is ignored).
bool MessageBeep(UINT type);
// How many beeps the process gave (the tests check a refused key by it).
uint64_t MessageBeepCount();
UINT GetDoubleClickTime();

// ---- Hooks: WH_MOUSE only, a hook of the main thread that sees every press
// and double click (client and non-client) before its window, and may
// swallow it by answering non-zero. The hook procedure gets the message in
// wParam and a MOUSEHOOKSTRUCT* in lParam; CallNextHookEx runs the older ones.
inline constexpr int WH_MOUSE = 7;
inline constexpr int HC_ACTION = 0;
using HHOOK = uintptr_t;
struct MOUSEHOOKSTRUCT {
  TPoint pt;
  HWND hwnd = 0;
  UINT wHitTestCode = 0;
  uintptr_t dwExtraInfo = 0;
};
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
// 0 for another kind of hook or no procedure.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc);
bool UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
// The input pipeline's call: the newest mouse hook for that message; true
// when the message must not be delivered.
bool RunMouseHooks(UINT msg, HWND hwnd, TPoint screen, UINT hitTest);

// ---- Cursors (handles of a table of the layer; see TScreen::Cursors)
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_IBEAM = 32513;
inline constexpr int IDC_WAIT = 32514;
inline constexpr int IDC_CROSS = 32515;
inline constexpr int IDC_UPARROW = 32516;
inline constexpr int IDC_SIZENWSE = 32642;
inline constexpr int IDC_SIZENESW = 32643;
inline constexpr int IDC_SIZEWE = 32644;
inline constexpr int IDC_SIZENS = 32645;
inline constexpr int IDC_SIZEALL = 32646;
inline constexpr int IDC_NO = 32648;
inline constexpr int IDC_HAND = 32649;
inline constexpr int IDC_APPSTARTING = 32650;
inline constexpr int IDC_HELP = 32651;
// A standard cursor (the instance is ignored); 0 for an unknown one.
HCURSOR LoadCursor(uintptr_t instance, int id);
// A cursor file (.cur, or .ani: its first frame); 0 when it cannot be read.
HCURSOR LoadCursorFromFile(const String& path);
// The same from bytes; EInvalidGraphic when they hold no cursor.
HCURSOR CreateCursorFromData(const uint8_t* data, size_t size);
bool DestroyCursor(HCURSOR cursor);
// The cursor over the window under the pointer until it asks again (WM_SETCURSOR); answers the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// ---- Menus: EndMenu (controls/Menus.h) closes the menu open now.

// ---- Scroll bars of windows (SB_HORZ, SB_VERT) and scroll bar controls (SB_CTL)
bool GetScrollInfo(HWND hwnd, int bar, TScrollInfo* info);
int SetScrollInfo(HWND hwnd, int bar, const TScrollInfo* info, bool redraw);
int GetScrollPos(HWND hwnd, int bar);
int SetScrollPos(HWND hwnd, int bar, int pos, bool redraw);
bool SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, bool redraw);
bool ShowScrollBar(HWND hwnd, int bar, bool show);

// ---- Metrics at a PPI (96 by default)
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CXHTHUMB = 10;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYMENUCHECK = 72;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
int GetSystemMetrics(int index, int ppi = 96);

}  // namespace forms
