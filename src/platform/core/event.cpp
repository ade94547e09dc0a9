#include "platform/core/event.h"

namespace platform::detail {

constinit thread_local RunningCall* tRunningCalls = nullptr;

void CallableBase::Retire(const CallableBase* callable) noexcept {
  // A recursive call runs the same function object more than once; it goes when the outermost of them returns.
  RunningCall* outermost = nullptr;
  for (RunningCall* call = tRunningCalls; call != nullptr; call = call->outer) {
    if (call->callable == callable) outermost = call;
  }
  if (outermost) {
    outermost->orphan = callable;
    return;
  }
  RunningCall::Free(callable);
}

void RunningCall::Free(const CallableBase* callable) noexcept { std::unique_ptr<const CallableBase> owned(callable); }

std::uint64_t NextDelegateSerial() {
  static std::atomic<std::uint64_t> serial{1};
  return serial.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace platform::detail
