#include "platform/forms/qt/QtLoop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>

#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/core/Handles.h"
#include "platform/forms/qt/WindowWidget.h"

namespace forms::qt {

namespace {
QtLoopBackend* g_current = nullptr;
int g_state = 0;  // State of the current backend
int g_callbackDepth = 0;
// Queue work handled per notifier activation in a foreign loop, so that Qt's
// own events keep their turn; the descriptor stays readable for the rest.
constexpr int kForeignBatch = 64;
}  // namespace

QtLoopBackend::QtLoopBackend(TMessageQueue& queue) : queue_(queue) {
  notifier_ = new QSocketNotifier(queue.Descriptor(), QSocketNotifier::Read);
  QObject::connect(notifier_, &QSocketNotifier::activated, [this] { Activated(); });
  g_current = this;
  SetState(kForeign);
}

QtLoopBackend::~QtLoopBackend() {
  delete notifier_;
  if (g_current == this) g_current = nullptr;
}

QtLoopBackend* QtLoopBackend::Current() { return g_current; }

int QtLoopBackend::CallbackDepth() { return g_callbackDepth; }

void QtLoopBackend::SetState(int state) {
  g_state = state;
  notifier_->setEnabled(state != kOwnProcessing);
}

QtLoopBackend::CallbackScope::CallbackScope() : saved_(g_state) {
  ++g_callbackDepth;
  if (g_current && g_state != kForeign) g_current->SetState(kForeign);
}

QtLoopBackend::CallbackScope::~CallbackScope() {
  --g_callbackDepth;
  if (g_current && g_state != saved_) g_current->SetState(saved_);
}

bool QtLoopBackend::ProcessSystemEvents() {
  const int saved = g_state;
  SetState(kOwnProcessing);
  struct Restore {
    QtLoopBackend* b;
    int s;
    ~Restore() { b->SetState(s); }
  } restore{this, saved};
  if (g_callbackDepth == 0) CollectDetachedWidgets();
  QCoreApplication::sendPostedEvents();
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  return dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
}

bool QtLoopBackend::ProcessPaint() { return PaintOneQueued(); }

void QtLoopBackend::WaitMessage(TMessageQueue& queue) {
  if (queue.HasMessage() || HasQueuedPaint()) return;
  const int saved = g_state;
  SetState(kOwnWaiting);
  struct Restore {
    QtLoopBackend* b;
    int s;
    ~Restore() { b->SetState(s); }
  } restore{this, saved};
  if (queue.HasMessage()) return;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher) dispatcher->processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
}

void QtLoopBackend::Activated() {
  if (g_state != kForeign) return;  // our own wait: it returns and our loop takes the work
  ::TApplication* app = ::Application();
  if (!app) return;
  CallbackScope scope;
  for (int i = 0; i < kForeignBatch; ++i)
    if (!app->ProcessQueuedMessage()) break;
  // Only the quit request left: it is for our loop, so the descriptor is
  // left alone until our loop runs again (it would fire without end).
  TMsg msg;
  if (queue_.PeekMessage(msg, false, TMessageQueue::pkQuit) &&
      !queue_.PeekMessage(msg, false, TMessageQueue::pkPosted | TMessageQueue::pkTimer))
    notifier_->setEnabled(false);
}

void* QtLoopBackend::DisableTaskWindows() {
  auto* list = new std::vector<HWND>;
  if (TApplication* app = Application())
    for (TCustomForm* f : app->DisableTaskWindows(nullptr)) list->push_back(f->Handle());
  return list;
}

void QtLoopBackend::EnableTaskWindows(void* token) {
  auto* list = static_cast<std::vector<HWND>*>(token);
  if (!list) return;
  std::vector<TCustomForm*> forms;
  for (HWND h : *list)
    if (auto* f = dynamic_cast<TCustomForm*>(ControlOfWindow(h))) forms.push_back(f);
  if (TApplication* app = Application()) app->EnableTaskWindows(forms);
  delete list;
}

}  // namespace forms::qt
