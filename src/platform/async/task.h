// Task<T>: the one coroutine type, for frame-stepped routines and for awaitable work.
//
// A task runs its first step at once, inside the call that makes it, up to its first co_await. It can wait for
//   co_await NextFrame();            the next frame, after the behaviours' OnFrame
//   co_await EndOfFrame();           the end of this frame
//   co_await NextFixedStep();        the next fixed step
//   co_await WaitSeconds(s);         s seconds of scaled time
//   co_await WaitRealSeconds(s);     s seconds of real time
//   co_await WaitUntil(condition);   a condition, tested once a frame
//   co_await request;                anything with IsDone(), tested once a frame
//   co_await other;                  another Task, with its result or its error
// The Task object owns the coroutine: dropping it ends the coroutine where it waits (its destructors run). Routines
// that nobody awaits are handed to Routines::Start with an owner, and end with the owner. Main thread only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/core/error.h"
#include "platform/core/lifetime.h"

namespace platform {

namespace detail {

struct RoutineState;

// Shared between a coroutine frame and the waits it has registered, which may outlive it.
struct TaskLife {
  bool alive = true;
  bool done = false;
  std::weak_ptr<TaskLife> parent;       // the task awaiting this one
  std::shared_ptr<RoutineState> routine;  // set on the outermost task of a started routine
};

enum class WaitKind { kNextFrame, kEndOfFrame, kFixedStep, kScaledTime, kRealTime, kCondition };

struct Wait {
  WaitKind kind = WaitKind::kNextFrame;
  std::coroutine_handle<> handle;
  std::shared_ptr<TaskLife> life;
  std::int64_t frame = 0;  // frame the wait was made in
  double until = 0;        // for the timed waits
  std::function<bool()> condition;
};

// Adds a wait to the run's routine scheduler.
void AddWait(Wait wait);

struct PromiseBase {
  std::shared_ptr<TaskLife> life = std::make_shared<TaskLife>();
  std::coroutine_handle<> continuation;
  std::exception_ptr error;

  ~PromiseBase() { life->alive = false; }

  // The first step runs at once, inside the call that makes the task.
  std::suspend_never initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) const noexcept {
      PromiseBase& p = h.promise();
      p.life->done = true;
      // The awaiting task goes on in this step, unless it has gone meanwhile (a task held elsewhere can outlive
      // the routine that awaited it).
      const auto parent = p.life->parent.lock();
      if (p.continuation && parent && parent->alive) return p.continuation;
      return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
};

}  // namespace detail

template <typename T = void>
class [[nodiscard]] Task;

namespace detail {
template <typename T>
struct Promise : PromiseBase {
  std::optional<T> value;
  Task<T> get_return_object();
  template <typename U>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
  void unhandled_exception() { error = std::current_exception(); }
};
template <>
struct Promise<void> : PromiseBase {
  Task<void> get_return_object();
  void return_void() {}
  void unhandled_exception() { error = std::current_exception(); }
};
}  // namespace detail

template <typename T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      Release();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Task() { Release(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool IsDone() const { return !handle_ || handle_.done(); }
  bool Failed() const { return handle_ && handle_.done() && handle_.promise().error; }
  std::exception_ptr Error() const { return handle_ ? handle_.promise().error : nullptr; }
  // The result of a finished task; raises its error, or Error when it has not finished.
  decltype(auto) Result() const {
    if (!handle_ || !handle_.done()) throw platform::Error("task has not finished");
    if (handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    if constexpr (!std::is_void_v<T>) return (*handle_.promise().value);
  }
  std::shared_ptr<detail::TaskLife> Life() const { return handle_ ? handle_.promise().life : nullptr; }

  struct Awaiter {
    Handle handle;
    bool await_ready() const noexcept { return !handle || handle.done(); }
    // A task has one awaiter at a time; a second one raises Error in the second awaiting task.
    template <typename P>
    void await_suspend(std::coroutine_handle<P> awaiting) const {
      auto& promise = handle.promise();
      const auto earlier = promise.life->parent.lock();
      if (promise.continuation && earlier && earlier->alive) throw platform::Error("task awaited twice");
      promise.continuation = awaiting;
      promise.life->parent = awaiting.promise().life;
    }
    decltype(auto) await_resume() const {
      if (!handle) throw Cancelled("awaited an empty task");
      if (handle.promise().error) std::rethrow_exception(handle.promise().error);
      if constexpr (!std::is_void_v<T>) return std::move(*handle.promise().value);
    }
  };
  Awaiter operator co_await() const& noexcept { return {handle_}; }

 private:
  void Release() {
    if (handle_) {
      handle_.destroy();
      handle_ = {};
    }
  }

  Handle handle_;
};

namespace detail {
template <typename T>
Task<T> Promise<T>::get_return_object() {
  return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() {
  return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

// Registers a wait of the awaiting task's coroutine.
struct WaitAwaiter {
  Wait wait;
  bool ready = false;
  bool await_ready() const noexcept { return ready; }
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) {
    wait.handle = h;
    wait.life = h.promise().life;
    AddWait(std::move(wait));
  }
  void await_resume() const noexcept {}
};

WaitAwaiter MakeWait(WaitKind kind, double seconds = 0, std::function<bool()> condition = {});
}  // namespace detail

inline detail::WaitAwaiter NextFrame() { return detail::MakeWait(detail::WaitKind::kNextFrame); }
inline detail::WaitAwaiter EndOfFrame() { return detail::MakeWait(detail::WaitKind::kEndOfFrame); }
inline detail::WaitAwaiter NextFixedStep() { return detail::MakeWait(detail::WaitKind::kFixedStep); }
inline detail::WaitAwaiter WaitSeconds(double seconds) { return detail::MakeWait(detail::WaitKind::kScaledTime, seconds); }
inline detail::WaitAwaiter WaitRealSeconds(double seconds) {
  return detail::MakeWait(detail::WaitKind::kRealTime, seconds);
}
// A wait of a fixed number of seconds of scaled time, as a value: one instance can be awaited by any number of
// routines, each waiting the whole time from its own co_await.
class WaitForSeconds {
 public:
  explicit WaitForSeconds(double seconds) : seconds_(seconds) {}
  double Seconds() const { return seconds_; }

 private:
  double seconds_;
};
inline detail::WaitAwaiter operator co_await(const WaitForSeconds& wait) { return WaitSeconds(wait.Seconds()); }

// Ready at once when the condition already holds.
detail::WaitAwaiter WaitUntil(std::function<bool()> condition);
inline detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
  return WaitUntil([c = std::move(condition)] { return !c(); });
}

// Anything with IsDone() can be awaited; it is tested once a frame.
template <typename R>
  requires requires(const R& r) {
    { r.IsDone() } -> std::convertible_to<bool>;
  } && (!requires { typename R::promise_type; })
detail::WaitAwaiter operator co_await(const R& request) {
  const R* p = &request;
  return WaitUntil([p] { return p->IsDone(); });
}
template <typename R>
  requires requires(const R& r) {
    { r.IsDone() } -> std::convertible_to<bool>;
  }
detail::WaitAwaiter operator co_await(const std::shared_ptr<R>& request) {
  return WaitUntil([request] { return request->IsDone(); });
}

// A result that other code hands to waiting tasks: SetResult on the main thread, co_await it in a task.
template <typename T>
class Completion {
 public:
  Completion() : state_(std::make_shared<State>()) {}
  void SetResult(T value) {
    if (state_->done) return;
    state_->value.emplace(std::move(value));
    state_->done = true;
  }
  void SetError(std::exception_ptr error) {
    if (state_->done) return;
    state_->error = error;
    state_->done = true;
  }
  bool IsDone() const { return state_->done; }
  const T& Result() const {
    if (!state_->done) throw Error("completion not set");
    if (state_->error) std::rethrow_exception(state_->error);
    return *state_->value;
  }

 private:
  struct State {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
  };
  std::shared_ptr<State> state_;
};

// A started routine; Stop ends it where it waits, SetPaused holds it there.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineState> state) : state_(std::move(state)) {}
  bool IsRunning() const;
  // Done once the routine has ended; another task can co_await the handle.
  bool IsDone() const { return !IsRunning(); }
  void Stop();
  // A paused routine stays where it waits: none of its waits is tested until it is unpaused, and it goes on at the
  // first resume after that whose wait is ready.
  void SetPaused(bool paused);
  bool IsPaused() const;
  friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) {
    return !a.state_.owner_before(b.state_) && !b.state_.owner_before(a.state_);
  }

 private:
  std::weak_ptr<detail::RoutineState> state_;
};

class Routines {
 public:
  // Keeps the task running until it finishes, it is stopped or `owner` (when given) is gone. An error that ends
  // the routine is logged as an exception.
  static RoutineHandle Start(const Lifetime* owner, Task<void> task, std::string name = {});
  // Ends every routine of the owner (or with this name, for the owner).
  static void StopAll(const Lifetime* owner);
  static void Stop(const Lifetime* owner, std::string_view name);
  static std::size_t RunningCount();

  // Called by the frame loop at its phases.
  static void ResumeFixedStep();
  static void ResumeFrame();
  static void ResumeEndOfFrame();
};

}  // namespace platform
