// Check boxes and radio buttons, drawn by the layer.
// - TCheckBox: unchecked, checked or (AllowGrayed) grayed. A click, Space or
//   the hot key toggles it; every change of State (set by code too) runs
//   OnClick, as the system's check box does.
// - TRadioButton: checking one unchecks the radio buttons of its parent;
//   only the checked one is a tab stop; the arrows move to the next radio
//   button of the parent and check it.
// The box sits left of the caption (Alignment taRightJustify, the
// default) or right of it (taLeftJustify).
#pragma once

#include "platform/forms/controls/Button.h"
#include "platform/forms/controls/Themes.h"

namespace forms {

class TCustomCheckBox : public TButtonControl {
  NV_OBJET(TCustomCheckBox, TButtonControl);

 public:
  explicit TCustomCheckBox(TComponent* owner);
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState s);
  bool Checked() const { return state_ == cbChecked; }
  bool GetChecked() const override { return Checked(); }
  void SetChecked(bool v) override { SetState(v ? cbChecked : cbUnchecked); }
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool v) { allowGrayed_ = v; }
  TTextAlign Alignment() const { return alignment_; }
  void SetAlignment(TTextAlign v);
  // Unchecked, checked, then grayed when allowed.
  virtual void Toggle();
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  void AccelPressed() override;

 private:
  TCheckBoxState state_ = cbUnchecked;
  bool allowGrayed_ = false;
  TTextAlign alignment_ = taRightJustify;
  bool keyPressed_ = false;
};

class TCheckBox : public TCustomCheckBox {
  NV_OBJET(TCheckBox, TCustomCheckBox);

 public:
  using TCustomCheckBox::TCustomCheckBox;
};

class TRadioButton : public TButtonControl {
  NV_OBJET(TRadioButton, TButtonControl);

 public:
  explicit TRadioButton(TComponent* owner);
  bool Checked() const { return checked_; }
  bool GetChecked() const override { return checked_; }
  void SetChecked(bool v) override;
  TTextAlign Alignment() const { return alignment_; }
  void SetAlignment(TTextAlign v);
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  void AccelPressed() override;

 private:
  bool checked_ = false;
  TTextAlign alignment_ = taRightJustify;
};

// The box (or circle) and caption rectangles of a check box or radio button.
void CheckBoxLayout(TControl* control, TTextAlign alignment, TRect& box, TRect& caption);

}  // namespace forms
