/*
 * Does integer rectangle arithmetic for grid views, builds convex outlines on the ground plane and
 * splits a moving float rectangle into strips. RectDifference cuts one rectangle by the eight
 * regions around the other, once in each direction. The hull path gathers mesh and sprite points,
 * drops near duplicates, sorts them and runs two chain passes, using shared scratch lists that the
 * next hull overwrites. RectangleMoveDebugger keeps its anchor between moves, so each split is
 * relative to the previous position.
 */
#include "map/core/spatial/rectangles.h"

#include <algorithm>
#include <cstdlib>

#include "map/core/math/extents.h"
#include "map/core/math/tolerance.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/render/renderers.h"

namespace HRX::Map {

using platform::Vector3;

// ---- Rect2D ----

Vector3 Rect2D::center() const {
  // The addition is unsigned because signed overflow would be undefined. Columns 2 to 5 sum to 7
  // and give 3.5.
  const auto sumX = static_cast<std::int32_t>(static_cast<std::uint32_t>(minX) + static_cast<std::uint32_t>(maxX));
  const auto sumY = static_cast<std::int32_t>(static_cast<std::uint32_t>(minY) + static_cast<std::uint32_t>(maxY));
  return {static_cast<float>(sumX) * 0.5f, 0, static_cast<float>(sumY) * 0.5f};
}

void Rect2D::Add(const Rect2D& f) {
  // Rect2D::empty has the largest minimums and smallest maximums, so the first rectangle added to
  // it replaces all four values, and adding it to another changes nothing.
  minX = std::min(minX, f.minX);
  minY = std::min(minY, f.minY);
  maxX = std::max(maxX, f.maxX);
  maxY = std::max(maxY, f.maxY);
}

void Rect2D::Add(std::int32_t x, std::int32_t y) { Add(Rect2D{x, y, x, y}); }

void Rect2D::GetDifference(const Rect2D& a, const Rect2D& b, std::array<Rect2D, 4>& differenceRects) {
  // Example with a = (0, 0, 9, 9) and b = (3, 2, 12, 11): L is a, dx is 3 and m is 12 - 3 = 9, the
  // last shared column. The pieces are (0, 0, 2, 9), (3, 0, 9, 1), (3, 10, 9, 11) and (10, 2, 12,
  // 11). With equal minX, dx is 0 and the first and last pieces come out empty.
  const Rect2D& L = a.minX < b.minX ? a : b;
  const Rect2D& R = a.minX < b.minX ? b : a;
  const std::int32_t dx = std::abs(a.minX - b.minX);
  const std::int32_t m = R.maxX - std::abs(a.maxX - b.maxX);
  differenceRects[0] = {L.minX, L.minY, L.minX + dx - 1, L.maxY};
  if (L.minY < R.minY) {
    differenceRects[1] = {R.minX, L.minY, m, R.minY - 1};
    differenceRects[2] = {R.minX, L.maxY + 1, m, R.maxY};
  } else if (L.minY > R.minY) {
    differenceRects[1] = {R.minX, R.maxY + 1, m, L.maxY};
    differenceRects[2] = {R.minX, R.minY, m, L.minY - 1};
  } else {
    // At equal height both pieces start one row past their end, which makes them empty.
    differenceRects[1] = {R.minX, R.maxY + 1, m, L.maxY};
    differenceRects[2] = {R.minX, L.maxY + 1, m, R.maxY};
  }
  differenceRects[3] = {m + 1, R.minY, R.maxX, R.maxY};
}

std::string Rect2D::ToString() const { return platform::Format("{0}, {1}, {2}, {3}", minX, minY, maxX, maxY); }

std::string RectI::ToString() const { return platform::Format("{0}, {1}, {2}, {3}", xMin, yMin, xMax, yMax); }

// ---- RectDifference ----

void RectDifference::CalculateHalfSpace(const RectI& r) {
  constexpr std::int32_t kFar = 1000000;
  // The regions run round r from its low corner: left column of three, above, right column of
  // three, below. They do not overlap, so no cell outside r can be reported twice.
  mHalfSpaces[0].Set(-kFar, -kFar, r.xMin - 1, r.yMin - 1);
  mHalfSpaces[1].Set(-kFar, r.yMin, r.xMin - 1, r.yMax);
  mHalfSpaces[2].Set(-kFar, r.yMax + 1, r.xMin - 1, kFar);
  mHalfSpaces[3].Set(r.xMin, r.yMax + 1, r.xMax, kFar);
  mHalfSpaces[4].Set(r.xMax + 1, r.yMax + 1, kFar, kFar);
  mHalfSpaces[5].Set(r.xMax + 1, r.yMin, kFar, r.yMax);
  mHalfSpaces[6].Set(r.xMax + 1, -kFar, kFar, r.yMin - 1);
  mHalfSpaces[7].Set(r.xMin, -kFar, r.xMax, r.yMin - 1);
}

void RectDifference::CalculateDifference(const RectI& a, const RectI& b, std::vector<platform::RectInt>& pieces) {
  // Overwrites the regions left by the previous call, so the two directions in Calculate must run
  // one after the other.
  CalculateHalfSpace(b);
  for (const RectI& h : mHalfSpaces) {
    const std::int32_t x0 = std::max(a.xMin, h.xMin);
    const std::int32_t y0 = std::max(a.yMin, h.yMin);
    const std::int32_t x1 = std::min(a.xMax, h.xMax);
    const std::int32_t y1 = std::min(a.yMax, h.yMax);
    // Bounds are inclusive, so equal ends still hold one row or column and must be kept.
    if (x1 < x0 || y1 < y0) continue;
    // The size is last minus first, not a cell count: (0, 0, 3, 3) cut by (2, 0, 5, 3) gives
    // position (0, 0) and size (1, 3), which stands for columns 0 and 1.
    pieces.push_back({x0, y0, x1 - x0, y1 - y0});
  }
}

void RectDifference::Calculate(const RectI& oldRect, const RectI& newRect, std::vector<platform::RectInt>& visibleGrids,
                               std::vector<platform::RectInt>& invisibleGrids) {
  visibleGrids.clear();
  invisibleGrids.clear();
  CalculateDifference(oldRect, newRect, invisibleGrids);
  CalculateDifference(newRect, oldRect, visibleGrids);
}

// ---- ConvexHullBuilder ----

std::vector<Vector3> ConvexHullBuilder::CreateGameObject2DConvexHullInXZPlane(
    const std::vector<platform::SceneObject*>& objs, bool worldSpace) {
  std::vector<Vector3> points;
  for (platform::SceneObject* obj : objs) {
    if (!obj) continue;
    const auto more = CalculateVertices(*obj, worldSpace);
    // Points of all objects are pooled first, so the result is one outline around the whole group.
    points.insert(points.end(), more.begin(), more.end());
  }
  return Create2DConvexHullInXZPlane(points);
}

std::vector<Vector3> ConvexHullBuilder::CreateGameObject2DConvexHullInXZPlane(platform::SceneObject& obj,
                                                                              bool worldSpace) {
  return Create2DConvexHullInXZPlane(CalculateVertices(obj, worldSpace));
}

platform::RunLocal<std::vector<Vector3>> ConvexHullBuilder::mUpperHull;
platform::RunLocal<std::vector<Vector3>> ConvexHullBuilder::mLowerHull;
platform::RunLocal<std::vector<Vector3>> ConvexHullBuilder::mMeshVertices;

std::vector<Vector3> ConvexHullBuilder::CalculateVertices(platform::SceneObject& obj, bool worldSpace) {
  std::vector<Vector3> points;
  for (platform::MeshRenderer* renderer : obj.GetComponentsInChildren<platform::MeshRenderer>()) {
    const platform::Mesh* mesh = renderer->mesh.Get();
    if (!mesh) continue;
    // ConvertToWorldSpacePosition reads this shared list, so it must be filled for each renderer
    // just before the call.
    mMeshVertices->assign(mesh->Vertices().begin(), mesh->Vertices().end());
    ConvertToWorldSpacePosition(renderer->Owner().Transform(), worldSpace, points);
  }
  for (platform::SpriteRenderer* renderer : obj.GetComponentsInChildren<platform::SpriteRenderer>()) {
    const platform::Sprite* sprite = renderer->sprite.Get();
    if (!sprite) continue;
    // Pixels become units, and the pivot is a fraction of the size: 200 by 100 pixels at 100 per
    // unit with pivot (0.5, 0.5) gives size (2, 1) and low corner (-1, -0.5).
    const platform::Vector2 size = sprite->Area().Size() / sprite->PixelsPerUnit();
    const platform::Vector2 low = -sprite->Pivot() * size;
    platform::Bounds box = platform::Bounds::FromMinMax({low.x, low.y, 0}, {low.x + size.x, low.y + size.y, 0});
    if (worldSpace) box = Extents::TransformBounds(box, renderer->Owner().Transform().LocalToWorld());
    GetBoundsVertices(box, points);
  }
  return points;
}

void ConvexHullBuilder::ConvertToWorldSpacePosition(const platform::Transform& transform, bool worldSpace,
                                                    std::vector<Vector3>& points) {
  if (!worldSpace) {
    points.insert(points.end(), mMeshVertices->begin(), mMeshVertices->end());
    return;
  }
  const platform::Matrix4 toWorld = transform.LocalToWorld();
  for (const Vector3& v : *mMeshVertices) {
    const Vector3 w = platform::MultiplyPoint(toWorld, v);
    points.emplace_back(w.x, 0, w.z);
  }
}

void ConvexHullBuilder::GetBoundsVertices(const platform::Bounds& bounds, std::vector<Vector3>& points) {
  const Vector3 lo = bounds.Min();
  const Vector3 hi = bounds.Max();
  points.insert(points.end(), {{lo.x, 0, lo.z}, {hi.x, 0, lo.z}, {hi.x, 0, hi.z}, {lo.x, 0, hi.z}});
}

bool ConvexHullBuilder::IsConvexTurn(const Vector3& start, const Vector3& end, const Vector3& pos) {
  auto normalised = [](const Vector3& v) {
    const float length = glm::length(v);
    // A zero-length edge becomes a zero vector instead of dividing by zero; the cross product is
    // then 0 and counts as no turn.
    return length <= 0.00001f ? Vector3(0, 0, 0) : v / length;
  };
  const Vector3 d1 = normalised(end - start);
  const Vector3 d2 = normalised(pos - end);
  // For flat unit vectors this is the sine of the turn, positive to the left, so the tolerance
  // does not depend on edge length. (0, 0) to (1, 0) to (1, 1) in x and z gives 1, a convex turn;
  // going straight on gives 0 and is refused.
  const float c = d1.x * d2.z - d1.z * d2.x;
  return !Tolerance::Approximately(-c, 0, 0.01f) && Tolerance::LT(-c, 0, 0.0001f);
}

std::vector<Vector3> ConvexHullBuilder::RemoveDuplicatedVertices(const std::vector<Vector3>& vertices) {
  std::vector<Vector3> points;
  for (const Vector3& v : vertices) {
    // Compares with kept points only, so input order matters: 0, 0.06 and 0.12 along a line leave
    // 0 and 0.12. The cost grows with the square of the number kept.
    const bool near =
        std::any_of(points.begin(), points.end(), [&](const Vector3& k) { return glm::distance(k, v) < 0.1f; });
    if (!near) points.push_back(v);
  }
  return points;
}

// Points closer than 0.1 are gone, so the comparison orders what is left.
void ConvexHullBuilder::SortPoints(std::vector<Vector3>& points) {
  std::stable_sort(points.begin(), points.end(), [](const Vector3& a, const Vector3& b) {
    if (Tolerance::EngineApproximately(a.x, b.x)) return a.z < b.z;
    return a.x < b.x;
  });
}

std::vector<Vector3> ConvexHullBuilder::CreateConvexHullPolygon(const std::vector<Vector3>& sorted) {
  std::vector<Vector3>& upper = *mUpperHull;
  std::vector<Vector3>& lower = *mLowerHull;
  // Going by rising x and keeping left turns, this pass traces the low-z side of the outline,
  // despite the list's name.
  upper.assign({sorted[0], sorted[1]});
  for (std::size_t i = 2; i < sorted.size(); ++i) {
    const Vector3& p = sorted[i];
    while (upper.size() >= 2) {
      if (IsConvexTurn(upper[upper.size() - 2], upper.back(), p)) {
        upper.push_back(p);
        break;
      }
      upper.pop_back();
    }
    // Popping may leave just the start point; adding p restores the two points that the next turn
    // test and the seeding of lower need.
    if (upper.size() == 1) upper.push_back(p);
  }
  lower.assign({upper.back(), upper[upper.size() - 2]});
  // Starts at the second-last point, since the last one already opens lower, and counts down to 0
  // without the unsigned index wrapping.
  for (std::size_t i = sorted.size() - 1; i-- > 0;) {
    const Vector3& p = sorted[i];
    std::size_t k = lower.size();
    while (k > 1) {
      const Vector3 diff = p - lower[k - 1];
      // The seed taken from upper comes up again in this pass. Lowering k to 1 ends the loop with
      // the seed kept once and nothing popped.
      if (glm::dot(diff, diff) < 1e-10f) {
        --k;
      } else if (IsConvexTurn(lower[k - 2], lower[k - 1], p)) {
        lower.push_back(p);
        break;
      } else {
        lower.pop_back();
        --k;
      }
    }
    if (lower.size() == 1) lower.push_back(p);
  }
  std::vector<Vector3> hull = upper;
  // Both ends of lower are already in upper, so only the points between them are added. Points all
  // on one line leave just the two extremes.
  if (lower.size() > 2) hull.insert(hull.end(), lower.begin() + 1, lower.end() - 1);
  return hull;
}

std::vector<Vector3> ConvexHullBuilder::Create2DConvexHullInXZPlane(const std::vector<Vector3>& vertices) {
  std::vector<Vector3> points = RemoveDuplicatedVertices(vertices);
  mUpperHull->clear();
  mLowerHull->clear();
  SortPoints(points);
  // The chain reads the first two points unchecked, so smaller sets are returned here, already
  // thinned and sorted.
  if (points.size() < 3) return points;
  return CreateConvexHullPolygon(points);
}

// ---- RectangleMoveDebugger ----

platform::RunLocal<platform::Handle<platform::SceneObject>> RectangleMoveDebugger::mTestGameObject;

void RectangleMoveDebugger::CreateTestCase(const Vector3& pos) {
  if (RectangleMoveDebugger* existing = testCase()) {
    existing->MoveRectangle(pos);
    return;
  }
  platform::SceneObject& obj = platform::SceneObject::Create("RectangleMoveDebugger");
  auto& debugger = obj.AddComponent<RectangleMoveDebugger>();
  // Sets the anchor directly, so the first placement produces no strips.
  debugger.mAnchorPos = pos;
  obj.Transform().SetPosition(pos);
  *mTestGameObject = platform::Handle<platform::SceneObject>(obj);
}

RectangleMoveDebugger* RectangleMoveDebugger::testCase() {
  platform::SceneObject* obj = mTestGameObject->Get();
  return obj ? obj->GetComponent<RectangleMoveDebugger>() : nullptr;
}

void RectangleMoveDebugger::MoveRectangle(const Vector3& newAnchorPos) {
  const float ax = mAnchorPos.x;
  const float az = mAnchorPos.z;
  const float dx = newAnchorPos.x - ax;
  const float dz = newAnchorPos.z - az;
  const float w = mRectWidth;
  const float h = mRectHeight;
  // Clears the strips of the previous move, so an axis that does not change leaves its pair empty.
  mHideXRect = mHideZRect = mShowXRect = mShowZRect = {};
  if (dx > 0) {
    // Hide strips lie against the old rectangle and show strips against the new one. Moving a 10
    // by 10 rectangle from (0, 0) to (3, 2) hides (0, 0, 3, 10) and shows (10, 2, 3, 10) for x.
    // The z strips span the full width, so they overlap these at a corner.
    mHideXRect = {ax, az, dx, h};
    mShowXRect = {ax + w, az + dz, dx, h};
  } else if (dx < 0) {
    mHideXRect = {ax + w - std::abs(dx), az, std::abs(dx), h};
    mShowXRect = {ax - std::abs(dx), az + dz, std::abs(dx), h};
  }
  if (dz > 0) {
    mHideZRect = {ax, az, w, dz};
    mShowZRect = {ax + dx, az + h, w, dz};
  } else if (dz < 0) {
    mHideZRect = {ax, az + h - std::abs(dz), w, std::abs(dz)};
    mShowZRect = {ax + dx, az - std::abs(dz), w, std::abs(dz)};
  }
  // Updated last, because the strips are measured from the old anchor and the next move starts
  // from this one.
  mAnchorPos = newAnchorPos;
}

HRX_REGISTER(RectangleMoveDebugger);

}  // namespace HRX::Map
