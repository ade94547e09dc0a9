/*
 * Makes names from a prefix, an atomic per-run counter and the clock.
 */
#include "framework/core/common.h"

#include <atomic>
#include <cstdint>

#include "platform/core/date_time.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"

namespace HRX::Platform {
namespace {

struct CommonState {
  std::atomic<std::int32_t> endfix{0};
};

platform::RunLocal<CommonState> g_common;

}  // namespace

std::string Common::GetUniqueName(std::string_view prefix) {
  // fetch_add returns the value before the increment, so concurrent callers get different numbers
  // and the first gets 0.
  const std::int32_t count = g_common->endfix.fetch_add(1);
  return platform::Format("{0}_{1}_{2}", prefix, count, platform::DateTime::Now().Ticks());
}

}  // namespace HRX::Platform
