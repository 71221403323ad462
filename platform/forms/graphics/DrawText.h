// The one text engine behind DrawText, TextRect with a text format and every
// measure in calculation mode: line breaks (CR, LF, CRLF), greedy word
// wrapping, end and word ellipses, the "&" prefix, tab expansion, alignment.
// It lays lines out on widths the canvas measures; it never asks the window
// system to wrap, so line breaks stay ours and layout tests can count on them.
#pragma once

#include <vector>

#include "platform/core/Strings.h"
#include "platform/forms/core/Messages.h"

namespace forms {

// ---- DrawText's format flags (the system's values)
inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
inline constexpr UINT DT_TABSTOP = 0x00000080;
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_EXTERNALLEADING = 0x00000200;
inline constexpr UINT DT_CALCRECT = 0x00000400;
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_INTERNAL = 0x00001000;
inline constexpr UINT DT_EDITCONTROL = 0x00002000;
inline constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;
inline constexpr UINT DT_MODIFYSTRING = 0x00010000;
inline constexpr UINT DT_RTLREADING = 0x00020000;
inline constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
inline constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x00080000;
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;
inline constexpr UINT DT_PREFIXONLY = 0x00200000;

// What the engine asks of a font.
class TTextMeasure {
 public:
  virtual ~TTextMeasure() = default;
  // The advance of a run of characters (tabs as the font has them).
  virtual int Width(StringView text) = 0;
  // The advances of each UTF-16 unit, when the run's advance is their sum
  // (simple scripts); false otherwise, and the engine measures runs.
  virtual bool Advances(StringView text, int* out) = 0;
  // Ascent + descent: the height of a line.
  virtual int LineHeight() = 0;
  // The average character width, which makes tab stops (8 of them).
  virtual int AverageCharWidth() = 0;
};

// One line as it is drawn: the text without prefix markers, cut with an
// ellipsis where asked, its width, and the positions to underline.
struct TTextLine {
  String Text;
  int Width = 0;
  std::vector<int> Underlined;
};

struct TTextLines {
  std::vector<TTextLine> Lines;
  int Widest = 0;
  int LineHeight = 0;
};

// Lays a text out for a rectangle `width` pixels wide. With DT_CALCRECT no
// ellipsis is applied (a word wider than the line widens the result).
TTextLines LayoutText(StringView text, int width, UINT format, TTextMeasure& measure);

// The width of a line as drawn (tabs expanded with DT_EXPANDTABS).
int LineWidth(StringView line, UINT format, TTextMeasure& measure);

}  // namespace forms
