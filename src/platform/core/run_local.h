// State of a static manager for one run of the client. It is made on first use and dropped, with every other
// run-local state, in the reverse order of making when the run ends (EndRun). Each test therefore starts from a
// fresh client and nothing depends on the order in which static state is initialised.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

namespace detail {
// Records a reset to run at EndRun; called once for each state when it is made. A reset registered `last` runs after
// every other one.
void RegisterRunReset(std::function<void()> reset, bool last = false);
std::recursive_mutex& RunLocalMutex();
}  // namespace detail

// Drops every run-local state, newest first. States made while ending are dropped too.
void EndRun();

// For a state that others may still hold parts of while they are dropped (a pool whose objects are out on loan):
// EndRun drops it after every ordinary run-local, whenever it was made.
struct DropLastTag {};
inline constexpr DropLastTag kDropLast{};

template <typename State>
class RunLocal {
 public:
  RunLocal() : make_([] { return std::make_unique<State>(); }) {}
  explicit RunLocal(DropLastTag) : make_([] { return std::make_unique<State>(); }), dropLast_(true) {}
  template <typename Make>
  explicit RunLocal(Make make) : make_([make] { return std::make_unique<State>(make()); }) {}
  RunLocal(const RunLocal&) = delete;
  RunLocal& operator=(const RunLocal&) = delete;
  // A run-local outlives its users: it is always a static, and EndRun has dropped its state before exit.
  ~RunLocal() = default;

  State& Get() {
    State* state = current_.load(std::memory_order_acquire);
    if (state) return *state;
    return Make();
  }
  State& operator*() { return Get(); }
  State* operator->() { return &Get(); }
  bool Exists() const { return current_.load(std::memory_order_acquire) != nullptr; }

 private:
  State& Make() {
    std::lock_guard lock(detail::RunLocalMutex());
    if (State* state = current_.load(std::memory_order_acquire)) return *state;
    owned_ = make_();
    current_.store(owned_.get(), std::memory_order_release);
    detail::RegisterRunReset([this] { Reset(); }, dropLast_);
    return *owned_;
  }

  void Reset() {
    // The slot is cleared before the state goes: a thread that asks for it while it is dropped (a worker its
    // destructor waits for, say) makes a fresh one, which the same EndRun drops in turn, and never reaches the
    // state being destroyed. The state may still reach other run-locals from its destructor.
    std::unique_ptr<State> dying = std::move(owned_);
    current_.store(nullptr, std::memory_order_release);
    dying.reset();
  }

  std::function<std::unique_ptr<State>()> make_;
  std::unique_ptr<State> owned_;
  std::atomic<State*> current_{nullptr};
  bool dropLast_ = false;
};

}  // namespace platform
