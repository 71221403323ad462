// TMaskEdit: an edit whose text follows an edit mask (EditMask.h gives the
// grammar). Without a mask it is a plain edit.
//
// - The edit shows the edit text: literals, typed characters and blanks.
//   Typing writes over the next input position (literals are skipped; a
//   typed literal moves over its own place); a character the position does
//   not take is refused with a beep. Backspace and Delete blank positions
//   (the selection, or one character) and never move the others; a paste
//   is typed in character by character up to the first one refused.
// - Text is the mask's text (see EditMask.h); setting it formats it.
// - Leaving a modified edit validates it (ValidateEdit, virtual): a
//   required position left blank gives the focus back, puts the caret
//   there and raises EDBEditError. Escape in a modified edit brings back
//   the text it had when it was entered, or last set by code (Reset).
#pragma once

#include "platform/core/Exception.h"
#include "platform/forms/controls/Edit.h"
#include "platform/forms/controls/EditMask.h"

namespace forms {

NV_RESOURCESTRING(SMaskEditErr, u"Valeur saisie non valide. Utilisez la touche %s pour abandonner les modifications");
NV_RESOURCESTRING(SMaskEditEscape, u"Échap");

NV_EXCEPTION_CLASS(EDBEditError, Exception);

class TCustomMaskEdit : public TCustomEdit {
  NV_OBJET(TCustomMaskEdit, TCustomEdit);

 public:
  explicit TCustomMaskEdit(TComponent* owner);

  const String& EditMask() const { return editMask_; }
  // The text keeps what the new mask takes of it.
  void SetEditMask(StringView mask);
  bool IsMasked() const { return mask_.IsMasked(); }
  const TEditMask& Mask() const { return mask_; }
  // What the edit shows (literals and blanks included).
  String EditText() const;
  // Made well-formed for the mask first.
  void SetEditText(StringView text);
  // See the header; the library's error when a required position is blank.
  virtual void ValidateEdit();
  // A beep, then EDBEditError.
  [[noreturn]] void ValidateError();
  // Back to the text kept at the last entry or set by code (Modified cleared).
  void Reset();

  void Dispatch(TMessage& message) override;

 protected:
  String GetText() const override;
  void TextChanged() override;
  void Change() override;
  void DoEnter() override;

 private:
  // Shows `editText` as a change of the user (undoable) with the caret at `caret`.
  void Apply(const String& editText, int caret);
  void TypeChar(char16_t c);
  void BlankSelectionOr(int from, int to);
  void BackspaceKey();
  void DeleteKey();
  void PasteMasked();
  void Caret(int& start, int& end) const;

  String editMask_;
  TEditMask mask_;
  String oldValue_;
  bool normalising_ = false;
  bool reEnter_ = false;
};

class TMaskEdit : public TCustomMaskEdit {
  NV_OBJET(TMaskEdit, TCustomMaskEdit);

 public:
  using TCustomMaskEdit::TCustomMaskEdit;
};

}  // namespace forms
