// The root interface of the object model and its intrusive smart pointer.
// An interface is an abstract class with a GUID (`IID`) and its parent
// interface (`Parent`), declared with NV_IID; objects are reached only through
// interfaces and freed by reference counting (see foundation/objects/ObjetInterfacable.h).
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "platform/core/Guid.h"
#include "platform/core/WinError.h"

#define NV_IID(guidText, ParentInterface)                       \
  static constexpr GUID IID = GUID::Parse(guidText);            \
  using Parent = ParentInterface

struct IInterface {
  static constexpr GUID IID = GUID::Parse("{00000000-0000-0000-C000-000000000046}");
  using Parent = void;

  // On success stores a counted pointer to the asked interface and answers S_OK;
  // else stores nullptr and answers E_NOINTERFACE.
  virtual HRESULT QueryInterface(const GUID& iid, void** out) = 0;
  virtual int32_t _AddRef() = 0;
  virtual int32_t _Release() = 0;

 protected:
  ~IInterface() = default;  // never deleted through an interface
};

template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  RefPtr(T* p) : p_(p) { if (p_) p_->_AddRef(); }
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  RefPtr(RefPtr<U>&& o) noexcept : p_(o.Detach()) {}
  ~RefPtr() { if (p_) p_->_Release(); }

  RefPtr& operator=(const RefPtr& o) { RefPtr(o).Swap(*this); return *this; }
  RefPtr& operator=(RefPtr&& o) noexcept { RefPtr(std::move(o)).Swap(*this); return *this; }
  RefPtr& operator=(std::nullptr_t) { Reset(); return *this; }

  // Takes over a reference already counted for us.
  static RefPtr Adopt(T* p) { RefPtr r; r.p_ = p; return r; }
  T* Detach() { return std::exchange(p_, nullptr); }
  void Reset() { if (T* p = std::exchange(p_, nullptr)) p->_Release(); }
  void Swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

  friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.p_ == b.p_; }
  friend bool operator==(const RefPtr& a, std::nullptr_t) { return a.p_ == nullptr; }
  friend bool operator==(const RefPtr& a, const T* b) { return a.p_ == b; }

 private:
  T* p_ = nullptr;
};

// The interface I of an object, through its QueryInterface; empty when unsupported.
template <class I, class U>
RefPtr<I> QueryRef(U* source) {
  if (!source) return {};
  void* out = nullptr;
  if (source->QueryInterface(I::IID, &out) != S_OK || !out) return {};
  return RefPtr<I>::Adopt(static_cast<I*>(out));
}
template <class I, class U>
RefPtr<I> QueryRef(const RefPtr<U>& source) { return QueryRef<I>(source.get()); }

template <class I, class U>
bool Supports(U* source, RefPtr<I>& out) {
  out = QueryRef<I>(source);
  return static_cast<bool>(out);
}
template <class I, class U>
bool Supports(const RefPtr<U>& source, RefPtr<I>& out) { return Supports(source.get(), out); }

// The lookup behind an object's interface table: answers `self` as I, or as one
// of I's parent interfaces, when `iid` names it. The pointer is counted.
template <class I, class C>
bool InterfaceCast(C* self, const GUID& iid, void** out) {
  I* as = static_cast<I*>(self);
  if (iid == I::IID) {
    *out = as;
    as->_AddRef();
    return true;
  }
  if constexpr (!std::is_void_v<typename I::Parent>)
    return InterfaceCast<typename I::Parent>(as, iid, out);
  return false;
}
