// The form library's application object: the main loop's application
// (platform/loop) over the window system, with the main form, form creation,
// ProcessMessages, the disabling of other windows around modal forms and the
// exception handler's display.
//
// Creating it makes the window-system loop backend (Qt): posted messages,
// timers and wake-ups stay in the main thread's message queue and keep
// flowing while the window system runs a loop of its own (a menu open).
// One exists at a time; forms::Application() answers it.
#pragma once

#include <memory>
#include <vector>

#include "platform/forms/core/Form.h"
#include "platform/loop/Application.h"

namespace forms {

namespace qt {
class QtLoopBackend;
}

class TApplication : public ::TApplication {
  NV_OBJET(TApplication, ::TApplication);

 public:
  using TExceptionEvent = ::TApplication::TExceptionEvent;

  // Needs a QApplication; makes one (offscreen-safe, no arguments) when none exists.
  explicit TApplication(TComponent* owner = nullptr);
  ~TApplication() override;

  // ---- Forms
  TCustomForm* MainForm() const { return mainForm_; }
  void SetMainForm(TCustomForm* form) { mainForm_ = form; }
  // Creates a form owned by the application from its resource; the first one
  // becomes the main form.
  template <class T>
  T* CreateForm() {
    T* form = NewForm<T>(this);
    if (!mainForm_) mainForm_ = form;
    return form;
  }
  // Makes `form` the main form when there is none yet (forms built by hand).
  void AdoptForm(TCustomForm* form) {
    if (!mainForm_) mainForm_ = form;
  }
  // Shows the main form, then runs the loop until the application ends.
  void Run(IConditionFinDAttente* condition = nullptr);
  // Handles every message waiting now, never sleeping and never idling.
  void ProcessMessages();
  int ModalLevel() const { return modalLevel_; }
  const String& Title() const { return title_; }
  void SetTitle(StringView t) { title_ = String(t); }
  bool Active() const { return active_; }
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;

  // ---- Idle handler of the library's shape (one, replaced by each assignment).
  void SetOnIdle(TIdleEvent handler);

  // ---- Exceptions: HandleException is the loop's; without OnException the
  // message goes to ShowException (the standard error until the message
  // boxes of the controls above take it over).
  void ShowException(const Exception& e) override;

  // ---- Windows around a modal form: every visible, enabled top-level form
  // but `except` is disabled (our flag; their controls keep Enabled). Answers
  // the list to give back.
  std::vector<TCustomForm*> DisableTaskWindows(TCustomForm* except);
  void EnableTaskWindows(const std::vector<TCustomForm*>& list);

  qt::QtLoopBackend& QtBackend() { return *backend_; }

 private:
  friend class TCustomForm;
  friend class TScreen;
  void SetActive(bool active);
  void FormDestroyed(TCustomForm* form);
  void IdleAdapter(TObject* sender, bool& done);

  std::unique_ptr<qt::QtLoopBackend> backend_;
  TCustomForm* mainForm_ = nullptr;
  int modalLevel_ = 0;
  String title_;
  bool active_ = false;
  TIdleEvent onIdle_;
  bool ownsQtApplication_ = false;
};

// The form library's application object, or none.
TApplication* Application();

}  // namespace forms
