// Splines through control points and followers that travel along them. A spline is a smooth curve (Catmull-Rom,
// passing through every control point) kept in its owner's local space, open or closed into a loop; positions and
// directions it answers are in world space. A follower moves at a speed in units a second along the spline's
// local length, once a frame on scaled time, wrapping round a closed spline and stopping at the ends of an open one.
// Main thread only.
#pragma once

#include <vector>

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace platform {

class Spline : public Component {
  HRX_OBJECT(Spline, Component, "platform::Spline")

 public:
  static void Describe(Type<Spline>& type);

  // Control points in the owner's local space; the curve is rebuilt at once.
  void SetControlPoints(std::vector<Vector3> points);
  const std::vector<Vector3>& ControlPoints() const { return points_; }
  // A closed spline joins its last control point back to its first.
  void SetClosed(bool closed);
  bool Closed() const { return closed_; }

  // Length along the curve, in local units.
  float Length() const { return lengths_.empty() ? 0 : lengths_.back(); }
  // The point at a distance along the curve (wrapped on a closed spline, clamped on an open one).
  Vector3 LocalPositionAt(float distance) const;
  // The unit direction of travel at a distance along the curve; zero where the spline has fewer than two points.
  Vector3 LocalDirectionAt(float distance) const;
  Vector3 PositionAt(float distance) const { return Transform().TransformPoint(LocalPositionAt(distance)); }
  Vector3 DirectionAt(float distance) const;
  // Distance wrapped or clamped to the curve's length.
  float Normalize(float distance) const;

 private:
  void Rebuild();
  int Segments() const;
  Vector3 Evaluate(int segment, float t) const;
  Vector3 Control(int index) const;
  // The sample index and fraction between samples at a distance.
  std::pair<std::size_t, float> Locate(float distance) const;

  std::vector<Vector3> points_;
  bool closed_ = false;
  std::vector<Vector3> samples_;  // points along the curve, evenly in the curve parameter
  std::vector<float> lengths_;    // distance along the curve at each sample
};

// Travels along a spline at `speed`; `distance` is where it stands. Without a spline it stays where it is.
class SplineFollower : public Behaviour {
  HRX_OBJECT(SplineFollower, Behaviour, "platform::SplineFollower")

 public:
  static void Describe(Type<SplineFollower>& type);

  Handle<Spline> spline;
  float speed = 0;  // spline length units a second; negative travels backwards

  // Puts the follower at a distance along the spline and moves its owner there.
  void SetDistance(float distance);
  float Distance() const { return distance_; }
  // Where it stands and which way it travels (the sign of the speed counted), in world space.
  Vector3 Position() const;
  Vector3 Direction() const;
  // Moves the owner onto the spline at the follower's distance.
  void Apply();

 private:
  void OnFrame() override;

  float distance_ = 0;
};

}  // namespace platform
