// The application object's loop: Run, HandleMessage and Idle with a wait
// condition, the quit hook, the exception handler, the synchronisation of
// other threads, and the sleep of an idle loop.
#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/loop/Application.h"
#include "platform/system/Ticks.h"

namespace {

// A condition driven by a function, counting its questions by kind.
class Condition : public IConditionFinDAttente {
 public:
  HRESULT QueryInterface(const GUID&, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return 1; }
  int32_t _Release() override { return 1; }
  bool EstRemplie(bool terminaison, bool avantSommeil) override {
    (avantSommeil ? beforeSleep : plain)++;
    if (terminaison) ++terminating;
    return answer ? answer(terminaison, avantSommeil) : false;
  }
  std::function<bool(bool, bool)> answer;
  int plain = 0, beforeSleep = 0, terminating = 0;
};

// Idle handlers and the other events as methods of an object.
struct Handlers {
  std::vector<int> order;
  bool clearDone = false;
  int exceptions = 0;
  String lastMessage;
  int quits = 0;
  void First(TObject*, bool& done) {
    order.push_back(1);
    if (clearDone) done = false;
  }
  void Second(TObject*, bool& done) { order.push_back(done ? 2 : -2); }
  void Raise(TObject*, bool&) { throw EConvertError(u"idle en échec"); }
  void OnException(TObject*, const Exception& e) {
    ++exceptions;
    lastMessage = e.Message();
  }
  void Quit() { ++quits; }
  void QuitAndRaise() {
    ++quits;
    throw EConvertError(u"crochet en échec");
  }
};

double ProcessCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

}  // namespace

TEST(ApplicationLoop, OneApplicationObjectAtATime) {
  EXPECT_EQ(Application(), nullptr);
  {
    TApplication app;
    EXPECT_EQ(Application(), &app);
    EXPECT_THROW(TApplication second, EInvalidOperation);
    EXPECT_EQ(Application(), &app);
  }
  EXPECT_EQ(Application(), nullptr);
}

TEST(ApplicationLoop, IdleRunsTheHandlersThenAsksTheConditionAndSleepsOnlyWhenAllAreDone) {
  TApplication app;
  Handlers h;
  app.AddIdleHandler(TApplication::TIdleEvent(&h, &Handlers::First));
  app.AddIdleHandler(TApplication::TIdleEvent(&h, &Handlers::Second));
  app.AddIdleHandler(TApplication::TIdleEvent(&h, &Handlers::First));  // once only
  Condition c;

  // A handler that is not done: the condition is not asked, no sleep.
  h.clearDone = true;
  app.Idle(&c);
  EXPECT_EQ(h.order, (std::vector<int>{1, -2}));
  EXPECT_EQ(c.beforeSleep, 0);

  // The condition met (the main loop's "do not sleep"): no sleep either.
  h.clearDone = false;
  c.answer = [](bool, bool) { return true; };
  app.Idle(&c);
  EXPECT_EQ(c.beforeSleep, 1);
  EXPECT_EQ(c.plain, 0);
  EXPECT_EQ(c.terminating, 0);

  // Everything done: Idle sleeps until a message comes.
  c.answer = nullptr;
  std::thread poster([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    MainThreadMessageQueue().PostMessage(0, WM_USER);
  });
  const uint64_t start = GetTickCount64();
  app.Idle(&c);
  EXPECT_GE(GetTickCount64() - start, 70u);
  poster.join();
  TMsg m;
  EXPECT_TRUE(app.ProcessMessage(m));
  EXPECT_EQ(m.message, WM_USER);

  app.RemoveIdleHandler(TApplication::TIdleEvent(&h, &Handlers::First));
  h.order.clear();
  c.answer = [](bool, bool) { return true; };
  app.Idle(&c);
  EXPECT_EQ(h.order, (std::vector<int>{2}));
}

TEST(ApplicationLoop, QuitCallsTheHookOnceAndTerminatesEvenWhenTheHookRaises) {
  {
    TApplication app;
    Handlers h;
    app.SetQuitHook(TApplication::TQuitHook(&h, &Handlers::Quit));
    Condition c;
    app.Terminate();
    MainThreadMessageQueue().PostQuitMessage(4);  // the later request wins its code
    app.Run(&c);
    EXPECT_TRUE(app.Terminated());
    EXPECT_FALSE(app.Running());
    EXPECT_EQ(app.ExitCode(), 4);
    EXPECT_EQ(h.quits, 1);
    // A second quit finds no hook.
    app.Terminate();
    TMsg m;
    app.ProcessMessage(m);
    EXPECT_EQ(h.quits, 1);
  }
  {
    TApplication app;
    Handlers h;
    app.OnException = TApplication::TExceptionEvent(&h, &Handlers::OnException);
    app.SetQuitHook(TApplication::TQuitHook(&h, &Handlers::QuitAndRaise));
    app.Terminate();
    Condition c;
    app.Run(&c);  // the hook's exception goes to the handler, the loop ends
    EXPECT_TRUE(app.Terminated());
    EXPECT_EQ(h.quits, 1);
    EXPECT_EQ(h.exceptions, 1);
    EXPECT_EQ(h.lastMessage, u"crochet en échec");
  }
}

TEST(ApplicationLoop, ExceptionsOfTheLoopGoToTheHandlerAndTheLoopGoesOn) {
  TApplication app;
  Handlers h;
  app.OnException = TApplication::TExceptionEvent(&h, &Handlers::OnException);
  app.AddIdleHandler(TApplication::TIdleEvent(&h, &Handlers::Raise));
  TMessageQueue& q = MainThreadMessageQueue();
  int dispatched = 0;
  HWND w = q.AllocateHWnd([&](TMsg& m) {
    ++dispatched;
    if (m.message == WM_USER) throw EAbort(u"silencieux");
    if (m.message == WM_USER + 1) throw EConvertError(u"message en échec");
    if (m.message == WM_USER + 2) app.Terminate();
  });
  q.PostMessage(w, WM_USER);
  q.PostMessage(w, WM_USER + 1);
  Condition c;
  int idlePasses = 0;
  c.answer = [&](bool, bool) {
    if (++idlePasses == 3) q.PostMessage(w, WM_USER + 2);
    return true;  // never sleep
  };
  app.Run(&c);
  q.DeallocateHWnd(w);
  EXPECT_EQ(dispatched, 3);
  // The abort is silent; the message's exception and each idle pass's are handled.
  EXPECT_EQ(h.exceptions, 1 + idlePasses);
  EXPECT_GE(idlePasses, 3);
}

TEST(ApplicationLoop, OnMessageSeesMessagesFirstAndCanKeepThemFromTheirWindow) {
  TApplication app;
  TMessageQueue& q = MainThreadMessageQueue();
  int reachedWindow = 0;
  HWND w = q.AllocateHWnd([&](TMsg&) { ++reachedWindow; });
  struct Filter {
    int seen = 0;
    void OnMessage(TMsg& m, bool& handled) {
      ++seen;
      handled = m.message == WM_USER;
    }
  } filter;
  app.OnMessage = TApplication::TMessageEvent(&filter, &Filter::OnMessage);
  q.PostMessage(w, WM_USER);
  q.PostMessage(w, WM_USER + 1);
  TMsg m;
  while (app.ProcessMessage(m)) {
  }
  q.DeallocateHWnd(w);
  EXPECT_EQ(filter.seen, 2);
  EXPECT_EQ(reachedWindow, 1);
}

TEST(ApplicationLoop, OtherThreadsSynchronizeAndQueueIntoTheMainThread) {
  TApplication app;
  const DWORD mainThread = GetCurrentThreadId();
  std::atomic<DWORD> ranIn{0};
  std::atomic<bool> sawException{false};
  int queued = 0;
  Handlers h;
  app.OnException = TApplication::TExceptionEvent(&h, &Handlers::OnException);

  std::thread worker([&] {
    app.Synchronize([&] { ranIn = GetCurrentThreadId(); });
    try {
      app.Synchronize([] { throw EConvertError(u"dans le thread principal"); });
    } catch (const EConvertError& e) {
      sawException = e.Message() == u"dans le thread principal";
    }
    app.Queue([&] { ++queued; });
    app.Queue([] { throw EConvertError(u"en file"); });
    app.Queue([&] { app.Terminate(); });
  });
  Condition c;
  app.Run(&c);  // the loop sleeps between requests: the wake-ups end its sleeps
  worker.join();
  EXPECT_EQ(ranIn.load(), mainThread);
  EXPECT_TRUE(sawException.load());
  EXPECT_EQ(queued, 1);
  EXPECT_EQ(h.exceptions, 1);
  EXPECT_EQ(h.lastMessage, u"en file");

  // From the main thread, Synchronize runs at once.
  bool now = false;
  app.Synchronize([&] { now = true; });
  EXPECT_TRUE(now);
}

TEST(ApplicationLoop, TheProcessWakeUpOfTheMainThreadEndsTheLoopsSleep) {
  TApplication app;
  Condition c;
  std::atomic<bool> woke{false};
  std::thread t([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    woke = true;
    WakeMainThread();
  });
  app.HandleMessage(&c);  // no message: idle, sleeps until the wake-up
  EXPECT_TRUE(woke.load());
  t.join();
  TMsg m;
  EXPECT_TRUE(app.ProcessMessage(m));
  EXPECT_EQ(m.message, WM_NULL);
}

TEST(ApplicationLoop, AnIdleLoopSleepsInsteadOfSpinning) {
  TApplication app;
  Condition c;
  int idlePasses = 0;
  c.answer = [&](bool, bool) {
    ++idlePasses;
    return false;
  };
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    app.Queue([&] { app.Terminate(); });
  });
  const double before = ProcessCpuMs();
  app.Run(&c);
  const double used = ProcessCpuMs() - before;
  stopper.join();
  EXPECT_LT(used, 50.0);
  EXPECT_LE(idlePasses, 3);
}
