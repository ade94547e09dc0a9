// Callbacks and events.
//
// Delegate<R(Args...)> is a callable with an identity: one made by Bind(object, &Class::Method) compares equal to
// any other Bind of the same object and method, so it can be removed by value; one made from a lambda compares equal
// only to its own copies. A delegate bound to an object that derives from Lifetime is skipped once the object is gone.
//
// A call may destroy the delegate that makes it: the callback may reset or replace it, or free the list it sits in.
// What a lambda captured stays alive until its call returns. A small function object that a call cannot change and
// that returns nothing (trivially copyable, at most two words, called as const: a lambda capturing a pointer or two)
// is kept inside the delegate, so its copies are alike and a call runs a copy of it taken onto the stack before it
// starts. One that returns something may hand out what refers to its captures (a routine that goes on after the
// call, a reference), which must live as long as the delegate, so it is never kept in place. Any other
// function object is shared by the delegate's copies behind a count (a mutable lambda's state is shared by them),
// and a running call holds the one it runs: a copy dropped on the thread that runs it hands its reference to the
// outermost running call, which lets it go when it returns, so the function object outlives the call even when its
// other copies go on other threads meanwhile. Neither costs a call an allocation, a lock or an atomic operation: the
// calls of shared function objects that run on a thread are kept in a list on that thread's stack. A bound delegate
// keeps nothing: its object must keep itself alive, as a scene object does until the end of the frame.
//
// A plain delegate (made from a function object) is called through a DirectCall: a function and the state it reads.
// A list of many delegates may keep copies of those in one array and call them without touching the delegates.
//
// Event<Args...> fires over a stable view of its handlers: a handler may add or remove handlers (itself included)
// while the event fires; removed handlers are not called again, added ones wait for the next firing.
//
// While a delegate or an event calls out, its address is on the thread's list of raisers (detail::Raising), so that
// the scene can tell that the object holding it has code on the stack and keep its memory until the call returns.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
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

// The function object of a delegate made from a lambda (or any other callable), shared by the delegate's copies.
// Copies may live on different threads, so the count is atomic; calls do not touch it.
class CallableBase {
 public:
  CallableBase() = default;
  CallableBase(const CallableBase&) = delete;
  CallableBase& operator=(const CallableBase&) = delete;
  virtual ~CallableBase() = default;

  void Retain() const noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
  // Drops one reference. While the function object runs on this thread, its outermost call takes the reference
  // over and drops it when it returns; the last reference dropped frees the function object.
  void Release() const noexcept;
  void Release(std::uint32_t count) const noexcept {
    if (refs_.fetch_sub(count, std::memory_order_acq_rel) == count) Free(this);
  }

 private:
  // Whether the function object runs on this thread; its outermost call then holds one more reference.
  static bool KeptByRunningCall(const CallableBase* callable) noexcept;
  static void Free(const CallableBase* callable) noexcept;

  mutable std::atomic<std::uint32_t> refs_{1};
};

// A call of a function object in progress. It lies on the calling thread's stack and links to the call it runs
// inside, so the calls running on a thread form a list, innermost first.
struct RunningCall;
[[gnu::tls_model("initial-exec")]] extern constinit thread_local RunningCall* tRunningCalls;

struct RunningCall {
  explicit RunningCall(const CallableBase* running) noexcept : callable(running), outer(tRunningCalls) {
    tRunningCalls = this;
  }
  RunningCall(const RunningCall&) = delete;
  RunningCall& operator=(const RunningCall&) = delete;
  ~RunningCall() {
    tRunningCalls = outer;
    if (kept != 0) [[unlikely]] callable->Release(kept);
  }

  const CallableBase* callable;
  RunningCall* outer;
  std::uint32_t kept = 0;  // references to the function object dropped during the call, let go when it returns
};

// A call made on behalf of an object in progress: a delegate or an event calling out (the address is its own, inside
// the object that holds it), or the frame loop calling a behaviour. Like RunningCall, it lies on the stack and links
// to the one it runs inside.
struct Raising;
[[gnu::tls_model("initial-exec")]] extern constinit thread_local Raising* tRaising;

struct Raising {
  explicit Raising(const void* on) noexcept : address(on), outer(tRaising) { tRaising = this; }
  Raising(const Raising&) = delete;
  Raising& operator=(const Raising&) = delete;
  ~Raising() { tRaising = outer; }

  const void* address;
  Raising* outer;
};

// Whether a call raised from within [begin, begin + size) is in progress on this thread.
bool RaisingWithin(const void* begin, std::size_t size) noexcept;

inline void CallableBase::Release() const noexcept {
  if (tRunningCalls != nullptr && KeptByRunningCall(this)) return;
  Release(1);
}

template <typename R, typename... Args>
class Callable : public CallableBase {
 public:
  // Runs the function object as a RunningCall, so that it outlives its last delegate until it returns.
  virtual R Call(Args&&... args) = 0;
};

template <typename F, typename R, typename... Args>
class CallableOf final : public Callable<R, Args...> {
 public:
  template <typename G>
  explicit CallableOf(G&& f) : f_(std::forward<G>(f)) {}
  R Call(Args&&... args) override {
    // Should the last delegate go during the call, this object is handed to `running` and goes with it.
    const RunningCall running(this);
    if constexpr (std::is_void_v<R>) {
      std::invoke(f_, std::forward<Args>(args)...);
    } else {
      return std::invoke(f_, std::forward<Args>(args)...);
    }
  }

 private:
  F f_;
};

// One counted reference to a function object.
template <typename R, typename... Args>
class CallableRef {
 public:
  CallableRef() = default;
  template <typename F>
  static CallableRef Make(F&& f) {
    CallableRef ref;
    ref.callable_ = std::make_unique<CallableOf<std::decay_t<F>, R, Args...>>(std::forward<F>(f)).release();
    return ref;
  }
  CallableRef(const CallableRef& other) noexcept : callable_(other.callable_) {
    if (callable_) callable_->Retain();
  }
  CallableRef(CallableRef&& other) noexcept : callable_(std::exchange(other.callable_, nullptr)) {}
  CallableRef& operator=(CallableRef other) noexcept {
    std::swap(callable_, other.callable_);
    return *this;
  }
  ~CallableRef() {
    if (callable_) callable_->Release();
  }

  Callable<R, Args...>* Get() const noexcept { return callable_; }
  explicit operator bool() const noexcept { return callable_ != nullptr; }

 private:
  Callable<R, Args...>* callable_ = nullptr;
};

// Room for a function object kept inside a delegate: two words.
inline constexpr std::size_t kInPlaceSize = 2 * sizeof(void*);

// A function object that a delegate keeps in place: its copies cannot differ, since a call cannot change it, and a
// call that returns nothing leaves nothing behind that refers to the copy it ran.
template <typename F, typename R, typename... Args>
concept InPlaceFunction = std::is_trivially_copyable_v<F> && sizeof(F) <= kInPlaceSize &&
                          alignof(F) <= alignof(void*) && std::is_invocable_v<const F&, Args...> &&
                          std::is_void_v<std::invoke_result_t<const F&, Args...>>;

// How a plain delegate is called: `run` with `state`, which holds the function object itself when it is kept in
// place, else the address of the shared one. `run` reads the state before the function object starts, so the call
// survives the state being overwritten or freed by the function object it runs.
template <typename R, typename... Args>
struct DirectCall {
  R (*run)(const void* state, Args... args) = nullptr;
  alignas(void*) unsigned char state[kInPlaceSize] = {};

  explicit operator bool() const noexcept { return run != nullptr; }
  R operator()(Args... args) const { return run(state, std::forward<Args>(args)...); }
};

template <typename F, typename R, typename... Args>
R RunInPlace(const void* state, Args... args) {
  // The function object runs as a copy on the stack: the original may be overwritten or freed by the call.
  alignas(F) unsigned char bytes[sizeof(F)];
  std::memcpy(bytes, state, sizeof(F));
  const F& f = *std::launder(reinterpret_cast<const F*>(bytes));
  if constexpr (std::is_void_v<R>) {
    std::invoke(f, std::forward<Args>(args)...);
  } else {
    return std::invoke(f, std::forward<Args>(args)...);
  }
}

template <typename R, typename... Args>
R RunShared(const void* state, Args... args) {
  Callable<R, Args...>* callable = nullptr;
  std::memcpy(&callable, state, sizeof callable);
  return callable->Call(std::forward<Args>(args)...);
}

// The function object of a plain delegate, kept in place or shared (see the header), with the DirectCall that runs it.
template <typename R, typename... Args>
class StoredFunction {
 public:
  StoredFunction() = default;
  template <typename F>
  explicit StoredFunction(F&& f) {
    using Plain = std::decay_t<F>;
    if constexpr (InPlaceFunction<Plain, R, Args...>) {
      ::new (static_cast<void*>(call_.state)) Plain(std::forward<F>(f));
      call_.run = &RunInPlace<Plain, R, Args...>;
    } else {
      shared_ = CallableRef<R, Args...>::Make(std::forward<F>(f));
      Callable<R, Args...>* callable = shared_.Get();
      std::memcpy(call_.state, &callable, sizeof callable);
      call_.run = &RunShared<R, Args...>;
    }
  }
  StoredFunction(const StoredFunction&) = default;
  // The source is left empty: its call must not run a shared function object that it no longer holds.
  StoredFunction(StoredFunction&& other) noexcept
      : call_(std::exchange(other.call_, {})), shared_(std::move(other.shared_)) {}
  StoredFunction& operator=(StoredFunction other) noexcept {
    call_ = std::exchange(other.call_, {});
    shared_ = std::move(other.shared_);
    return *this;
  }

  const DirectCall<R, Args...>& Call() const noexcept { return call_; }
  explicit operator bool() const noexcept { return call_.run != nullptr; }

 private:
  DirectCall<R, Args...> call_;
  CallableRef<R, Args...> shared_;  // null for a function object kept in place
};

template <typename T>
struct IsStdFunction : std::false_type {};
template <typename Signature>
struct IsStdFunction<std::function<Signature>> : std::true_type {};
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
  Delegate(F&& f) {
    identity_.serial = detail::NextDelegateSerial();
    using Plain = std::decay_t<F>;
    // A null function pointer or an empty std::function makes an empty delegate, as it makes an empty std::function.
    if constexpr (std::is_pointer_v<Plain> || std::is_member_pointer_v<Plain> || detail::IsStdFunction<Plain>::value) {
      if (!f) return;
    }
    function_ = detail::StoredFunction<R, Args...>(std::forward<F>(f));
  }

  // A delegate of another signature that this one's arguments can call; it keeps its identity and its object, so
  // Bind(this, &C::OnName) made for a method taking `const std::string&` still removes a handler of an
  // Event<std::string>.
  template <typename R2, typename... Args2>
    requires(!std::is_same_v<Delegate<R2(Args2...)>, Delegate> && std::is_invocable_r_v<R, Delegate<R2(Args2...)>&, Args...>)
  Delegate(const Delegate<R2(Args2...)>& other)
      : identity_(other.identity_), life_(other.life_), tracked_(other.tracked_) {
    if (other) {
      function_ = detail::StoredFunction<R, Args...>(
          [inner = other](Args... args) -> R { return inner(std::forward<Args>(args)...); });
    }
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

  explicit operator bool() const { return bound_ || function_; }
  // False once the object the delegate is bound to has gone.
  bool IsLive() const {
    if (!bound_ && !function_) return false;
    return !tracked_ || !life_.expired();
  }
  const void* Target() const { return identity_.object; }
  // How a call runs the function object when the delegate is a plain one (no bound object whose life it follows),
  // else an empty DirectCall. Running it is calling the delegate; a list of many delegates keeps copies of these to
  // skip the delegates' tests. A copy stays good while the delegate, or another copy of it, keeps its function object.
  detail::DirectCall<R, Args...> Direct() const {
    return tracked_ ? detail::DirectCall<R, Args...>{} : function_.Call();
  }

  // Calls the delegate; a delegate whose object has gone does nothing and returns R's default. Nothing of the
  // delegate itself is read once the callee runs, so the callee may destroy it.
  R operator()(Args... args) const {
    const detail::Raising raising(this);
    if (bound_ && !tracked_) return bound_(identity_, std::forward<Args>(args)...);
    if (!IsLive()) {
      if constexpr (std::is_void_v<R>) return;
      else return R{};
    }
    if (bound_) return bound_(identity_, std::forward<Args>(args)...);
    return function_.Call()(std::forward<Args>(args)...);
  }

  friend bool operator==(const Delegate& a, const Delegate& b) { return a.identity_ == b.identity_; }

 private:
  template <typename>
  friend class Delegate;

  detail::StoredFunction<R, Args...> function_;                     // lambdas and converted delegates
  R (*bound_)(const detail::DelegateIdentity&, Args...) = nullptr;  // Bind; reads the identity before the call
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
    const detail::Raising raising(this);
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
