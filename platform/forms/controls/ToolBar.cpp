/*
 * Lays out, draws and runs a bar of buttons, including a main menu shown as buttons. A button
 * changes its own state and asks its parent bar to realign whenever its size may change; the bar
 * then sizes and places its visible children in child order. Presses arrive in the button's
 * Dispatch, which either tracks the press or drops a menu, with buttons made from menu items
 * handing over to the bar's TrackMenu loop. InitiateAction polls the linked menu and its items, so
 * buttons are rebuilt or refreshed when those change. Menu handlers can destroy the bar or its
 * buttons, so code running after a menu checks references first.
 */
#include "platform/forms/controls/ToolBar.h"

#include <algorithm>

#include "platform/forms/controls/Menus.h"
#include "platform/forms/controls/Themes.h"
#include "platform/forms/graphics/ImageList.h"
#include "platform/forms/qt/MenuPresenter.h"

namespace forms {

namespace {
constexpr int kArrowWidth = 13;      // a drop-down button's arrow part, at 96 PPI
constexpr int kSeparatorWidth = 8;   // a separator's default width, at 96 PPI
}  // namespace

// ---------------------------------------------------------------------------
// TToolButtonActionLink

TToolButtonActionLink::TToolButtonActionLink(TToolButton* button) : TControlActionLink(button) {}

// The link holds only while the button's state still equals the action's. A button pressed down on
// its own, with the action unchecked, counts as unlinked until the two agree again.
bool TToolButtonActionLink::IsCheckedLinked() const {
  return TControlActionLink::IsCheckedLinked() &&
         static_cast<TToolButton*>(control_)->Down() == CustomAction()->Checked();
}

bool TToolButtonActionLink::IsImageIndexLinked() const {
  return TControlActionLink::IsImageIndexLinked() &&
         static_cast<TToolButton*>(control_)->ImageIndex() == CustomAction()->ImageIndex();
}

// Goes through SetDown, so the group rule applies: unchecking the action can leave a grouped
// button down.
void TToolButtonActionLink::SetChecked(bool v) { static_cast<TToolButton*>(control_)->SetDown(v); }

void TToolButtonActionLink::SetImageIndex(int v) { static_cast<TToolButton*>(control_)->SetImageIndex(v); }

// ---------------------------------------------------------------------------
// TToolButton

TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner) {
  controlStyle_ = TControlStyle{csCaptureMouse, csSetCaption, csClickEvents};
  // The same size as the bar's default button, which ButtonSize relies on to recognise a separator
  // whose width was never set.
  SetBounds(0, 0, 23, 22);
}

TToolButton::~TToolButton() { Destroying(); }

TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

// Gives -1 when the parent isn't a tool bar. Other kinds of control on the bar aren't counted.
int TToolButton::Index() const {
  TToolBar* bar = ToolBar();
  if (!bar) return -1;
  const auto buttons = bar->OrderedButtons();
  auto it = std::find(buttons.begin(), buttons.end(), this);
  return it == buttons.end() ? -1 : static_cast<int>(it - buttons.begin());
}

void TToolButton::SetStyle(TToolButtonStyle v) {
  if (v == style_) return;
  style_ = v;
  if (TToolBar* bar = ToolBar()) bar->Realign();
  Invalidate();
}

// Raising a grouped check button may be refused, leaving the state as it was; pressing one down
// raises the others in its group. Setting the present state again does nothing.
void TToolButton::SetDown(bool v) {
  if (v == down_) return;
  if (!v && grouped_ && style_ == tbsCheck && !allowAllUp_) {
    // A group keeps one button down unless it may have none.
    bool another = false;
    // With no bar there is no other button to find, so the request to go up is refused.
    if (TToolBar* bar = ToolBar())
      for (TToolButton* b : bar->OrderedButtons())
        if (b != this && b->grouped_ && b->down_) another = true;
    if (!another) return;
  }
  down_ = v;
  if (v && grouped_ && style_ == tbsCheck)
    if (TToolBar* bar = ToolBar()) {
      // The buttons of the same group: the grouped check buttons next to this one.
      const auto buttons = bar->OrderedButtons();
      const auto it = std::find(buttons.begin(), buttons.end(), this);
      // Both ends are included and start at this button. For check buttons A, B, a separator, then
      // C, D, E, all five grouped, pressing D gives lo = C and hi = E, so A and B keep their
      // state.
      auto lo = it, hi = it;
      while (lo != buttons.begin() && (*(lo - 1))->grouped_ && (*(lo - 1))->style_ == tbsCheck) --lo;
      while (hi + 1 != buttons.end() && (*(hi + 1))->grouped_ && (*(hi + 1))->style_ == tbsCheck) ++hi;
      // The neighbours' fields are written directly, so raising them doesn't run the group search
      // again for each one.
      for (auto b = lo; b <= hi; ++b)
        if (*b != this && (*b)->down_) {
          (*b)->down_ = false;
          (*b)->Invalidate();
        }
    }
  Invalidate();
}

void TToolButton::SetImageIndex(int v) {
  if (v == imageIndex_) return;
  imageIndex_ = v;
  Invalidate();
}

// Copies the item's present state; InitiateAction later keeps caption, enabled and visible in
// step. Passing null drops the link but leaves the last copied values on the button. The realign
// is needed because a menu button's width comes from its caption.
void TToolButton::SetMenuItem(TMenuItem* item) {
  menuItem_ = item;
  if (item) {
    SetCaption(item->Caption());
    SetEnabled(item->Enabled());
    SetVisible(item->Visible());
    SetImageIndex(item->ImageIndex());
  }
  if (TToolBar* bar = ToolBar()) bar->Realign();
}

void TToolButton::SetMarked(bool v) {
  marked_ = v;
  Invalidate();
}

void TToolButton::SetIndeterminate(bool v) {
  indeterminate_ = v;
  Invalidate();
}

void TToolButton::SetWrap(bool v) {
  wrap_ = v;
  if (TToolBar* bar = ToolBar()) bar->Realign();
}

// With checkDefaults set, values the button already has win: a button that is down or has an image
// index of 0 or more keeps them, and only untouched ones are filled from the action.
void TToolButton::ActionChange(TBasicAction* sender, bool checkDefaults) {
  TGraphicControl::ActionChange(sender, checkDefaults);
  if (auto* a = dynamic_cast<TCustomAction*>(sender)) {
    if (!checkDefaults || !down_) SetDown(a->Checked());
    if (!checkDefaults || imageIndex_ < 0) SetImageIndex(a->ImageIndex());
  }
}

void TToolButton::InitiateAction() {
  TGraphicControl::InitiateAction();
  // A menu's button follows its item.
  if (TMenuItem* item = menuItem_.Get()) {
    // Compared first so that this regular update lays out the bar only when the text really
    // differs.
    if (item->Caption() != Caption()) {
      SetCaption(item->Caption());
      if (TToolBar* bar = ToolBar()) bar->Realign();
    }
    SetEnabled(item->Enabled());
    if (item->Visible() != Visible()) SetVisible(item->Visible());
  }
}

// A check button changes state before the inherited Click, so whatever that runs sees the new
// state. A grouped button that is already down stays down unless AllowAllUp is set, but the click
// still goes through.
void TToolButton::Click() {
  if (style_ == tbsCheck) {
    if (!down_)
      SetDown(true);
    else if (!grouped_ || allowAllUp_)
      SetDown(false);
  }
  TGraphicControl::Click();
}

// The strip at the right edge, scaled from 96 PPI: 13 pixels wide there, 26 at 192 PPI. Dispatch
// tests presses against it and Paint draws the arrow in it.
TRect TToolButton::ArrowRect() const {
  const int w = MulDiv(kArrowWidth, CurrentPPI(), 96);
  return TRect{Width() - w, 0, Width(), Height()};
}

// A button tied to a menu item goes through the bar, so the arrows can move on to its neighbours;
// otherwise the popup menu is shown at the button's lower left corner. A menu item takes
// precedence over a popup menu.
bool TToolButton::CheckMenuDropdown() {
  TToolBar* bar = ToolBar();
  if (menuItem_ && bar) {
    bar->TrackMenu(this, false);
    return true;
  }
  TPopupMenu* menu = dropdownMenu_.Get();
  if (!menu) return false;
  // A handler run from the menu may delete this button, so its fields are touched after Popup only
  // if the reference still holds.
  TComponentRef<TToolButton> alive(this);
  menuShown_ = true;
  // Draws the pressed look now, before the menu takes over.
  Repaint();
  const TPoint p = ClientToScreen({0, Height()});
  menu->SetPopupComponent(this);
  menu->Popup(p.X, p.Y);
  if (alive) {
    menuShown_ = false;
    Invalidate();
  }
  return true;
}

void TToolButton::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_MOUSEENTER:
      hot_ = true;
      Invalidate();
      break;
    case CM_MOUSELEAVE:
      hot_ = false;
      Invalidate();
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // Separators and dividers swallow the press, so the inherited handling never starts a click
      // on them.
      if (style_ == tbsSeparator || style_ == tbsDivider) return;
      const TPoint p{XFromLParam(m.LParam), YFromLParam(m.LParam)};
      // On a drop-down button only the arrow part opens the menu; the rest acts as an ordinary
      // button. With the other styles the whole face opens it.
      const bool onArrow = style_ == tbsDropDown && ArrowRect().Contains(p);
      if ((menuItem_ || dropdownMenu_) && (style_ != tbsDropDown || onArrow)) {
        // The menu drops at once; no click follows.
        SetMouseCapture(false);
        pressed_ = false;
        CheckMenuDropdown();
        // Leaves at once, without the inherited Dispatch: the button may no longer exist after its
        // menu has run.
        return;
      }
      pressed_ = true;
      Invalidate();
      break;
    }
    case WM_MOUSEMOVE:
      // While the button is held, the pressed look follows the pointer: it goes off when dragged
      // outside and comes back on return.
      if (MouseCapture()) {
        const bool inside = ClientRect().Contains({XFromLParam(m.LParam), YFromLParam(m.LParam)});
        if (inside != pressed_) {
          pressed_ = inside;
          Invalidate();
        }
      }
      break;
    case WM_LBUTTONUP:
      pressed_ = false;
      Invalidate();
      break;
    case CM_TEXTCHANGED:
      if (TToolBar* bar = ToolBar()) bar->Realign();
      break;
    default: break;
  }
  TGraphicControl::Dispatch(m);
}

void TToolButton::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  TToolBar* bar = ToolBar();
  if (style_ == tbsSeparator) return;
  if (style_ == tbsDivider) {
    // Two one-pixel lines side by side around the middle. At a width of 8, the shadow is at x = 3
    // and the highlight at x = 4.
    const int x = r.Width() / 2 - 1;
    c.Brush().Style = bsSolid;
    c.Brush().Color = clBtnShadow;
    c.FillRect(TRect{x, r.Top + 2, x + 1, r.Bottom - 2});
    c.Brush().Color = clBtnHighlight;
    c.FillRect(TRect{x + 1, r.Top + 2, x + 2, r.Bottom - 2});
    return;
  }
  const bool hot = hot_ && Enabled();
  ThemePainter().DrawToolButton(c, r, hot, pressed_ || menuShown_, down_ || marked_);
  TRect content = r;
  if (style_ == tbsDropDown) {
    const TRect arrow = ArrowRect();
    content.Right = arrow.Left;
    if (hot || pressed_) {
      c.Brush().Style = bsSolid;
      c.Brush().Color = StyleColor(scToolButtonBorder);
      c.FillRect(TRect{arrow.Left, arrow.Top + 1, arrow.Left + 1, arrow.Bottom - 1});
    }
    ThemePainter().DrawArrow(c, arrow, adDown, Enabled() ? clBtnText : clGrayText, MulDiv(3, CurrentPPI(), 96));
  }
  // Shifts image and text by one pixel so that the button looks pushed in.
  const int offset = pressed_ || down_ ? 1 : 0;
  content = content.Offset(offset, offset);
  TImageList* images = bar ? bar->Images() : nullptr;
  // An index beyond the list draws no image, and a button for a menu item never shows one.
  const bool image = images && imageIndex_ >= 0 && imageIndex_ < images->Count() && !menuItem_;
  // Without an image the caption is shown even when ShowCaptions is off, so the button isn't left
  // blank.
  const bool caption = !Caption().empty() && (menuItem_ || (bar && bar->ShowCaptions()) || !image);
  c.Font() = Font();
  c.Font().SetColor(Enabled() ? ControlColor(this, seFont, clBtnText, scButtonText) : clGrayText);
  c.Brush().Style = bsClear;
  if (image && !caption) {
    images->Draw(c, content.Left + (content.Width() - images->Width()) / 2,
                 content.Top + (content.Height() - images->Height()) / 2, imageIndex_, Enabled());
    return;
  }
  if (image && bar && bar->List()) {
    const int pad = MulDiv(4, CurrentPPI(), 96);
    images->Draw(c, content.Left + pad, content.Top + (content.Height() - images->Height()) / 2, imageIndex_, Enabled());
    TRect text{content.Left + pad * 2 + images->Width(), content.Top, content.Right, content.Bottom};
    c.DrawText(Caption(), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  if (image) {
    const int gap = MulDiv(2, CurrentPPI(), 96);
    images->Draw(c, content.Left + (content.Width() - images->Width()) / 2, content.Top + gap * 2, imageIndex_, Enabled());
    // Keeps the text clear of the image above it. At 96 PPI with a 16-pixel image, the image
    // starts at 4 and the text at 3 * 2 + 16 = 22.
    TRect text{content.Left, content.Top + gap * 3 + images->Height(), content.Right, content.Bottom};
    c.DrawText(Caption(), text, DT_CENTER | DT_TOP | DT_SINGLELINE);
    return;
  }
  TRect text = content;
  c.DrawText(Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// ---------------------------------------------------------------------------
// TToolBar

TToolBar::TToolBar(TComponent* owner) : TCustomControl(owner) {
  controlStyle_ = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque,
                                csParentBackground};
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
  SetColor(clBtnFace);
}

TToolBar::~TToolBar() { Destroying(); }

// Built afresh from the child controls at each call, so it follows their current order. The layout
// and the check groups depend on that same order.
std::vector<TToolButton*> TToolBar::OrderedButtons() const {
  std::vector<TToolButton*> list;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(Controls(i))) list.push_back(b);
  return list;
}

int TToolBar::ButtonCount() const { return static_cast<int>(OrderedButtons().size()); }

// An index out of range throws std::out_of_range; a negative one becomes a huge size_t and fails
// the same way.
TToolButton* TToolBar::Buttons(int index) const { return OrderedButtons().at(static_cast<size_t>(index)); }

void TToolBar::SetButtonWidth(int v) {
  buttonWidth_ = v;
  Realign();
}

void TToolBar::SetButtonHeight(int v) {
  buttonHeight_ = v;
  Realign();
}

void TToolBar::SetShowCaptions(bool v) {
  showCaptions_ = v;
  Realign();
  Invalidate();
}

void TToolBar::SetList(bool v) {
  list_ = v;
  Realign();
  Invalidate();
}

void TToolBar::SetImages(TImageList* images) {
  images_ = images;
  Realign();
  Invalidate();
}

void TToolBar::SetWrapable(bool v) {
  wrapable_ = v;
  Realign();
}

void TToolBar::SetIndent(int v) {
  indent_ = v;
  Realign();
}

// Text can widen a button beyond ButtonWidth but not narrow it, except for menu buttons, which
// take exactly their text's width plus padding. At 96 PPI a 30-pixel caption needs 30 + 2 * 7 =
// 44; a 16-pixel image beside it makes 44 + 16 + 7 = 67, and a drop-down arrow 80.
TSize TToolBar::ButtonSize(TToolButton* b) {
  if (b->style_ == tbsSeparator || b->style_ == tbsDivider) {
    // A width equal to ButtonWidth counts as not set. A new separator is 23 wide, like the default
    // button, so it becomes 8 at 96 PPI; the next pass finds 8 and keeps it.
    const int w = b->Width() > 0 && b->Width() != buttonWidth_ ? b->Width() : MulDiv(kSeparatorWidth, CurrentPPI(), 96);
    return {w, buttonHeight_};
  }
  int w = buttonWidth_, h = buttonHeight_;
  const bool image = images_ && b->imageIndex_ >= 0 && !b->menuItem_;
  if (b->menuItem_ || ((showCaptions_ || !image) && !b->Caption().empty())) {
    TCanvas& c = Canvas();
    c.Font() = b->Font();
    TRect calc{0, 0, 0, 0};
    c.DrawText(b->Caption(), calc, DT_CALCRECT | DT_SINGLELINE);
    const int pad = MulDiv(7, CurrentPPI(), 96);
    int textW = calc.Width() + 2 * pad;
    if (image && list_) textW += images_->Width() + pad;
    // With the image above the text, the height grows to hold both: a 16-pixel image and 13-pixel
    // text need 16 + 13 + 8 = 37 at 96 PPI, more than the default 22.
    if (image && !list_) h = std::max(h, images_->Height() + calc.Height() + MulDiv(8, CurrentPPI(), 96));
    w = b->menuItem_ ? textW : std::max(w, textW);
  }
  if (b->style_ == tbsDropDown) w += MulDiv(kArrowWidth, CurrentPPI(), 96);
  return {w, h};
}

// Placing children or adjusting the bar's size can ask for another layout; such nested calls
// return at once. The guard is cleared by Reset on leaving, so it still covers AdjustSize at the
// end.
void TToolBar::AlignControls(TControl* control, TRect& rect) {
  if (aligning_) return;
  aligning_ = true;
  struct Reset {
    bool& f;
    ~Reset() { f = false; }
  } reset{aligning_};
  // The controls one after the other, wrapping when the row is full.
  const TRect client = ClientRect();
  int x = indent_, y = 0, rowHeight = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    auto* b = dynamic_cast<TToolButton*>(c);
    const TSize size = b ? ButtonSize(b) : TSize{c->Width(), c->Height()};
    // The first control of a row never wraps, so one wider than the bar takes its own row instead
    // of leaving an empty one. In a client width of 150 with no indent, six buttons of 23 reach
    // 138; the seventh would end at 161 and starts the next row.
    if (wrapable_ && x > indent_ && x + size.cx > client.Width()) {
      x = indent_;
      y += rowHeight;
      rowHeight = 0;
    }
    c->UpdateBoundsFromLayout(x, y, size.cx, b ? size.cy : c->Height());
    x += size.cx;
    rowHeight = std::max(rowHeight, b ? size.cy : c->Height());
    // A button with Wrap set ends its row, even when Wrapable is off.
    if (b && b->wrap_) {
      x = indent_;
      y += rowHeight;
      rowHeight = 0;
    }
  }
  (void)control;
  (void)rect;
  if (AutoSize()) AdjustSize();
}

// Fits the height to the lowest visible child plus the margins and leaves the width as proposed.
// It reads the positions set by AlignControls, so the layout has to come first.
bool TToolBar::CanAutoSize(int& newWidth, int& newHeight) {
  int bottom = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (Controls(i)->Visible()) bottom = std::max(bottom, Controls(i)->Top() + Controls(i)->Height());
  const TRect nc = NonClientMargins();
  newHeight = bottom + nc.Top + nc.Bottom;
  (void)newWidth;
  return true;
}

void TToolBar::Paint() {
  TCanvas& c = Canvas();
  c.Brush().Style = bsSolid;
  c.Brush().Color = StylePaints(this, seClient) ? clBtnFace : Color();
  c.FillRect(ClientRect());
}

void TToolBar::SetMenu(TMainMenu* menu) {
  // A null menu still goes on if buttons remain: the earlier menu may have been destroyed, which
  // makes the reference read null while its buttons are still there.
  if (menu == menu_.Get() && (menu || menuButtons_.empty())) return;
  menu_ = menu;
  RebuildMenuButtons();
}

void TToolBar::RebuildMenuButtons() {
  for (TToolButton* b : menuButtons_) delete b;
  menuButtons_.clear();
  TMainMenu* menu = menu_.Get();
  if (!menu) {
    Realign();
    return;
  }
  // Holds back the layout while the buttons are added, so the bar is laid out once at the end and
  // not for each button.
  DisableAlign();
  for (TMenuItem* item : menu->ShownItems()) {
    auto* b = new TToolButton(this);
    b->SetParent(this);
    b->SetGrouped(true);
    b->SetMenuItem(item);
    menuButtons_.push_back(b);
  }
  EnableAlign();
  Realign();
  Invalidate();
}

void TToolBar::InitiateAction() {
  TCustomControl::InitiateAction();
  // The menu's top-level items may have changed: the buttons follow.
  if (TMainMenu* menu = menu_.Get()) {
    const auto items = menu->ShownItems();
    bool same = items.size() == menuButtons_.size();
    // Compares the items themselves, in order, so a moved or replaced item causes a rebuild. A
    // changed caption doesn't; the button's own InitiateAction picks that up.
    for (size_t i = 0; same && i < items.size(); ++i) same = menuButtons_[i]->MenuItem() == items[i];
    if (!same) RebuildMenuButtons();
  } else if (!menuButtons_.empty()) {
    RebuildMenuButtons();
  }
}

// Runs one menu after another until an item is chosen, the menu is closed or the bar is gone. Does
// nothing for a button that isn't one of the menu buttons.
void TToolBar::TrackMenu(TToolButton* button, bool keyboard) {
  TComponentRef<TToolBar> alive(this);
  auto indexOf = [this](TToolButton* b) {
    auto it = std::find(menuButtons_.begin(), menuButtons_.end(), b);
    return it == menuButtons_.end() ? -1 : static_cast<int>(it - menuButtons_.begin());
  };
  int index = indexOf(button);
  if (index < 0) return;
  for (;;) {
    if (!alive || menuButtons_.empty()) return;
    const int n = static_cast<int>(menuButtons_.size());
    // Wraps past the end, and stays in range if the list shrank while a menu was open: with 5
    // buttons, 5 becomes 0.
    index = ((index % n) + n) % n;
    TToolButton* b = menuButtons_[static_cast<size_t>(index)];
    TMenuItem* item = b->MenuItem();
    if (!item || !b->Visible()) return;
    TComponentRef<TMenuItem> itemRef(item);
    // Lets the item update itself before its entries are counted. This can run other code, hence
    // the checks on the bar and the item straight after.
    item->InitiateAction();
    if (!alive || !itemRef) return;
    // An item without entries has no menu to drop, so it acts as a plain button.
    if (item->Count() == 0) {
      if (item->Enabled()) item->Click();
      return;
    }
    b->menuShown_ = true;
    b->Invalidate();
    Update();
    std::vector<TRect> rects;
    // Hidden buttons are listed too, so a position in rects is also a position in menuButtons_.
    // The hit test gets its own copy of the rectangles and doesn't touch the buttons while the
    // menu is open.
    for (TToolButton* mb : menuButtons_) {
      const TPoint o = mb->ClientToScreen({0, 0});
      rects.push_back(TRect::Bounds(o.X, o.Y, mb->Width(), mb->Height()));
    }
    qt::MenuTrackOptions options;
    options.fromBar = true;
    options.barIndex = index;
    options.selectFirst = keyboard;
    options.barHit = [rects](TPoint screen) {
      for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].Contains(screen)) return static_cast<int>(i);
      return -1;
    };
    const TPoint below = b->ClientToScreen({0, b->Height()});
    const qt::MenuTrackResult result = qt::TrackMenuItems(item, below, options);
    if (!alive) return;
    // The buttons may have been rebuilt while the menu was open, so b is looked up again before it
    // is used.
    if (std::find(menuButtons_.begin(), menuButtons_.end(), b) != menuButtons_.end()) {
      b->menuShown_ = false;
      b->Invalidate();
    }
    TComponentRef<TMenuItem> chosen(result.item);
    if (TMenuItem* c = chosen.Get()) {
      // Clicked last, once the button has its normal look again; the handler may destroy the bar,
      // so nothing of it is used afterwards.
      c->Click();
      return;
    }
    if (result.next < 0) return;
    index = result.next;
    // Moving on by keyboard makes the next menu open with its first entry selected.
    keyboard = result.nextByKeyboard;
  }
}

void TToolBar::Dispatch(TMessage& m) {
  if (m.Msg == CM_DIALOGCHAR && menu_ && (static_cast<uint32_t>(m.LParam) & static_cast<uint32_t>(AltMask))) {
    // Alt and a menu item's hot key opens it.
    for (TToolButton* b : menuButtons_)
      if (b->Visible() && b->Enabled() && IsAccel(static_cast<char16_t>(m.WParam), b->Caption())) {
        // Set before the menu opens, because the bar may be gone when TrackMenu returns. Hidden
        // and disabled buttons don't answer to their hot key.
        m.Result = 1;
        TrackMenu(b, true);
        return;
      }
  }
  TCustomControl::Dispatch(m);
}

}  // namespace forms
