/*
 * Keeps the text of an edit in the shape of an edit mask while the user types, deletes, cuts or
 * pastes. When a mask is set, Dispatch takes over those messages; the key handlers build a whole
 * new edit text from the current one and hand it to Apply, which writes it to the line edit and
 * places the caret. Change reshapes whatever the line edit did by itself. The base class stores
 * the edit text, literals and blanks included, and GetText derives the mask's text from it.
 * oldValue_ is the edit text Reset returns to.
 */
#include "platform/forms/controls/MaskEdit.h"

#include <QLineEdit>
#include <algorithm>

#include "platform/forms/controls/Clipboard.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/qt/QtAccess.h"

namespace forms {

TCustomMaskEdit::TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

void TCustomMaskEdit::SetEditMask(StringView mask) {
  if (mask == editMask_) return;
  // Read before mask_ changes, because GetText interprets the stored edit text with the mask in
  // force.
  const String text = GetText();
  editMask_ = String(mask);
  mask_ = TEditMask(mask);
  if (IsMasked()) SetMaxLength(mask_.Length());
  // The text again, through the new mask (or plain without one).
  StoreText(IsMasked() ? mask_.Format(text) : text);
  // The base version is called by name: this class's own TextChanged would run Format again on
  // text that is already formatted.
  TCustomEdit::TextChanged();
  oldValue_ = EditText();
  SetModified(false);
}

String TCustomMaskEdit::EditText() const { return TCustomEdit::GetText(); }

void TCustomMaskEdit::SetEditText(StringView text) {
  const String well = IsMasked() ? mask_.Normalise(text) : String(text);
  if (well == EditText()) return;
  StoreText(well);
  TCustomEdit::TextChanged();
  oldValue_ = well;
}

String TCustomMaskEdit::GetText() const {
  return IsMasked() ? mask_.TextOf(TCustomEdit::GetText()) : TCustomEdit::GetText();
}

// The new value is read with TControl::GetText, since this class's GetText would take it for edit
// text and pass it through TextOf.
void TCustomMaskEdit::TextChanged() {
  // Text set by code: the control keeps (and shows) the edit text.
  if (IsMasked()) StoreText(mask_.Format(TControl::GetText()));
  TCustomEdit::TextChanged();
  oldValue_ = EditText();
}

void TCustomMaskEdit::Change() {
  // Whatever the line edit did on its own (a key binding of the window
  // system) is brought back into the mask's shape.
  if (IsMasked() && !normalising_ && LineEdit()) {
    const String now = LineEdit()->text().toStdU16String();
    const String well = mask_.Normalise(now);
    if (well != now) {
      // The flag makes the Change that Apply sets off skip this block and go straight to
      // TCustomEdit::Change, so the reshaping does not nest.
      normalising_ = true;
      const int caret = LineEdit()->cursorPosition();
      Apply(well, std::min(caret, mask_.Length()));
      normalising_ = false;
      return;  // Apply's own change ran Change again
    }
  }
  TCustomEdit::Change();
}

void TCustomMaskEdit::DoEnter() {
  // Given the focus back by a failed check: the text to come back to stays,
  // the caret stays where the check put it.
  if (reEnter_) {
    reEnter_ = false;
    return;
  }
  oldValue_ = EditText();
  TCustomEdit::DoEnter();
}

void TCustomMaskEdit::Reset() {
  if (!Modified()) return;
  SetEditText(oldValue_);
  SetModified(false);
}

void TCustomMaskEdit::ValidateError() {
  MessageBeep(0);
  throw EDBEditError(SMaskEditErr, LoadResString(SMaskEditEscape));
}

// Runs on CM_EXIT before the base class sees the message, so the exception also stops the base
// handling. FirstMissing answers a negative number when no required position is blank. Unmodified
// text is not checked.
void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked() || !Modified()) return;
  const int missing = mask_.FirstMissing(EditText());
  if (missing < 0) return;
  if (CanFocus() && !Focused()) {
    // SetFocus leads to DoEnter, which would otherwise store the incomplete text in oldValue_ and
    // lose what Escape should bring back.
    reEnter_ = true;
    SetFocus();
    reEnter_ = false;
  }
  SetSelStart(missing);
  ValidateError();
}

void TCustomMaskEdit::Caret(int& start, int& end) const {
  start = SelStart();
  end = start + SelLength();
}

// With a line edit, its own change notice leads on to Change; without one, the text, the modified
// flag and the base Change are handled here.
void TCustomMaskEdit::Apply(const String& editText, int caret) {
  QLineEdit* edit = LineEdit();
  if (!edit) {
    StoreText(editText);
    SetSelStart(caret);
    SetModified(true);
    TCustomEdit::Change();
    return;
  }
  const QString text = qt::QStr(editText);
  if (edit->text() != text) {
    // One undoable change of the window system's edit.
    edit->setSelection(0, static_cast<int>(edit->text().size()));
    // Inserting over a full selection keeps the undo history, which QLineEdit::setText would
    // clear.
    edit->insert(text);
  }
  edit->setCursorPosition(std::clamp(caret, 0, static_cast<int>(text.size())));
}

void TCustomMaskEdit::BlankSelectionOr(int from, int to) {
  String text = mask_.Normalise(EditText());
  for (int i = std::max(from, 0); i < std::min(to, mask_.Length()); ++i)
    if (mask_.IsInput(i)) text[static_cast<size_t>(i)] = mask_.Blank();
  Apply(text, from);
}

// With a literal / at 2 and inputs at 0, 1, 3 and 4, typing / at caret 2 only moves the caret to
// 3, while typing 5 there stores it at 3 and leaves the caret at 4.
void TCustomMaskEdit::TypeChar(char16_t c) {
  if (ReadOnly()) return;
  int start, end;
  Caret(start, end);
  String text = mask_.Normalise(EditText());
  if (end > start)
    for (int i = start; i < end; ++i)
      if (mask_.IsInput(i)) text[static_cast<size_t>(i)] = mask_.Blank();
  // A typed literal moves over its own place.
  if (start < mask_.Length() && !mask_.IsInput(start) && mask_.At(start).Char == c) {
    Apply(text, start + 1);
    return;
  }
  const int position = mask_.NextInput(start);
  char16_t stored;
  if (position >= mask_.Length() || !mask_.Accept(position, c, stored)) {
    // A refused character still blanks the selection it was typed over.
    if (end > start) Apply(text, start);
    MessageBeep(0);
    return;
  }
  text[static_cast<size_t>(position)] = stored;
  // The caret goes on to the next input position.
  int next = position + 1;
  while (next < mask_.Length() && !mask_.IsInput(next)) ++next;
  Apply(text, next);
}

void TCustomMaskEdit::BackspaceKey() {
  if (ReadOnly()) return;
  int start, end;
  Caret(start, end);
  if (end > start) {
    BlankSelectionOr(start, end);
    return;
  }
  // With / at 2 and the caret at 3, the previous input is 1: that position is blanked and the
  // caret lands on it.
  const int previous = mask_.PreviousInput(start);
  if (previous < 0) return;
  BlankSelectionOr(previous, previous + 1);
}

void TCustomMaskEdit::DeleteKey() {
  if (ReadOnly()) return;
  int start, end;
  Caret(start, end);
  if (end > start) {
    BlankSelectionOr(start, end);
    return;
  }
  const int position = mask_.NextInput(start);
  if (position >= mask_.Length()) return;
  String text = mask_.Normalise(EditText());
  text[static_cast<size_t>(position)] = mask_.Blank();
  // The caret stays at `start` even if the blanked position lies past a literal; BlankSelectionOr
  // would have moved it there.
  Apply(text, start);
}

void TCustomMaskEdit::PasteMasked() {
  if (ReadOnly()) return;
  String value = Clipboard()->AsText();
  const size_t br = value.find_first_of(u"\r\n");
  if (br != String::npos) value.resize(br);
  int start, end;
  Caret(start, end);
  String text = mask_.Normalise(EditText());
  for (int i = start; i < end; ++i)
    if (mask_.IsInput(i)) text[static_cast<size_t>(i)] = mask_.Blank();
  int position = start;
  // With / at 2, both 12/34 and 1234 pasted at 0 fill positions 0, 1, 3 and 4. A refused character
  // ends the loop, but those before it are kept.
  for (char16_t c : value) {
    // The pasted text may carry the literals: each moves over its own place.
    if (position < mask_.Length() && !mask_.IsInput(position) && mask_.At(position).Char == c) {
      ++position;
      continue;
    }
    const int at = mask_.NextInput(position);
    char16_t stored;
    if (at >= mask_.Length() || !mask_.Accept(at, c, stored)) break;
    text[static_cast<size_t>(at)] = stored;
    position = at + 1;
  }
  while (position < mask_.Length() && !mask_.IsInput(position)) ++position;
  Apply(text, position);
}

void TCustomMaskEdit::Dispatch(TMessage& m) {
  if (!IsMasked()) {
    TCustomEdit::Dispatch(m);
    return;
  }
  switch (m.Msg) {
    case CM_WANTSPECIALKEY:
      // Escape undoes the changes rather than closing the dialog.
      if (m.WParam == VK_ESCAPE && Modified()) {
        m.Result = 1;
        return;
      }
      break;
    case WM_KEYDOWN:
      TCustomEdit::Dispatch(m);
      // The base class goes first so that key handlers can use the key up; a result or a zeroed
      // WParam means there is nothing left to do.
      if (m.Result != 0 || m.WParam == 0) return;
      if (m.WParam == VK_BACK || m.WParam == VK_DELETE) {
        if (m.WParam == VK_BACK)
          BackspaceKey();
        else
          DeleteKey();
        m.Result = 1;
      }
      return;
    case WM_CHAR: {
      TCustomEdit::Dispatch(m);
      if (m.Result != 0 || m.WParam == 0) return;
      const char16_t ch = static_cast<char16_t>(m.WParam);
      if (ch == 27) {
        Reset();
        m.Result = 1;
      } else if (ch >= 32) {
        TypeChar(ch);
        m.Result = 1;
      }
      return;
    }
    case WM_PASTE: PasteMasked(); return;
    case WM_CUT:
      // The copy must come before the blanking. With a password character set nothing is cut, so
      // the hidden text does not reach the clipboard.
      if (SelLength() > 0 && !ReadOnly() && !PasswordChar()) {
        CopyToClipboard();
        BlankSelectionOr(SelStart(), SelStart() + SelLength());
      }
      return;
    case WM_CLEAR:
      if (SelLength() > 0 && !ReadOnly()) BlankSelectionOr(SelStart(), SelStart() + SelLength());
      return;
    case CM_EXIT:
      ValidateEdit();
      break;
    default: break;
  }
  TCustomEdit::Dispatch(m);
}

}  // namespace forms
