#include "platform/forms/core/FormsApplication.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>
#include <algorithm>
#include <cstdlib>

#include "platform/forms/core/Handles.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/qt/Backend.h"
#include "platform/forms/qt/Dispatcher.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/forms/qt/QtLoop.h"
#include "platform/forms/qt/WindowWidget.h"

namespace forms {

namespace {
qt::Dispatcher* g_dispatcher = nullptr;

}  // namespace

TApplication* Application() { return dynamic_cast<TApplication*>(::Application()); }

TApplication::TApplication(TComponent* owner) : ::TApplication(nullptr) {
  if (owner) owner->InsertComponent(this);
  if (!QApplication::instance()) {
    // Qt's plain UNIX dispatcher: the loop relies on its processEvents answers.
    setenv("QT_NO_GLIB", "1", 0);
    // Only the layer scales (ChangeScale): one Qt pixel is one device pixel.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    static int argc = 1;
    static char name[] = "norvane";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    ownsQtApplication_ = true;
  }
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  qt::ApplyThemePalette();
  QApplication::setCursorFlashTime(0);
  QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
  QApplication::setEffectEnabled(Qt::UI_FadeMenu, false);
  qt::LoadFonts();
  QApplication::setFont(qt::MapFont(TFont()));
  backend_ = std::make_unique<qt::QtLoopBackend>(MessageQueue());
  SetBackend(backend_.get());
  if (!g_dispatcher) {
    g_dispatcher = new qt::Dispatcher;
    QApplication::instance()->installEventFilter(g_dispatcher);
  }
}

TApplication::~TApplication() {
  // The forms it owns go first, while the window system is still there.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  if (g_dispatcher) {
    QApplication::instance()->removeEventFilter(g_dispatcher);
    delete g_dispatcher;
    g_dispatcher = nullptr;
  }
  SetBackend(nullptr);
  backend_.reset();
  qt::CollectDetachedWidgets();
  if (ownsQtApplication_) delete QApplication::instance();
}

void TApplication::Run(IConditionFinDAttente* condition) {
  if (mainForm_ && !mainForm_->Visible()) mainForm_->Show();
  ::TApplication::Run(condition);
}

void TApplication::ProcessMessages() {
  TMsg msg;
  while (ProcessMessage(msg)) {
  }
}

void TApplication::SetOnIdle(TIdleEvent handler) {
  if (onIdle_) RemoveIdleHandler(TIdleEvent(this, &TApplication::IdleAdapter));
  onIdle_ = handler;
  if (onIdle_) AddIdleHandler(TIdleEvent(this, &TApplication::IdleAdapter));
}

void TApplication::IdleAdapter(TObject* sender, bool& done) {
  if (onIdle_) onIdle_(sender, done);
}

void TApplication::ShowException(const Exception& e) { ::TApplication::ShowException(e); }

std::vector<TCustomForm*> TApplication::DisableTaskWindows(TCustomForm* except) {
  std::vector<TCustomForm*> list;
  for (int i = 0; i < Screen()->FormCount(); ++i) {
    TCustomForm* f = Screen()->Forms(i);
    if (f == except || f->Parent() || !f->Visible() || !f->WindowEnabled()) continue;
    f->EnableWindow(false);
    list.push_back(f);
  }
  return list;
}

void TApplication::EnableTaskWindows(const std::vector<TCustomForm*>& list) {
  for (TCustomForm* f : list) f->EnableWindow(true);
}

void TApplication::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (active && OnActivate) OnActivate(this);
  if (!active && OnDeactivate) OnDeactivate(this);
}

void TApplication::FormDestroyed(TCustomForm* form) {
  if (mainForm_ == form) mainForm_ = nullptr;
}

}  // namespace forms
