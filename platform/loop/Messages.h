// The messages of the main thread's queue, in the shape the system's code
// expects of window messages: a target window (or none, for a message to the
// thread itself), a message number and two parameters.
//
// A "window" here is a message window: a handler registered with the queue
// under an HWND (see TMessageQueue::AllocateHWnd). Windowed controls get
// theirs from the form library; timers and other non-visual objects get one
// of their own, as the form library's AllocateHWnd gives them.
#pragma once

#include <cstdint>

#include "platform/core/WinError.h"

using HWND = uintptr_t;
using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using UINT_PTR = uintptr_t;

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_QUIT = 0x0012;
// Messages of the session and the system's settings (the forms' and the
// application objects' hooks look at them).
inline constexpr UINT WM_ENDSESSION = 0x0016;
inline constexpr UINT WM_SETTINGCHANGE = 0x001A;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// Timers never tick faster than this, as on Windows.
inline constexpr UINT USER_TIMER_MINIMUM = 10;
inline constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

struct TMsg {
  HWND hwnd = 0;  // 0: a message to the thread
  UINT message = WM_NULL;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  uint32_t time = 0;  // GetTickCount when the message was posted or the timer ticked
};
