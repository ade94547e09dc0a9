// The polygon on the ground that keeps the camera's look-at point (the view centre) inside it, read from a map's
// "CameraLookAtArea.bytes": a move that would cross an edge slides along that edge instead. Only x and z take part;
// y is carried along. With the vertices running clockwise (x right, z up) every edge normal points inwards, so a view
// centre resting on an edge may move back inside but not out. Main thread, inside the camera pass.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "map/core/map_core_def.h"
#include "platform/math/math.h"

namespace HRX::Map {

class CameraClampInRegion {
 public:
  // Where a move meets an edge and where the slide along that edge ends.
  struct SlideInfo {
    Vector3d start;
    Vector3d end;
  };

  // Reads the file through the map resource facade and releases it; null when it is absent. A damaged file is logged
  // with its path and gives null too, so the map goes on without a region.
  static std::shared_ptr<CameraClampInRegion> Load(const std::string& dataPath);
  // The file's bytes: int32 (not used), int32 n, n x (x, y, z) float32, little-endian. Data that ends early raises
  // IndexError, a count the bytes cannot hold FormatError.
  static std::shared_ptr<CameraClampInRegion> Read(std::span<const std::uint8_t> bytes);

  void SetRegion(std::vector<Vector3d> vertices) { mRegionVertices = std::move(vertices); }
  const std::vector<Vector3d>& regionVertices() const { return mRegionVertices; }

  // Tests the edges in order; on the first that the move from oldPos to newPos meets, clampedPos is the end of the
  // slide along it and the result is true. Otherwise clampedPos is newPos and the result false.
  bool ClampAndSlide(const platform::Vector3& oldPos, const platform::Vector3& newPos,
                     platform::Vector3& clampedPos) const;
  // Whether the move meets the edge (0.1 of tolerance at both ends of either), except a move that starts on the
  // edge and heads to its free side.
  static bool GetSlideIntersection(const Vector3d& oldPos, const Vector3d& newPos, const Vector3d& edgeStart,
                                   const Vector3d& edgeEnd, Vector3d& hitPoint, SlideInfo& si);
  // The point when it lies between the ends, otherwise the nearer end.
  static Vector3d Clamp(const Vector3d& p, const Vector3d& start, const Vector3d& end);

 private:
  std::vector<Vector3d> mRegionVertices;
};

}  // namespace HRX::Map
