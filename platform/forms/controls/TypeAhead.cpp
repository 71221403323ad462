/*
 * Finds the list item a typed character leads to, with a timed prefix or by single letters.
 */
#include "platform/forms/controls/TypeAhead.h"

#include <QString>

namespace forms {

namespace {

bool StartsWith(const String& text, const String& prefix) {
  const QString t = QString::fromStdU16String(text), p = QString::fromStdU16String(prefix);
  return t.startsWith(p, Qt::CaseInsensitive);
}

}  // namespace

int TTypeAhead::Type(const TStrings& items, int current, char16_t ch, bool autoComplete, int delay, uint64_t now) {
  const int count = items.Count();
  if (!autoComplete) {
    if (ch < 32) return -1;
    const String one(1, ch);
    for (int step = 1; step <= count; ++step) {
      // Starts after the current item and ends on it: with 3 items and current 2, the order is 0,
      // 1, 2.
      const int i = ((current < 0 ? -1 : current) + step) % count;
      if (StartsWith(items.Get(i), one)) return i;
    }
    return -1;
  }
  // A pause of `delay` or more starts a new prefix; a negative delay counts as 0, so each
  // character stands alone.
  if (!typed_ || now - last_ >= static_cast<uint64_t>(delay < 0 ? 0 : delay)) prefix_.clear();
  typed_ = true;
  last_ = now;
  if (ch == 8) {
    if (!prefix_.empty()) prefix_.pop_back();
  } else if (ch >= 32) {
    prefix_.push_back(ch);
  } else {
    return -1;
  }
  if (prefix_.empty()) return -1;
  for (int i = 0; i < count; ++i)
    if (StartsWith(items.Get(i), prefix_)) return i;
  return -1;
}

}  // namespace forms
