// The form library's loop and layout, against anchors measured in the same run:
// - posting and dispatching messages (PostMessage + ProcessMessage to a
//   window's procedure) against a bare std::deque + eventfd loop doing the
//   same hand-off (goal: within 3x);
// - a realign of a shown form holding 1,000 aligned controls (with their
//   windows) against one frame at 60 Hz, 16 ms (goal: under it).
// Each figure is the best of several rounds. Runs on Qt's offscreen platform.
#include <sys/eventfd.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMessages = 100000;
constexpr int kRounds = 7;

// The anchor: a locked deque, an eventfd set while it holds messages, and a
// call through a function pointer per message.
struct BareLoop {
  struct Msg {
    UINT message;
    WPARAM w;
    LPARAM l;
  };
  std::mutex lock;
  std::deque<Msg> queue;
  int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  bool signalled = false;
  void (*handler)(Msg&) = nullptr;
  ~BareLoop() { close(fd); }
  void Post(UINT m, WPARAM w, LPARAM l) {
    std::lock_guard g(lock);
    queue.push_back({m, w, l});
    if (!signalled) {
      uint64_t one = 1;
      [[maybe_unused]] ssize_t n = write(fd, &one, sizeof one);
      signalled = true;
    }
  }
  bool Process() {
    Msg m;
    {
      std::lock_guard g(lock);
      if (queue.empty()) return false;
      m = queue.front();
      queue.pop_front();
      if (queue.empty() && signalled) {
        uint64_t v;
        [[maybe_unused]] ssize_t n = read(fd, &v, sizeof v);
        signalled = false;
      }
    }
    handler(m);
    return true;
  }
};

long g_sum = 0;
void BareHandler(BareLoop::Msg& m) { g_sum += static_cast<long>(m.w); }

double BestOf(auto&& round) {
  double best = 1e300;
  for (int i = 0; i < kRounds; ++i) {
    const auto t0 = Clock::now();
    round();
    best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
  }
  return best;
}

}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  forms::TApplication app;

  // ---- Messages
  BareLoop bare;
  bare.handler = &BareHandler;
  const double bareNs = BestOf([&] {
    for (int i = 0; i < kMessages; ++i) bare.Post(WM_USER, static_cast<WPARAM>(i), 0);
    while (bare.Process()) {
    }
  }) / kMessages;

  long sum = 0;
  const HWND window = forms::AllocateHWnd([&](forms::TMessage& m) { sum += static_cast<long>(m.WParam); });
  const double ownNs = BestOf([&] {
    for (int i = 0; i < kMessages; ++i) forms::PostMessage(window, WM_USER, static_cast<WPARAM>(i), 0);
    TMsg msg;
    while (app.ProcessMessage(msg)) {
    }
  }) / kMessages;
  forms::DeallocateHWnd(window);

  // ---- Realign of 1,000 aligned controls
  auto* form = new forms::TForm(nullptr);
  form->SetBounds(0, 0, 1200, 900);
  form->DisableAlign();
  const forms::TAlign aligns[] = {forms::alTop, forms::alLeft, forms::alBottom, forms::alRight};
  for (int i = 0; i < 1000; ++i) {
    auto* p = new forms::TPanel(form);
    p->SetParent(form);
    p->SetBounds(0, 0, 1, 1);
    p->SetAlign(i == 999 ? forms::alClient : aligns[i % 4]);
  }
  form->EnableAlign();
  form->Show();
  app.ProcessMessages();
  int toggle = 0;
  const double realignMs = BestOf([&] {
    // A resize realigns everything: every control gets new bounds.
    ++toggle;
    form->SetBounds(0, 0, 1200 + (toggle % 2) * 40, 900 + (toggle % 2) * 30);
  }) / 1e6;
  delete form;

  std::printf("messages: posting + dispatching %.1f ns/message, bare deque + eventfd loop %.1f ns/message, ratio %.2f (goal <= 3)\n",
              ownNs, bareNs, ownNs / bareNs);
  std::printf("realign: 1000 aligned controls %.3f ms, one frame 16 ms, ratio %.3f (goal < 1)\n", realignMs,
              realignMs / 16.0);
  return sum == 0 || g_sum == 0 ? 1 : 0;
}
