// TEdit: a single-line edit wrapping the window system's line edit (caret,
// selection, undo, clipboard and input methods are its), inside our window
// with a one-pixel frame. Text and MaxLength count UTF-16 units. OnChange
// fires for every change of the text, typed or set.
#pragma once

#include "platform/forms/core/WinControl.h"

class QLineEdit;

namespace forms {

class TEdit : public TWinControl {
  NV_OBJET(TEdit, TWinControl);

 public:
  explicit TEdit(TComponent* owner);
  ~TEdit() override;

  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  char16_t PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char16_t c);
  void SelectAll();
  TNotifyEvent OnChange;

  void Dispatch(TMessage& message) override;
  // The wrapped line edit while the window exists (tests, the layer).
  QLineEdit* LineEdit() const { return lineEdit_; }

 protected:
  String GetText() const override;
  void TextChanged() override;
  virtual void Change();
  void CreateInnerWidgets() override;
  void DestroyInnerWidgets() override;
  void AlignInnerWidgets() override;
  void FontChanged() override;

 private:
  void TextEdited();

  QLineEdit* lineEdit_ = nullptr;
  int maxLength_ = 0;
  bool readOnly_ = false;
  char16_t passwordChar_ = 0;
  bool syncing_ = false;
};

}  // namespace forms
