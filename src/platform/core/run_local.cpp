#include "platform/core/run_local.h"

#include <vector>

namespace platform {
namespace {

std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}

}  // namespace

namespace detail {

std::recursive_mutex& RunLocalMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

void RegisterRunReset(std::function<void()> reset, bool last) {
  std::lock_guard lock(RunLocalMutex());
  // EndRun takes resets from the back.
  if (last) {
    Resets().insert(Resets().begin(), std::move(reset));
  } else {
    Resets().push_back(std::move(reset));
  }
}

}  // namespace detail

void EndRun() {
  for (;;) {
    std::function<void()> reset;
    {
      std::lock_guard lock(detail::RunLocalMutex());
      if (Resets().empty()) return;
      reset = std::move(Resets().back());
      Resets().pop_back();
    }
    reset();
  }
}

}  // namespace platform
