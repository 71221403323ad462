// The form library's menus, non-visual part: a tree of named items with a
// caption, enabled, visible and checked states, an image index and a click
// handler. A windowed backend shows them; code finds and runs them by their
// component names.
//
// A menu item owns its sub-items: destroying it destroys them, and an item
// destroyed alone leaves its parent's list. Delete takes an item out of the
// list without destroying it (its owner still frees it). Click runs OnClick
// only on an enabled item, else the linked action.
//
// An item linked to an action takes the action's caption, states and image
// index, and follows the action's changes; an item's own change afterwards
// holds until the action changes again. A line (caption "-") separates groups;
// RethinkLines hides the lines that would show at the top, at the bottom or
// next to another visible line, and shows the others.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/loop/ActnList.h"
#include "platform/loop/Component.h"

class TMenu;
class TCustomImageList;

enum class TMenuAutoFlag { maAutomatic, maManual, maParent };

class TMenuItem : public TComponent, public TActionClient {
  NV_OBJET(TMenuItem, TComponent);

 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  const String& Caption() const { return caption_; }
  void SetCaption(StringView caption) { caption_ = String(caption); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked) { checked_ = checked; }
  int32_t ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int32_t index) { imageIndex_ = index; }
  // A separator line: the caption "-".
  bool IsLine() const { return caption_ == u"-"; }
  TNotifyEvent OnClick;

  TAction* Action() const { return action_; }
  // Links the item to `action` (none: unlinks) and takes its properties.
  void SetAction(TAction* action);
  // Asks the linked action to update itself.
  void InitiateAction();

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(static_cast<size_t>(index)); }
  TMenuItem* Parent() const { return parent_; }
  int IndexOf(const TMenuItem* item) const;
  // The first sub-item with that caption, or none.
  TMenuItem* Find(StringView caption) const;
  // Appends `item` as the last sub-item, taking it from its previous parent.
  void Add(TMenuItem* item);
  // Inserts `item` at `index` (0..Count), taking it from its previous parent.
  void Insert(int index, TMenuItem* item);
  // Takes sub-item `index` out of the list without destroying it.
  void Delete(int index);
  void Remove(TMenuItem* item);
  // The menu whose tree holds this item, or none.
  TMenu* GetParentMenu() const;

  // The images of the sub-items (not owned unless OwnsSubMenuImages).
  TCustomImageList* SubMenuImages() const { return subMenuImages_; }
  void SetSubMenuImages(TCustomImageList* images, bool owned = false);
  bool OwnsSubMenuImages() const { return ownsSubMenuImages_; }

  TMenuAutoFlag AutoLineReduction() const { return autoLineReduction_; }
  void SetAutoLineReduction(TMenuAutoFlag flag) { autoLineReduction_ = flag; }
  // Shows or hides the sub-items' lines so that no line shows first, last
  // or next to another; answers whether a visibility changed.
  bool RethinkLines();

  // OnClick with the item as sender when enabled; else, when linked, the action.
  virtual void Click();

  void ActionChanged(TAction* action) override;
  void ActionDestroyed(TAction* action) override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TMenu;
  String caption_;
  bool enabled_ = true;
  bool visible_ = true;
  bool checked_ = false;
  int32_t imageIndex_ = -1;
  TAction* action_ = nullptr;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;  // set on a menu's root item
  std::vector<TMenuItem*> items_;
  TCustomImageList* subMenuImages_ = nullptr;
  bool ownsSubMenuImages_ = false;
  TMenuAutoFlag autoLineReduction_ = TMenuAutoFlag::maParent;
};

// A menu: the root item of a tree, owned by the menu.
class TMenu : public TComponent {
  NV_OBJET(TMenu, TComponent);

 public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;

  TMenuItem* Items() const { return items_; }

 private:
  TMenuItem* items_;
};
