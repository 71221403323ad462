// Typing in a list of items (list boxes, drop-down-list combo boxes): the
// item a typed character leads to.
// - With auto-completion, the characters typed less than `delay` ms apart
//   make a prefix (Backspace takes the last one back), and the first item
//   that starts with it, whatever the case, is the one.
// - Without, each character leads to the next item after the current one
//   (going round) that starts with it, as the system's lists do.
#pragma once

#include <cstdint>

#include "platform/core/Strings.h"
#include "platform/loop/StringList.h"

namespace forms {

class TTypeAhead {
 public:
  // The item to select, or -1 when the character leads nowhere. `now` is
  // the main loop's clock (milliseconds).
  int Type(const TStrings& items, int current, char16_t ch, bool autoComplete, int delay, uint64_t now);
  const String& Prefix() const { return prefix_; }

 private:
  String prefix_;
  uint64_t last_ = 0;
  bool typed_ = false;
};

}  // namespace forms
