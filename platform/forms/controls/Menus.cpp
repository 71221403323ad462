/*
 * Works out which top-level items a main menu shows once others are merged into it, runs a pop-up
 * menu from opening to click, and measures and paints a form's menu bar. Tracking an open menu is
 * left to the qt functions, which answer the chosen item. ShownItems fixes the order that
 * MenuBarItemRects and PaintMenuBar share, so an index means the same item in both. MenuChanged
 * carries changes to the form and to shown menus that have merged this one.
 */
#include "platform/forms/controls/Menus.h"

#include <algorithm>
#include <map>

#include "platform/forms/controls/Themes.h"
#include "platform/forms/core/Form.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/qt/MenuPresenter.h"

namespace forms {

TShortCut ShortCut(uint16_t key, TShiftState shift) {
  return MakeShortCut(key, shift.Contains(ssShift), shift.Contains(ssCtrl), shift.Contains(ssAlt));
}

void ShortCutToKey(TShortCut shortCut, uint16_t& key, TShiftState& shift) {
  // The key is the low byte and the shift states are flags outside it: scCtrl | 0x53 gives key
  // 0x53 and a shift of ssCtrl alone.
  key = shortCut & 0xFF;
  shift = TShiftState{};
  if (shortCut & scShift) shift.Include(ssShift);
  if (shortCut & scCtrl) shift.Include(ssCtrl);
  if (shortCut & scAlt) shift.Include(ssAlt);
}

TFont MenuFontAt(int ppi) {
  TFont f;
  f.SetName(u"Segoe UI");
  f.SetPixelsPerInch(ppi);
  // A negative height sets the character height rather than the line height: -12 at 96 PPI, -18 at
  // 144.
  f.SetHeight(-MulDiv(12, ppi, 96));
  f.SetColor(clMenuText);
  return f;
}

// ---------------------------------------------------------------------------
// TMainMenu

TMainMenu::TMainMenu(TComponent* owner) : TMenu(owner) {}

TMainMenu::~TMainMenu() {
  // Comes first, so that Notification no longer calls MenuChanged on a menu that is going away.
  Destroying();
  for (TMainMenu* m : merged_) RemoveFreeNotification(m);
  merged_.clear();
  if (form_) form_->MenuDestroyed(this);
}

void TMainMenu::Merge(TMainMenu* menu) {
  if (!menu || menu == this || std::find(merged_.begin(), merged_.end(), menu) != merged_.end()) return;
  merged_.push_back(menu);
  // Lets Notification drop the pointer if `menu` is destroyed before this one.
  FreeNotification(menu);
  MenuChanged(this, nullptr, true);
}

void TMainMenu::Unmerge(TMainMenu* menu) {
  auto it = std::find(merged_.begin(), merged_.end(), menu);
  if (it == merged_.end()) return;
  merged_.erase(it);
  RemoveFreeNotification(menu);
  MenuChanged(this, nullptr, true);
}

std::vector<TMenuItem*> TMainMenu::ShownItems() const {
  // By group index: the last merged menu that has the group gives its
  // items, else ours; groups in ascending order, items in their order.
  std::map<int, std::vector<TMenuItem*>> groups;
  auto add = [&](const TMenu* menu, bool replace) {
    std::map<int, std::vector<TMenuItem*>> mine;
    for (int i = 0; i < menu->Items()->Count(); ++i) {
      TMenuItem* item = menu->Items()->Items(i);
      mine[item->GroupIndex()].push_back(item);
    }
    for (auto& [g, list] : mine)
      if (replace || !groups.contains(g)) groups[g] = list;
  };
  add(this, true);
  for (const TMainMenu* m : merged_) add(m, true);
  std::vector<TMenuItem*> shown;
  // Visibility is checked only after the groups are settled, so a merged menu's hidden items still
  // displace our group. With ours 0: File, 1: Edit, 9: Help and a merged 1: Draw, 5: Tools, the
  // bar shows File, Draw, Tools, Help.
  for (auto& [g, list] : groups)
    for (TMenuItem* item : list)
      if (item->Visible()) shown.push_back(item);
  return shown;
}

bool TMainMenu::IsShortCut(TShortCut shortCut) {
  // The menu merged last is asked first, the same precedence as in ShownItems; the first one to
  // take the shortcut ends the search.
  for (auto it = merged_.rbegin(); it != merged_.rend(); ++it)
    if ((*it)->IsShortCut(shortCut)) return true;
  return TMenu::IsShortCut(shortCut);
}

// The loop finds only menus that a screen form has as its Menu. Calling their MenuChanged updates
// their own form and passes the change on to menus that merged them in turn.
void TMainMenu::MenuChanged(TObject* sender, TMenuItem* source, bool rebuild) {
  TMenu::MenuChanged(sender, source, rebuild);
  if (form_) form_->MenuChanged(rebuild);
  // A menu merged into others changes theirs too.
  for (int i = 0; i < Screen()->FormCount(); ++i)
    if (TMainMenu* m = Screen()->Forms(i)->Menu(); m && m != this)
      if (std::find(m->merged_.begin(), m->merged_.end(), this) != m->merged_.end()) m->MenuChanged(sender, source, rebuild);
}

void TMainMenu::Notification(TComponent* component, TOperation operation) {
  TMenu::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  auto it = std::find(merged_.begin(), merged_.end(), component);
  if (it != merged_.end()) {
    merged_.erase(it);
    if (!IsDestroying()) MenuChanged(this, nullptr, true);
  }
}

// ---------------------------------------------------------------------------
// TPopupMenu

namespace {
std::vector<TPopupMenu*>& Popups() {
  // Allocated once and not freed, so the list still exists for pop-up menus destroyed during
  // static destruction.
  static auto* list = new std::vector<TPopupMenu*>;
  return *list;
}
}  // namespace

const std::vector<TPopupMenu*>& PopupList() { return Popups(); }

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) { Popups().push_back(this); }

TPopupMenu::~TPopupMenu() {
  Destroying();
  std::erase(Popups(), this);
}

void TPopupMenu::DoPopup(TObject* sender) {
  if (OnPopup) OnPopup(sender);
}

void TPopupMenu::DoClose() {
  if (OnClose) OnClose(this);
}

void TPopupMenu::Popup(int x, int y) {
  popupPoint_ = {x, y};
  // OnPopup handlers and code run while the menu is open can destroy this menu, so `alive` is
  // tested after both.
  TComponentRef<TPopupMenu> alive(this);
  DoPopup(this);
  if (!alive) return;
  open_ = true;
  TMenuItem* chosen = nullptr;
  {
    // The destructor clears open_ even if tracking throws. The block ends before DoClose, so
    // IsOpen is already false in OnClose.
    struct Reset {
      TComponentRef<TPopupMenu>& menu;
      ~Reset() {
        if (menu) menu->open_ = false;
      }
    } reset{alive};
    qt::MenuTrackOptions options;
    options.alignment = alignment_;
    chosen = qt::TrackMenuItems(Items(), {x, y}, options).item;
  }
  if (!alive) return;
  // An OnClose handler may destroy the chosen item; the reference is then empty and no click
  // follows.
  TComponentRef<TMenuItem> item(chosen);
  DoClose();
  if (TMenuItem* i = item.Get()) i->Click();
}

bool EndMenu() { return qt::CloseOpenMenus(); }

bool MenuIsOpen() { return qt::AnyMenuOpen(); }

TMenuItem* TrackMenu(TMenuItem* parent, TPoint screen, TPopupAlignment alignment) {
  qt::MenuTrackOptions options;
  options.alignment = alignment;
  return qt::TrackMenuItems(parent, screen, options).item;
}

// ---------------------------------------------------------------------------
// The menu bar

namespace {
constexpr int kBarItemPadding = 7;  // at 96 PPI, each side of a caption
}

int MenuBarHeight(TMainMenu* menu, int ppi) {
  if (!menu || menu->ShownItems().empty()) return 0;
  TBitmap measure(1, 1);
  measure.Canvas().Font() = MenuFontAt(ppi);
  // At 144 PPI a text height of 24 gives max(30, 24 + 9) = 33.
  return std::max(MulDiv(20, ppi, 96), measure.Canvas().TextHeight(u"Ag") + MulDiv(6, ppi, 96));
}

std::vector<TRect> MenuBarItemRects(TMainMenu* menu, int width, int ppi) {
  std::vector<TRect> rects;
  if (!menu) return rects;
  const int height = MenuBarHeight(menu, ppi);
  TBitmap measure(1, 1);
  measure.Canvas().Font() = MenuFontAt(ppi);
  int x = 0;
  const int pad = MulDiv(kBarItemPadding, ppi, 96);
  for (TMenuItem* item : menu->ShownItems()) {
    const int w = measure.Canvas().TextWidth(StripHotkey(item->Caption())) + 2 * pad;
    // In a bar 100 wide, an item of width 40 starting at 80 is cut to 20 and the next one gets
    // width 0. Items that do not fit still get a rectangle, so the indexes keep matching
    // ShownItems.
    rects.push_back(TRect::Bounds(x, 0, std::min(w, std::max(0, width - x)), height));
    x += w;
  }
  return rects;
}

void PaintMenuBar(TCanvas& c, TMainMenu* menu, const TRect& bar, int ppi, int hot, int pressed) {
  c.Brush().Style = bsSolid;
  c.Brush().Color = StyleColor(scMenuBar);
  c.FillRect(bar);
  if (!menu) return;
  const std::vector<TMenuItem*> items = menu->ShownItems();
  const std::vector<TRect> rects = MenuBarItemRects(menu, bar.Width(), ppi);
  c.Font() = MenuFontAt(ppi);
  for (size_t i = 0; i < items.size() && i < rects.size(); ++i) {
    const TRect r = rects[i].Offset(bar.Left, bar.Top);
    const bool isHot = static_cast<int>(i) == hot, isPressed = static_cast<int>(i) == pressed;
    if (isHot || isPressed) ThemePainter().DrawMenuItem(c, r, true);
    c.Brush().Style = bsClear;
    // Disabled is tested first, so a disabled item stays grey even when hot or pressed.
    c.Font().SetColor(!items[i]->Enabled()               ? clGrayText
                      : (isHot || isPressed)             ? StyleColor(scMenuSelectedText)
                                                         : clMenuText);
    TRect tr = r;
    c.DrawText(items[i]->Caption(), tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

}  // namespace forms
