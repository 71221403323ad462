// What combo and list boxes share: owner-draw states and events, and the
// item list they keep (a TStrings over the control, mirrored into its window).
#pragma once

#include <functional>
#include <vector>

#include "platform/forms/core/WinControl.h"
#include "platform/loop/StringList.h"

namespace forms {

using ::TStringList;
using ::TStrings;

NV_ENUM(TOwnerDrawStateItem, odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight,
        odInactive, odNoAccel, odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit);
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
// The state of a WM_DRAWITEM's itemState.
TOwnerDrawState OwnerDrawStateOf(UINT itemState);
UINT ItemStateOf(TOwnerDrawState state);

using TDrawItemEvent = TDelegate<void(TWinControl* control, int index, TRect rect, TOwnerDrawState state)>;
using TMeasureItemEvent = TDelegate<void(TWinControl* control, int index, int& height)>;

// The items of a combo or list box: kept by the control, told to its window.
class TControlItems : public TStrings {
 public:
  struct Item {
    String text;
    TObject* object = nullptr;
  };
  // Told after each change (index: the item; -1: all of them).
  std::function<void(int index, bool inserted)> OnInserted;
  std::function<void(int index)> OnDeleted;
  std::function<void(int index)> OnChangedItem;
  std::function<void()> OnCleared;
  std::function<void(bool updating)> OnUpdateState;

  int Count() const override { return static_cast<int>(items_.size()); }
  String Get(int index) const override;
  void Put(int index, StringView s) override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  int Add(StringView s) override;
  void Insert(int index, StringView s) override;
  void Delete(int index) override;
  void Clear() override;
  bool Sorted() const { return sorted_; }
  void SetSorted(bool v);
  const std::vector<Item>& All() const { return items_; }

 protected:
  void SetUpdateState(bool updating) override {
    if (OnUpdateState) OnUpdateState(updating);
  }

 private:
  void Check(int index) const;
  std::vector<Item> items_;
  bool sorted_ = false;
};

}  // namespace forms
