// TComboBox: a closed box painted by the layer (frame, the selected item or
// the edit part, the arrow) over the window system's combo box, which keeps
// the drop-down list and the keyboard.
// - Styles: csDropDown (an edit part), csDropDownList, csOwnerDrawFixed and
//   csOwnerDrawVariable (the list's items and the closed box's item are
//   drawn by DrawItem / OnDrawItem on Canvas, through CN_DRAWITEM with a
//   TOwnerDrawState; odComboBoxEdit for the closed box), csSimple (shown as
//   csDropDown).
// - The dropped width follows the items: after each item added it is the
//   widest item's width in the combo's font, plus the scroll bar's width and
//   10 pixels (CB_SETDROPPEDWIDTH sets it until the next item).
// - A user's choice sends CBN_SELCHANGE (Click, then OnSelect, else
//   OnChange); a change by code (ItemIndex, CB_SETCURSEL) sends none and
//   repaints the box. The edit part's typing sends CBN_EDITCHANGE (OnChange).
// - AutoComplete (the default): typing at the end of the edit part completes
//   it with the first item that starts with the text, whatever the case (the
//   added part selected, that item the ItemIndex); in a drop-down list the
//   characters typed less than AutoCompleteDelay ms apart (500) make a
//   prefix that chooses the item (TTypeAhead). Without, the edit part stays
//   as typed and each character in a drop-down list goes to the next item
//   starting with it.
#pragma once

#include "platform/forms/controls/ItemLists.h"
#include "platform/forms/controls/TypeAhead.h"
#include "platform/forms/graphics/Canvas.h"

class QComboBox;
class QImage;

namespace forms {

NV_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable);

class TCustomComboBox : public TWinControl {
  NV_OBJET(TCustomComboBox, TWinControl);

 public:
  explicit TCustomComboBox(TComponent* owner);
  ~TCustomComboBox() override;

  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle v);
  TStrings& Items() { return items_; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int v);
  int ItemHeight() const;
  void SetItemHeight(int v);
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int v);
  bool DroppedDown() const;
  void SetDroppedDown(bool v);
  int DroppedWidth() const { return droppedWidth_; }
  void SetDroppedWidth(int v);
  bool Sorted() const { return items_.Sorted(); }
  void SetSorted(bool v);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int v);
  bool AutoComplete() const { return autoComplete_; }
  void SetAutoComplete(bool v) { autoComplete_ = v; }
  int AutoCompleteDelay() const { return autoCompleteDelay_; }
  void SetAutoCompleteDelay(int ms) { autoCompleteDelay_ = ms < 0 ? 0 : ms; }
  // The canvas the owner-draw events draw on.
  TCanvas& Canvas() { return canvas_; }
  // The closed box's edit part (csDropDown): selection.
  int SelStart() const;
  int SelLength() const;
  void SelectAll();
  void Clear();
  void AddItem(StringView item, TObject* object);

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  void Dispatch(TMessage& message) override;
  QComboBox* ComboBox() const { return combo_; }

 protected:
  // Draws an item in `rect` on Canvas: OnDrawItem, else its text.
  virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
  virtual void MeasureItem(int index, int& height);
  virtual void Change();
  virtual void Select();
  virtual void DropDown();
  virtual void CloseUp();
  void CreateInnerWidgets() override;
  void DestroyInnerWidgets() override;
  void AlignInnerWidgets() override;
  void CreateParams(TCreateParams& params) override;
  void PaintWindow(TCanvas& canvas) override;
  String GetText() const override;
  void TextChanged() override;
  void FontChanged() override;
  void FontScaled() override { UpdateWidgetLook(); }
  bool OwnerDraw() const { return style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable; }
  bool Editable() const { return style_ == csDropDown || style_ == csSimple; }

 private:
  friend class NvComboBoxAccess;
  void ItemsInserted(int index);
  void ItemsDeleted(int index);
  void ItemsCleared();
  void ItemChanged(int index);
  void RecalcDroppedWidth();
  void Rebuild();
  void UserChose(int index);
  void EditChanged();
  // Completes the edit part from the items; true when it did.
  bool CompleteEdit();
  // An item drawn on a bitmap of `size` (the drop-down's delegate).
  QImage DrawItemImage(int index, int width, int height, unsigned itemState);
  void SendDrawItem(int index, const TRect& rect, UINT itemState, HDC dc);
  void Notify(WPARAM code);
  void UpdateWidgetLook();

  TComboBoxStyle style_ = csDropDown;
  TControlItems items_;
  int itemIndex_ = -1;
  int itemHeight_ = 0;
  int dropDownCount_ = 8;
  int droppedWidth_ = 0;
  int maxLength_ = 0;
  bool autoComplete_ = true;
  int autoCompleteDelay_ = 500;
  TTypeAhead typeAhead_;
  // A character was typed into the edit part (completion follows it, not a
  // deletion or a paste).
  bool charTyped_ = false;
  TCanvas canvas_;
  QComboBox* combo_ = nullptr;
  bool syncing_ = false;
  bool hot_ = false;
};

class TComboBox : public TCustomComboBox {
  NV_OBJET(TComboBox, TCustomComboBox);

 public:
  using TCustomComboBox::TCustomComboBox;
};

}  // namespace forms
