/*
 * Holds the behaviour of menus apart from their display: shortcut and access-key text, the tree of
 * items, their link to actions, and the search for an item by shortcut. A changed item climbs to
 * its root, which passes the news to the menu's OnChange with a flag telling whether the structure
 * must be rebuilt or only refreshed. An action's state reaches its item through the link, whose
 * tests compare the two values so that a property set by hand on the item stops following. A
 * shortcut updates and checks each item from the top level down before the click.
 */
#include "platform/loop/Menus.h"

#include <algorithm>

#include "platform/core/ResString.h"
#include "platform/locale/Locale.h"

NV_RESOURCESTRING(SmkcBkSp, u"Retour arrière");
NV_RESOURCESTRING(SmkcTab, u"Tab");
NV_RESOURCESTRING(SmkcEsc, u"Échap");
NV_RESOURCESTRING(SmkcEnter, u"Entrée");
NV_RESOURCESTRING(SmkcSpace, u"Espace");
NV_RESOURCESTRING(SmkcPgUp, u"Pg.Préc");
NV_RESOURCESTRING(SmkcPgDn, u"Pg.Suiv");
NV_RESOURCESTRING(SmkcEnd, u"Fin");
NV_RESOURCESTRING(SmkcHome, u"Début");
NV_RESOURCESTRING(SmkcLeft, u"Gauche");
NV_RESOURCESTRING(SmkcUp, u"Haut");
NV_RESOURCESTRING(SmkcRight, u"Droite");
NV_RESOURCESTRING(SmkcDown, u"Bas");
NV_RESOURCESTRING(SmkcIns, u"Inser");
NV_RESOURCESTRING(SmkcDel, u"Suppr");
NV_RESOURCESTRING(SmkcShift, u"Maj+");
NV_RESOURCESTRING(SmkcCtrl, u"Ctrl+");
NV_RESOURCESTRING(SmkcAlt, u"Alt+");

// ---------------------------------------------------------------------------
// Shortcuts and hot keys

namespace {

struct KeyName {
  uint16_t key;
  const ResString* name;
};

const KeyName kKeyNames[] = {
    {0x08, &SmkcBkSp}, {0x09, &SmkcTab},   {0x0D, &SmkcEnter}, {0x1B, &SmkcEsc},   {0x20, &SmkcSpace},
    {0x21, &SmkcPgUp}, {0x22, &SmkcPgDn},  {0x23, &SmkcEnd},   {0x24, &SmkcHome},  {0x25, &SmkcLeft},
    {0x26, &SmkcUp},   {0x27, &SmkcRight}, {0x28, &SmkcDown},  {0x2D, &SmkcIns},   {0x2E, &SmkcDel},
};

// Answers an empty string for a key without a name, which callers use to reject it. The ranges are
// turned into numbers: 0x70 gives F1, 0x87 gives F24, and 0x65 gives "Num 5".
String KeyText(uint16_t key) {
  for (const KeyName& k : kKeyNames)
    if (k.key == key) return LoadResString(*k.name);
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return String(1, static_cast<char16_t>(key));
  if (key >= 0x70 && key <= 0x87) return u"F" + IntToStr(key - 0x70 + 1);
  if (key >= 0x60 && key <= 0x69) return u"Num " + IntToStr(key - 0x60);
  switch (key) {
    case 0x6A: return u"Num *";
    case 0x6B: return u"Num +";
    case 0x6D: return u"Num -";
    case 0x6E: return u"Num .";
    case 0x6F: return u"Num /";
    default: return {};
  }
}

}  // namespace

TShortCut MakeShortCut(uint16_t key, bool shift, bool ctrl, bool alt) {
  // The key must fit the low byte, where ShortCutToText reads it back; the modifier flags are
  // added to it.
  if (key & 0xFF00) return scNone;
  TShortCut s = key;
  if (shift) s |= scShift;
  if (ctrl) s |= scCtrl;
  if (alt) s |= scAlt;
  return s;
}

String ShortCutToText(TShortCut shortCut) {
  const String key = KeyText(shortCut & 0xFF);
  // Modifiers alone have no text. The prefixes come out in a fixed order, so A with Ctrl and Shift
  // reads "Maj+Ctrl+A".
  if (key.empty()) return {};
  String out;
  if (shortCut & scShift) out += LoadResString(SmkcShift);
  if (shortCut & scCtrl) out += LoadResString(SmkcCtrl);
  if (shortCut & scAlt) out += LoadResString(SmkcAlt);
  return out + key;
}

// Strips modifier prefixes in whatever order they come, then looks for the key whose text is what
// remains. "Ctrl+Maj+F5" loses "Ctrl+" in the first pass and "Maj+" in the second; the third finds
// none, and "F5" matches key 0x74. Text that matches no key gives scNone, even when modifiers were
// recognised.
TShortCut TextToShortCut(StringView text) {
  TShortCut mods = 0;
  String rest(text);
  for (;;) {
    bool found = false;
    for (auto [flag, name] : {std::pair{scShift, &SmkcShift}, std::pair{scCtrl, &SmkcCtrl}, std::pair{scAlt, &SmkcAlt}}) {
      const String prefix = LoadResString(*name);
      // The text must be longer than the prefix, so something is left to name the key.
      if (rest.size() > prefix.size() && CompareStringLocale(StringView(rest).substr(0, prefix.size()), prefix, true) == 0) {
        mods |= flag;
        rest = rest.substr(prefix.size());
        found = true;
      }
    }
    if (!found) break;
  }
  // Reuses KeyText, so both directions share one set of names; the lowest matching key wins.
  for (uint16_t key = 1; key < 0x100; ++key) {
    const String name = KeyText(key);
    if (!name.empty() && CompareStringLocale(name, rest, true) == 0) return static_cast<TShortCut>(key | mods);
  }
  return scNone;
}

String StripHotkey(StringView caption) {
  String out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') {
      // Takes the character after the mark as it is, so "&Ouvrir" gives "Ouvrir" and "A && B"
      // gives "A & B". A mark at the very end is dropped.
      if (i + 1 < caption.size()) out += caption[++i];
      continue;
    }
    out += caption[i];
  }
  return out;
}

// Answers the upper-cased character after the first single "&", or 0 when there is none. A doubled
// "&" is skipped as a pair, so "A && &B" gives "B"; a mark at the very end counts for nothing.
char16_t GetHotkey(StringView caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] == u'&') {
      ++i;
      continue;
    }
    const String up = UpperCaseLocale(caption.substr(i + 1, 1));
    // When upper-casing does not give exactly one character, the original is kept.
    return up.size() == 1 ? up[0] : caption[i + 1];
  }
  return 0;
}

bool IsAccel(char16_t key, StringView caption) {
  const char16_t hot = GetHotkey(caption);
  if (!hot || !key) return false;
  // The key goes through the same upper-casing as GetHotkey, fallback included, so the two can be
  // compared directly.
  const String up = UpperCaseLocale(StringView(&key, 1));
  return (up.size() == 1 ? up[0] : key) == hot;
}

// ---------------------------------------------------------------------------
// TMenuActionLink

TMenuActionLink::TMenuActionLink(TMenuItem* item) : TActionLink(item), item_(item) {}

// Linked only while the item still shows the action's own value: after SetCaption gives the item
// another caption, this answers false. The tests below follow the same pattern for their
// properties.
bool TMenuActionLink::IsCaptionLinked() const {
  return TActionLink::IsCaptionLinked() && item_->Caption() == CustomAction()->Caption();
}
bool TMenuActionLink::IsCheckedLinked() const {
  return TActionLink::IsCheckedLinked() && item_->Checked() == CustomAction()->Checked();
}
bool TMenuActionLink::IsEnabledLinked() const {
  return TActionLink::IsEnabledLinked() && item_->Enabled() == CustomAction()->Enabled();
}
bool TMenuActionLink::IsVisibleLinked() const {
  return TActionLink::IsVisibleLinked() && item_->Visible() == CustomAction()->Visible();
}
bool TMenuActionLink::IsHintLinked() const {
  return TActionLink::IsHintLinked() && item_->Hint() == CustomAction()->Hint();
}
bool TMenuActionLink::IsImageIndexLinked() const {
  return TActionLink::IsImageIndexLinked() && item_->ImageIndex() == CustomAction()->ImageIndex();
}
bool TMenuActionLink::IsShortCutLinked() const {
  return TActionLink::IsShortCutLinked() && item_->ShortCut() == CustomAction()->ShortCut();
}
bool TMenuActionLink::IsGroupIndexLinked() const {
  return TActionLink::IsGroupIndexLinked() && item_->GroupIndex() == CustomAction()->GroupIndex();
}
bool TMenuActionLink::IsAutoCheckLinked() const {
  return TActionLink::IsAutoCheckLinked() && item_->AutoCheck() == CustomAction()->AutoCheck();
}
bool TMenuActionLink::IsOnExecuteLinked() const {
  // Compares the handlers themselves and does not ask the base class; without an action there is
  // no link.
  return Action() && item_->OnClick == Action()->OnExecute;
}
// These go through the item's ordinary setters, so a real change reaches the menu and an equal
// value stops there.
void TMenuActionLink::SetCaption(StringView v) { item_->SetCaption(v); }
void TMenuActionLink::SetChecked(bool v) { item_->SetChecked(v); }
void TMenuActionLink::SetEnabled(bool v) { item_->SetEnabled(v); }
void TMenuActionLink::SetVisible(bool v) { item_->SetVisible(v); }
void TMenuActionLink::SetHint(StringView v) { item_->SetHint(v); }
void TMenuActionLink::SetImageIndex(int v) { item_->SetImageIndex(v); }
void TMenuActionLink::SetShortCut(TShortCut v) { item_->SetShortCut(v); }
void TMenuActionLink::SetGroupIndex(int v) { item_->SetGroupIndex(v); }
void TMenuActionLink::SetAutoCheck(bool v) { item_->SetAutoCheck(v); }

// ---------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  // Set first, because the sub-items destroyed below call Remove on this item, and MenuChanged
  // must stay silent by then.
  Destroying();
  delete actionLink_;
  actionLink_ = nullptr;
  // Each destruction leaves this list, so read the back again.
  while (!items_.empty()) delete items_.back();
  // The parent is still whole and reports the removal itself.
  if (parent_) parent_->Remove(this);
  // Gives up the free notification and destroys the list if this item owns it.
  SetSubMenuImages(nullptr);
}

void TMenuItem::MenuChanged(bool rebuild) {
  if (IsDestroying()) return;
  TMenuItem* root = this;
  while (root->parent_) root = root->parent_;
  // Only the root can lead to a menu, so changes in a tree that is not attached to one are not
  // reported.
  if (root->menu_) root->menu_->MenuChanged(root->menu_, this, rebuild);
}

void TMenuItem::SetCaption(StringView caption) {
  if (caption == caption_) return;
  const bool wasLine = IsLine();
  caption_ = String(caption);
  // Turning into a separator, or ceasing to be one, changes the structure; another caption only
  // needs a refresh.
  MenuChanged(wasLine != IsLine());
}

void TMenuItem::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  MenuChanged(false);
}

void TMenuItem::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  MenuChanged(true);
}

void TMenuItem::TurnSiblingsOff() {
  if (!parent_) return;
  // Only radio items of the same group are unchecked. SetChecked(false) does not come back here,
  // so the calls do not recurse.
  for (TMenuItem* s : parent_->items_)
    if (s != this && s->radioItem_ && s->groupIndex_ == groupIndex_) s->SetChecked(false);
}

void TMenuItem::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  // This item is already marked, so when the siblings report their change the new state is in
  // place.
  if (checked && radioItem_) TurnSiblingsOff();
  MenuChanged(false);
}

void TMenuItem::SetRadioItem(bool v) {
  if (v == radioItem_) return;
  radioItem_ = v;
  if (checked_ && v) TurnSiblingsOff();
  MenuChanged(false);
}

void TMenuItem::SetGroupIndex(int v) {
  if (v == groupIndex_) return;
  groupIndex_ = v;
  // A checked radio item that joins a group takes the check from that group's current holder.
  if (checked_ && radioItem_) TurnSiblingsOff();
  MenuChanged(true);
}

void TMenuItem::SetDefault(bool v) {
  if (v == default_) return;
  // At most one default among siblings: the others are cleared without a report of their own, and
  // the single MenuChanged below covers them.
  if (v && parent_)
    for (TMenuItem* s : parent_->items_) s->default_ = false;
  default_ = v;
  MenuChanged(false);
}

void TMenuItem::SetBreak(TMenuBreak v) {
  if (v == break_) return;
  break_ = v;
  MenuChanged(true);
}

void TMenuItem::SetShortCut(TShortCut v) {
  if (v == shortCut_) return;
  shortCut_ = v;
  MenuChanged(false);
}

void TMenuItem::SetImageIndex(int v) {
  if (v == imageIndex_) return;
  imageIndex_ = v;
  MenuChanged(false);
}

// Replaces the list used by this item's sub-items. With `owned`, the item destroys the list when
// it is replaced or when the item itself goes.
void TMenuItem::SetSubMenuImages(TCustomImageList* images, bool owned) {
  // The same list again only changes who owns it; going further would destroy the list just given.
  if (images == subMenuImages_) {
    ownsSubMenuImages_ = images && owned;
    return;
  }
  TCustomImageList* previous = subMenuImages_;
  const bool ownedPrevious = ownsSubMenuImages_;
  // The fields already hold the new list when the old one is destroyed, so a notification of that
  // destruction no longer matches the current one.
  subMenuImages_ = images;
  ownsSubMenuImages_ = images && owned;
  if (previous) {
    RemoveFreeNotification(previous);
    if (ownedPrevious) delete previous;
  }
  if (images) FreeNotification(images);
  MenuChanged(true);
}

TCustomImageList* TMenuItem::GetImageList() const {
  // Starts at the parent, since an item's own list serves its sub-items. The nearest ancestor with
  // a list wins, and the menu's Images are used when none has one.
  for (const TMenuItem* p = parent_; p; p = p->parent_) {
    if (p->subMenuImages_) return p->subMenuImages_;
    if (!p->parent_ && p->menu_) return p->menu_->Images();
  }
  return nullptr;
}

TBasicAction* TMenuItem::Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }

void TMenuItem::SetAction(TBasicAction* action) {
  // Removing the action leaves the item's caption, state and OnClick as they were.
  if (!action) {
    delete actionLink_;
    actionLink_ = nullptr;
    return;
  }
  if (!actionLink_) actionLink_ = new TMenuActionLink(this);
  actionLink_->SetAction(action);
  // The item takes the action's state at once.
  if (auto* a = dynamic_cast<TCustomAction*>(action)) {
    SetCaption(a->Caption());
    SetEnabled(a->Enabled());
    SetVisible(a->Visible());
    SetChecked(a->Checked());
    SetHint(a->Hint());
    SetImageIndex(a->ImageIndex());
    SetShortCut(a->ShortCut());
    SetGroupIndex(a->GroupIndex());
    SetAutoCheck(a->AutoCheck());
  }
  // With the same handler on both sides, Click goes through the link and IsOnExecuteLinked holds.
  // Assigning another OnClick afterwards makes Click prefer it.
  OnClick = action->OnExecute;
}

void TMenuItem::InitiateAction() {
  if (actionLink_) actionLink_->Update();
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* root = this;
  while (root->parent_) root = root->parent_;
  return root->menu_;
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int TMenuItem::MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }

void TMenuItem::SetMenuIndex(int index) {
  if (!parent_) return;
  TMenuItem* p = parent_;
  auto& list = p->items_;
  // `index` is the place after this item has left the list: in A B C D, moving A to 2 first gives
  // B C D, then B C A D. Values out of range go to the nearest end.
  list.erase(std::find(list.begin(), list.end(), this));
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
  p->MenuChanged(true);
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item || item == this) return;
  // Leaving the old parent comes before the clamp, because that parent may be this item. Adding A
  // again to A B C asks for place 3, the list shrinks to two, and A ends up last at 2.
  if (item->parent_) item->parent_->Remove(item);
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  // An item that arrives checked takes the check from the radio items of its group here.
  if (item->checked_ && item->radioItem_) item->TurnSiblingsOff();
  MenuChanged(true);
}

void TMenuItem::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  // Detaches the item without destroying it, unlike Clear.
  Remove(items_[static_cast<size_t>(index)]);
}

void TMenuItem::Remove(TMenuItem* item) {
  if (!item || item->parent_ != this) return;
  std::erase(items_, item);
  item->parent_ = nullptr;
  MenuChanged(true);
}

// Destroys the items; each one leaves the list through Remove in its destructor, which is what
// ends the loop.
void TMenuItem::Clear() {
  while (!items_.empty()) delete items_.back();
}

TMenuItem* TMenuItem::Find(StringView caption) const {
  // Both captions are compared without their access-key marks, so "Ouvrir" finds "&Ouvrir". Only
  // direct sub-items are searched, and the first match is answered.
  const String wanted = StripHotkey(caption);
  for (TMenuItem* item : items_)
    if (CompareStringLocale(StripHotkey(item->caption_), wanted, true) == 0) return item;
  return nullptr;
}

bool TMenuItem::LineReductionOn() const {
  // The nearest item with an explicit setting decides; the others defer to their parent and the
  // root to its menu. Without a menu the answer is no.
  for (const TMenuItem* i = this; i; i = i->parent_) {
    if (i->autoLineReduction_ == maAutomatic) return true;
    if (i->autoLineReduction_ == maManual) return false;
    if (!i->parent_) return i->menu_ && i->menu_->AutoLineReduction() == maAutomatic;
  }
  return false;
}

// Shows or hides separators so that none stands first, last or next to another among the visible
// items. In line1, A, line2, line3, B, line4: line1 has nothing before it and is hidden, line2
// waits, line3 is hidden because line2 is waiting, B makes line2 visible, and line4 is hidden at
// the end. The answer tells whether a separator changed.
bool TMenuItem::RethinkLines() {
  bool changed = false;
  TMenuItem* lastLine = nullptr;   // a separator waiting for a visible item after it
  bool seenItem = false;           // a visible item since the start or the last shown separator
  for (TMenuItem* item : items_) {
    if (item->IsLine()) {
      // A separator shows only between two groups of visible items.
      if (lastLine || !seenItem) {
        // Writes visible_ directly, because SetVisible would report a rebuild for each separator;
        // one report follows at the end.
        if (item->visible_) {
          item->visible_ = false;
          changed = true;
        }
        continue;
      }
      lastLine = item;
      continue;
    }
    // Hidden items count for nothing, so the separators around a hidden group collapse into one.
    if (!item->visible_) continue;
    if (lastLine) {
      if (!lastLine->visible_) {
        lastLine->visible_ = true;
        changed = true;
      }
      lastLine = nullptr;
    }
    seenItem = true;
  }
  // A separator still waiting has no visible item after it.
  if (lastLine && lastLine->visible_) {
    lastLine->visible_ = false;
    changed = true;
  }
  if (changed) MenuChanged(true);
  return changed;
}

void TMenuItem::Click() {
  if (!enabled_) return;
  TComponentRef<TMenuItem> alive(this);
  // A handler of the item's own, different from the action's, takes precedence over the action.
  if (OnClick && actionLink_ && actionLink_->Action() && !(OnClick == actionLink_->Action()->OnExecute)) {
    // Flipped before the handler runs, so that the handler reads the new state.
    if (autoCheck_) SetChecked(!checked_);
    OnClick(this);
  } else if (actionLink_ && actionLink_->Action()) {
    // The check mark is not flipped here on this path; the click is handed to the action's link.
    actionLink_->Execute(this);
  } else {
    if (autoCheck_) SetChecked(!checked_);
    if (OnClick) OnClick(this);
  }
}

void TMenuItem::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == subMenuImages_) {
    // The list is being destroyed elsewhere: forgetting both pointer and ownership keeps the item
    // from destroying it a second time.
    subMenuImages_ = nullptr;
    ownsSubMenuImages_ = false;
  }
}

// ---------------------------------------------------------------------------
// TMenu

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) { items_->menu_ = this; }

TMenu::~TMenu() {
  Destroying();
  // The root is cut off first, so that nothing reported while the items are destroyed reaches a
  // menu that is going away.
  items_->menu_ = nullptr;
  delete items_;
  if (images_) RemoveFreeNotification(images_);
}

void TMenu::SetImages(TCustomImageList* images) {
  if (images == images_) return;
  if (images_) RemoveFreeNotification(images_);
  images_ = images;
  if (images_) FreeNotification(images_);
  // No single item is the source, so handlers of OnChange must accept a null one.
  MenuChanged(this, nullptr, true);
}

TMenuItem* TMenu::FindItemByShortCut(TShortCut shortCut) const {
  if (shortCut == scNone) return nullptr;
  // Goes through the tree in menu order: sub-items are pushed last to first, so the first is
  // popped next, ahead of its parent's later siblings. Disabled and hidden items are found too;
  // IsShortCut checks the enabled state.
  std::vector<TMenuItem*> stack{items_};
  while (!stack.empty()) {
    TMenuItem* item = stack.back();
    stack.pop_back();
    if (item != items_ && item->ShortCut() == shortCut) return item;
    for (int i = item->Count() - 1; i >= 0; --i) stack.push_back(item->Items(i));
  }
  return nullptr;
}

bool TMenu::IsShortCut(TShortCut shortCut) {
  TMenuItem* item = FindItemByShortCut(shortCut);
  if (!item) return false;
  // Every parent is updated (its action may hide or disable it) and must be enabled.
  std::vector<TMenuItem*> chain;
  // Built from the item upwards, each parent put in front, so updates run from the top level down.
  // The menu's own root is left out.
  for (TMenuItem* i = item; i && i != items_; i = i->Parent()) chain.insert(chain.begin(), i);
  TComponentRef<TMenuItem> alive(item);
  for (TMenuItem* i : chain) {
    i->InitiateAction();
    // An update handler may destroy items. Destroying a parent destroys its sub-items, so watching
    // the last item of the chain is enough to stop before touching a freed one.
    if (!alive) return false;
    if (!i->Enabled()) return false;
  }
  item->Click();
  // True means that the item was clicked, even if it has no handler.
  return true;
}

void TMenu::MenuChanged(TObject* sender, TMenuItem* source, bool rebuild) {
  if (OnChange) OnChange(sender, source, rebuild);
}

void TMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == images_) images_ = nullptr;
}
