// The item messages a combo box and a list box answer alike: adding,
// inserting and deleting an item (CB_ADDSTRING and LB_ADDSTRING, and so on).
// The item's text is the String the LParam points at; a refusal is CB_ERR,
// which is LB_ERR.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/forms/controls/ItemLists.h"
#include "platform/forms/core/Messages.h"

namespace forms::item_messages {

static_assert(CB_ERR == LB_ERR);

// The new item's index.
inline LRESULT Add(TStrings& items, LPARAM text) {
  return text ? items.Add(*reinterpret_cast<const String*>(text)) : CB_ERR;
}

// At `index`, or last when it is -1 or past the end; the new item's index.
inline LRESULT Insert(TStrings& items, WPARAM index, LPARAM text) {
  if (!text) return CB_ERR;
  const int wanted = static_cast<int>(static_cast<intptr_t>(index));
  const int at = wanted < 0 ? items.Count() : std::min(wanted, items.Count());
  items.Insert(at, *reinterpret_cast<const String*>(text));
  return at;
}

// The count left.
inline LRESULT Delete(TStrings& items, WPARAM index) {
  const int at = static_cast<int>(index);
  if (at < 0 || at >= items.Count()) return CB_ERR;
  items.Delete(at);
  return items.Count();
}

}  // namespace forms::item_messages
