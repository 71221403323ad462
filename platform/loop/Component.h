// The form library's object root and component base: the non-visual part of
// the form library that the main loop's own objects (the application object,
// timers, menu items) are built on, and that windowed controls extend.
//
// Ownership: a component created with an owner belongs to it and is destroyed
// with it, last created first. Destroying a component takes it out of its
// owner and tells every component that asked for a free notification, so that
// nobody keeps a pointer to a destroyed component. Names are unique among the
// components of one owner (compared without regard to ASCII case); an empty
// name is no name; any other is an identifier (a letter or "_", then
// letters, digits and "_").
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Classe.h"
#include "platform/core/Delegate.h"
#include "platform/core/Interface.h"
#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(SDuplicateName, u"Un composant nommé %s existe déjà");
NV_RESOURCESTRING(SInvalidName, u"« %s » n'est pas un nom de composant valide");

NV_EXCEPTION_CLASS(EComponentError, Exception);

// Inside the body of a class derived from TObject: its class reference, so
// that ClassName, ClassParent and InheritsFrom answer for the object's own
// class. Leaves access public.
#define NV_OBJET(Classe, Parente) \
  NV_CLASSE(Classe, Parente);     \
  const TClasse* ClassType() const override { return ClasseDe<Classe>(); }

// The root of the form library's objects: what event senders are.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // The reference of the object's class; the root ("TObject") for a class
  // that does not declare itself with NV_OBJET.
  virtual const TClasse* ClassType() const { return ClasseRacine(); }
  String ClassName() const { return ClassType()->Nom(); }
  const TClasse* ClassParent() const { return ClassType()->Parent(); }
  bool InheritsFrom(const TClasse* ancestor) const { return ClassType()->HeriteDe(ancestor); }
  // By name, ASCII case ignored, as code that only knows a class's name asks.
  bool InheritsFrom(StringView ancestorName) const;
};

enum TComponentStateFlag : uint8_t { csLoading = 1, csReading = 2, csDestroying = 4, csDesigning = 8 };
using TComponentState = uint8_t;

// The form library's plain notification: a method taking the sender.
using TNotifyEvent = TDelegate<void(TObject*)>;

enum class TOperation { opInsert, opRemove };

// Components answer interface queries without counting (their owner frees
// them): `Supports(component, out)` works on the interfaces a class lists in
// its QueryInterface override.
class TComponent : public TObject, public IInterface {
  NV_OBJET(TComponent, void);

 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  HRESULT QueryInterface(const GUID& iid, void** out) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  intptr_t Tag() const { return tag_; }
  void SetTag(intptr_t tag) { tag_ = tag; }
  TComponentState ComponentState() const { return state_; }
  bool IsLoading() const { return state_ & csLoading; }
  bool IsDestroying() const { return state_ & csDestroying; }
  // Marks the component and its owned components as being loaded (a form's
  // builder runs inside), then, at the end, runs Loaded on each of them.
  void BeginLoading();
  void EndLoading();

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
  // After the component was built from its resource (csLoading is cleared first).
  virtual void Loaded() {}
  // Called first by a destructor that must mark the component as going away
  // before its own members go (the derived destructor runs before ours).
  void Destroying() { state_ |= csDestroying; }
  // The interfaces of the class: answers `this` as I, counted (no-op counts).
  virtual bool TrouverInterface(const GUID& iid, void** out);

 private:
  void NotifyAll(TOperation operation);

  intptr_t tag_ = 0;
  TComponentState state_ = 0;
  String name_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
};

// The interface table of a component class:
// `class TFoo : public TComposantAvecInterfaces<TBase, IUn, IDeux>`. Queries
// answer the listed interfaces (and their parents) before the base's; counts
// stay no-ops (the owner frees components). Constructors of TBase are inherited.
template <class TBase, class... I>
class TComposantAvecInterfaces : public TBase, public I... {
 public:
  using TBase::TBase;
  HRESULT QueryInterface(const GUID& iid, void** out) override { return TBase::QueryInterface(iid, out); }
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

 protected:
  bool TrouverInterface(const GUID& iid, void** out) override {
    *out = nullptr;
    if (!(iid == IInterface::IID) && (InterfaceCast<I>(this, iid, out) || ...)) return true;
    return TBase::TrouverInterface(iid, out);
  }
};

// A pointer to a component that becomes empty when the component is freed,
// through a free notification (a form kept as a reference by another object).
template <class T>
class TComponentRef {
 public:
  TComponentRef() = default;
  explicit TComponentRef(T* target) { Set(target); }
  TComponentRef(const TComponentRef& other) { Set(other.Get()); }
  TComponentRef& operator=(const TComponentRef& other) {
    Set(other.Get());
    return *this;
  }
  TComponentRef& operator=(T* target) {
    Set(target);
    return *this;
  }
  ~TComponentRef() { Set(nullptr); }

  T* Get() const { return target_; }
  T* operator->() const { return target_; }
  explicit operator bool() const { return target_ != nullptr; }

  void Set(T* target) {
    if (target == target_) return;
    if (target_) watcher_.RemoveFreeNotification(target_);
    target_ = target;
    if (target_) watcher_.FreeNotification(target_);
  }

 private:
  // Watches the target on the reference's behalf; it has no owner.
  class Watcher : public TComponent {
   public:
    explicit Watcher(TComponentRef& ref) : TComponent(nullptr), ref_(ref) {}

   protected:
    void Notification(TComponent* component, TOperation operation) override {
      if (operation == TOperation::opRemove && component == ref_.target_) ref_.target_ = nullptr;
    }

   private:
    TComponentRef& ref_;
  };

  T* target_ = nullptr;
  Watcher watcher_{*this};
};
