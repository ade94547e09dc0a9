// Number and angle arithmetic the framework and the game share; angles in degrees. Any thread.
#pragma once

#include <cmath>

namespace HRX {

class Numbers {
 public:
  static bool FloatEqual(float a, float b, float tolerance) { return std::abs(b - a) <= tolerance; }
  // Whether the value lies between the two bounds, in either order, bounds included.
  static bool IsClamp(int value, int minValue, int maxValue);
  // The angle less whole turns, not negative.
  static float SimplifyDegree_360(float degreeValue);
  // The angle folded into [-90, 90] as its sine sees it.
  static float SimplifyDegree_90(float degreeValue);
  // One step from `from` towards `to` along the shorter arc, at most maxDelta.
  static float DegreeTowards(float from, float to, float maxDelta);
};

}  // namespace HRX
