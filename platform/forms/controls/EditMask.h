// The edit-mask engine of masked edits: the library's mask grammar, on
// plain text (no window here).
//
// A mask is "body;save;blank". The body's characters:
//   L letter, l optional letter; A letter or digit, a optional; C any
//   character, c optional; 0 digit, 9 optional digit; # optional digit or
//   sign (+ or -);
//   > what follows in upper case, < in lower case, <> neither;
//   ! optional characters left blank at the start rather than at the end;
//   \ the next character is a literal; every other character is a literal.
// "save" 0 keeps the literals out of the text (anything else, or none, keeps
// them in); "blank" is the character shown at an input position nobody
// filled ("_" by default). A ';' escaped by '\' belongs to the body.
//
// The edit text shows one character per position of the body: the literals,
// the typed characters and blanks. The text is the edit text without the
// literals when "save" is 0, blanks as spaces; without literals, the spaces
// at the end (at the start with "!") are dropped.
#pragma once

#include <vector>

#include "platform/core/Strings.h"

namespace forms {

// One position of a mask's edit text.
struct TMaskPosition {
  enum TKind : uint8_t { Literal, Required, Optional };
  TKind Kind = Literal;
  // The mask character (L, l, A, a, C, c, 0, 9, #) or the literal.
  char16_t Char = 0;
  // The case letters take there: 0 as typed, '>' upper, '<' lower.
  char16_t Case = 0;
};

class TEditMask {
 public:
  TEditMask() = default;
  explicit TEditMask(StringView mask);

  // A mask with at least one position.
  bool IsMasked() const { return !positions_.empty(); }
  bool SaveLiterals() const { return saveLiterals_; }
  char16_t Blank() const { return blank_; }
  // "!": optional characters blank at the start.
  bool Reverse() const { return reverse_; }
  // The number of positions (the edit text's length).
  int Length() const { return static_cast<int>(positions_.size()); }
  const TMaskPosition& At(int index) const { return positions_.at(static_cast<size_t>(index)); }
  bool IsInput(int index) const { return index >= 0 && index < Length() && At(index).Kind != TMaskPosition::Literal; }

  // Whether `c` may stand at input position `index`: answers the character
  // as stored (its case converted). A space or the blank character is taken
  // at an optional position as a blank.
  bool Accept(int index, char16_t c, char16_t& stored) const;
  // The first input position at or after `index` (Length() when none), and
  // the last one before `index` (-1 when none).
  int NextInput(int index) const;
  int PreviousInput(int index) const;

  // The edit text with every input position blank.
  String BlankText() const;
  // An edit text made well-formed: the mask's literals in place, each input
  // position keeping its character when it fits, else a blank.
  String Normalise(StringView editText) const;
  // The edit text of a text (as Text gives it: literals included or not as
  // "save" says). Characters that do not fit leave their position blank.
  String Format(StringView text) const;
  // The text of an edit text.
  String TextOf(StringView editText) const;
  // The first required position left blank in an edit text, or -1.
  int FirstMissing(StringView editText) const;

 private:
  std::vector<TMaskPosition> positions_;
  bool saveLiterals_ = true;
  bool reverse_ = false;
  char16_t blank_ = u'_';
};

// The library's function: `value` formatted with `editMask` (the edit text).
String FormatMaskText(StringView editMask, StringView value);

}  // namespace forms
