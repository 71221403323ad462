// Event delegates: a method of an object, comparable by identity (object and
// method), so that an event can be subscribed and unsubscribed as the system
// does with its method pointers.
#pragma once

#include <cstring>
#include <type_traits>
#include <typeinfo>
#include <utility>

template <class Sig>
class TDelegate;

template <class R, class... A>
class TDelegate<R(A...)> {
 public:
  TDelegate() = default;
  TDelegate(std::nullptr_t) {}

  template <class C>
  TDelegate(C* object, R (C::*method)(A...)) : object_(object) {
    Store(method);
    classe_ = &ClasseDe<C>;
    thunk_ = [](void* o, const unsigned char* m, A... a) -> R {
      R (C::*pm)(A...);
      std::memcpy(&pm, m, sizeof pm);
      return (static_cast<C*>(o)->*pm)(std::forward<A>(a)...);
    };
  }
  template <class C>
  TDelegate(const C* object, R (C::*method)(A...) const) : object_(const_cast<C*>(object)) {
    Store(method);
    classe_ = &ClasseDe<C>;
    thunk_ = [](void* o, const unsigned char* m, A... a) -> R {
      R (C::*pm)(A...) const;
      std::memcpy(&pm, m, sizeof pm);
      return (static_cast<const C*>(o)->*pm)(std::forward<A>(a)...);
    };
  }
  // A plain function: its identity is the function's address.
  explicit TDelegate(R (*fn)(A...)) : object_(nullptr) {
    Store(fn);
    thunk_ = [](void*, const unsigned char* m, A... a) -> R {
      R (*pf)(A...);
      std::memcpy(&pf, m, sizeof pf);
      return pf(std::forward<A>(a)...);
    };
  }

  R operator()(A... a) const { return thunk_(object_, method_, std::forward<A>(a)...); }
  explicit operator bool() const { return thunk_ != nullptr; }
  // The object the method belongs to (the "Data" of a method pointer).
  void* Data() const { return object_; }
  // The object's class (its dynamic class when it has virtual methods), or
  // null for a plain function; for traces.
  const std::type_info* ClasseObjet() const { return classe_ && object_ ? &classe_(object_) : nullptr; }

  friend bool operator==(const TDelegate& x, const TDelegate& y) {
    return x.object_ == y.object_ && std::memcmp(x.method_, y.method_, sizeof x.method_) == 0 &&
           (x.thunk_ == nullptr) == (y.thunk_ == nullptr);
  }

 private:
  template <class C>
  static const std::type_info& ClasseDe(void* o) {
    if constexpr (std::is_polymorphic_v<C>)
      return typeid(*static_cast<C*>(o));
    else
      return typeid(C);
  }
  template <class M>
  void Store(M m) {
    static_assert(sizeof(M) <= sizeof(method_), "method pointer too large");
    std::memcpy(method_, &m, sizeof m);
  }
  void* object_ = nullptr;
  R (*thunk_)(void*, const unsigned char*, A...) = nullptr;
  const std::type_info& (*classe_)(void*) = nullptr;
  alignas(void*) unsigned char method_[2 * sizeof(void*)] = {};
};
