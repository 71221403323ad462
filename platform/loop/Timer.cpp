/*
 * Each setter stores its field and goes through UpdateTimer, which rearms the queue's timer; the
 * resulting WM_TIMER comes back through WndProc to Timer and the handler.
 */
#include "platform/loop/Timer.h"

#include "platform/loop/Application.h"
#include "platform/loop/MessageQueue.h"

namespace {
constexpr UINT_PTR kTimerIdComposant = 1;
}

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  window_ = MainThreadMessageQueue().AllocateHWnd([this](TMsg& msg) { WndProc(msg); });
}

// The window's callback captures this, so the window must not outlive the component.
TTimer::~TTimer() { MainThreadMessageQueue().DeallocateHWnd(window_); }

void TTimer::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  UpdateTimer();
}

void TTimer::SetInterval(UINT value) {
  if (value == interval_) return;
  interval_ = value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  onTimer_ = handler;
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  TMessageQueue& queue = MainThreadMessageQueue();
  // Killing first means a disabled timer, a zero interval or an empty handler simply leaves it
  // stopped.
  queue.KillTimer(window_, kTimerIdComposant);
  if (interval_ != 0 && enabled_ && onTimer_) {
    if (queue.SetTimer(window_, kTimerIdComposant, interval_) == 0) throw EOutOfResources(SNoTimers);
  }
}

void TTimer::Timer() {
  if (onTimer_) onTimer_(this);
}

void TTimer::WndProc(TMsg& msg) {
  if (msg.message != WM_TIMER) return;
  try {
    Timer();
  } catch (...) {
    TApplication* application = Application();
    // With no application object to report to, the exception continues to whoever dispatched the
    // message.
    if (!application) throw;
    application->HandleCurrentException();
  }
}
