// The form library's object root and component base: the non-visual part of
// the form library that the main loop's own objects (the application object,
// timers, menu items) are built on, and that windowed controls extend.
//
// Ownership: a component created with an owner belongs to it and is destroyed
// with it, last created first. Destroying a component takes it out of its
// owner and tells every component that asked for a free notification, so that
// nobody keeps a pointer to a destroyed component. Names are unique among the
// components of one owner (compared without regard to ASCII case); an empty
// name is no name.
#pragma once

#include <vector>

#include "platform/core/Delegate.h"
#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(SDuplicateName, u"Un composant nommé %s existe déjà");

NV_EXCEPTION_CLASS(EComponentError, Exception);

// The root of the form library's objects: what event senders are.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// The form library's plain notification: a method taking the sender.
using TNotifyEvent = TDelegate<void(TObject*)>;

enum class TOperation { opInsert, opRemove };

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  const String& Name() const { return name_; }
  // Raises EComponentError when a sibling already has the name.
  void SetName(StringView name);

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
  // The owned component with that name (ASCII case ignored), or none.
  TComponent* FindComponent(StringView name) const;

  // Takes `component` from its current owner (if any) into this one.
  void InsertComponent(TComponent* component);
  // Gives `component` up; it then has no owner.
  void RemoveComponent(TComponent* component);

  // Asks to be told (Notification with opRemove) when `component` is destroyed.
  // Mutual: each is told of the other's destruction.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

 protected:
  // A component of ours, or one we asked about, is going away (opRemove) or
  // was added (opInsert).
  virtual void Notification(TComponent* component, TOperation operation);

 private:
  void NotifyAll(TOperation operation);

  String name_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
};
