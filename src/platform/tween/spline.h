// Splines through control points and followers that travel along them. A spline is a curve kept in its owner's local
// space, open or closed into a loop: curved (Catmull-Rom, passing through every control point) or linear (straight
// pieces between them). Each control point carries a normal (the way "up" leans there) and a size. Positions and
// directions it answers are in world space unless named local. A follower moves at a speed in units a second along
// the spline's local length, once a frame on scaled time, wrapping round a closed spline and stopping at the ends of
// an open one.
//
// Besides its exact length table, a spline offers samples for what is built along it (the mesh extruder): evenly in
// the curve parameter (kDefault, `sampleRate` a segment), evenly in distance (kUniform) or the default ones with the
// nearly straight runs thinned out (kOptimized). Its update mode says whether what is built along it follows changes
// by itself at the end of each frame (kEveryFrame) or only when rebuilt (kNone). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"

namespace platform {

enum class SplineType { kCatmullRom = 0, kLinear = 1 };
enum class SplineSampleMode { kDefault = 0, kUniform = 1, kOptimized = 2 };
enum class SplineUpdateMode { kEveryFrame = 0, kNone = 1 };
enum class SplineSpace { kLocal = 0, kWorld = 1 };

struct SplinePoint {
  HRX_DESCRIBED(SplinePoint, "platform::SplinePoint")

 public:
  static void Describe(Type<SplinePoint>& type);
  Vector3 position{0, 0, 0};
  Vector3 normal{0, 1, 0};
  float size = 1;
  friend bool operator==(const SplinePoint&, const SplinePoint&) = default;
};

// Where a sample lies and how it is turned, in the spline's local space: `forward` along the curve, `up` the control
// points' normals made square to it, `right` = up × forward (so a mesh laid along +z keeps its winding).
struct SplineSample {
  Vector3 position{0, 0, 0};
  Vector3 forward{0, 0, 1};
  Vector3 up{0, 1, 0};
  Vector3 right{1, 0, 0};
  float size = 1;
  float distance = 0;  // along the curve, local units
};

class Spline : public Behaviour {
  HRX_OBJECT(Spline, Behaviour, "platform::Spline")

 public:
  static void Describe(Type<Spline>& type);

  // Samples a segment in the default and optimised modes (at least 1).
  int sampleRate = 10;
  // Degrees: the optimised mode drops a sample whose direction turns less than this from the last kept one.
  float optimizeAngleThreshold = 0.5f;

  // Control points in the owner's local space, their normals up and sizes 1; the curve is rebuilt at once.
  void SetControlPoints(std::vector<Vector3> points);
  const std::vector<Vector3>& ControlPoints() const { return points_; }
  // Control points with their normals and sizes, in either space; the curve is rebuilt at once. World normals turn
  // with the owner's rotation.
  void SetPoints(const std::vector<SplinePoint>& points, SplineSpace space = SplineSpace::kLocal);
  std::vector<SplinePoint> GetPoints(SplineSpace space = SplineSpace::kLocal) const;
  // The same in local space, as templates and copies carry them.
  std::vector<SplinePoint> LocalPoints() const { return GetPoints(); }
  void SetLocalPoints(std::vector<SplinePoint> points) { SetPoints(points); }
  int PointCount() const { return static_cast<int>(points_.size()); }

  // A closed spline joins its last control point back to its first. SetClosed sets it as asked; Close refuses a
  // spline of fewer than 3 points with a logged error and leaves it open.
  void SetClosed(bool closed);
  bool Closed() const { return closed_; }
  void Close();
  void Open() { SetClosed(false); }

  SplineType GetSplineType() const { return type_; }
  void SetSplineType(SplineType type);
  SplineSampleMode SampleMode() const { return sampleMode_; }
  void SetSampleMode(SplineSampleMode mode);
  SplineUpdateMode UpdateMode() const { return updateMode_; }
  void SetUpdateMode(SplineUpdateMode mode) { updateMode_ = mode; }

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

  // The samples of the sampling mode, first to last (on a closed spline the last comes back to the first).
  const std::vector<SplineSample>& Samples() const { return built_; }
  // The frame at a distance, between the two samples of the mode around it.
  SplineSample SampleAt(float distance) const;

  // Counts every change of the points, the type, the closing or the sampling, so that what is built along the
  // spline knows when to build again.
  std::uint64_t Version() const { return version_; }

 private:
  void Rebuild();
  void BuildSamples();
  int Segments() const;
  Vector3 Evaluate(int segment, float t) const;
  Vector3 Control(int index) const;
  SplinePoint PointAt(int segment, float t) const;
  // The sample index and fraction between samples at a distance.
  std::pair<std::size_t, float> Locate(float distance) const;

  std::vector<Vector3> points_;
  std::vector<Vector3> normals_;
  std::vector<float> sizes_;
  bool closed_ = false;
  SplineType type_ = SplineType::kCatmullRom;
  SplineSampleMode sampleMode_ = SplineSampleMode::kDefault;
  SplineUpdateMode updateMode_ = SplineUpdateMode::kEveryFrame;
  std::vector<Vector3> samples_;  // points along the curve, evenly in the curve parameter, for lengths
  std::vector<float> lengths_;    // distance along the curve at each sample
  std::vector<SplineSample> built_;
  std::uint64_t version_ = 0;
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
