// TButton: a push button drawn by the layer. A click sets its form's
// ModalResult when the button has one. The default button takes Enter and
// the cancel button Escape through CM_DIALOGKEY; Space clicks a focused button.
#pragma once

#include "platform/forms/core/WinControl.h"
#include "platform/forms/graphics/Canvas.h"

namespace forms {

class TButton : public TCustomControl {
  NV_OBJET(TButton, TCustomControl);

 public:
  explicit TButton(TComponent* owner);
  bool Default() const { return default_; }
  void SetDefault(bool v);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool v) { cancel_ = v; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult v) { modalResult_ = v; }
  void Click() override;
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;

 private:
  bool default_ = false;
  bool cancel_ = false;
  // Answers Enter: the focused button, or the default one while no button has the focus.
  bool active_ = false;
  bool pressed_ = false;
  TModalResult modalResult_ = mrNone;
};

}  // namespace forms
