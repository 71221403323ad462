/*
 * Keeps the links between components consistent in both directions: owner with owned, and pairs
 * that asked to hear of each other's end. Construction enters a component in its owner's list;
 * destruction marks it, tells the linked components and the owner, destroys what it owns, then
 * leaves the owner's list. Loading goes down the same ownership tree, setting the flags on the way
 * in and running Loaded from the leaves up on the way out.
 */
#include "platform/loop/Component.h"

#include <algorithm>

#include "platform/locale/Locale.h"

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

bool TObject::InheritsFrom(StringView ancestorName) const {
  for (const TClasse* c = ClassType(); c; c = c->Parent())
    if (SameText(c->Nom(), ancestorName)) return true;
  return false;
}

TComponent::~TComponent() {
  state_ |= csDestroying;
  // Those who asked are told first, while the owned components still exist.
  NotifyAll(TOperation::opRemove);
  // Each destruction takes the component out of the list, so read the back again.
  while (!components_.empty()) delete components_.back();
  // The owner has already been notified in NotifyAll; this only takes the pointer out of its list.
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::NotifyAll(TOperation operation) {
  // The list is emptied first, so that a Notification override calling RemoveFreeNotification does
  // not disturb the loop.
  std::vector<TComponent*> told;
  told.swap(freeNotifies_);
  for (TComponent* other : told) {
    // The back link goes before the call, so the other component no longer holds a pointer to this
    // one.
    std::erase(other->freeNotifies_, this);
    other->Notification(this, operation);
  }
  if (owner_) owner_->Notification(this, operation);
}

void TComponent::SetName(StringView name) {
  if (name == name_) return;
  if (!name.empty() && !IsValidIdent(name)) throw EComponentError(SInvalidName, String(name));
  if (owner_ && !name.empty()) {
    TComponent* other = owner_->FindComponent(name);
    // Finding itself is allowed, so a component can change only the case of its name, as from
    // "edit1" to "Edit1".
    if (other && other != this) throw EComponentError(SDuplicateName, String(name));
  }
  name_ = String(name);
}

TComponent* TComponent::FindComponent(StringView name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->owner_ == this) return;
  // Checked before the old owner lets go: when this raises, the component is still where it was.
  if (!component->name_.empty() && FindComponent(component->name_))
    throw EComponentError(SDuplicateName, component->name_);
  if (component->owner_) component->owner_->RemoveComponent(component);
  components_.push_back(component);
  component->owner_ = this;
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  // A component of another owner is left alone. No Notification is sent for a removal.
  if (!component || component->owner_ != this) return;
  std::erase(components_, component);
  component->owner_ = nullptr;
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  // Each side is entered at most once, so repeated requests give one notification, and one
  // RemoveFreeNotification undoes them all.
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end())
    freeNotifies_.push_back(component);
  if (std::find(component->freeNotifies_.begin(), component->freeNotifies_.end(), this) ==
      component->freeNotifies_.end())
    component->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  std::erase(freeNotifies_, component);
  std::erase(component->freeNotifies_, this);
}

void TComponent::Notification(TComponent*, TOperation) {}

HRESULT TComponent::QueryInterface(const GUID& iid, void** out) {
  return TrouverInterface(iid, out) ? S_OK : E_NOINTERFACE;
}

bool TComponent::TrouverInterface(const GUID& iid, void** out) {
  *out = nullptr;
  return InterfaceCast<IInterface>(static_cast<IInterface*>(this), iid, out);
}

void TComponent::BeginLoading() {
  state_ |= csLoading | csReading;
  for (TComponent* c : components_) c->BeginLoading();
}

void TComponent::EndLoading() {
  state_ &= static_cast<TComponentState>(~(csLoading | csReading));
  // Owned components first: the owner's Loaded may rely on theirs having run.
  const std::vector<TComponent*> owned = components_;
  // Walks a copy, because a Loaded override may add or remove components of this owner.
  for (TComponent* c : owned) c->EndLoading();
  Loaded();
}
