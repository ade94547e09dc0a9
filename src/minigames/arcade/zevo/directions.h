// Direction helpers that the hole-shot game's ball, level and pieces share.
#pragma once

#include "platform/math/math.h"

namespace RaruzaDevi::Zevo {

// Lengths at or below this have no direction.
inline constexpr float kTiny = 0.00001f;

// The unit vector along v; zero for a vector too short to have a direction.
inline platform::Vector3 UnitOrZero(platform::Vector3 v) {
  const float length = glm::length(v);
  return length <= kTiny ? platform::Vector3(0) : v / length;
}

}  // namespace RaruzaDevi::Zevo
