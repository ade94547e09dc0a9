// Callbacks and events.
//
// Delegate<R(Args...)> is a callable with an identity: one made by Bind(object, &Class::Method) compares equal to
// any other Bind of the same object and method, so it can be removed by value; one made from a lambda compares equal
// only to its own copies. A delegate bound to an object that derives from Lifetime is skipped once the object is gone.
//
// Event<Args...> fires over a stable view of its handlers: a handler may add or remove handlers (itself included)
// while the event fires; removed handlers are not called again, added ones wait for the next firing.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/lifetime.h"

namespace platform {

namespace detail {
std::uint64_t NextDelegateSerial();

struct DelegateIdentity {
  const void* object = nullptr;
  unsigned char method[2 * sizeof(void*)] = {};  // a member-function pointer, copied as bytes
  std::uint64_t serial = 0;                      // for lambdas: one per construction, shared by copies

  bool operator==(const DelegateIdentity& other) const {
    return object == other.object && serial == other.serial && std::memcmp(method, other.method, sizeof method) == 0;
  }
};
}  // namespace detail

template <typename Signature>
class Delegate;

template <typename T>
struct IsDelegate : std::false_type {};
template <typename Signature>
struct IsDelegate<Delegate<Signature>> : std::true_type {};

template <typename R, typename... Args>
class Delegate<R(Args...)> {
 public:
  Delegate() = default;
  Delegate(std::nullptr_t) {}

  template <typename F>
    requires(!IsDelegate<std::decay_t<F>>::value && std::is_invocable_r_v<R, F&, Args...>)
  Delegate(F&& f) : call_(std::forward<F>(f)) {
    identity_.serial = detail::NextDelegateSerial();
  }

  // A delegate of another signature that this one's arguments can call; it keeps its identity and its object, so
  // Bind(this, &C::OnName) made for a method taking `const std::string&` still removes a handler of an
  // Event<std::string>.
  template <typename R2, typename... Args2>
    requires(!std::is_same_v<Delegate<R2(Args2...)>, Delegate> && std::is_invocable_r_v<R, Delegate<R2(Args2...)>&, Args...>)
  Delegate(const Delegate<R2(Args2...)>& other)
      : identity_(other.identity_), life_(other.life_), tracked_(other.tracked_) {
    if (other) call_ = [inner = other](Args... args) -> R { return inner(std::forward<Args>(args)...); };
  }

  // Bound to a method of an object; see Bind. `Known` is the method again when it is known when compiling.
  template <auto Known = nullptr, typename T, typename M>
  static Delegate Bound(T* object, M method) {
    Delegate d;
    d.identity_.object = object;
    static_assert(sizeof(M) <= sizeof d.identity_.method);
    std::memcpy(d.identity_.method, &method, sizeof(M));
    if constexpr (std::is_base_of_v<Lifetime, T>) {
      // An object that has gone already gives a delegate that is never live.
      d.life_ = object ? object->LifeToken() : std::weak_ptr<const void>();
      d.tracked_ = true;
    }
    // The object and the method are already in the identity; a plain function calls through them, so a call
    // costs one indirect jump and no allocation.
    if constexpr (std::is_null_pointer_v<decltype(Known)>) {
      d.bound_ = [](const detail::DelegateIdentity& who, Args... args) -> R {
        M callee;
        std::memcpy(&callee, who.method, sizeof(M));
        T* target = static_cast<T*>(const_cast<void*>(who.object));
        return (target->*callee)(std::forward<Args>(args)...);
      };
    } else {
      d.bound_ = [](const detail::DelegateIdentity& who, Args... args) -> R {
        T* target = static_cast<T*>(const_cast<void*>(who.object));
        return (target->*Known)(std::forward<Args>(args)...);
      };
    }
    return d;
  }

  explicit operator bool() const { return bound_ || call_; }
  // False once the object the delegate is bound to has gone.
  bool IsLive() const {
    if (!bound_ && !call_) return false;
    return !tracked_ || !life_.expired();
  }
  const void* Target() const { return identity_.object; }

  // Calls the delegate; a delegate whose object has gone does nothing and returns R's default.
  R operator()(Args... args) const {
    if (bound_ && !tracked_) return bound_(identity_, std::forward<Args>(args)...);
    if (!IsLive()) {
      if constexpr (std::is_void_v<R>) return;
      else return R{};
    }
    if (bound_) return bound_(identity_, std::forward<Args>(args)...);
    return call_(std::forward<Args>(args)...);
  }

  friend bool operator==(const Delegate& a, const Delegate& b) { return a.identity_ == b.identity_; }

 private:
  template <typename>
  friend class Delegate;

  std::function<R(Args...)> call_;                                  // lambdas and converted delegates
  R (*bound_)(const detail::DelegateIdentity&, Args...) = nullptr;  // Bind
  detail::DelegateIdentity identity_;
  std::weak_ptr<const void> life_;
  bool tracked_ = false;  // bound to an object with a Lifetime
};

// Binds a method to an object: Bind(this, &Cloud::OnZoom). The result converts to any Delegate whose signature the
// method accepts.
template <typename T, typename C, typename R, typename... Args>
  requires std::is_base_of_v<C, T>
auto Bind(T* object, R (C::*method)(Args...)) {
  return Delegate<R(Args...)>::Bound(static_cast<C*>(object), method);
}
template <typename T, typename C, typename R, typename... Args>
  requires std::is_base_of_v<C, T>
auto Bind(const T* object, R (C::*method)(Args...) const) {
  return Delegate<R(Args...)>::Bound(static_cast<const C*>(object), method);
}

namespace detail {
template <auto Method, typename T, typename C, typename R, typename... Args>
auto BindKnown(T* object, R (C::*)(Args...)) {
  return Delegate<R(Args...)>::template Bound<Method>(static_cast<C*>(object), Method);
}
template <auto Method, typename T, typename C, typename R, typename... Args>
auto BindKnown(const T* object, R (C::*)(Args...) const) {
  return Delegate<R(Args...)>::template Bound<Method>(static_cast<const C*>(object), Method);
}
}  // namespace detail

// Binds a method named when compiling: Bind<&Cloud::OnZoom>(this). It equals Bind(this, &Cloud::OnZoom) and calls
// the method as the object would, without reading a method pointer at each call.
template <auto Method, typename T>
auto Bind(T* object) {
  return detail::BindKnown<Method>(object, Method);
}

template <typename... Args>
class Event {
 public:
  using Handler = Delegate<void(Args...)>;

  void Add(Handler handler) {
    if (!handler) return;
    handlers_.push_back(std::make_shared<Entry>(Entry{std::move(handler), false}));
  }
  Event& operator+=(Handler handler) {
    Add(std::move(handler));
    return *this;
  }
  // Removes the last handler equal to `handler`; nothing when there is none.
  bool Remove(const Handler& handler) {
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
      if ((*it)->handler == handler) {
        (*it)->removed = true;
        handlers_.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }
  Event& operator-=(const Handler& handler) {
    Remove(handler);
    return *this;
  }
  bool Contains(const Handler& handler) const {
    for (const auto& entry : handlers_) {
      if (entry->handler == handler) return true;
    }
    return false;
  }
  void Clear() {
    for (auto& entry : handlers_) entry->removed = true;
    handlers_.clear();
  }
  std::size_t Count() const { return handlers_.size(); }
  bool Empty() const { return handlers_.empty(); }

  // Calls every handler in the order added. An error raised by a handler ends the firing and reaches the caller.
  void Invoke(Args... args) const {
    if (handlers_.empty()) return;
    const auto view = handlers_;
    for (const auto& entry : view) {
      if (entry->removed) continue;
      entry->handler(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    Handler handler;
    bool removed;
  };
  std::vector<std::shared_ptr<Entry>> handlers_;
};

}  // namespace platform
