#include "platform/core/event.h"

namespace platform::detail {

std::uint64_t NextDelegateSerial() {
  static std::atomic<std::uint64_t> serial{1};
  return serial.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace platform::detail
