/*
 * Range and angle arithmetic without state; the other angle functions first bring their input into
 * one turn through SimplifyDegree_360.
 */
#include "framework/utils/numbers.h"

#include <algorithm>

namespace HRX {

bool Numbers::IsClamp(int value, int minValue, int maxValue) {
  return value >= std::min(minValue, maxValue) && value <= std::max(minValue, maxValue);
}

float Numbers::SimplifyDegree_360(float degreeValue) {
  const float r = std::fmod(degreeValue, 360.0f);
  // fmod keeps the sign of its input: -90 gives -90, then 270.
  return r < 0 ? r + 360 : r;
}

float Numbers::SimplifyDegree_90(float degreeValue) {
  const float r = SimplifyDegree_360(degreeValue);
  if (r > 270) return r - 360;
  // 100 becomes 80, and 200 becomes -20.
  if (r > 90) return 180 - r;
  return r;
}

float Numbers::DegreeTowards(float from, float to, float maxDelta) {
  const float f = SimplifyDegree_360(from);
  const float t = SimplifyDegree_360(to);
  const float a = std::abs(t - f);
  const float s = t - f >= 0 ? 1.0f : -1.0f;
  if (a <= 180) return a < maxDelta ? t : f + s * maxDelta;
  // The short way crosses 0: from 350 to 10 with maxDelta 5 gives 355.
  return 360 - a < maxDelta ? t : SimplifyDegree_360(f - s * maxDelta);
}

}  // namespace HRX
