/*
 * Turns grid data, angles and screen drags into world positions, directions and decisions, with no
 * state of its own. A level's width runs along world x and its height along z; rows count from the
 * top, so z is taken from the height. Placing adds the corner-to-centre offset, while crash
 * snapping takes it off, rounds and adds it back.
 */
#include "minigames/arcade/uxzuvodar/rules.h"

#include <cmath>

#include "platform/core/numbers.h"

namespace UxZuvoDar::Rules {

int WinCoins(int cars, int currentLevelId) {
  // Two per car, with both ends replaced by a value that follows the level id's parity: 5 cars on
  // level 3 give 15, so 45 coins; 10 cars give 20, so 60.
  int base = 2 * cars;
  if (base <= 14) {
    base = 14 + currentLevelId % 2;
  } else if (base >= 26) {
    base = 24 + currentLevelId % 2;
  }
  return 3 * base;
}

float StepPause(std::size_t count) {
  if (count < 5) return 0.05f;
  if (count <= 9) return 0.03f;
  return 0.016f;
}

platform::Vector3 PlacementOffset(Int2 size, int angle) {
  const platform::Vector3 corner{static_cast<float>(size[0]), 0, -static_cast<float>(size[1])};
  return platform::Rotate(platform::Euler({0, static_cast<float>(angle), 0}), corner) * 0.5f;
}

platform::Vector3 PlacementPosition(Int2 size, Int2 position, int angle, int height) {
  const platform::Vector3 offset = PlacementOffset(size, angle);
  platform::Vector3 p{static_cast<float>(position[0]) + offset.x, offset.y,
                      static_cast<float>(height - position[1]) + offset.z};
  // Turning swings the thing about its corner and off its own cell; the shift brings it back over
  // that cell. A 1 by 2 thing at 90 degrees has offset (-1, 0, -0.5), and x then gains 1.
  if (angle == 90 || angle == -270) {
    p += platform::Vector3{1, 0, 0};
  } else if (angle == 270 || angle == -90) {
    p += platform::Vector3{0, 0, -1};
  } else if (angle == 180 || angle == -180) {
    p += platform::Vector3{1, 0, -1};
  }
  return p;
}

platform::Vector3 MoveDirection(int angle, platform::Vector2 delta) {
  const bool alongZ = angle % 180 == 0;
  platform::Vector3 axis = alongZ ? platform::Vector3{0, 0, 1} : platform::Vector3{1, 0, 0};
  const float deciding = alongZ ? delta.y : delta.x;
  // The drag is press minus current, so a negative part means a drag towards the positive axis;
  // zero also gives the positive axis.
  return deciding > 0 ? -axis : axis;
}

bool IsBackwards(platform::Vector3 direction, float yawDegrees) {
  const float a = yawDegrees * platform::kDeg2Rad;
  const platform::Vector3 forward{std::sin(a), 0, std::cos(a)};
  const platform::Vector3 d = direction - forward;
  return glm::dot(d, d) >= 1e-10f;
}

platform::Vector3 SnapPosition(platform::Vector3 position, platform::Vector3 offset, platform::Vector3 direction) {
  // The third taken off favours the cell behind: moving along +x, 4.7 becomes 4.37 and snaps to 4,
  // while 4.9 becomes 4.57 and snaps to 5.
  const double gx = platform::RoundHalfEven(static_cast<double>(position.x - offset.x) - direction.x / 3.0);
  const double gz = platform::RoundHalfEven(static_cast<double>(position.z - offset.z) - direction.z / 3.0);
  return {static_cast<float>(gx) + offset.x, offset.y, static_cast<float>(gz) + offset.z};
}

SwipeDirection Classify(platform::Vector2 delta) {
  if (std::abs(delta.x) <= std::abs(delta.y)) return delta.y <= 0 ? SwipeDirection::Top : SwipeDirection::Down;
  return delta.x <= 0 ? SwipeDirection::Right : SwipeDirection::Left;
}

bool MustWait(platform::Vector3 current, int currentLength, platform::Vector3 other, int otherLength,
              platform::Vector3 roadEnd) {
  const bool notAhead =
      glm::distance(current, roadEnd) <= glm::distance(other, roadEnd) + static_cast<float>(otherLength);
  // The halving is in whole numbers: lengths 2 and 3 give 2, so a reach of 12.
  const bool near = glm::distance(other, current) < static_cast<float>((otherLength + currentLength) / 2) + 10;
  return notAhead && near;
}

platform::Vector3 CameraPosition(platform::Vector3 centre, float width, platform::Vector3 forward, float hfovRadians) {
  // Needs a forward with a y other than 0. Looking down, t is the distance back along the view:
  // width 20 at 90 degrees gives 10.
  const float k = std::abs(forward.y * (width / (2 * std::tan(hfovRadians / 2))));
  const float t = -k / forward.y;
  return {centre.x - forward.x * t, centre.y + k, centre.z - forward.z * t};
}

float HorizontalFov(float verticalRadians, float aspect) {
  return 2 * std::atan(std::tan(verticalRadians / 2) * aspect);
}

float MiddleParkingDepth(int height, bool transition) {
  const float margin = transition ? 0.05f : 0.04f;
  return height >= 10 ? static_cast<float>(height) - 9.5f + margin : margin;
}

platform::Vector3 EdgeTarget(platform::Vector3 position, platform::Vector3 direction, bool backwards, Int2 size) {
  const float back = backwards ? 1.5f : 0.0f;
  const float w = static_cast<float>(size[0]);
  const float h = static_cast<float>(size[1]);
  if (direction.z > 0.5f) return {position.x, 0, h + back};
  if (direction.z < -0.5f) return {position.x, 0, -back};
  if (direction.x > 0.5f) return {w + back, 0, position.z};
  return {-back, 0, position.z};
}

float NormalizedYaw(float yaw) {
  float y = std::fmod(yaw, 360.0f);
  if (y < 0) y += 360;
  return y;
}

}  // namespace UxZuvoDar::Rules
