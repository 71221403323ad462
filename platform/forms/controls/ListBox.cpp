/*
 * Shows the items in a Qt list widget placed inside the control's window, with items_ as the
 * master copy. Callbacks set in the constructor carry item changes to the selection flags and to
 * the widget. While the widget exists it is asked for the current row, selection and scroll
 * position; these are saved when it goes away and loaded into the next one by Rebuild. syncing_ is
 * raised around changes made by code, so that the widget's selection signal does not become a
 * Click. Each item is painted into an image that the item delegate asks for.
 */
#include "platform/forms/controls/ListBox.h"

#include <QListWidget>
#include <QScrollBar>

#include "platform/forms/controls/ItemMessages.h"
#include "platform/forms/controls/Themes.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/qt/ItemDelegate.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/forms/qt/QtLoop.h"
#include "platform/forms/qt/Raster.h"
#include "platform/forms/qt/WindowWidget.h"
#include "platform/loop/Application.h"
#include "platform/loop/MessageQueue.h"

namespace forms {

TCustomListBox::TCustomListBox(TComponent* owner) : TWinControl(owner) {
  controlStyle_ = TControlStyle{csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetColor(clWindow);
  items_.OnInserted = [this](int index, bool) {
    // selected_ runs parallel to items_, so a flag goes in at the same place as the item.
    selected_.insert(selected_.begin() + std::min<size_t>(static_cast<size_t>(index), selected_.size()), false);
    if (list_) {
      syncing_ = true;
      list_->insertItem(index, qt::QStr(items_.Get(index)));
      syncing_ = false;
    }
  };
  items_.OnDeleted = [this](int index) {
    if (static_cast<size_t>(index) < selected_.size()) selected_.erase(selected_.begin() + index);
    // The index follows its item: with item 5 current, deleting item 2 makes it 4, and deleting
    // item 5 itself leaves none.
    if (itemIndex_ == index) itemIndex_ = -1;
    else if (itemIndex_ > index) --itemIndex_;
    if (list_) {
      syncing_ = true;
      // takeItem hands the item over to the caller, so it has to be deleted here.
      delete list_->takeItem(index);
      syncing_ = false;
    }
  };
  items_.OnCleared = [this] {
    // This also runs after a sort, when the items are still there, hence one flag per item rather
    // than an empty vector. The old selection is dropped because its positions now belong to other
    // items.
    selected_.assign(static_cast<size_t>(items_.Count()), false);
    itemIndex_ = -1;
    Rebuild();
  };
  items_.OnChangedItem = [this](int index) {
    if (list_ && list_->item(index)) list_->item(index)->setText(qt::QStr(items_.Get(index)));
  };
}

TCustomListBox::~TCustomListBox() {
  Destroying();
  // Done here rather than left to the base destructor: virtual calls still reach this class's
  // overrides, and its members are still alive.
  DestroyHandle();
}

void TCustomListBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  if (borderStyle_ == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::CreateInnerWidgets() {
  list_ = new QListWidget(Widget());
  list_->setFrameShape(QFrame::NoFrame);
  list_->setFocusPolicy(Qt::ClickFocus);
  list_->setContextMenuPolicy(Qt::NoContextMenu);
  // With uniform sizes Qt measures one item and uses its height for all, which would defeat the
  // per-item heights of lbOwnerDrawVariable.
  list_->setUniformItemSizes(style_ != lbOwnerDrawVariable);
  UpdateSelectionMode();
  list_->setItemDelegate(new qt::ItemDelegate(
      list_, [this](int index, QSize size, unsigned state) { return DrawItemImage(index, size.width(), size.height(), state); },
      [this](int index) {
        int h = ItemHeight();
        if (style_ == lbOwnerDrawVariable) MeasureItem(index, h);
        return h;
      }));
  // Focus given to the outer widget is passed on to the list, which handles the keys.
  Widget()->setFocusProxy(list_);
  Rebuild();
  UpdateWidgetLook();
  QObject::connect(list_, &QListWidget::itemSelectionChanged, [this] {
    qt::QtLoopBackend::CallbackScope scope;
    // An exception must not travel through Qt's signal code, so it is handed to the application
    // here.
    try {
      UserSelectionChanged();
    } catch (...) {
      if (::TApplication* app = ::Application()) app->HandleCurrentException();
    }
  });
  list_->show();
}

void TCustomListBox::DestroyInnerWidgets() {
  if (!list_) return;
  // The getters ask the widget as long as list_ is set, so the state must be read before list_
  // becomes null. The widget itself is not deleted here: it is a child of Widget(), and a Qt
  // parent deletes its children.
  itemIndex_ = ItemIndex();
  for (int i = 0; i < items_.Count(); ++i) selected_[static_cast<size_t>(i)] = Selected(i);
  topIndex_ = TopIndex();
  QObject::disconnect(list_, nullptr, nullptr, nullptr);
  list_ = nullptr;
}

void TCustomListBox::AlignInnerWidgets() {
  if (!list_) return;
  const TRect nc = NonClientMargins();
  // The list covers exactly the client area, inside the frame. ItemAtPos and ItemRect depend on
  // this: a point relative to the list is a client point.
  list_->setGeometry(nc.Left, nc.Top, ClientWidth(), ClientHeight());
}

void TCustomListBox::UpdateWidgetLook() {
  if (!list_) return;
  list_->setFont(qt::MapFont(Font()));
  QPalette p = list_->palette();
  p.setColor(QPalette::Base, qt::MapColor(StylePaints(this, seClient) ? clWindow : Color()));
  p.setColor(QPalette::Text, qt::MapColor(StylePaints(this, seFont) ? clWindowText : Font().Color()));
  list_->setPalette(p);
  list_->setEnabled(Enabled());
}

void TCustomListBox::FontChanged() {
  TWinControl::FontChanged();
  UpdateWidgetLook();
}

void TCustomListBox::Rebuild() {
  if (!list_) return;
  syncing_ = true;
  list_->clear();
  for (const auto& item : items_.All()) list_->addItem(qt::QStr(item.text));
  for (int i = 0; i < items_.Count(); ++i)
    if (static_cast<size_t>(i) < selected_.size() && selected_[static_cast<size_t>(i)]) list_->item(i)->setSelected(true);
  if (itemIndex_ >= 0 && itemIndex_ < items_.Count()) list_->setCurrentRow(itemIndex_);
  syncing_ = false;
  // Scrolling comes last because it needs the items in place.
  SetTopIndex(topIndex_);
}

void TCustomListBox::UserSelectionChanged() {
  if (syncing_) return;
  Click();
}

// ---- Properties

void TCustomListBox::SetStyle(TListBoxStyle v) {
  if (v == style_) return;
  style_ = v;
  // Item size uniformity is set only when the inner widget is created, so a new style needs a new
  // one.
  RecreateWnd();
}

void TCustomListBox::SetBorderStyle(TFormBorderStyle v) {
  if (v == borderStyle_) return;
  borderStyle_ = v;
  FrameChanged();
}

void TCustomListBox::SetSorted(bool v) { items_.SetSorted(v); }

int TCustomListBox::ItemHeight() const {
  // Zero means no height was set; it is then taken from the font, using a text with both a capital
  // and a descender.
  if (itemHeight_ > 0) return itemHeight_;
  TCanvas measure;
  measure.Font() = const_cast<TCustomListBox*>(this)->Font();
  return measure.TextHeight(u"Ag");
}

void TCustomListBox::SetItemHeight(int v) {
  itemHeight_ = std::max(0, v);
  // The delegate supplies the heights, so the widget must lay its items out again to ask for the
  // new one.
  if (list_) list_->doItemsLayout();
}

void TCustomListBox::SetMultiSelect(bool v) {
  multiSelect_ = v;
  UpdateSelectionMode();
}

void TCustomListBox::SetExtendedSelect(bool v) {
  extendedSelect_ = v;
  UpdateSelectionMode();
}

void TCustomListBox::UpdateSelectionMode() {
  if (!list_) return;
  if (!multiSelect_)
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
  else
    list_->setSelectionMode(extendedSelect_ ? QAbstractItemView::ExtendedSelection
                                            : QAbstractItemView::MultiSelection);
}

// Asks typeAhead_ which item the character leads to, starting from the current one, and then acts
// as a user's choice would. A negative index means no match and leaves the selection alone.
void TCustomListBox::TypeCharacter(char16_t ch) {
  const int index =
      typeAhead_.Type(items_, ItemIndex(), ch, autoComplete_, autoCompleteDelay_, MainThreadMessageQueue().Now());
  // The window system puts the caret on the first item when the list takes
  // the focus: an item under the caret but not selected is chosen all the same.
  if (index < 0 || (index == ItemIndex() && Selected(index))) return;
  // The item typed becomes the only one selected, as a click on it would.
  if (multiSelect_) {
    ClearSelection();
    SetSelected(index, true);
  }
  SetItemIndex(index);
  if (list_) list_->scrollToItem(list_->item(index));
  // The calls above change the selection with syncing_ raised, so the signal runs no Click and
  // this one is the only notice.
  Click();
}

int TCustomListBox::ItemIndex() const {
  if (!list_) return itemIndex_;
  return list_->currentRow();
}

void TCustomListBox::SetItemIndex(int v) {
  // Any index out of range counts as -1, no current item.
  if (v < -1 || v >= items_.Count()) v = -1;
  itemIndex_ = v;
  // In single selection the flags mirror the index, with at most one set. With MultiSelect a valid
  // index leaves the flags as they are.
  if (!multiSelect_) std::fill(selected_.begin(), selected_.end(), false);
  if (v >= 0 && !multiSelect_) selected_[static_cast<size_t>(v)] = true;
  if (!list_) return;
  syncing_ = true;
  if (v < 0) {
    list_->setCurrentRow(-1);
    list_->clearSelection();
  } else {
    list_->setCurrentRow(v);
  }
  syncing_ = false;
}

bool TCustomListBox::Selected(int index) const {
  if (index < 0 || index >= items_.Count()) TStrings::IndexError(index);
  if (!list_) return selected_[static_cast<size_t>(index)];
  return list_->item(index)->isSelected();
}

void TCustomListBox::SetSelected(int index, bool v) {
  if (index < 0 || index >= items_.Count()) TStrings::IndexError(index);
  // Going through SetItemIndex also clears the item selected before, as single selection requires.
  if (!multiSelect_ && v) {
    SetItemIndex(index);
    return;
  }
  selected_[static_cast<size_t>(index)] = v;
  if (!list_) return;
  syncing_ = true;
  list_->item(index)->setSelected(v);
  syncing_ = false;
}

int TCustomListBox::SelCount() const {
  // A count has no meaning in single selection; -1 is also LB_ERR, so LB_GETSELCOUNT can pass it
  // on unchanged.
  if (!multiSelect_) return -1;
  int n = 0;
  for (int i = 0; i < items_.Count(); ++i)
    if (Selected(i)) ++n;
  return n;
}

void TCustomListBox::ClearSelection() {
  std::fill(selected_.begin(), selected_.end(), false);
  if (!list_) return;
  syncing_ = true;
  list_->clearSelection();
  syncing_ = false;
}

void TCustomListBox::SelectAll() {
  if (!multiSelect_) return;
  std::fill(selected_.begin(), selected_.end(), true);
  if (!list_) return;
  syncing_ = true;
  list_->selectAll();
  syncing_ = false;
}

int TCustomListBox::TopIndex() const {
  if (!list_) return topIndex_;
  // Probes a point just inside the top left corner of the viewport. If no item is there, the
  // answer is 0, or -1 for an empty list.
  QListWidgetItem* top = list_->itemAt(2, 2);
  return top ? list_->row(top) : (items_.Count() > 0 ? 0 : -1);
}

void TCustomListBox::SetTopIndex(int v) {
  // Remembered even if there is no widget to scroll yet, so that Rebuild can apply it later.
  topIndex_ = std::max(0, v);
  if (!list_ || v < 0 || v >= items_.Count()) return;
  list_->scrollToItem(list_->item(v), QAbstractItemView::PositionAtTop);
}

int TCustomListBox::ItemAtPos(TPoint pos, bool existing) const {
  if (!list_) return -1;
  // itemAt expects viewport coordinates, while the point given is relative to the list.
  const QPoint p = list_->viewport()->mapFrom(list_, QPoint(pos.X, pos.Y));
  QListWidgetItem* item = list_->itemAt(p);
  if (item) return list_->row(item);
  // Without `existing`, a miss in a list of 3 items answers 3, the place where an added item would
  // go.
  return existing ? -1 : items_.Count();
}

TRect TCustomListBox::ItemRect(int index) const {
  if (!list_ || index < 0 || index >= items_.Count()) return {};
  const QRect r = list_->visualItemRect(list_->item(index));
  const QPoint tl = list_->viewport()->mapTo(list_, r.topLeft());
  return TRect::Bounds(tl.x(), tl.y(), r.width(), r.height());
}

// ---- Drawing

void TCustomListBox::MeasureItem(int index, int& height) {
  if (OnMeasureItem) OnMeasureItem(this, index, height);
}

void TCustomListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  // A handler takes over the whole item: neither the background nor the text is drawn for it.
  if (OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  canvas_.Brush().Style = bsSolid;
  canvas_.Brush().Color = state.Contains(odSelected) ? clHighlight : Color();
  canvas_.FillRect(rect);
  canvas_.Font() = Font();
  if (state.Contains(odSelected)) canvas_.Font().SetColor(clHighlightText);
  if (index >= 0 && index < items_.Count()) {
    // A clear brush keeps the text from painting its own background over the fill.
    canvas_.Brush().Style = bsClear;
    TRect r{rect.Left + 2, rect.Top, rect.Right, rect.Bottom};
    canvas_.DrawText(items_.Get(index), r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
}

// Paints one item into a bitmap of its own and returns the picture. Owner-draw styles get there
// through a CN_DRAWITEM message, which Dispatch unpacks for DrawItem; the other styles call
// DrawItem directly. The bitmap is at least 1 by 1 even when the item's size is zero.
QImage TCustomListBox::DrawItemImage(int index, int width, int height, unsigned itemState) {
  const QSize size(width, height);
  TBitmap bitmap(std::max(1, size.width()), std::max(1, size.height()));
  const TRect rect{0, 0, size.width(), size.height()};
  if (OwnerDraw()) {
    TDrawItemStruct dis;
    dis.CtlType = ODT_LISTBOX;
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = itemState;
    dis.hwndItem = HandleAllocated() ? Handle() : 0;
    dis.hDC = bitmap.Canvas().Handle();
    dis.rcItem = rect;
    if (index >= 0 && index < items_.Count()) dis.itemData = reinterpret_cast<uintptr_t>(items_.GetObject(index));
    Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  } else {
    canvas_.SetHandle(bitmap.Canvas().Handle());
    DrawItem(index, rect, OwnerDrawStateOf(itemState));
    // The bitmap is local, so canvas_ must let go of its handle before it is destroyed.
    canvas_.SetHandle(0);
  }
  return qt::CopyOf(bitmap.Image());
}

void TCustomListBox::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_CHAR: {
      // The base class sees the character first; if it answers the message or zeroes the
      // character, nothing is searched.
      TWinControl::Dispatch(m);
      if (m.Result != 0 || m.WParam == 0) return;
      const char16_t ch = static_cast<char16_t>(m.WParam);
      // Control characters are ignored except 8, the backspace, which type-ahead receives too.
      if (ch < 32 && ch != 8) return;
      // In a list of several selections the space bar selects, as the window system has it.
      if (ch == u' ' && multiSelect_) return;
      // Ours, not the window system's own search.
      m.Result = 1;
      TypeCharacter(ch);
      return;
    }
    case CN_DRAWITEM: {
      auto* dis = reinterpret_cast<TDrawItemStruct*>(m.LParam);
      if (!dis) return;
      canvas_.SetHandle(dis->hDC);
      // Released by a destructor so that canvas_ does not keep the message's handle when a drawing
      // handler throws.
      struct Unbind {
        TCanvas& c;
        ~Unbind() { c.SetHandle(0); }
      } unbind{canvas_};
      canvas_.Font() = Font();
      canvas_.Brush().Color = Color();
      canvas_.Brush().Style = bsSolid;
      DrawItem(static_cast<int>(dis->itemID), dis->rcItem, OwnerDrawStateOf(dis->itemState));
      m.Result = 1;
      return;
    }
    case LB_ADDSTRING: m.Result = item_messages::Add(items_, m.LParam); return;
    case LB_INSERTSTRING: m.Result = item_messages::Insert(items_, m.WParam, m.LParam); return;
    case LB_DELETESTRING: m.Result = item_messages::Delete(items_, m.WParam); return;
    case LB_RESETCONTENT: items_.Clear(); return;
    case LB_GETCOUNT: m.Result = items_.Count(); return;
    case LB_GETCURSEL: m.Result = multiSelect_ ? LB_ERR : ItemIndex(); return;
    // The cast through intptr_t brings a -1 sent as WParam back as -1, which clears the selection.
    case LB_SETCURSEL: SetItemIndex(static_cast<int>(static_cast<intptr_t>(m.WParam))); m.Result = ItemIndex(); return;
    case LB_GETSEL: {
      const int index = static_cast<int>(m.WParam);
      m.Result = index >= 0 && index < items_.Count() ? (Selected(index) ? 1 : 0) : LB_ERR;
      return;
    }
    case LB_SETSEL: {
      // The index comes in LParam and the on or off state in WParam; -1 addresses all the items.
      const int index = static_cast<int>(static_cast<intptr_t>(m.LParam));
      if (index == -1) {
        if (m.WParam) SelectAll();
        else ClearSelection();
      } else if (index >= 0 && index < items_.Count()) {
        SetSelected(index, m.WParam != 0);
      } else {
        m.Result = LB_ERR;
      }
      return;
    }
    case LB_GETSELCOUNT: m.Result = SelCount(); return;
    case LB_GETTOPINDEX: m.Result = TopIndex(); return;
    case LB_SETTOPINDEX: SetTopIndex(static_cast<int>(m.WParam)); return;
    case LB_GETITEMHEIGHT: m.Result = ItemHeight(); return;
    case LB_SETITEMHEIGHT: SetItemHeight(static_cast<int>(m.LParam)); return;
    case LB_GETITEMRECT:
      if (m.LParam) *reinterpret_cast<TRect*>(m.LParam) = ItemRect(static_cast<int>(m.WParam));
      m.Result = static_cast<int>(m.WParam) < items_.Count() ? 1 : LB_ERR;
      return;
    case LB_ITEMFROMPOINT: {
      // With 3 items, a point below the last one gives -1 here and so answers 2 in the low word
      // and 1 in the high word.
      const int index = ItemAtPos({XFromLParam(m.LParam), YFromLParam(m.LParam)}, true);
      // Low word: the nearest item; high word 1 when the point is outside every item.
      m.Result = index >= 0 ? index : MakeLParam(std::max(0, items_.Count() - 1), 1);
      return;
    }
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    // Breaks instead of returning, so the base class handles these changes as well.
    case CM_STYLECHANGED: UpdateWidgetLook(); break;
    default: break;
  }
  TWinControl::Dispatch(m);
}

}  // namespace forms
