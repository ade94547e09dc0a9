/*
 * Float and vector comparisons that weigh the difference of two values against an absolute
 * tolerance, or in the last test a relative one; all of them are false for NaN.
 */
#include "map/core/math/tolerance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace HRX::Map {

bool Tolerance::Approximately(float a, float b, float esp) { return std::fabs(a - b) <= esp; }
// Accepts an a slightly below b: with esp 0.1, a = 0.95 and b = 1 pass both here and in LE.
bool Tolerance::GE(float a, float b, float esp) { return std::fabs(a - b) <= esp || a - b >= esp; }
bool Tolerance::LE(float a, float b, float esp) { return std::fabs(a - b) <= esp || b - a >= esp; }
bool Tolerance::GT(float a, float b, float esp) { return a - b >= esp; }
bool Tolerance::LT(float a, float b, float esp) { return b - a >= esp; }
bool Tolerance::GTE(float a, float b, float esp) { return a - b >= esp; }
bool Tolerance::LTE(float a, float b, float esp) { return b - a >= esp; }

bool Tolerance::Approximately(const Vector3& a, const Vector3& b, float esp) {
  return Approximately(a.x, b.x, esp) && Approximately(a.y, b.y, esp) && Approximately(a.z, b.z, esp);
}

bool Tolerance::EngineApproximately(float a, float b) {
  return std::fabs(b - a) <
         std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
}

}  // namespace HRX::Map
