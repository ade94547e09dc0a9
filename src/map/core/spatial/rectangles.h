// Inclusive rectangles of grid cells and the split of a view-rectangle change into the pieces that left and entered
// the view. A rectangle (minX, minY, maxX, maxY) holds the cells minX..maxX by minY..maxY and is empty when a maximum
// is below its minimum; its y axis is world z.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/run_local.h"
#include "platform/math/math.h"
#include "platform/math/shapes.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

struct Rect2D {
  std::int32_t minX = 0;
  std::int32_t minY = 0;
  std::int32_t maxX = 0;
  std::int32_t maxY = 0;

  constexpr Rect2D() = default;
  constexpr Rect2D(std::int32_t minX, std::int32_t minY, std::int32_t maxX, std::int32_t maxY)
      : minX(minX), minY(minY), maxX(maxX), maxY(maxY) {}

  // The starting value for growing a rectangle with Add.
  static const Rect2D empty;

  bool IsEmpty() const { return maxX < minX || maxY < minY; }
  std::int32_t width() const { return maxX - minX + 1; }
  std::int32_t height() const { return maxY - minY + 1; }
  // Each sum is formed in 32 bits first.
  platform::Vector3 center() const;
  bool Contains(std::int32_t x, std::int32_t y) const { return minX <= x && x <= maxX && minY <= y && y <= maxY; }
  // The rectangles share at least one cell.
  static bool Intersect(const Rect2D& a, const Rect2D& b) {
    return b.maxX >= a.minX && b.maxY >= a.minY && a.maxY >= b.minY && a.maxX >= b.minX;
  }
  bool Intersect(std::int32_t otherMinX, std::int32_t otherMinY, std::int32_t otherMaxX, std::int32_t otherMaxY) const {
    return Intersect(*this, {otherMinX, otherMinY, otherMaxX, otherMaxY});
  }
  void Add(const Rect2D& f);
  void Add(std::int32_t x, std::int32_t y);
  // Four pieces of two rectangles of equal size: L's left strip, L's part beside R in the shared columns, R's part
  // beside L there, R's right strip (L the one further left). Pieces that do not exist come out empty.
  static void GetDifference(const Rect2D& a, const Rect2D& b, std::array<Rect2D, 4>& differenceRects);

  friend bool operator==(const Rect2D&, const Rect2D&) = default;
  // "minX, minY, maxX, maxY".
  std::string ToString() const;
};

inline constexpr Rect2D Rect2D::empty{2147483647, 2147483647, -2147483647 - 1, -2147483647 - 1};

class RectI {
 public:
  std::int32_t xMin = 0;
  std::int32_t yMin = 0;
  std::int32_t xMax = 0;
  std::int32_t yMax = 0;

  void Set(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    xMin = x0;
    yMin = y0;
    xMax = x1;
    yMax = y1;
  }
  std::string ToString() const;
};

// Each user keeps its own instance: the eight half spaces are reused by every calculation.
class RectDifference {
 public:
  RectDifference() = default;

  // invisibleGrids gets the pieces of oldRect outside newRect, visibleGrids those of newRect outside oldRect, as
  // integer rectangles whose position plus size is the last cell. Cell coordinates lie within +-1000000.
  void Calculate(const RectI& oldRect, const RectI& newRect, std::vector<platform::RectInt>& visibleGrids,
                 std::vector<platform::RectInt>& invisibleGrids);

 private:
  void CalculateHalfSpace(const RectI& r);
  void CalculateDifference(const RectI& a, const RectI& b, std::vector<platform::RectInt>& pieces);

  std::array<RectI, 8> mHalfSpaces;
};

// Turns the meshes and sprites under scene objects into a convex outline in the ground plane, counter-clockwise as
// seen from above (+x right, +z up). Main thread, one hull at a time.
class ConvexHullBuilder {
 public:
  static std::vector<platform::Vector3> CreateGameObject2DConvexHullInXZPlane(
      const std::vector<platform::SceneObject*>& objs, bool worldSpace);
  static std::vector<platform::Vector3> CreateGameObject2DConvexHullInXZPlane(platform::SceneObject& obj,
                                                                              bool worldSpace);
  // The vertices of every mesh and the corners of every sprite under the object (active objects only); in world
  // space flattened to y 0, otherwise in each renderer's own space.
  static std::vector<platform::Vector3> CalculateVertices(platform::SceneObject& obj, bool worldSpace);
  // Points closer than 0.1 to a kept one are dropped; collinear points leave the hull.
  static std::vector<platform::Vector3> Create2DConvexHullInXZPlane(const std::vector<platform::Vector3>& vertices);
  static bool IsConvexTurn(const platform::Vector3& start, const platform::Vector3& end, const platform::Vector3& pos);

  // Scratch lists of the last hull and the last mesh read; they make the builder main-thread only.
  static platform::RunLocal<std::vector<platform::Vector3>> mUpperHull;
  static platform::RunLocal<std::vector<platform::Vector3>> mLowerHull;
  static platform::RunLocal<std::vector<platform::Vector3>> mMeshVertices;

 private:
  // Appends mMeshVertices, moved to world space by the transform and flattened to y 0, or as they are.
  static void ConvertToWorldSpacePosition(const platform::Transform& transform, bool worldSpace,
                                          std::vector<platform::Vector3>& points);
  // Appends the four ground corners of the box, at y 0.
  static void GetBoundsVertices(const platform::Bounds& bounds, std::vector<platform::Vector3>& points);
  // Keeps the first of every group of points closer than 0.1 to each other.
  static std::vector<platform::Vector3> RemoveDuplicatedVertices(const std::vector<platform::Vector3>& vertices);
  // By x, and by z where the x values are approximately equal.
  static void SortPoints(std::vector<platform::Vector3>& points);
  // The monotone chain over sorted points, at least three of them.
  static std::vector<platform::Vector3> CreateConvexHullPolygon(const std::vector<platform::Vector3>& sorted);
};

// Shows the rectangle difference for a float rectangle: moving the anchor splits the change into the strips that
// left the rectangle (hide) and entered it (show). The rectangles are kept for a debug view to draw.
class RectangleMoveDebugger : public platform::Component {
  HRX_OBJECT(RectangleMoveDebugger, platform::Component, "HRX::Map::RectangleMoveDebugger")

 public:
  static constexpr platform::Color kRectColor{0, 0, 1, 1};
  static constexpr platform::Color kHideColor{1, 0, 0, 1};
  static constexpr platform::Color kShowColor{0, 1, 0, 1};

  // The first call makes the test object at pos; later calls move its rectangle there.
  static void CreateTestCase(const platform::Vector3& pos);
  static RectangleMoveDebugger* testCase();
  static platform::RunLocal<platform::Handle<platform::SceneObject>> mTestGameObject;

  void MoveRectangle(const platform::Vector3& newAnchorPos);

  float mRectWidth = 10;
  float mRectHeight = 10;
  platform::Vector3 mAnchorPos{0, 0, 0};  // the rectangle's minimum corner
  platform::Rect mHideXRect;
  platform::Rect mHideZRect;
  platform::Rect mShowXRect;
  platform::Rect mShowZRect;
};

}  // namespace HRX::Map

template <>
struct std::hash<HRX::Map::Rect2D> {
  std::size_t operator()(const HRX::Map::Rect2D& r) const noexcept {
    std::size_t h = static_cast<std::uint32_t>(r.minX);
    for (const std::int32_t v : {r.minY, r.maxX, r.maxY}) h = h * 1000003u ^ static_cast<std::uint32_t>(v);
    return h;
  }
};
