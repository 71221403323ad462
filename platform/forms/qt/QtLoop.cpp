#include "platform/forms/qt/QtLoop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/core/Handles.h"
#include "platform/forms/qt/InputState.h"
#include "platform/forms/qt/WindowWidget.h"

namespace forms::qt {

namespace {
QtLoopBackend* g_current = nullptr;
int g_callbackDepth = 0;
// Queue work handled per notifier activation in a foreign loop, so that Qt's
// own events keep their turn; the descriptor stays readable for the rest.
constexpr int kForeignBatch = 64;
}  // namespace

QtLoopBackend::QtLoopBackend(TMessageQueue& queue) : queue_(queue) {
  notifier_ = new QSocketNotifier(queue.Descriptor(), QSocketNotifier::Read);
  QObject::connect(notifier_, &QSocketNotifier::activated, [this] { Activated(); });
  g_current = this;
}

QtLoopBackend::~QtLoopBackend() {
  delete notifier_;
  if (g_current == this) g_current = nullptr;
}

QtLoopBackend* QtLoopBackend::Current() { return g_current; }

int QtLoopBackend::CallbackDepth() { return g_callbackDepth; }

QtLoopBackend::CallbackScope::CallbackScope() { ++g_callbackDepth; }

QtLoopBackend::CallbackScope::~CallbackScope() { --g_callbackDepth; }

bool QtLoopBackend::ProcessSystemEvents() {
  NoteLoopPass();
  notifier_->setEnabled(true);
  if (g_callbackDepth == 0) CollectDetachedWidgets();
  QCoreApplication::sendPostedEvents();
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  return dispatcher && dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::ExcludeSocketNotifiers);
}

bool QtLoopBackend::ProcessPaint() { return PaintOneQueued(); }

void QtLoopBackend::WaitMessage(TMessageQueue& queue) {
  if (queue.HasMessage() || HasQueuedPaint()) return;
  notifier_->setEnabled(true);
  const int saved = waitLevel_;
  waitLevel_ = QThread::currentThread()->loopLevel();
  struct Restore {
    int& level;
    int saved;
    ~Restore() { level = saved; }
  } restore{waitLevel_, saved};
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  queue.SleepPlace().Enter();
  if (dispatcher) dispatcher->processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
  queue.SleepPlace().Leave();
  queue.DispatchReady();
}

void QtLoopBackend::Activated() {
  // In our own wait, at its loop level: the wait returns and our loop takes the work.
  if (waitLevel_ >= 0 && waitLevel_ == QThread::currentThread()->loopLevel()) return;
  // The descriptors other threads had the loop watch: their work is done
  // here too, or the descriptor would stay readable.
  queue_.DispatchReady();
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
