/*
 * Parses a mask into a list of positions once, in the constructor, then converts between the edit
 * text, one character per position, and the plain text. Accept is the one test of a character
 * against a position, so Normalise and Format agree on what fits. Normalise rebuilds an edit text
 * to exactly the mask's length; TextOf and FirstMissing start from its result and can index it
 * without a size check.
 */
#include "platform/forms/controls/EditMask.h"

#include <QChar>
#include <algorithm>

namespace forms {

TEditMask::TEditMask(StringView mask) {
  char16_t letterCase = 0;
  size_t i = 0;
  for (; i < mask.size(); ++i) {
    const char16_t c = mask[i];
    if (c == u';') break;
    if (c == u'\\') {
      // A '\' at the very end escapes nothing.
      if (i + 1 < mask.size()) positions_.push_back({TMaskPosition::Literal, mask[++i], 0});
      continue;
    }
    switch (c) {
      // Counts wherever it stands in the body and, like the case marks, takes no position.
      case u'!': reverse_ = true; continue;
      case u'>': letterCase = u'>'; continue;
      case u'<':
        if (i + 1 < mask.size() && mask[i + 1] == u'>') {
          letterCase = 0;
          ++i;
        } else {
          letterCase = u'<';
        }
        continue;
      case u'L':
      case u'A':
      case u'C':
      case u'0': positions_.push_back({TMaskPosition::Required, c, letterCase}); continue;
      case u'l':
      case u'a':
      case u'c':
      case u'9':
      case u'#': positions_.push_back({TMaskPosition::Optional, c, letterCase}); continue;
      default: positions_.push_back({TMaskPosition::Literal, c, 0}); continue;
    }
  }
  // Without a ';' the defaults stand: literals kept, '_' as blank.
  if (i >= mask.size()) return;
  // The fields after the body: "save" (only 0 keeps the literals out), then the blank.
  const size_t saveStart = i + 1;
  const size_t saveEnd = mask.find(u';', saveStart);
  const StringView save = mask.substr(saveStart, saveEnd == StringView::npos ? StringView::npos : saveEnd - saveStart);
  // Only the first character of the field counts.
  saveLiterals_ = save.empty() || save[0] != u'0';
  if (saveEnd != StringView::npos && saveEnd + 1 < mask.size()) blank_ = mask[saveEnd + 1];
}

bool TEditMask::Accept(int index, char16_t c, char16_t& stored) const {
  if (!IsInput(index)) return false;
  const TMaskPosition& p = At(index);
  // At a required position a space goes on to the class test instead: L, A and 0 refuse it, C
  // takes it as a real character.
  if ((c == u' ' || c == blank_) && p.Kind == TMaskPosition::Optional) {
    stored = blank_;
    return true;
  }
  // Control characters are refused here because C and c would take them below.
  if (c < 32) return false;
  QChar q(c);
  // Converted one UTF-16 unit at a time, so a character still fills one position.
  if (p.Case == u'>') q = q.toUpper();
  if (p.Case == u'<') q = q.toLower();
  bool ok = false;
  switch (p.Char) {
    case u'L':
    case u'l': ok = q.isLetter(); break;
    case u'A':
    case u'a': ok = q.isLetterOrNumber(); break;
    case u'0':
    case u'9': ok = q.unicode() >= u'0' && q.unicode() <= u'9'; break;
    case u'#': ok = (q.unicode() >= u'0' && q.unicode() <= u'9') || q.unicode() == u'+' || q.unicode() == u'-'; break;
    default: ok = true; break;  // C, c
  }
  if (ok) stored = q.unicode();
  return ok;
}

int TEditMask::NextInput(int index) const {
  index = std::max(index, 0);
  while (index < Length() && !IsInput(index)) ++index;
  return index;
}

int TEditMask::PreviousInput(int index) const {
  index = std::min(index, Length()) - 1;
  while (index >= 0 && !IsInput(index)) --index;
  return index;
}

String TEditMask::BlankText() const { return Normalise(u""); }

String TEditMask::Normalise(StringView editText) const {
  String out;
  out.reserve(positions_.size());
  for (int i = 0; i < Length(); ++i) {
    const TMaskPosition& p = At(i);
    if (p.Kind == TMaskPosition::Literal) {
      out += p.Char;
      continue;
    }
    char16_t stored = blank_;
    // A position past the end of the text stays blank, which is how BlankText gets its result from
    // an empty one.
    if (i < static_cast<int>(editText.size()) && editText[static_cast<size_t>(i)] != blank_ &&
        !Accept(i, editText[static_cast<size_t>(i)], stored))
      stored = blank_;
    out += stored;
  }
  return out;
}

String TEditMask::Format(StringView text) const {
  String out = BlankText();
  if (saveLiterals_) {
    // Position by position; with "!", the ends line up.
    const int offset = reverse_ ? Length() - static_cast<int>(text.size()) : 0;
    // With "!99/99" and "1/23" the offset is 5 - 4 = 1, giving "_1/23". A longer text has a
    // negative offset and loses its start.
    for (int i = 0; i < Length(); ++i) {
      const int k = i - offset;
      if (!IsInput(i) || k < 0 || k >= static_cast<int>(text.size())) continue;
      char16_t stored;
      if (Accept(i, text[static_cast<size_t>(k)], stored)) out[static_cast<size_t>(i)] = stored;
    }
    return out;
  }
  std::vector<int> inputs;
  for (int i = 0; i < Length(); ++i)
    if (IsInput(i)) inputs.push_back(i);
  const size_t n = std::min(inputs.size(), text.size());
  // With "!99/99;0" and "123", '3', '2' and '1' go to positions 4, 3 and 1: "_1/23". A character
  // that does not fit still uses up its position, so the others do not shift.
  for (size_t k = 0; k < n; ++k) {
    // Forward from the first input position, or (with "!") back from the last one.
    const int position = reverse_ ? inputs[inputs.size() - 1 - k] : inputs[k];
    const char16_t c = reverse_ ? text[text.size() - 1 - k] : text[k];
    char16_t stored;
    if (Accept(position, c, stored)) out[static_cast<size_t>(position)] = stored;
  }
  return out;
}

String TEditMask::TextOf(StringView editText) const {
  const String well = Normalise(editText);
  String out;
  for (int i = 0; i < Length(); ++i) {
    const char16_t c = well[static_cast<size_t>(i)];
    if (!IsInput(i)) {
      if (saveLiterals_) out += c;
      continue;
    }
    out += c == blank_ ? u' ' : c;
  }
  // Untrimmed, so each character keeps the place Format reads it from.
  if (saveLiterals_) return out;
  // Only the end Format can fill again is trimmed: "_1/23" gives " 123", then "123". Blanks
  // elsewhere stay as spaces to hold their positions.
  if (reverse_) {
    const size_t first = out.find_first_not_of(u' ');
    return first == String::npos ? String() : out.substr(first);
  }
  const size_t last = out.find_last_not_of(u' ');
  return last == String::npos ? String() : out.substr(0, last + 1);
}

// A character that does not fit counts as missing, since Normalise blanks it first: "1x/23" under
// "00/00" answers 1.
int TEditMask::FirstMissing(StringView editText) const {
  const String well = Normalise(editText);
  for (int i = 0; i < Length(); ++i)
    if (At(i).Kind == TMaskPosition::Required && well[static_cast<size_t>(i)] == blank_) return i;
  return -1;
}

String FormatMaskText(StringView editMask, StringView value) { return TEditMask(editMask).Format(value); }

}  // namespace forms
