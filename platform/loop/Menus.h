// The form library's menus, non-visual part: a tree of named items with a
// caption, an enabled state and a click handler. A windowed backend shows
// them; code finds and runs them by their component names.
//
// A menu item owns its sub-items: destroying it destroys them, and an item
// destroyed alone leaves its parent's list. Click runs OnClick only on an
// enabled item.
#pragma once

#include <vector>

#include "platform/loop/Component.h"

class TMenuItem : public TComponent {
  NV_OBJET(TMenuItem, TComponent);

 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  const String& Caption() const { return caption_; }
  void SetCaption(StringView caption) { caption_ = String(caption); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  TNotifyEvent OnClick;

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(static_cast<size_t>(index)); }
  TMenuItem* Parent() const { return parent_; }
  // Appends `item` as the last sub-item, taking it from its previous parent.
  void Add(TMenuItem* item);
  void Remove(TMenuItem* item);

  // OnClick with the item as sender, when enabled.
  virtual void Click();

 private:
  String caption_;
  bool enabled_ = true;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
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
