/*
 * Keeps a list of texts, each with an object pointer, and translates owner-draw bits to and from a
 * set. A change to the texts alters the vector first and then runs a callback, so a handler that
 * reads the list sees the new contents. In a sorted list Add picks the place by binary search,
 * which holds only while every change keeps the order.
 */
#include "platform/forms/controls/ItemLists.h"

#include <algorithm>

namespace forms {

TOwnerDrawState OwnerDrawStateOf(UINT s) {
  TOwnerDrawState state;
  if (s & ODS_SELECTED) state.Include(odSelected);
  if (s & ODS_GRAYED) state.Include(odGrayed);
  if (s & ODS_DISABLED) state.Include(odDisabled);
  if (s & ODS_CHECKED) state.Include(odChecked);
  if (s & ODS_FOCUS) state.Include(odFocused);
  if (s & ODS_DEFAULT) state.Include(odDefault);
  if (s & ODS_HOTLIGHT) state.Include(odHotLight);
  if (s & ODS_NOACCEL) state.Include(odNoAccel);
  if (s & ODS_NOFOCUSRECT) state.Include(odNoFocusRect);
  if (s & ODS_COMBOBOXEDIT) state.Include(odComboBoxEdit);
  return state;
}

// Goes through the set member by member; odInactive and the two reserved members add no bit.
UINT ItemStateOf(TOwnerDrawState state) {
  UINT s = 0;
  if (state.Contains(odSelected)) s |= ODS_SELECTED;
  if (state.Contains(odGrayed)) s |= ODS_GRAYED;
  if (state.Contains(odDisabled)) s |= ODS_DISABLED;
  if (state.Contains(odChecked)) s |= ODS_CHECKED;
  if (state.Contains(odFocused)) s |= ODS_FOCUS;
  if (state.Contains(odDefault)) s |= ODS_DEFAULT;
  if (state.Contains(odHotLight)) s |= ODS_HOTLIGHT;
  if (state.Contains(odNoAccel)) s |= ODS_NOACCEL;
  if (state.Contains(odNoFocusRect)) s |= ODS_NOFOCUSRECT;
  if (state.Contains(odComboBoxEdit)) s |= ODS_COMBOBOXEDIT;
  return s;
}

// The callers index the vector right after this, so they count on IndexError not returning.
void TControlItems::Check(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
}

String TControlItems::Get(int index) const {
  Check(index);
  return items_[static_cast<size_t>(index)].text;
}

void TControlItems::Put(int index, StringView s) {
  Check(index);
  // A new text may belong elsewhere in the order, so the item is removed and added again. Its
  // object is saved first because Add stores a null one. Handlers see a deletion and an insertion,
  // not OnChangedItem.
  if (sorted_) {
    TObject* object = items_[static_cast<size_t>(index)].object;
    Delete(index);
    PutObject(Add(s), object);
    return;
  }
  items_[static_cast<size_t>(index)].text = String(s);
  if (OnChangedItem) OnChangedItem(index);
}

TObject* TControlItems::GetObject(int index) const {
  Check(index);
  return items_[static_cast<size_t>(index)].object;
}

void TControlItems::PutObject(int index, TObject* object) {
  Check(index);
  items_[static_cast<size_t>(index)].object = object;
}

int TControlItems::Add(StringView s) {
  int index = Count();
  // Adding "b" to a, b, b, c gives index 3.
  if (sorted_) {
    // After the items that compare lower or equal (a stable order).
    index = static_cast<int>(std::upper_bound(items_.begin(), items_.end(), s,
                                              [this](StringView v, const Item& i) {
                                                return CompareStrings(v, i.text) < 0;
                                              }) -
                             items_.begin());
  }
  items_.insert(items_.begin() + index, Item{String(s), nullptr});
  if (OnInserted) OnInserted(index, true);
  return index;
}

void TControlItems::Insert(int index, StringView s) {
  // A place chosen by the caller could break the order Add's search relies on.
  if (sorted_) throw EStringListError(SSortedListError);
  if (index < 0 || index > Count()) IndexError(index);
  items_.insert(items_.begin() + index, Item{String(s), nullptr});
  if (OnInserted) OnInserted(index, true);
}

void TControlItems::Delete(int index) {
  Check(index);
  items_.erase(items_.begin() + index);
  if (OnDeleted) OnDeleted(index);
}

void TControlItems::Clear() {
  items_.clear();
  if (OnCleared) OnCleared();
}

void TControlItems::SetSorted(bool v) {
  if (v == sorted_) return;
  sorted_ = v;
  if (!v) return;
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const Item& a, const Item& b) { return CompareStrings(a.text, b.text) < 0; });
  // Here OnCleared means "load everything again": the items are still there, in new places.
  if (OnCleared) OnCleared();
}

}  // namespace forms
