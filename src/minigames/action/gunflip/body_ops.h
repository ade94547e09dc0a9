// Small vector helpers of the game's physics. Main thread.
#pragma once

#include "platform/math/math.h"

namespace mq::ZedozeVezu {

// The vector at unit length; zero when its length is 1e-5 or less.
inline platform::Vector3 NormalizedOrZero(platform::Vector3 v) {
  const float length = platform::Magnitude(v);
  return length > 1e-5f ? v / length : platform::Vector3(0, 0, 0);
}

}  // namespace mq::ZedozeVezu
