#include "platform/loop/Menus.h"

#include <algorithm>

#include "platform/loop/ImgList.h"

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  // Each destruction leaves this list, so read the back again.
  while (!items_.empty()) delete items_.back();
  if (parent_) parent_->Remove(this);
  SetAction(nullptr);
  SetSubMenuImages(nullptr);
}

void TMenuItem::SetAction(TAction* action) {
  if (action_ == action) return;
  if (action_) {
    action_->RemoveClient(this);
    RemoveFreeNotification(action_);
  }
  action_ = action;
  if (action_) {
    action_->AddClient(this);
    FreeNotification(action_);
    ActionChanged(action_);
  }
}

void TMenuItem::ActionChanged(TAction* action) {
  if (action != action_) return;
  caption_ = action->Caption();
  enabled_ = action->Enabled();
  visible_ = action->Visible();
  checked_ = action->Checked();
  imageIndex_ = action->ImageIndex();
}

void TMenuItem::ActionDestroyed(TAction* action) {
  if (action != action_) return;
  RemoveFreeNotification(action_);
  action_ = nullptr;
}

void TMenuItem::InitiateAction() {
  if (action_) action_->Update();
}

void TMenuItem::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == action_) action_ = nullptr;
  if (component == subMenuImages_) {
    subMenuImages_ = nullptr;
    ownsSubMenuImages_ = false;
  }
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

TMenuItem* TMenuItem::Find(StringView caption) const {
  for (TMenuItem* item : items_)
    if (item->caption_ == caption) return item;
  return nullptr;
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item || item == this) return;
  if (item->parent_) item->parent_->Remove(item);
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  Remove(items_[static_cast<size_t>(index)]);
}

void TMenuItem::Remove(TMenuItem* item) {
  if (!item || item->parent_ != this) return;
  std::erase(items_, item);
  item->parent_ = nullptr;
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->parent_) item = item->parent_;
  return item->menu_;
}

void TMenuItem::SetSubMenuImages(TCustomImageList* images, bool owned) {
  if (subMenuImages_ == images) {
    ownsSubMenuImages_ = images && owned;
    return;
  }
  TCustomImageList* previous = subMenuImages_;
  const bool ownedPrevious = ownsSubMenuImages_;
  subMenuImages_ = images;
  ownsSubMenuImages_ = images && owned;
  if (previous) {
    RemoveFreeNotification(previous);
    if (ownedPrevious) delete previous;
  }
  if (images) FreeNotification(images);
}

bool TMenuItem::RethinkLines() {
  bool changed = false;
  bool previousVisibleIsLine = true;  // at the top, a line would lead
  TMenuItem* lastVisibleLine = nullptr;
  for (TMenuItem* item : items_) {
    if (item->IsLine()) {
      const bool show = !previousVisibleIsLine;
      if (item->visible_ != show) {
        item->visible_ = show;
        changed = true;
      }
      if (show) {
        previousVisibleIsLine = true;
        lastVisibleLine = item;
      }
    } else if (item->visible_) {
      previousVisibleIsLine = false;
      lastVisibleLine = nullptr;
    }
  }
  // A line left at the bottom hides.
  if (lastVisibleLine) {
    lastVisibleLine->visible_ = false;
    changed = true;
  }
  return changed;
}

void TMenuItem::Click() {
  if (!enabled_) return;
  if (OnClick) {
    OnClick(this);
  } else if (action_) {
    action_->Execute();
  }
}

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) { items_->menu_ = this; }

TMenu::~TMenu() { delete items_; }
