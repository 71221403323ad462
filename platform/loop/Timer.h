// The form library's timer component: calls OnTimer every Interval
// milliseconds while Enabled, through a timer of its own message window in
// the main thread's queue.
//
// As in the form library, the timer runs only when Enabled, Interval is not 0
// and OnTimer is assigned; every change restarts the period from now. An
// exception of OnTimer goes to the application object's HandleException.
#pragma once

#include "platform/loop/Component.h"
#include "platform/loop/Messages.h"

NV_RESOURCESTRING(SNoTimers, u"Pas assez de timers disponibles");

NV_EXCEPTION_CLASS(EOutOfResources, Exception);

class TTimer : public TComponent {
  NV_OBJET(TTimer, TComponent);

 public:
  // Enabled, 1000 ms, no OnTimer.
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  UINT Interval() const { return interval_; }
  void SetInterval(UINT value);
  const TNotifyEvent& OnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent handler);

 protected:
  virtual void Timer();

 private:
  void UpdateTimer();
  void WndProc(TMsg& msg);

  HWND window_ = 0;
  UINT interval_ = 1000;
  bool enabled_ = true;
  TNotifyEvent onTimer_;
};
