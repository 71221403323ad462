/*
 * Joins a control that paints its own closed box to a QComboBox child that supplies the drop-down
 * list, the edit part and its keyboard. The control owns the items and itemIndex_; the callbacks
 * of items_ copy changes into the child, and syncing_ marks writes made by code so that the
 * handlers of the child's signals ignore them. What the user does comes back through FromQt,
 * updates the state and leaves as a CN_COMMAND from Notify, which Dispatch turns into the events.
 * The child lives from CreateInnerWidgets to DestroyInnerWidgets; outside that span the control's
 * own fields answer.
 */
#include "platform/forms/controls/ComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>

#include "platform/forms/controls/ItemMessages.h"
#include "platform/forms/controls/Themes.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/qt/ItemDelegate.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/forms/qt/QtLoop.h"
#include "platform/forms/qt/Raster.h"
#include "platform/forms/qt/WindowWidget.h"
#include "platform/loop/Application.h"
#include "platform/loop/MessageQueue.h"

namespace forms {

namespace {

// Runs a handler called from a Qt signal or virtual method. An exception must not unwind through
// Qt's own frames, so it is handed to the application here. The scope is opened outside the try
// block and so still holds while the exception is being handled.
template <class F>
void FromQt(F f) {
  qt::QtLoopBackend::CallbackScope scope;
  try {
    f();
  } catch (...) {
    if (::TApplication* app = ::Application()) app->HandleCurrentException();
  }
}
}  // namespace

// The window system's combo box: it paints nothing of the closed box (the
// window under it shows ours) and tells the control when its list opens and closes.
class NvComboBox : public QComboBox {
 public:
  NvComboBox(QWidget* parent, TCustomComboBox* control) : QComboBox(parent), control_(control) {}
  // Cuts the link when the control drops its window: the widget can outlive that moment, and
  // showPopup and hidePopup then behave as in a plain QComboBox.
  void Detach() { control_ = nullptr; }
  void showPopup() override;
  void hidePopup() override;

 protected:
  void paintEvent(QPaintEvent*) override {}

 private:
  TCustomComboBox* control_;
};

class NvComboBoxAccess {
 public:
  static void DropDown(TCustomComboBox* c) { c->DropDown(); }
  static void CloseUp(TCustomComboBox* c) { c->CloseUp(); }
  static int Width(TCustomComboBox* c) { return std::max(c->droppedWidth_, c->Width()); }
};

// DropDown runs before the list appears, so a handler of OnDropDown can still fill the items; the
// width is read afterwards because an insertion recalculates it. The handler may also destroy the
// control, and this widget goes with its window, so no member may be touched once the reference is
// dead.
void NvComboBox::showPopup() {
  if (control_) {
    TComponentRef<TCustomComboBox> alive(control_);
    FromQt([&] { NvComboBoxAccess::DropDown(control_); });
    if (!alive) return;
    view()->setMinimumWidth(NvComboBoxAccess::Width(control_));
  }
  QComboBox::showPopup();
}

void NvComboBox::hidePopup() {
  QComboBox::hidePopup();
  if (control_) FromQt([&] { NvComboBoxAccess::CloseUp(control_); });
}

// ---------------------------------------------------------------------------

TCustomComboBox::TCustomComboBox(TComponent* owner) : TWinControl(owner) {
  controlStyle_ = TControlStyle{csCaptureMouse, csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
  SetColor(clWindow);
  items_.OnInserted = [this](int index, bool) { ItemsInserted(index); };
  items_.OnDeleted = [this](int index) { ItemsDeleted(index); };
  items_.OnCleared = [this] { ItemsCleared(); };
  items_.OnChangedItem = [this](int index) { ItemChanged(index); };
}

TCustomComboBox::~TCustomComboBox() {
  // The window is destroyed here because, once this destructor has ended, virtual calls no longer
  // reach DestroyInnerWidgets of this class, and items_ and canvas_ are gone.
  Destroying();
  DestroyHandle();
}

void TCustomComboBox::CreateParams(TCreateParams& params) { TWinControl::CreateParams(params); }

// Builds the child from the fields of the control, which is how a recreated window gets its items,
// selection and text back. The signals are connected after Rebuild, so that filling the child
// cannot pass for a choice of the user.
void TCustomComboBox::CreateInnerWidgets() {
  auto* combo = new NvComboBox(Widget(), this);
  combo_ = combo;
  combo_->setFocusPolicy(Qt::ClickFocus);
  combo_->setContextMenuPolicy(Qt::NoContextMenu);
  combo_->setEditable(Editable());
  combo_->setMaxVisibleItems(dropDownCount_);
  // By default, Enter in an editable QComboBox adds the typed text as a new item, which would
  // leave the child with a row that items_ lacks.
  combo_->setInsertPolicy(QComboBox::NoInsert);
  if (auto* edit = combo_->lineEdit()) {
    // The completion is ours (AutoComplete), not the window system's.
    combo_->setCompleter(nullptr);
    edit->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
  }
  Widget()->setFocusProxy(combo_);
  Rebuild();
  UpdateWidgetLook();
  combo_->view()->setItemDelegate(new qt::ItemDelegate(
      combo_->view(), [this](int index, QSize size, unsigned state) { return DrawItemImage(index, size.width(), size.height(), state); },
      [this](int index) {
        int h = ItemHeight();
        if (style_ == csOwnerDrawVariable) MeasureItem(index, h);
        return h;
      }));
  // The activated signal reports choices of the user and not setCurrentIndex, and it also fires
  // when the current item is chosen again. The lambda holds this without a context object, so
  // DestroyInnerWidgets has to disconnect it.
  QObject::connect(combo_, QOverload<int>::of(&QComboBox::activated), [this](int index) {
    FromQt([&] { UserChose(index); });
  });
  // The textEdited signal is not sent for setText, so text put in by code or by CompleteEdit does
  // not lead back here.
  if (combo_->lineEdit())
    QObject::connect(combo_->lineEdit(), &QLineEdit::textEdited, [this](const QString&) {
      FromQt([&] { EditChanged(); });
    });
  combo_->show();
}

void TCustomComboBox::DestroyInnerWidgets() {
  if (!combo_) return;
  // Rebuild puts this text into the next child. SetStyle changes style_ before the window is
  // recreated, so Editable() may already speak for the new style while the old child has no line
  // edit; hence both tests.
  if (Editable() && combo_->lineEdit()) StoreText(combo_->lineEdit()->text().toStdU16String());
  static_cast<NvComboBox*>(combo_)->Detach();
  QObject::disconnect(combo_, nullptr, nullptr, nullptr);
  combo_ = nullptr;  // deleted with the window
}

void TCustomComboBox::AlignInnerWidgets() {
  if (!combo_) return;
  const TRect nc = NonClientMargins();
  combo_->setGeometry(nc.Left, nc.Top, ClientWidth(), ClientHeight());
  // The edit part leaves room for the frame and the arrow button.
  if (QLineEdit* edit = combo_->lineEdit()) {
    // For a client area of 145 by 21 and an arrow of 17, the edit is 123 by 17 at (3, 2). It ends
    // at 126, just before the arrow that PaintWindow draws from 127. The lower bound of 0 serves
    // boxes smaller than the arrow.
    const int arrow = GetSystemMetrics(SM_CXVSCROLL, CurrentPPI());
    edit->setGeometry(3, 2, std::max(0, ClientWidth() - arrow - 5), std::max(0, ClientHeight() - 4));
  }
}

void TCustomComboBox::UpdateWidgetLook() {
  if (!combo_) return;
  combo_->setFont(qt::MapFont(Font()));
  combo_->view()->setFont(qt::MapFont(Font()));
  if (QLineEdit* edit = combo_->lineEdit()) {
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, qt::MapColor(Color()));
    p.setColor(QPalette::Text, qt::MapColor(Font().Color()));
    edit->setPalette(p);
    edit->setFrame(false);
  }
  combo_->setEnabled(Enabled());
}

void TCustomComboBox::FontChanged() {
  TWinControl::FontChanged();
  UpdateWidgetLook();
  RecalcDroppedWidth();
}

// The order counts. Adding the first item to an empty QComboBox can make it current, so the index
// is restored after the items; setCurrentIndex then overwrites the edit text, so that comes last.
// The qualified TControl::GetText() reads the text kept by the control, since the override would
// read the child being refilled.
void TCustomComboBox::Rebuild() {
  if (!combo_) return;
  syncing_ = true;
  combo_->clear();
  for (const auto& item : items_.All()) combo_->addItem(qt::QStr(item.text));
  combo_->setCurrentIndex(itemIndex_);
  if (Editable() && combo_->lineEdit()) combo_->lineEdit()->setText(qt::QStr(TControl::GetText()));
  syncing_ = false;
}

// ---- Items

void TCustomComboBox::RecalcDroppedWidth() {
  // The widest item, the scroll bar and ten pixels.
  TCanvas measure;
  measure.Font() = Font();
  int widest = 0;
  for (const auto& item : items_.All()) widest = std::max(widest, measure.TextWidth(item.text));
  // A widest item of 80 and a scroll bar of 17 give 107; an empty list gives 27, which
  // NvComboBoxAccess::Width raises to the width of the box.
  droppedWidth_ = widest + GetSystemMetrics(SM_CXVSCROLL, CurrentPPI()) + 10;
}

void TCustomComboBox::ItemsInserted(int index) {
  if (combo_) {
    syncing_ = true;
    combo_->insertItem(index, qt::QStr(items_.Get(index)));
    syncing_ = false;
  }
  // An insertion at or above the selected item pushes it down: with item 2 selected, inserting at
  // 1 moves the index to 3, the same item as before.
  if (itemIndex_ >= index) SetItemIndex(itemIndex_ + 1);
  RecalcDroppedWidth();
}

void TCustomComboBox::ItemsDeleted(int index) {
  if (combo_) {
    syncing_ = true;
    combo_->removeItem(index);
    syncing_ = false;
  }
  // Deleting the selected item clears the selection, and with it the edit text; deleting one
  // before it moves the index from, say, 3 to 2 to stay on the same item.
  if (itemIndex_ == index)
    SetItemIndex(-1);
  else if (itemIndex_ > index)
    SetItemIndex(itemIndex_ - 1);
  RecalcDroppedWidth();
}

void TCustomComboBox::ItemsCleared() {
  // Set directly, not through SetItemIndex, which would empty the edit text as well; here Rebuild
  // puts the kept text back. Clear is the call that empties both.
  itemIndex_ = -1;
  Rebuild();
  RecalcDroppedWidth();
  Invalidate();
}

void TCustomComboBox::ItemChanged(int index) {
  if (combo_) combo_->setItemText(index, qt::QStr(items_.Get(index)));
  RecalcDroppedWidth();
  if (index == itemIndex_) Invalidate();
}

void TCustomComboBox::AddItem(StringView item, TObject* object) { items_.AddObject(item, object); }

void TCustomComboBox::Clear() {
  items_.Clear();
  if (Editable()) SetText(u"");
}

// ---- Properties

void TCustomComboBox::SetStyle(TComboBoxStyle v) {
  if (v == style_) return;
  style_ = v;
  RecreateWnd();
  Invalidate();
}

int TCustomComboBox::ItemHeight() const {
  // A stored 0 means automatic: the height of the text in the current font plus 3, so 16 for a
  // text of 13. SetItemHeight turns negative values into this 0.
  if (itemHeight_ > 0) return itemHeight_;
  TCanvas measure;
  measure.Font() = const_cast<TCustomComboBox*>(this)->Font();
  return measure.TextHeight(u"Ag") + 3;
}

void TCustomComboBox::SetItemHeight(int v) {
  itemHeight_ = std::max(0, v);
  Invalidate();
}

void TCustomComboBox::SetDropDownCount(int v) {
  dropDownCount_ = std::max(1, v);
  if (combo_) combo_->setMaxVisibleItems(dropDownCount_);
}

bool TCustomComboBox::DroppedDown() const { return combo_ && combo_->view()->isVisible(); }

void TCustomComboBox::SetDroppedDown(bool v) {
  HandleNeeded();
  if (!combo_ || v == DroppedDown()) return;
  if (v)
    combo_->showPopup();
  else
    combo_->hidePopup();
}

void TCustomComboBox::SetDroppedWidth(int v) { droppedWidth_ = std::max(0, v); }

void TCustomComboBox::SetSorted(bool v) { items_.SetSorted(v); }

void TCustomComboBox::SetMaxLength(int v) {
  maxLength_ = std::max(0, v);
  if (combo_ && combo_->lineEdit()) combo_->lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TCustomComboBox::SetItemIndex(int v) {
  if (v < -1 || v >= items_.Count()) v = -1;
  // In an editable box the same index still counts as a change when the text differs from the
  // item. Setting -1 while nothing is selected leaves typed text alone.
  if (v == itemIndex_ && (!Editable() || v < 0 || TControl::GetText() == items_.Get(v))) return;
  itemIndex_ = v;
  if (combo_) {
    syncing_ = true;
    combo_->setCurrentIndex(v);
    syncing_ = false;
  }
  if (Editable()) {
    const String text = v >= 0 ? items_.Get(v) : String();
    StoreText(text);
    if (combo_ && combo_->lineEdit()) {
      syncing_ = true;
      combo_->lineEdit()->setText(qt::QStr(text));
      syncing_ = false;
    }
  }
  // The box shows the new item (its owner drawing included).
  Invalidate();
}

String TCustomComboBox::GetText() const {
  if (Editable()) {
    if (combo_ && combo_->lineEdit()) return combo_->lineEdit()->text().toStdU16String();
    return TControl::GetText();
  }
  return itemIndex_ >= 0 ? items_.Get(itemIndex_) : String();
}

void TCustomComboBox::TextChanged() {
  if (Editable()) {
    if (combo_ && combo_->lineEdit() && !syncing_) {
      syncing_ = true;
      combo_->lineEdit()->setText(qt::QStr(TControl::GetText()));
      syncing_ = false;
    }
    // The item with that text becomes the selected one.
    itemIndex_ = -1;
    for (int i = 0; i < items_.Count(); ++i)
      if (items_.Get(i) == TControl::GetText()) itemIndex_ = i;
  } else {
    // A list's text picks the item that has it.
    const String text = TControl::GetText();
    int found = -1;
    for (int i = 0; i < items_.Count(); ++i)
      if (items_.Get(i) == text) found = i;
    SetItemIndex(found);
  }
  TWinControl::TextChanged();
}

int TCustomComboBox::SelStart() const {
  if (!combo_ || !combo_->lineEdit()) return 0;
  QLineEdit* e = combo_->lineEdit();
  return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

int TCustomComboBox::SelLength() const {
  if (!combo_ || !combo_->lineEdit()) return 0;
  return combo_->lineEdit()->hasSelectedText() ? combo_->lineEdit()->selectionLength() : 0;
}

void TCustomComboBox::SelectAll() {
  if (combo_ && combo_->lineEdit()) combo_->lineEdit()->selectAll();
}

// ---- Events

void TCustomComboBox::Notify(WPARAM code) {
  // The notification the window sends its parent, reflected to the control.
  TMessage m{CN_COMMAND, (code << 16), static_cast<LPARAM>(HandleAllocated() ? Handle() : 0), 0};
  WindowProc(m);
}

void TCustomComboBox::UserChose(int index) {
  if (syncing_) return;
  itemIndex_ = index;
  if (Editable()) StoreText(index >= 0 ? items_.Get(index) : String());
  Invalidate();
  Notify(CBN_SELCHANGE);
}

void TCustomComboBox::EditChanged() {
  if (syncing_ || !combo_ || !combo_->lineEdit()) return;
  // Completion goes first because it may replace the text; what is stored and announced below is
  // then the completed text. Without a completion the text belongs to no item.
  if (!CompleteEdit()) itemIndex_ = -1;
  charTyped_ = false;
  StoreText(combo_->lineEdit()->text().toStdU16String());
  Notify(CBN_EDITCHANGE);
}

bool TCustomComboBox::CompleteEdit() {
  QLineEdit* edit = combo_->lineEdit();
  const QString typed = edit->text();
  // Only after a character typed at the end: a deletion leaves the text as it is.
  if (!autoComplete_ || !charTyped_ || typed.isEmpty() || edit->hasSelectedText() ||
      edit->cursorPosition() != typed.size())
    return false;
  // The first match in list order wins. Typing "pa" with an item "Paris" shows "Paris" with the 3
  // characters from position 2 selected; typing "r" replaces them, leaves "Par" with the cursor at
  // its end, and completion goes on.
  for (int i = 0; i < items_.Count(); ++i) {
    const QString item = qt::QStr(items_.Get(i));
    if (!item.startsWith(typed, Qt::CaseInsensitive)) continue;
    syncing_ = true;
    // The item's own text, the part not typed selected.
    edit->setText(item);
    edit->setSelection(static_cast<int>(typed.size()), static_cast<int>(item.size() - typed.size()));
    syncing_ = false;
    itemIndex_ = i;
    return true;
  }
  return false;
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TCustomComboBox::Select() {
  if (OnSelect)
    OnSelect(this);
  else
    Change();
}

void TCustomComboBox::DropDown() {
  Notify(CBN_DROPDOWN);
}

void TCustomComboBox::CloseUp() {
  Notify(CBN_CLOSEUP);
  Invalidate();
}

void TCustomComboBox::MeasureItem(int index, int& height) {
  if (OnMeasureItem) OnMeasureItem(this, index, height);
}

// Draws on canvas_, which the caller must have bound to a device context: DrawItemImage,
// PaintWindow and the CN_DRAWITEM case do so. An index outside the list gets the background alone.
// The disabled colour is set after the selected one and so prevails.
void TCustomComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  if (OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  canvas_.Brush().Style = bsSolid;
  canvas_.Brush().Color = state.Contains(odSelected) ? clHighlight : Color();
  canvas_.FillRect(rect);
  canvas_.Font() = Font();
  if (state.Contains(odSelected)) canvas_.Font().SetColor(clHighlightText);
  if (state.Contains(odDisabled)) canvas_.Font().SetColor(clGrayText);
  if (index >= 0 && index < items_.Count()) {
    canvas_.Brush().Style = bsClear;
    TRect r{rect.Left + 2, rect.Top, rect.Right, rect.Bottom};
    canvas_.DrawText(items_.Get(index), r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
}

// The drawing goes out as a message to the control itself, so Dispatch, or an override of it,
// carries it out. An index of -1 becomes the largest UINT in itemID, and Dispatch casts it back to
// -1.
void TCustomComboBox::SendDrawItem(int index, const TRect& rect, UINT itemState, HDC dc) {
  TDrawItemStruct dis;
  dis.CtlType = ODT_COMBOBOX;
  dis.itemID = static_cast<UINT>(index);
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = itemState;
  dis.hwndItem = HandleAllocated() ? Handle() : 0;
  dis.hDC = dc;
  dis.rcItem = rect;
  if (index >= 0 && index < items_.Count()) dis.itemData = reinterpret_cast<uintptr_t>(items_.GetObject(index));
  Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
}

QImage TCustomComboBox::DrawItemImage(int index, int width, int height, unsigned itemState) {
  const QSize size(width, height);
  TBitmap bitmap(std::max(1, size.width()), std::max(1, size.height()));
  bitmap.Canvas().Brush().Color = Color();
  bitmap.Canvas().FillRect(TRect{0, 0, bitmap.Width(), bitmap.Height()});
  if (OwnerDraw()) {
    SendDrawItem(index, TRect{0, 0, size.width(), size.height()}, itemState, bitmap.Canvas().Handle());
  } else {
    canvas_.SetHandle(bitmap.Canvas().Handle());
    DrawItem(index, TRect{0, 0, size.width(), size.height()}, OwnerDrawStateOf(itemState));
    canvas_.SetHandle(0);
  }
  return qt::CopyOf(bitmap.Image());
}

void TCustomComboBox::PaintWindow(TCanvas& canvas) {
  const TRect r = ClientRect();
  const bool focused = Focused();
  // The frame, the field and the arrow button.
  canvas.Brush().Style = bsSolid;
  canvas.Brush().Color = StylePaints(this, seClient) ? clWindow : Color();
  canvas.FillRect(r);
  ThemePainter().DrawEditFrame(canvas, r, 1, focused, hot_, !Enabled());
  const int arrowWidth = GetSystemMetrics(SM_CXVSCROLL, CurrentPPI());
  const TRect arrow{r.Right - arrowWidth - 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  ThemePainter().DrawArrow(canvas, arrow, adDown, Enabled() ? clWindowText : clGrayText, MulDiv(4, CurrentPPI(), 96));
  if (Editable()) return;  // the edit part shows the text
  const TRect item{r.Left + 2, r.Top + 2, arrow.Left - 1, r.Bottom - 2};
  UINT state = ODS_COMBOBOXEDIT;
  if (focused && !DroppedDown()) state |= ODS_SELECTED | ODS_FOCUS;
  if (!Enabled()) state |= ODS_DISABLED;
  // The clip keeps an OnDrawItem handler from painting over the frame and the arrow; RestoreDC(-1)
  // goes back to the state saved here.
  canvas.SaveDC();
  canvas.IntersectClipRect(item);
  if (OwnerDraw()) {
    SendDrawItem(itemIndex_, item, state, canvas.Handle());
  } else {
    canvas_.SetHandle(canvas.Handle());
    DrawItem(itemIndex_, item, OwnerDrawStateOf(state));
    canvas_.SetHandle(0);
  }
  canvas.RestoreDC(-1);
}

void TCustomComboBox::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case CN_DRAWITEM: {
      auto* dis = reinterpret_cast<TDrawItemStruct*>(m.LParam);
      if (!dis) return;
      canvas_.SetHandle(dis->hDC);
      // Releases the context even when an OnDrawItem handler throws; otherwise canvas_ would keep
      // a context that belongs to the sender.
      struct Unbind {
        TCanvas& c;
        ~Unbind() { c.SetHandle(0); }
      } unbind{canvas_};
      canvas_.Font() = Font();
      canvas_.Brush().Color = Color();
      canvas_.Brush().Style = bsSolid;
      const int index = static_cast<int>(dis->itemID);
      DrawItem(index < items_.Count() ? index : -1, dis->rcItem, OwnerDrawStateOf(dis->itemState));
      m.Result = 1;
      return;
    }
    case CN_COMMAND:
      switch (HiWord(m.WParam)) {
        case CBN_SELCHANGE:
          Click();
          Select();
          return;
        case CBN_EDITCHANGE: Change(); return;
        case CBN_DROPDOWN:
          if (OnDropDown) OnDropDown(this);
          return;
        case CBN_CLOSEUP:
          if (OnCloseUp) OnCloseUp(this);
          return;
        default: return;
      }
    case WM_CHAR: {
      if (Editable()) {
        // Space is 32, so backspace and the other control characters leave the flag down.
        // CompleteEdit reads it when the line edit reports the change.
        charTyped_ = m.WParam >= 32;
        break;
      }
      TWinControl::Dispatch(m);
      if (m.Result != 0 || m.WParam == 0) return;
      const char16_t ch = static_cast<char16_t>(m.WParam);
      if (ch < 32 && ch != 8) return;
      // A drop-down list: the character chooses an item (ours, not the window system's search).
      m.Result = 1;
      const int index = typeAhead_.Type(items_, itemIndex_, ch, autoComplete_, autoCompleteDelay_,
                                        MainThreadMessageQueue().Now());
      if (index >= 0 && index != itemIndex_) {
        // The child sends no activated signal for setCurrentIndex, so UserChose is called by hand
        // to raise the events; landing on the same item again raises none.
        syncing_ = true;
        if (combo_) combo_->setCurrentIndex(index);
        syncing_ = false;
        UserChose(index);
      }
      return;
    }
    case CB_ADDSTRING: m.Result = item_messages::Add(items_, m.LParam); return;
    case CB_INSERTSTRING: m.Result = item_messages::Insert(items_, m.WParam, m.LParam); return;
    case CB_DELETESTRING: m.Result = item_messages::Delete(items_, m.WParam); return;
    case CB_RESETCONTENT: items_.Clear(); return;
    case CB_GETCOUNT: m.Result = items_.Count(); return;
    case CB_GETCURSEL: m.Result = itemIndex_; return;
    case CB_SETCURSEL: {
      const int index = static_cast<int>(static_cast<intptr_t>(m.WParam));
      SetItemIndex(index);
      m.Result = index >= 0 && index < items_.Count() ? index : CB_ERR;
      return;
    }
    case CB_FINDSTRINGEXACT:
    case CB_FINDSTRING: {
      m.Result = CB_ERR;
      if (!m.LParam) return;
      const String& wanted = *reinterpret_cast<const String*>(m.LParam);
      const int n = items_.Count();
      const int start = static_cast<int>(static_cast<intptr_t>(m.WParam));
      // The search starts after the given item and wraps round to it: with 4 items and a start of
      // 2 it visits 3, 0, 1 and 2, and with -1 it visits 0 to 3. An empty list skips the loop, and
      // so the remainder by zero.
      for (int k = 1; k <= n; ++k) {
        const int i = ((start < 0 ? -1 : start) + k) % n;
        const String item = items_.Get(i);
        const bool match = m.Msg == CB_FINDSTRINGEXACT
                               ? SameText(item, wanted)
                               : item.size() >= wanted.size() && SameText(StringView(item).substr(0, wanted.size()), wanted);
        if (match) {
          m.Result = i;
          return;
        }
      }
      return;
    }
    case CB_SHOWDROPDOWN: SetDroppedDown(m.WParam != 0); m.Result = 1; return;
    case CB_GETDROPPEDSTATE: m.Result = DroppedDown() ? 1 : 0; return;
    case CB_GETDROPPEDWIDTH: m.Result = std::max(droppedWidth_, Width()); return;
    case CB_SETDROPPEDWIDTH:
      SetDroppedWidth(static_cast<int>(m.WParam));
      m.Result = std::max(droppedWidth_, Width());
      return;
    case CB_GETITEMHEIGHT: m.Result = ItemHeight(); return;
    case CB_SETITEMHEIGHT: SetItemHeight(static_cast<int>(m.LParam)); return;
    case CB_GETITEMDATA: {
      const int index = static_cast<int>(m.WParam);
      m.Result = index >= 0 && index < items_.Count() ? reinterpret_cast<LRESULT>(items_.GetObject(index)) : CB_ERR;
      return;
    }
    case CB_SETITEMDATA: {
      const int index = static_cast<int>(m.WParam);
      if (index < 0 || index >= items_.Count()) {
        m.Result = CB_ERR;
        return;
      }
      items_.PutObject(index, reinterpret_cast<TObject*>(m.LParam));
      return;
    }
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      hot_ = m.Msg == CM_MOUSEENTER;
      Invalidate();
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_ENABLEDCHANGED:
    case CM_STYLECHANGED:
      UpdateWidgetLook();
      Invalidate();
      break;
    default: break;
  }
  TWinControl::Dispatch(m);
}

}  // namespace forms
