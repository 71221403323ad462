#include "platform/forms/graphics/DrawText.h"

#include <algorithm>

namespace forms {

namespace {

constexpr char16_t kEllipsis[] = u"...";

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// A line being laid out: its characters and, beside each, whether the
// prefix marks it to be underlined.
struct MarkedLine {
  String text;
  std::vector<char> underline;

  void Push(char16_t c, bool marked) {
    text.push_back(c);
    underline.push_back(marked ? 1 : 0);
  }
  MarkedLine Sub(size_t from, size_t to) const {
    MarkedLine m;
    m.text.assign(text, from, to - from);
    m.underline.assign(underline.begin() + static_cast<std::ptrdiff_t>(from),
                       underline.begin() + static_cast<std::ptrdiff_t>(to));
    return m;
  }
  void Append(const MarkedLine& o) {
    text += o.text;
    underline.insert(underline.end(), o.underline.begin(), o.underline.end());
  }
  void AppendEllipsis() {
    for (int i = 0; i < 3; ++i) Push(u'.', false);
  }
};

// Widths of a line's runs: prefix sums of the characters' advances when the
// font gives them (the run's advance is then their sum), else measures of
// each run asked. With tab expansion, a run containing a tab is measured
// from the line's start, its stops depending on the position.
class RunWidths {
 public:
  RunWidths(StringView text, UINT format, TTextMeasure& m) : text_(text), format_(format), m_(m) {
    expandTabs_ = (format & DT_EXPANDTABS) && text.find(u'\t') != StringView::npos;
    if (expandTabs_ || text.empty()) return;
    advances_.resize(text.size());
    if (!m.Advances(text, advances_.data())) {
      advances_.clear();
      return;
    }
    sums_.resize(text.size() + 1);
    sums_[0] = 0;
    for (size_t i = 0; i < text.size(); ++i) sums_[i + 1] = sums_[i] + advances_[i];
  }

  // The width of text[from, to) as a line of its own.
  int Width(size_t from, size_t to) {
    if (to <= from) return 0;
    if (!sums_.empty()) return sums_[to] - sums_[from];
    return LineWidth(text_.substr(from, to - from), format_, m_);
  }

 private:
  StringView text_;
  UINT format_;
  TTextMeasure& m_;
  bool expandTabs_ = false;
  std::vector<int> advances_;
  std::vector<int> sums_;
};

// The longest prefix of `line` that fits `width` with "..." after it, then "...".
MarkedLine CutWithEllipsis(const MarkedLine& line, int width, UINT format, TTextMeasure& m) {
  const int ellipsis = m.Width(kEllipsis);
  RunWidths widths(line.text, format, m);
  size_t lo = 0, hi = line.text.size();
  // Widths grow with the prefix: the largest fitting prefix by bisection.
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    if (widths.Width(0, mid) + ellipsis <= width)
      lo = mid;
    else
      hi = mid - 1;
  }
  // Never cut a surrogate pair in two.
  if (lo > 0 && lo < line.text.size() && (line.text[lo] & 0xFC00) == 0xDC00) --lo;
  MarkedLine cut = line.Sub(0, lo);
  cut.AppendEllipsis();
  return cut;
}

// Every word wider than `width` cut with an ellipsis.
MarkedLine WordEllipsis(const MarkedLine& line, int width, UINT format, TTextMeasure& m) {
  MarkedLine out;
  size_t i = 0;
  const size_t n = line.text.size();
  while (i < n) {
    size_t j = i;
    if (IsBlank(line.text[i])) {
      while (j < n && IsBlank(line.text[j])) ++j;
      out.Append(line.Sub(i, j));
    } else {
      while (j < n && !IsBlank(line.text[j])) ++j;
      MarkedLine word = line.Sub(i, j);
      if (m.Width(word.text) > width)
        out.Append(CutWithEllipsis(word, width, format, m));
      else
        out.Append(word);
    }
    i = j;
  }
  return out;
}

// Splits a paragraph into lines by greedy filling: a line ends after the
// last word that fits; the blanks at a break are dropped; a word wider than
// the line stays whole on a line of its own.
void WrapParagraph(const MarkedLine& para, int width, UINT format, TTextMeasure& m, std::vector<MarkedLine>& out) {
  const String& t = para.text;
  const size_t n = t.size();
  if (n == 0) {
    out.push_back(para);
    return;
  }
  RunWidths widths(t, format, m);
  size_t pos = 0;
  while (true) {
    const size_t start = pos;
    size_t end = pos;
    while (end < n && IsBlank(t[end])) ++end;
    while (end < n && !IsBlank(t[end])) ++end;
    while (end < n) {
      size_t k = end;
      while (k < n && IsBlank(t[k])) ++k;
      if (k == n) break;
      size_t w = k;
      while (w < n && !IsBlank(t[w])) ++w;
      if (widths.Width(start, w) > width) break;
      end = w;
    }
    out.push_back(para.Sub(start, end));
    pos = end;
    while (pos < n && IsBlank(t[pos])) ++pos;
    if (pos >= n) break;
  }
}

// One paragraph's characters without the prefix markers: "&x" marks x,
// "&&" is one "&", a final lone "&" shows nothing.
MarkedLine StripPrefix(StringView s, UINT format) {
  MarkedLine m;
  m.text.reserve(s.size());
  m.underline.reserve(s.size());
  const bool prefix = !(format & DT_NOPREFIX);
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (prefix && c == u'&') {
      if (i + 1 < s.size()) {
        ++i;
        m.Push(s[i], s[i] != u'&' && !(format & DT_HIDEPREFIX));
      }
      continue;
    }
    m.Push(c, false);
  }
  return m;
}

}  // namespace

int LineWidth(StringView line, UINT format, TTextMeasure& m) {
  if (!(format & DT_EXPANDTABS) || line.find(u'\t') == StringView::npos) return line.empty() ? 0 : m.Width(line);
  const int stop = std::max(1, 8 * m.AverageCharWidth());
  int x = 0;
  size_t i = 0;
  while (i <= line.size()) {
    const size_t tab = line.find(u'\t', i);
    const size_t end = tab == StringView::npos ? line.size() : tab;
    if (end > i) x += m.Width(line.substr(i, end - i));
    if (tab == StringView::npos) break;
    x = (x / stop + 1) * stop;
    i = tab + 1;
  }
  return x;
}

TTextLines LayoutText(StringView text, int width, UINT format, TTextMeasure& m) {
  TTextLines layout;
  layout.LineHeight = m.LineHeight();
  // The paragraphs: one without line breaks on a single line, else split at CR, LF and CRLF.
  std::vector<MarkedLine> paragraphs;
  if (format & DT_SINGLELINE) {
    String joined;
    joined.reserve(text.size());
    for (char16_t c : text)
      if (c != u'\r' && c != u'\n') joined.push_back(c);
    paragraphs.push_back(StripPrefix(joined, format));
  } else {
    size_t i = 0;
    while (true) {
      size_t j = i;
      while (j < text.size() && text[j] != u'\r' && text[j] != u'\n') ++j;
      paragraphs.push_back(StripPrefix(text.substr(i, j - i), format));
      if (j >= text.size()) break;
      if (text[j] == u'\r' && j + 1 < text.size() && text[j + 1] == u'\n') ++j;
      i = j + 1;
      if (i >= text.size()) break;
    }
  }

  std::vector<MarkedLine> lines;
  const bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
  for (const MarkedLine& p : paragraphs) {
    if (wrap)
      WrapParagraph(p, width, format, m, lines);
    else
      lines.push_back(p);
  }

  const bool calc = format & DT_CALCRECT;
  for (MarkedLine& line : lines) {
    TTextLine out;
    int w = -1;
    if (!calc && (format & DT_WORD_ELLIPSIS)) {
      line = WordEllipsis(line, width, format, m);
    }
    if (!calc && (format & DT_END_ELLIPSIS)) {
      w = LineWidth(line.text, format, m);
      if (w > width) {
        line = CutWithEllipsis(line, width, format, m);
        w = -1;
      }
    }
    if (w < 0) w = LineWidth(line.text, format, m);
    out.Width = w;
    for (size_t i = 0; i < line.underline.size(); ++i)
      if (line.underline[i]) out.Underlined.push_back(static_cast<int>(i));
    out.Text = std::move(line.text);
    layout.Widest = std::max(layout.Widest, out.Width);
    layout.Lines.push_back(std::move(out));
  }
  return layout;
}

}  // namespace forms
