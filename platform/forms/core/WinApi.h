// The Win32-shaped functions the system calls, over our own tables: messages
// and timers of window handles, window states and the z-order of our
// top-level windows, input state, system metrics.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/forms/core/Messages.h"
#include "platform/forms/core/Types.h"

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
// Our top-level windows, topmost first, as EnumThreadWindows lists them.
std::vector<HWND> EnumThreadWindows();

// ---- Input state
TPoint GetCursorPos();
void SetCursorPos(int x, int y);
HWND GetCapture();
void ReleaseCapture();
// Bit 15 set while the key is down (keys and mouse buttons as the last input event left them).
int16_t GetKeyState(int vk);
UINT GetDoubleClickTime();

// ---- Metrics at a PPI (96 by default)
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CXHTHUMB = 10;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYMENUCHECK = 72;
int GetSystemMetrics(int index, int ppi = 96);

}  // namespace forms
