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

#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/core/Form.h"
#include "platform/loop/Application.h"

namespace forms {

namespace qt {
class QtLoopBackend;
}
class THintWindow;

// What CM_HINTSHOW and OnShowHint may change before a hint shows.
struct THintInfo {
  TControl* HintControl = nullptr;
  // The hint window's top-left corner (screen): below the pointer.
  TPoint HintPos;
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  // Where the pointer may move without the hint being asked again (the
  // control's client coordinates).
  TRect CursorRect;
  TPoint CursorPos;
  // Above 0: the hint is asked again after this many milliseconds.
  int ReshowTimeout = 0;
  int HideTimeout = 0;
  String HintStr;
  void* HintData = nullptr;
};

using TShowHintEvent = TDelegate<void(String& hintStr, bool& canShow, THintInfo& hintInfo)>;
using THintWindowClass = std::function<THintWindow*(TComponent* owner)>;

class TApplication : public ::TApplication, private TActionDispatch {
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
  void Run(IConditionFinDAttente* condition = nullptr) override;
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

  // ---- Hints: after HintPause without moving over a control whose
  // ShowHint is on (HintShortPause while a hint shows), the control gets
  // CM_HINTSHOW with a THintInfo (answering non-zero refuses), then
  // OnShowHint; the hint window shows the short hint below the pointer and
  // hides after HideTimeout, or the control is asked again after
  // ReshowTimeout. A click, a key or leaving the control cancels it.
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v);
  int HintPause() const { return hintPause_; }
  void SetHintPause(int ms) { hintPause_ = ms; }
  int HintShortPause() const { return hintShortPause_; }
  void SetHintShortPause(int ms) { hintShortPause_ = ms; }
  int HintHidePause() const { return hintHidePause_; }
  void SetHintHidePause(int ms) { hintHidePause_ = ms; }
  TColor HintColor() const { return hintColor_; }
  void SetHintColor(TColor c) { hintColor_ = c; }
  // The long hint of what is under the pointer (menus set it too); OnHint tells each change.
  const String& Hint() const { return hint_; }
  void SetHint(StringView hint);
  TNotifyEvent OnHint;
  TShowHintEvent OnShowHint;
  // The class of the hint window made for the next hint.
  void SetHintWindowClass(THintWindowClass c);
  // The hint window (none before the first hint).
  THintWindow* HintWindow() const { return hintWindow_; }
  // The control whose hint shows or is awaited, or none.
  TControl* HintControl() const { return hintControl_.Get(); }
  void ActivateHint(TPoint cursorPos);
  void CancelHint();
  void HideHint();
  // The height below the pointer where a hint goes (the cursor's height).
  int CursorHeightMargin() const;
  // The layer's: the pointer moved over `control` (none: over no control of ours).
  void HintMouseMessage(TControl* control, TPoint screen);

  // ---- Actions of the forms that show, updated in the idle pass. An action
  // that its list and its own handlers leave unhandled goes to
  // OnActionExecute/OnActionUpdate, then (CM_ACTIONEXECUTE/CM_ACTIONUPDATE)
  // to the active form and the main form, whose active control may be its
  // target; still unhandled, an enabled action without OnExecute and with
  // DisableIfNoHandler is disabled.
  void UpdateActions();
  TActionEvent OnActionExecute;
  TActionEvent OnActionUpdate;

  // ---- Start-up: the routines chained with SetInitProc run once, first in first out.
  void Initialize();
  static void AddInitProc(void (*proc)());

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

  void HintTimerMessage(TMessage& m);
  void StartHintTimer(int ms, bool show);
  void StopHintTimer();
  void ActionIdle(TObject* sender, bool& done);
  bool ExecuteAction(TBasicAction* action) override;
  bool UpdateAction(TBasicAction* action) override;
  bool DispatchExecute(TBasicAction* action) override { return DispatchAction(CM_ACTIONEXECUTE, action); }
  bool DispatchUpdate(TBasicAction* action) override { return DispatchAction(CM_ACTIONUPDATE, action); }
  bool DispatchAction(UINT msg, TBasicAction* action);
  bool showHint_ = true;
  int hintPause_ = 500;
  int hintShortPause_ = 50;
  int hintHidePause_ = 2500;
  TColor hintColor_ = clInfoBk;
  String hint_;
  THintWindowClass hintWindowClass_;
  THintWindow* hintWindow_ = nullptr;
  TComponentRef<TControl> hintControl_;
  bool hintActive_ = false;
  TRect hintCursorRect_;
  HWND hintTimerWindow_ = 0;
  bool hintTimerShows_ = false;
  bool initialized_ = false;
};

// The form library's application object, or none.
TApplication* Application();

}  // namespace forms
