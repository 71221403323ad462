// The Qt backend of the main loop. The main thread's message queue keeps its
// epoll descriptor; one QSocketNotifier watches it, so posted messages, timers
// and wake-ups are the queue's in both backends:
// - in our own loop, ProcessSystemEvents runs Qt's waiting events without
//   blocking and without socket notifiers (queue work is ProcessMessage's,
//   in its own order), and WaitMessage sleeps in Qt's wait until a Qt event or
//   queue activity: the notifier then only wakes it;
// - in any loop Qt runs itself (a menu open, a Qt dialog, at whatever depth),
//   the notifier fires at another loop level than our wait's, and the backend
//   delivers the queue's posted messages and timer ticks itself.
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

  // Marks a call from Qt into the layer (an event, a paint), so that widgets
  // are never deleted under a Qt event being delivered.
  class CallbackScope {
   public:
    CallbackScope();
    ~CallbackScope();
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

  };
  // How deep Qt calls into the layer now (0: not inside a Qt event).
  static int CallbackDepth();
  static QtLoopBackend* Current();

 private:
  void Activated();

  TMessageQueue& queue_;
  QSocketNotifier* notifier_;
  // The Qt loop level of our wait in progress (-1: none).
  int waitLevel_ = -1;
};

}  // namespace forms::qt
