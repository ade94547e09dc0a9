// Tolerant float comparisons of the map: the default tolerance is 0.0001 world units.
#pragma once

#include "platform/math/math.h"

namespace HRX::Map {

using platform::Vector3;

class Tolerance {
 public:
  static constexpr float kDefaultEsp = 0.0001f;

  static bool Approximately(float a, float b, float esp = kDefaultEsp);
  static bool GE(float a, float b, float esp = kDefaultEsp);
  static bool LE(float a, float b, float esp = kDefaultEsp);
  static bool GT(float a, float b, float esp = kDefaultEsp);
  static bool LT(float a, float b, float esp = kDefaultEsp);
  // The strict tests of GT and LT under another name; no default tolerance.
  static bool GTE(float a, float b, float esp);
  static bool LTE(float a, float b, float esp);
  static bool Approximately(const Vector3& a, const Vector3& b, float esp = kDefaultEsp);
  // The engine's own float equality: |b - a| < max(1e-6 * max(|a|, |b|), 8 * the smallest positive float), so near
  // zero only a difference of a few denormals counts as none.
  static bool EngineApproximately(float a, float b);
};

}  // namespace HRX::Map
