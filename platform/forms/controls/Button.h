// Buttons drawn by the layer (the painter of the active theme):
// - TButtonControl, their base: hot and pressed states, the caption with its
//   "&" hot key (CM_DIALOGCHAR: the button answers its hot key, with or
//   without Alt), the focus taken on a click, an action's Checked;
// - TButton: a push button. A click sets its form's ModalResult when the
//   button has one. The default button takes Enter and the cancel button
//   Escape (CM_DIALOGKEY); Space clicks a focused button; BM_CLICK clicks it.
#pragma once

#include "platform/forms/core/WinControl.h"
#include "platform/forms/graphics/Canvas.h"

namespace forms {

class TButtonControl;

class TButtonActionLink : public TControlActionLink {
 public:
  explicit TButtonActionLink(TButtonControl* control);
  bool IsCheckedLinked() const override;
  void SetChecked(bool v) override;
};

class TButtonControl : public TCustomControl {
  NV_OBJET(TButtonControl, TCustomControl);

 public:
  explicit TButtonControl(TComponent* owner);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  virtual bool GetChecked() const { return false; }
  virtual void SetChecked(bool) {}
  bool Hot() const { return hot_; }
  bool Pressed() const { return pressed_; }
  void Dispatch(TMessage& message) override;

 protected:
  TControlActionLink* NewActionLink() override { return new TButtonActionLink(this); }
  void ActionChange(TBasicAction* sender, bool checkDefaults) override;
  // The caption in `r` (with its hot key underlined) in `colour`.
  void DrawCaption(TCanvas& canvas, TRect r, UINT format, TColor colour);
  // The caption's colour: the theme's or the font's, grey when disabled.
  TColor CaptionColor();
  // The mnemonic was typed: the control acts (a push button clicks).
  virtual void AccelPressed() { Click(); }
  bool clicksDisabled_ = false;
  bool hot_ = false;
  bool pressed_ = false;

 private:
  bool wordWrap_ = false;
};

class TCustomButton : public TButtonControl {
  NV_OBJET(TCustomButton, TButtonControl);

 public:
  explicit TCustomButton(TComponent* owner);
  bool Default() const { return default_; }
  void SetDefault(bool v);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool v) { cancel_ = v; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult v) { modalResult_ = v; }
  // Whether the button answers Enter now (it has the focus, or it is the
  // default one while no button has it).
  bool Active() const { return active_; }
  void Click() override;
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;

 private:
  bool default_ = false;
  bool cancel_ = false;
  bool active_ = false;
  bool keyPressed_ = false;
  TModalResult modalResult_ = mrNone;
};

class TButton : public TCustomButton {
  NV_OBJET(TButton, TCustomButton);

 public:
  using TCustomButton::TCustomButton;
};

}  // namespace forms
