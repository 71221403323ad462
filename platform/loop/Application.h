// The form library's application object, loop part: the main loop of the
// main thread, with the system's one change to it: Run, HandleMessage and
// Idle take a wait condition, and Idle sleeps only when the idle handlers and
// the condition both say that nothing is left to do.
//
// - HandleMessage processes one message; when none waited, it runs the idle
//   step instead.
// - Idle: the idle handlers (Done starts true, each may clear it; an exception
//   goes to HandleException), then the synchronisation requests of other
//   threads (any executed clears Done), then, when Done, not terminated, and
//   the condition (asked with terminating = false, before sleep = true) is not
//   met, the sleep until the next message. The loop never polls.
// - WM_QUIT: the one-shot quit hook is taken and called, and the application
//   is terminated (even when the hook raises). Terminate posts WM_QUIT.
// - Other threads reach the loop through the message queue (posting, Wake,
//   the process's WakeMainThread hook, installed while an application object
//   exists) and through Synchronize and Queue.
// One application object exists at a time; Application() answers it.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/I_ConditionFinDAttente.h"
#include "platform/loop/Component.h"
#include "platform/loop/LoopBackend.h"
#include "platform/loop/MessageQueue.h"
#include "platform/system/Threads.h"

NV_RESOURCESTRING(SApplicationDejaCreee, u"Un objet application existe déjà.");
NV_RESOURCESTRING(SExceptionInconnue, u"Exception inconnue.");

class TApplication : public TComponent {
  NV_OBJET(TApplication, TComponent);

 public:
  using TIdleEvent = TDelegate<void(TObject* sender, bool& done)>;
  using TMessageEvent = TDelegate<void(TMsg& msg, bool& handled)>;
  using TExceptionEvent = TDelegate<void(TObject* sender, const Exception& e)>;
  using TQuitHook = TDelegate<void()>;

  // `backend`: the window system underneath, kept by the caller; none for the
  // headless loop. Raises EInvalidOperation when an application object exists.
  explicit TApplication(TLoopBackend* backend = nullptr);
  ~TApplication() override;

  // ---- The loop (the main thread)
  // Virtual: the form library's application shows its main form first.
  virtual void Run(IConditionFinDAttente* condition);
  void HandleMessage(IConditionFinDAttente* condition);
  // Does one unit of work, in this order, and answers whether it did any:
  // one posted message; else the window system's waiting events; else the
  // quit request; else one paint; else one timer tick.
  bool ProcessMessage(TMsg& msg);
  // One posted message or timer tick, its exception handed to
  // HandleException: how the queue keeps flowing while the window system runs
  // a loop of its own (a menu open). The quit request stays for our loop.
  bool ProcessQueuedMessage();
  void Idle(IConditionFinDAttente* condition);
  void Terminate();
  bool Terminated() const { return terminated_; }
  bool Running() const { return running_; }
  // The wParam of the WM_QUIT that ended the loop.
  int ExitCode() const { return exitCode_; }

  // ---- Handlers
  // Idle handlers run in the order they were added; one handler once.
  void AddIdleHandler(TIdleEvent handler);
  void RemoveIdleHandler(TIdleEvent handler);
  // Sees every message first; `handled` stops its dispatch.
  TMessageEvent OnMessage;
  // Receives the exceptions of the loop; without it they go to ShowException.
  // EAbort is silent either way.
  TExceptionEvent OnException;
  void HandleException(const Exception& e);
  // Tells the user about an exception; here, on the standard error.
  virtual void ShowException(const Exception& e);
  // HandleException for the exception being handled, whatever its type.
  void HandleCurrentException();
  // Called once, at the next WM_QUIT taken from the queue.
  void SetQuitHook(TQuitHook hook) { quitHook_ = hook; }

  // ---- Synchronisation with other threads
  // Runs `method` in the main thread and waits for it; its exception is raised
  // again in the caller. From the main thread, runs it at once.
  void Synchronize(std::function<void()> method);
  // Runs `method` in the main thread later, without waiting; its exception
  // goes to HandleException.
  void Queue(std::function<void()> method);
  // Runs the waiting requests (main thread); true when it ran any.
  bool CheckSynchronize();

  TMessageQueue& MessageQueue() { return *queue_; }
  // Changes the window system underneath (none: headless); the caller keeps it.
  void SetBackend(TLoopBackend* backend) { backend_ = backend ? backend : &headless_; }
  TLoopBackend& Backend() { return *backend_; }

 private:
  void DeliverMessage(TMsg& msg, const std::shared_ptr<TMessageQueue::THandler>& handler);

  struct SyncRequest {
    std::function<void()> method;
    bool waited = false;
    bool done = false;
    std::exception_ptr error;
  };

  TMessageQueue* queue_;
  THeadlessLoopBackend headless_;
  TLoopBackend* backend_;
  WakeMainThreadHandler previousWake_ = nullptr;
  std::vector<TIdleEvent> idleHandlers_;
  TQuitHook quitHook_;
  bool terminated_ = false;
  bool running_ = false;
  int exitCode_ = 0;

  std::mutex syncLock_;
  std::condition_variable syncDone_;
  std::deque<std::shared_ptr<SyncRequest>> syncQueue_;
};

// The application object, or none.
TApplication* Application();
