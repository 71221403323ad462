#include "platform/loop/Application.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/loop/LoopDepth.h"

namespace {

std::atomic<TApplication*> g_application{nullptr};
// The thread that runs the application object's loop.
std::atomic<DWORD> g_loopThread{0};

void WakeLoopThread() { MainThreadMessageQueue().Wake(); }

bool InLoopThread() { return GetCurrentThreadId() == g_loopThread.load(); }

// The HandleMessage calls in progress (main thread).
int g_loopDepth = 0;

}  // namespace

TApplication* Application() { return g_application.load(); }

int LoopDepth() { return g_loopDepth; }

TApplication::TApplication(TLoopBackend* backend)
    : TComponent(nullptr), queue_(&MainThreadMessageQueue()), backend_(backend ? backend : &headless_) {
  TApplication* expected = nullptr;
  if (!g_application.compare_exchange_strong(expected, this)) throw EInvalidOperation(SApplicationDejaCreee);
  g_loopThread.store(GetCurrentThreadId());
  previousWake_ = SetWakeMainThreadHandler(&WakeLoopThread);
}

TApplication::~TApplication() {
  // Requests still waiting are run: their callers are blocked on them.
  try {
    CheckSynchronize();
  } catch (...) {
  }
  SetWakeMainThreadHandler(previousWake_);
  queue_->DiscardThreadMessages();
  g_application.store(nullptr);
}

void TApplication::Run(IConditionFinDAttente* condition) {
  running_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{running_};
  do {
    try {
      HandleMessage(condition);
    } catch (...) {
      HandleCurrentException();
    }
  } while (!terminated_);
}

void TApplication::HandleMessage(IConditionFinDAttente* condition) {
  ++g_loopDepth;
  struct Depth {
    ~Depth() { --g_loopDepth; }
  } depth;
  TMsg msg;
  if (!ProcessMessage(msg)) Idle(condition);
}

bool TApplication::ProcessMessage(TMsg& msg) {
  std::shared_ptr<TMessageQueue::THandler> handler;
  if (queue_->TakeMessage(msg, TMessageQueue::pkPosted, handler)) {
    DeliverMessage(msg, handler);
    return true;
  }
  if (backend_->ProcessSystemEvents()) return true;
  if (queue_->PeekMessage(msg, true, TMessageQueue::pkQuit)) {
    exitCode_ = static_cast<int>(msg.wParam);
    TQuitHook hook = quitHook_;
    quitHook_ = nullptr;
    struct Terminer {
      bool& flag;
      ~Terminer() { flag = true; }
    } terminer{terminated_};
    if (hook) hook();
    return true;
  }
  if (backend_->ProcessPaint()) return true;
  if (queue_->TakeMessage(msg, TMessageQueue::pkTimer, handler)) {
    DeliverMessage(msg, handler);
    return true;
  }
  return false;
}

bool TApplication::ProcessQueuedMessage() {
  TMsg msg;
  std::shared_ptr<TMessageQueue::THandler> handler;
  if (!queue_->TakeMessage(msg, TMessageQueue::pkPosted | TMessageQueue::pkTimer, handler)) return false;
  try {
    DeliverMessage(msg, handler);
  } catch (...) {
    HandleCurrentException();
  }
  return true;
}

void TApplication::DeliverMessage(TMsg& msg, const std::shared_ptr<TMessageQueue::THandler>& handler) {
  if (OnMessage) {
    bool handled = false;
    OnMessage(msg, handled);
    if (handled) return;
    // OnMessage may have freed the window: look it up again.
    if (msg.hwnd != 0) {
      queue_->DispatchMessage(msg);
      return;
    }
  } else if (msg.hwnd != 0) {
    if (handler && *handler) (*handler)(msg);
    return;
  }
  if (msg.message == WM_NULL) CheckSynchronize();
}

void TApplication::Idle(IConditionFinDAttente* condition) {
  bool done = true;
  try {
    // Called from a copy: a handler may add or remove handlers. A single
    // handler, the usual case, is copied alone, without allocating at every
    // pass of the loop.
    if (idleHandlers_.size() == 1) {
      const TIdleEvent handler = idleHandlers_.front();
      handler(this, done);
    } else if (!idleHandlers_.empty()) {
      const std::vector<TIdleEvent> handlers = idleHandlers_;
      for (const TIdleEvent& handler : handlers) handler(this, done);
    }
  } catch (...) {
    HandleCurrentException();
  }
  if (GetCurrentThreadId() == MainThreadID() && CheckSynchronize()) done = false;
  done = done && !terminated_ && (!condition || !condition->EstRemplie(false, true));
  if (done)
    backend_->WaitMessage(*queue_);
  else
    queue_->DispatchReadyIfDue(1);  // a loop that does not sleep still serves the watched descriptors
}

void TApplication::Terminate() { queue_->PostQuitMessage(0); }

void TApplication::AddIdleHandler(TIdleEvent handler) {
  if (!handler || std::find(idleHandlers_.begin(), idleHandlers_.end(), handler) != idleHandlers_.end()) return;
  idleHandlers_.push_back(handler);
}

void TApplication::RemoveIdleHandler(TIdleEvent handler) { std::erase(idleHandlers_, handler); }

void TApplication::HandleException(const Exception& e) {
  if (dynamic_cast<const EAbort*>(&e)) return;
  if (OnException) {
    OnException(this, e);
    return;
  }
  ShowException(e);
}

void TApplication::ShowException(const Exception& e) {
  std::fprintf(stderr, "%s : %s\n", ToUtf8(e.ClassName()).c_str(), e.what());
}

void TApplication::HandleCurrentException() {
  try {
    throw;
  } catch (const Exception& e) {
    HandleException(e);
  } catch (const std::exception& e) {
    HandleException(Exception(FromUtf8(e.what())));
  } catch (...) {
    HandleException(Exception(SExceptionInconnue));
  }
}

void TApplication::Synchronize(std::function<void()> method) {
  if (InLoopThread()) {
    method();
    return;
  }
  auto request = std::make_shared<SyncRequest>();
  request->method = std::move(method);
  request->waited = true;
  std::unique_lock lock(syncLock_);
  syncQueue_.push_back(request);
  queue_->Wake();
  syncDone_.wait(lock, [&] { return request->done; });
  // Taken out under the lock: the main thread may drop its reference to the
  // request later, and the exception then belongs to this thread alone.
  std::exception_ptr error = std::move(request->error);
  lock.unlock();
  if (error) std::rethrow_exception(error);
}

void TApplication::Queue(std::function<void()> method) {
  auto request = std::make_shared<SyncRequest>();
  request->method = std::move(method);
  {
    std::lock_guard lock(syncLock_);
    syncQueue_.push_back(std::move(request));
  }
  queue_->Wake();
}

bool TApplication::CheckSynchronize() {
  if (!InLoopThread()) return false;
  {
    // Asked at every pass of the loop, and nearly always empty: told without
    // building a queue to swap with (an allocation and its release each time).
    std::lock_guard lock(syncLock_);
    if (syncQueue_.empty()) return false;
  }
  std::deque<std::shared_ptr<SyncRequest>> pending;
  {
    std::lock_guard lock(syncLock_);
    pending.swap(syncQueue_);
  }
  if (pending.empty()) return false;
  for (auto& request : pending) {
    try {
      request->method();
    } catch (...) {
      if (request->waited)
        request->error = std::current_exception();
      else
        HandleCurrentException();
    }
    if (request->waited) {
      std::lock_guard lock(syncLock_);
      request->done = true;
      syncDone_.notify_all();
    }
  }
  return true;
}
