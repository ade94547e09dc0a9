// The stick-figure puzzle's single stroke: pointer motion becomes the points of a line, which is one 2D body (an
// edge chain thickened by its radius plus a circle per point) held still until the level starts. Points are taken
// at a minimum pixel spacing; a stretch that runs into another collider is refused until the pointer comes back
// near the last accepted point.
//
// The physics and the camera are reached through the functions the game installs, so the rules run without a
// display. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/math/math.h"

namespace mq::KRTHuoChaiRen {

struct CircleShape {
  platform::Vector2 centre{};
  float radius = 0;
};

class Line {
 public:
  Line(float width, std::int32_t maxIndex);

  // Appends the point to the drawing and the collider; nothing once `maxIndex` points are in.
  void AddPoint(platform::Vector3 point);
  void SetSimulated(bool simulated) { simulated_ = simulated; }
  void GameStart() { SetSimulated(true); }

  float width() const { return width_; }
  std::int32_t maxIndex() const { return maxIndex_; }
  std::int32_t Count() const { return static_cast<std::int32_t>(points3_.size()); }
  bool Simulated() const { return simulated_; }
  const std::vector<platform::Vector3>& Points() const { return points3_; }
  // The collider: the edge chain and its radius, and one circle per point.
  const std::vector<platform::Vector2>& EdgePoints() const { return points2_; }
  float EdgeRadius() const { return width_ / 2; }
  const std::vector<CircleShape>& Circles() const { return circles_; }

 private:
  float width_;
  std::int32_t maxIndex_;
  bool simulated_ = false;
  std::vector<platform::Vector3> points3_;
  std::vector<platform::Vector2> points2_;
  std::vector<CircleShape> circles_;
};

class DrawLine {
 public:
  // The squared pixel spacing of points and how much further a refused stroke may resume.
  static constexpr float kResumeFactor = 5;

  struct Services {
    // Screen pixels to a world point.
    std::function<platform::Vector3(platform::Vector2 screen)> screenToWorld;
    // Whether a cast from `from` towards `to`, over their distance, hits a collider that is not the line's.
    std::function<bool(platform::Vector2 from, platform::Vector2 to)> blocked;
    // Whether the screen position lies over a user-interface element.
    std::function<bool(platform::Vector2 screen)> IsPointerOverGameObject;
    // A new line for the stroke (the previous one goes).
    std::function<Line&()> SpawnLine;
    // The release: the level starts.
    std::function<void()> levelStart;
  };

  DrawLine(float distance, Services services) : Distance(distance), services_(std::move(services)) {}

  // One frame of pointer input; `started` is whether the level has begun, after which no stroke is taken.
  void Update(bool started, bool pressedThisFrame, bool held, bool releasedThisFrame, platform::Vector2 screen);

  platform::Vector2 lastpoint{};
  float Distance;
  bool IsDown = false;
  bool bBreak = false;
  Line* line = nullptr;

 private:
  void Hold(platform::Vector2 screen);

  Services services_;
};

}  // namespace mq::KRTHuoChaiRen
