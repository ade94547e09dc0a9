/*
 * Holds the heads of each thread's lists of running calls and raisers, searches those lists, and
 * numbers delegates.
 */
#include "platform/core/event.h"

namespace platform::detail {

constinit thread_local RunningCall* tRunningCalls = nullptr;
constinit thread_local Raising* tRaising = nullptr;

bool RaisingWithin(const void* begin, std::size_t size) noexcept {
  const auto first = reinterpret_cast<std::uintptr_t>(begin);
  for (const Raising* call = tRaising; call != nullptr; call = call->outer) {
    const auto at = reinterpret_cast<std::uintptr_t>(call->address);
    // Compares a distance, because first + size could wrap around.
    if (at >= first && at - first < size) return true;
  }
  return false;
}

bool CallableBase::KeptByRunningCall(const CallableBase* callable) noexcept {
  // A recursive call runs the same function object more than once; the outermost of them keeps it.
  RunningCall* outermost = nullptr;
  for (RunningCall* call = tRunningCalls; call != nullptr; call = call->outer) {
    if (call->callable == callable) outermost = call;
  }
  if (!outermost) return false;
  // The reference stays in the count; the outermost call's destructor releases all it has kept at
  // once.
  ++outermost->kept;
  return true;
}

void CallableBase::Free(const CallableBase* callable) noexcept { std::unique_ptr<const CallableBase> owned(callable); }

std::uint64_t NextDelegateSerial() {
  // Starts at 1 because bound delegates keep serial 0; only uniqueness matters, so relaxed order
  // is enough.
  static std::atomic<std::uint64_t> serial{1};
  return serial.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace platform::detail
