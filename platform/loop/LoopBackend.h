// What the application loop asks of the system beneath it: how the main
// thread sleeps, which window-system events it runs besides the message
// queue's, and the disabling of windows around a modal wait.
//
// The headless backend has no window system: it sleeps on the message
// queue's descriptor alone. A windowed backend runs its toolkit's events too
// and sleeps in the toolkit's own wait while watching the queue's descriptor,
// so that posted messages, timers and wake-ups are the queue's in both.
#pragma once

#include "platform/loop/MessageQueue.h"

class TLoopBackend {
 public:
  virtual ~TLoopBackend() = default;

  // Runs window-system events already waiting, without blocking; true when it
  // ran any.
  virtual bool ProcessSystemEvents() = 0;
  // Paints one window that waits for it (after window-system events, before
  // timers); true when it painted one.
  virtual bool ProcessPaint() { return false; }
  // Sleeps until `queue` has a message or a window-system event arrives.
  virtual void WaitMessage(TMessageQueue& queue) = 0;
  // Disables the application's other top-level windows around a modal wait
  // and answers what to give back to EnableTaskWindows.
  virtual void* DisableTaskWindows() = 0;
  virtual void EnableTaskWindows(void* token) = 0;
};

class THeadlessLoopBackend final : public TLoopBackend {
 public:
  bool ProcessSystemEvents() override { return false; }
  void WaitMessage(TMessageQueue& queue) override { queue.WaitMessage(-1); }
  void* DisableTaskWindows() override { return nullptr; }
  void EnableTaskWindows(void*) override {}
};
