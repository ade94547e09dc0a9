/*
 * Turns the pointer state of each frame into points of the current line. A press obtains a line
 * from SpawnLine, held frames go through Hold, and a release starts the level and clears the
 * stroke state. Hold measures spacing in screen pixels but casts and stores in world units.
 */
#include "minigames/puzzle/stickfigure/draw_line.h"

namespace mq::KRTHuoChaiRen {

namespace {

float SquaredDistance(platform::Vector2 a, platform::Vector2 b) {
  const platform::Vector2 d = a - b;
  return d.x * d.x + d.y * d.y;
}

// A zero position stands for "no point yet" in lastpoint, so Hold takes the next position
// unchecked.
bool IsZero(platform::Vector2 v) { return v.x * v.x + v.y * v.y < 1e-10f; }

}  // namespace

Line::Line(float width, std::int32_t maxIndex) : width_(width), maxIndex_(maxIndex) {}

void Line::AddPoint(platform::Vector3 point) {
  if (Count() >= maxIndex_) return;
  points3_.push_back(point);
  points2_.emplace_back(point.x, point.y);
  circles_.push_back({{point.x, point.y}, width_ / 2});
}

void DrawLine::Update(bool started, bool pressedThisFrame, bool held, bool releasedThisFrame,
                      platform::Vector2 screen) {
  if (started) return;
  if (pressedThisFrame && !(services_.IsPointerOverGameObject && services_.IsPointerOverGameObject(screen))) {
    line = &services_.SpawnLine();
    IsDown = true;
  }
  if (IsDown && held) Hold(screen);
  if (releasedThisFrame && IsDown) {
    if (services_.levelStart) services_.levelStart();
    IsDown = false;
    bBreak = false;
    lastpoint = {};
  }
}

void DrawLine::Hold(platform::Vector2 screen) {
  const platform::Vector3 world = services_.screenToWorld(screen);
  if (IsZero(lastpoint)) {
    lastpoint = screen;
    line->AddPoint(world);
    return;
  }
  // Squared like Distance itself: 100 asks for more than 10 pixels.
  const float pixels = SquaredDistance(screen, lastpoint);
  if (pixels <= Distance) return;
  const platform::Vector3 last = services_.screenToWorld(lastpoint);
  // The new stretch itself, from the last point to the new one, is what must be clear.
  if (services_.blocked && services_.blocked({last.x, last.y}, {world.x, world.y})) {
    bBreak = true;
    return;
  }
  // With Distance 100 a refused stroke resumes only below 500 squared pixels, about 22 pixels from
  // the last point.
  if (bBreak && pixels >= kResumeFactor * Distance) return;
  lastpoint = screen;
  line->AddPoint(world);
  bBreak = false;
}

}  // namespace mq::KRTHuoChaiRen
