// The Qt backend of the main loop. The main thread's message queue keeps its
// epoll descriptor; one QSocketNotifier watches it, so posted messages, timers
// and wake-ups are the queue's in both backends:
// - in our own loop, ProcessSystemEvents runs Qt's waiting events without
//   blocking (the notifier off: queue work is ProcessMessage's), and
//   WaitMessage sleeps in Qt's wait until a Qt event or queue activity;
// - in a loop of Qt's own (a menu open, a Qt dialog), the notifier fires and
//   the backend delivers the queue's posted messages and timer ticks itself.
#pragma once

#include "platform/loop/LoopBackend.h"

class QSocketNotifier;

namespace forms::qt {

class QtLoopBackend final : public TLoopBackend {
 public:
  explicit QtLoopBackend(TMessageQueue& queue);
  ~QtLoopBackend() override;

  bool ProcessSystemEvents() override;
  bool ProcessPaint() override;
  void WaitMessage(TMessageQueue& queue) override;
  void* DisableTaskWindows() override;
  void EnableTaskWindows(void* token) override;

  // Marks a call from Qt into the layer (an event, a paint): loops Qt runs
  // from there are foreign, so the notifier delivers the queue's work.
  class CallbackScope {
   public:
    CallbackScope();
    ~CallbackScope();
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

   private:
    int saved_;
  };
  // How deep Qt calls into the layer now (0: not inside a Qt event).
  static int CallbackDepth();
  static QtLoopBackend* Current();

 private:
  enum State { kForeign, kOwnProcessing, kOwnWaiting };
  void SetState(int state);
  void Activated();

  TMessageQueue& queue_;
  QSocketNotifier* notifier_;
};

}  // namespace forms::qt
