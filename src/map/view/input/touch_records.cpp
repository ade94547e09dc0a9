/*
 * Keeps a finger's start, previous and current points and derives from the last two whether it
 * moved; a point almost at (0, 0) counts as not set.
 */
#include "map/view/input/touch_records.h"

namespace HRX::Map {
namespace {

constexpr float kUnsetSquared = 1e-10f;

bool IsUnset(const platform::Vector2& p) { return glm::dot(p, p) < kUnsetSquared; }

float TouchDistanceSquared(const platform::Vector2& a, const platform::Vector2& b) {
  const platform::Vector2 d = a - b;
  return glm::dot(d, d);
}

}  // namespace

// With a minimum of 2, going from x 100 to 101 sets previous and current to 101, so isMoved is
// false; a jump to 105 then leaves previous at 101.
bool TouchHistory::AddPoint(const platform::Vector2& point) {
  bool changed = false;
  if (IsUnset(mStartPosition)) mStartPosition = point;
  if (IsUnset(mPrevious)) {
    mPrevious = point;
    changed = true;
  } else if (TouchDistanceSquared(point, mPrevious) > mMinDistance * mMinDistance) {
    mPrevious = mCurrent;
    changed = true;
  } else {
    mPrevious = point;
  }
  mCurrent = point;
  return changed;
}

void TouchHistory::Clear() {
  mPrevious = {0, 0};
  mCurrent = {0, 0};
  mStartPosition = {0, 0};
}

bool TouchHistory::isMoved() const { return TouchDistanceSquared(mCurrent, mPrevious) >= kUnsetSquared; }

void EngineTouch::Reset() {
  mFingerID = -1;
  mHistory.Clear();
  debugFlagIsSet_ = false;
}

}  // namespace HRX::Map
