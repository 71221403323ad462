// TEdit: a single-line edit wrapping the window system's line edit (caret,
// selection, undo and input methods are its), inside our window, whose
// non-client strip holds the frame (BorderStyle bsSingle: two pixels, the
// theme's colours, focused or not) and whatever a derived control takes
// through WM_NCCALCSIZE (a button strip: painted on WM_NCPAINT, answering
// WM_NCHITTEST).
//
// - Text, MaxLength, SelStart and SelLength count UTF-16 units.
// - Keys go through the form library's pipeline first (KeyPress sees
//   Ctrl+V as 22 and may change or drop it); the clipboard keys then work
//   as the system's edit does: Ctrl+V and Shift+Insert paste the clipboard's
//   first line, cut to what MaxLength leaves (never half a surrogate pair);
//   Ctrl+C, Ctrl+X, Ctrl+Z; nothing is copied out of a password.
// - ReadOnly edits take no typing nor pasting; PasswordChar shows each
//   character as that one; CharCase turns what is typed or set into upper
//   or lower case; NumbersOnly takes digits only.
// - OnChange fires for every change of the text, typed or set.
// - The context menu, when the control has no PopupMenu, is the edit's own
//   (French items, enabled as the state allows).
#pragma once

#include <memory>

#include "platform/forms/core/WinControl.h"
#include "platform/forms/graphics/Canvas.h"

class QLineEdit;

namespace forms {

NV_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase);

// The single border of an edit in its non-client area: the strip in the
// control's colour, then the theme's frame (hot, focused, disabled).
void PaintEditBorder(TWinControl* control, TSize windowSize, bool hot);

class TCustomEdit : public TWinControl {
  NV_OBJET(TCustomEdit, TWinControl);

 public:
  explicit TCustomEdit(TComponent* owner);
  ~TCustomEdit() override;

  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  char16_t PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char16_t c);
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase v);
  bool NumbersOnly() const { return numbersOnly_; }
  void SetNumbersOnly(bool v) { numbersOnly_ = v; }
  TTextAlign Alignment() const { return alignment_; }
  void SetAlignment(TTextAlign v);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle v);
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool v) { autoSelect_ = v; }
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool v) { hideSelection_ = v; }
  const String& TextHint() const { return textHint_; }
  void SetTextHint(StringView v);
  // The font (and its colour) of the text hint, which the edit takes while
  // it is empty; none: the edit's own font and the system's grey.
  void SetTextHintFont(const TFont* font);
  bool Modified() const { return modified_; }
  void SetModified(bool v) { modified_ = v; }
  void SetAutoSize(bool v) override;

  // ---- Selection (UTF-16 units)
  int SelStart() const;
  void SetSelStart(int v);
  int SelLength() const;
  void SetSelLength(int v);
  String SelText() const;
  // Replaces the selection (an undoable change).
  void SetSelText(StringView text);
  void SelectAll();
  void ClearSelection();
  void Clear();

  // ---- Undo and the clipboard
  bool CanUndo() const;
  void Undo();
  void ClearUndo();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  TNotifyEvent OnChange;

  void Dispatch(TMessage& message) override;
  // The text hint's font is scaled with the control's.
  void ChangeScale(int m, int d, bool isDpiChange) override;
  // The wrapped line edit while the window exists (tests, the layer).
  QLineEdit* LineEdit() const { return lineEdit_; }

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  String GetText() const override;
  void TextChanged() override;
  virtual void Change();
  void CreateInnerWidgets() override;
  void DestroyInnerWidgets() override;
  void AlignInnerWidgets() override;
  void FontChanged() override;
  void FontScaled() override { UpdateWidgetLook(); }
  void DoEnter() override;
  // The height for the font (AutoSize).
  void AdjustHeight();
  void ShowEditMenu(TPoint screen);
  // The text as CharCase has it.
  String CaseOf(StringView text) const;

 private:
  void TextEdited();
  void UpdateWidgetLook();
  // The hint's font while empty, the edit's otherwise.
  void UpdateHintLook();
  void PaintFrame();

  QLineEdit* lineEdit_ = nullptr;
  int maxLength_ = 0;
  bool readOnly_ = false;
  char16_t passwordChar_ = 0;
  TEditCharCase charCase_ = ecNormal;
  bool numbersOnly_ = false;
  TTextAlign alignment_ = taLeftJustify;
  TFormBorderStyle borderStyle_ = bsSingle;
  bool autoSelect_ = true;
  bool hideSelection_ = true;
  String textHint_;
  std::unique_ptr<TFont> textHintFont_;
  bool hintLook_ = false;
  bool modified_ = false;
  bool syncing_ = false;
  bool settingText_ = false;
  bool hot_ = false;
  // Kept while the window does not exist.
  int selStart_ = 0, selLength_ = 0;
};

class TEdit : public TCustomEdit {
  NV_OBJET(TEdit, TCustomEdit);

 public:
  using TCustomEdit::TCustomEdit;
};

}  // namespace forms
