#include "platform/loop/ActnList.h"

#include <algorithm>

#include "platform/loop/ImgList.h"

TAction::TAction(TComponent* owner) : TComponent(owner) {}

TAction::~TAction() {
  SetActionList(nullptr);
  // Each client leaves the list as it is told.
  std::vector<TActionClient*> clients = clients_;
  clients_.clear();
  for (TActionClient* c : clients) c->ActionDestroyed(this);
}

void TAction::Changed() {
  std::vector<TActionClient*> clients = clients_;
  for (TActionClient* c : clients) c->ActionChanged(this);
}

void TAction::SetCaption(StringView caption) {
  if (caption_ == caption) return;
  caption_ = String(caption);
  Changed();
}

void TAction::SetCategory(StringView category) { category_ = String(category); }

void TAction::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Changed();
}

void TAction::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Changed();
}

void TAction::SetChecked(bool checked) {
  if (checked_ == checked) return;
  checked_ = checked;
  Changed();
}

void TAction::SetImageIndex(int32_t index) {
  if (imageIndex_ == index) return;
  imageIndex_ = index;
  Changed();
}

void TAction::SetHint(StringView hint) {
  if (hint_ == hint) return;
  hint_ = String(hint);
  Changed();
}

void TAction::SetActionList(TActionList* list) {
  if (actionList_ == list) return;
  if (actionList_) std::erase(actionList_->actions_, this);
  actionList_ = list;
  if (list) list->actions_.push_back(this);
}

bool TAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

bool TAction::Execute() {
  if (!enabled_ || !OnExecute) return false;
  OnExecute(this);
  return true;
}

void TAction::AddClient(TActionClient* client) {
  if (client && std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
}

void TAction::RemoveClient(TActionClient* client) { std::erase(clients_, client); }

TActionList::~TActionList() {
  SetImages(nullptr);
  for (TAction* a : actions_) a->actionList_ = nullptr;
}

void TActionList::SetImages(TCustomImageList* images) {
  if (images_ == images) return;
  if (images_) RemoveFreeNotification(images_);
  images_ = images;
  if (images_) FreeNotification(images_);
}

void TActionList::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == images_) images_ = nullptr;
}
