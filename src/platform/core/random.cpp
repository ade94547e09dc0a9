#include "platform/core/random.h"

#include "platform/core/clock.h"
#include "platform/core/run_local.h"

namespace platform {

std::int32_t Random::Range(std::int32_t min, std::int32_t max) {
  if (max <= min) return min;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<std::int32_t>(min + static_cast<std::int64_t>(engine_() % span));
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  return min + static_cast<float>(NextDouble()) * (max - min);
}

double Random::NextDouble() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

Random& Random::Shared() {
  static RunLocal<Random> shared([] { return Random(static_cast<std::uint64_t>(GetClock().MonotonicNanos())); });
  return *shared;
}

}  // namespace platform
