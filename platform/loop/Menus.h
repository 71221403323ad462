// The form library's menus, non-visual part: a tree of items with a caption
// (an "&" marks the hot key; "-" is a separator line), a state (enabled,
// visible, checked, radio groups, default), a shortcut, an image and an
// optional action they follow. A windowed backend shows them; code finds
// and runs them by caption or by component name.
//
// - An item owns its sub-items: destroying it destroys them, and an item
//   destroyed alone leaves its parent's list. Delete and Remove take an item
//   out of the list without destroying it (its owner still frees it); Clear
//   destroys every sub-item.
// - An item linked to an action takes the action's caption, states, image,
//   shortcut and handler, and follows the action's changes of the
//   properties it has not changed itself.
// - Click runs OnClick only on an enabled item; an item bound to an action
//   executes the action instead (unless its OnClick is another handler); an
//   AutoCheck item toggles Checked first. Checking a RadioItem unchecks the
//   radio items of its parent with the same GroupIndex.
// - Find looks a caption up among the sub-items, ignoring hot-key marks and
//   case. RethinkLines hides the separators that would show at the start or
//   the end of the visible items or after another one.
// - Every change is told to the menu the item belongs to (OnChange), so a
//   menu bar shown for it follows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "platform/loop/ActnList.h"
#include "platform/loop/Component.h"
#include "platform/loop/ImgList.h"

class TMenu;
class TMenuItem;

// ---- Shortcuts: a virtual key in the low byte, and modifier bits.
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut scNone = 0;
TShortCut MakeShortCut(uint16_t key, bool shift, bool ctrl, bool alt);
// "Ctrl+S", "Maj+F10", "Alt+Suppr": the system's French names of keys and modifiers.
String ShortCutToText(TShortCut shortCut);
// The reverse (modifiers and key names in any case); scNone for a text it does not know.
TShortCut TextToShortCut(StringView text);

// ---- Hot keys in captions: "&" marks the next character, "&&" is an "&".
inline const String cLineCaption = u"-";
String StripHotkey(StringView caption);
// The hot key, upper-cased (0 when none).
char16_t GetHotkey(StringView caption);
// Whether `key` is the caption's hot key (case ignored).
bool IsAccel(char16_t key, StringView caption);

NV_ENUM(TMenuItemAutoFlag, maAutomatic, maManual, maParent);
using TMenuAutoFlag = TMenuItemAutoFlag;
NV_ENUM(TMenuBreak, mbNone, mbBreak, mbBarBreak);

using TMenuChangeEvent = TDelegate<void(TObject* sender, TMenuItem* source, bool rebuild)>;

// The link of a menu item to its action.
class TMenuActionLink : public TActionLink {
 public:
  explicit TMenuActionLink(TMenuItem* item);
  bool IsCaptionLinked() const override;
  bool IsCheckedLinked() const override;
  bool IsEnabledLinked() const override;
  bool IsVisibleLinked() const override;
  bool IsHintLinked() const override;
  bool IsImageIndexLinked() const override;
  bool IsShortCutLinked() const override;
  bool IsGroupIndexLinked() const override;
  bool IsAutoCheckLinked() const override;
  bool IsOnExecuteLinked() const override;
  void SetCaption(StringView v) override;
  void SetChecked(bool v) override;
  void SetEnabled(bool v) override;
  void SetVisible(bool v) override;
  void SetHint(StringView v) override;
  void SetImageIndex(int v) override;
  void SetShortCut(TShortCut v) override;
  void SetGroupIndex(int v) override;
  void SetAutoCheck(bool v) override;

 private:
  TMenuItem* item_;
};

class TMenuItem : public TComponent {
  NV_OBJET(TMenuItem, TComponent);

 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  // ---- Properties
  const String& Caption() const { return caption_; }
  void SetCaption(StringView caption);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool v);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v);
  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool v) { autoCheck_ = v; }
  bool Default() const { return default_; }
  void SetDefault(bool v);
  TMenuBreak Break() const { return break_; }
  void SetBreak(TMenuBreak v);
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut v);
  const String& Hint() const { return hint_; }
  void SetHint(StringView v) { hint_ = String(v); }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  // The images of the sub-items (none: the parent's, up to the menu's
  // Images); not owned unless `owned`.
  TCustomImageList* SubMenuImages() const { return subMenuImages_; }
  void SetSubMenuImages(TCustomImageList* images, bool owned = false);
  bool OwnsSubMenuImages() const { return ownsSubMenuImages_; }
  // The images this item's image index refers to.
  TCustomImageList* GetImageList() const;
  // Whether RethinkLines hides redundant separators: maParent follows the
  // parent (the menu's AutoLineReduction at the top).
  TMenuItemAutoFlag AutoLineReduction() const { return autoLineReduction_; }
  void SetAutoLineReduction(TMenuItemAutoFlag v) { autoLineReduction_ = v; }
  bool IsLine() const { return caption_ == cLineCaption; }

  // ---- Action
  TBasicAction* Action() const;
  void SetAction(TBasicAction* action);
  TMenuActionLink* ActionLink() const { return actionLink_; }
  // Updates the item from its action (the action's Update).
  void InitiateAction();

  // ---- The tree
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(static_cast<size_t>(index)); }
  TMenuItem* Parent() const { return parent_; }
  // The menu whose tree the item is in, or none.
  TMenu* GetParentMenu() const;
  int MenuIndex() const;
  void SetMenuIndex(int index);
  int IndexOf(const TMenuItem* item) const;
  // Appends `item` as the last sub-item, taking it from its previous parent.
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  // Takes the sub-item at `index` out of the list without destroying it.
  void Delete(int index);
  void Remove(TMenuItem* item);
  // Destroys every sub-item.
  void Clear();
  // The sub-item with that caption (hot-key marks and case ignored), or none.
  TMenuItem* Find(StringView caption) const;
  // Hides the separators that would show first, last or after another one,
  // and shows the others; true when one changed.
  bool RethinkLines();

  // OnClick with the item as sender, when enabled (see the header).
  virtual void Click();
  TNotifyEvent OnClick;

  // ---- The layer's
  // The item or one of its parents changed; `rebuild`: its sub-items.
  void MenuChanged(bool rebuild);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TMenu;
  friend class TMenuActionLink;
  void TurnSiblingsOff();
  bool LineReductionOn() const;

  String caption_;
  bool enabled_ = true;
  bool visible_ = true;
  bool checked_ = false;
  bool radioItem_ = false;
  int groupIndex_ = 0;
  bool autoCheck_ = false;
  bool default_ = false;
  TMenuBreak break_ = mbNone;
  TShortCut shortCut_ = 0;
  String hint_;
  int imageIndex_ = -1;
  TCustomImageList* subMenuImages_ = nullptr;
  bool ownsSubMenuImages_ = false;
  TMenuItemAutoFlag autoLineReduction_ = maParent;
  TMenuActionLink* actionLink_ = nullptr;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;  // set on the root item of a menu
  std::vector<TMenuItem*> items_;
};

// A menu: the root item of a tree, owned by the menu.
class TMenu : public TComponent {
  NV_OBJET(TMenu, TComponent);

 public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;

  TMenuItem* Items() const { return items_; }
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* images);
  bool OwnerDraw() const { return ownerDraw_; }
  void SetOwnerDraw(bool v) { ownerDraw_ = v; }
  TMenuItemAutoFlag AutoLineReduction() const { return autoLineReduction_; }
  void SetAutoLineReduction(TMenuItemAutoFlag v) { autoLineReduction_ = v; }
  // The enabled item (at any depth) with this shortcut: updated, then
  // clicked; true when one was.
  virtual bool IsShortCut(TShortCut shortCut);
  // The item with this shortcut (visible or not), or none.
  TMenuItem* FindItemByShortCut(TShortCut shortCut) const;

  TMenuChangeEvent OnChange;

 protected:
  friend class TMenuItem;
  // An item of the tree changed.
  virtual void MenuChanged(TObject* sender, TMenuItem* source, bool rebuild);
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TMenuItem* items_;
  TCustomImageList* images_ = nullptr;
  bool ownerDraw_ = false;
  TMenuItemAutoFlag autoLineReduction_ = maManual;
};
