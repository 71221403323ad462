// TListBox: the window system's list view for scrolling, the keyboard and
// multiple selection, inside our window with the edit's frame; owner-drawn
// styles draw each item through CN_DRAWITEM on Canvas (OnDrawItem), the
// variable one asking each item's height (OnMeasureItem).
// - A user's change of the selection runs OnClick (as the system's
//   LBN_SELCHANGE); changes by code run nothing.
// - ItemAtPos, ItemRect and TopIndex are in client coordinates and item
//   indexes, as the system's list box answers them.
// - MultiSelect with ExtendedSelect (the default): a click selects one item,
//   Shift and Ctrl extend; without ExtendedSelect each click toggles its item.
// - Typing selects an item (TTypeAhead): with AutoComplete (the default)
//   the characters typed less than AutoCompleteDelay ms apart (500) make a
//   prefix; without, each character goes to the next item starting with it.
#pragma once

#include <algorithm>

#include "platform/forms/controls/ItemLists.h"
#include "platform/forms/controls/TypeAhead.h"
#include "platform/forms/graphics/Canvas.h"

class QListWidget;
class QImage;

namespace forms {

NV_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw);

class TCustomListBox : public TWinControl {
  NV_OBJET(TCustomListBox, TWinControl);

 public:
  explicit TCustomListBox(TComponent* owner);
  ~TCustomListBox() override;

  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle v);
  TStrings& Items() { return items_; }
  int ItemIndex() const;
  void SetItemIndex(int v);
  int ItemHeight() const;
  void SetItemHeight(int v);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool v);
  bool ExtendedSelect() const { return extendedSelect_; }
  void SetExtendedSelect(bool v);
  bool AutoComplete() const { return autoComplete_; }
  void SetAutoComplete(bool v) { autoComplete_ = v; }
  int AutoCompleteDelay() const { return autoCompleteDelay_; }
  void SetAutoCompleteDelay(int ms) { autoCompleteDelay_ = std::max(0, ms); }
  bool Selected(int index) const;
  void SetSelected(int index, bool v);
  int SelCount() const;
  void ClearSelection();
  void SelectAll();
  int TopIndex() const;
  void SetTopIndex(int v);
  bool Sorted() const { return items_.Sorted(); }
  void SetSorted(bool v);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle v);
  int Count() const { return items_.Count(); }
  // The item at a client point: with `existing`, -1 past the last item.
  int ItemAtPos(TPoint pos, bool existing) const;
  TRect ItemRect(int index) const;
  TCanvas& Canvas() { return canvas_; }
  void Clear() { items_.Clear(); }
  void AddItem(StringView item, TObject* object) { items_.AddObject(item, object); }

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  void Dispatch(TMessage& message) override;
  QListWidget* ListWidget() const { return list_; }

 protected:
  virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
  virtual void MeasureItem(int index, int& height);
  void CreateParams(TCreateParams& params) override;
  void CreateInnerWidgets() override;
  void DestroyInnerWidgets() override;
  void AlignInnerWidgets() override;
  void FontChanged() override;
  void FontScaled() override { UpdateWidgetLook(); }
  bool OwnerDraw() const { return style_ != lbStandard && style_ != lbVirtual; }

 private:
  void Rebuild();
  void UpdateWidgetLook();
  QImage DrawItemImage(int index, int width, int height, unsigned itemState);
  void UserSelectionChanged();
  void UpdateSelectionMode();
  // A character typed into the list: the item it leads to becomes the selection.
  void TypeCharacter(char16_t ch);

  TListBoxStyle style_ = lbStandard;
  TControlItems items_;
  int itemHeight_ = 0;
  bool multiSelect_ = false;
  bool extendedSelect_ = true;
  bool autoComplete_ = true;
  int autoCompleteDelay_ = 500;
  TTypeAhead typeAhead_;
  TFormBorderStyle borderStyle_ = bsSingle;
  TCanvas canvas_;
  QListWidget* list_ = nullptr;
  bool syncing_ = false;
  // Kept while the window does not exist.
  int itemIndex_ = -1;
  std::vector<bool> selected_;
  int topIndex_ = 0;
};

class TListBox : public TCustomListBox {
  NV_OBJET(TListBox, TCustomListBox);

 public:
  using TCustomListBox::TCustomListBox;
};

}  // namespace forms
