/*
 * Computes, stores and transforms the two ground polygons of an object. New outlines come from a
 * convex hull, or from a rectangle when there is no hull. They are stored with their bounds and
 * then put into clockwise order, while point lists that are set from outside are stored in the
 * order given. Readers go through a checked lookup that throws for a kind without an outline. The
 * bulk operations skip such a kind instead. World-space points are worked out from the current
 * transform on each call, so they follow the object when it moves.
 */
#include "map/core/outline/prefab_outline.h"

#include <algorithm>
#include <cmath>

#include "map/core/layer_helper.h"
#include "map/core/math/plane_geometry.h"
#include "map/core/scene_hierarchy.h"
#include "map/core/spatial/rectangles.h"
#include "platform/core/error.h"
#include "platform/math/shapes.h"

namespace HRX::Map {

HRX_REGISTER(PrefabOutline);

namespace {

// Every loop over the kinds runs through this list. Its length, the limit in Index and the size of
// mOutlineData have to agree.
constexpr PrefabOutlineType kKinds[] = {PrefabOutlineType::NavMeshObstacle, PrefabOutlineType::ObjectPlacementObstacle};
// Compared with a squared length, so it stands for a size of about 0.00001 units.
constexpr float kZeroSizeSqr = 1e-10f;

// The rectangle's corners in the order (min x, min z), (max x, min z), (max x, max z), (min x, max z).
std::vector<Vector3> Corners(const Vector3& min, const Vector3& max) {
  return {{min.x, 0, min.z}, {max.x, 0, min.z}, {max.x, 0, max.z}, {min.x, 0, max.z}};
}

// The hull arrives by value, so flattening it here leaves the caller's points alone. The bounds
// object is read only when the hull is empty.
std::vector<Vector3> OutlineOf(std::vector<Vector3> hull, platform::SceneObject* boundsObject) {
  if (!hull.empty()) {
    for (Vector3& p : hull) p.y = 0;
    return hull;
  }
  const platform::Bounds bounds = GameObjectBoundsCalculator::CalculateBounds(boundsObject, true);
  const Vector3 size = bounds.Size();
  if (glm::dot(size, size) < kZeroSizeSqr) {
    // With a half size of 2.5 this gives a 5 by 5 square around the origin, running from -2.5 to
    // 2.5 on both axes.
    const float h = PrefabOutline::kFallbackHalfSize;
    return Corners({-h, 0, -h}, {h, 0, h});
  }
  return Corners(bounds.Min(), bounds.Max());
}

}  // namespace

void OutlineData::CalculateBounds() {
  if (outline.empty()) return;
  // The box starts at the first point with no size. Starting at the origin would stretch the
  // bounds of an outline that lies away from it. Points (2, 0, 3) and (6, 0, 4) give a rectangle
  // at x 2, z 3 with width 4 and depth 1.
  platform::Bounds box{outline.front(), {0, 0, 0}};
  for (const Vector3& p : outline) box.Encapsulate(p);
  const Vector3 min = box.Min();
  const Vector3 size = box.Size();
  bounds = platform::Rect{min.x, min.z, size.x, size.z};
}

void PrefabOutline::Describe(platform::Type<PrefabOutline>& type) {
  // The outlines go through accessors instead of being bound as a field, so setting them also
  // rebuilds each OutlineData and its bounds.
  type.Property("mOutlineData", &PrefabOutline::OutlinePoints, &PrefabOutline::SetOutlinePoints)
      .Field("offset", &PrefabOutline::mOffset)
      .Field("currentOutlineType", &PrefabOutline::currentOutlineType)
      .Field("saveMe", &PrefabOutline::saveMe)
      .Field("radius", &PrefabOutline::radius)
      .Field("hasRange", &PrefabOutline::hasRange)
      .Field("minX", &PrefabOutline::minX)
      .Field("maxX", &PrefabOutline::maxX)
      .Field("minZ", &PrefabOutline::minZ)
      .Field("maxZ", &PrefabOutline::maxZ);
}

// Turns a kind into an array slot. A negative value becomes a huge unsigned number in the cast, so
// the single upper check rejects it too.
std::size_t PrefabOutline::Index(PrefabOutlineType type) {
  const auto index = static_cast<std::size_t>(type);
  if (index >= 2) throw platform::IndexError("there is no outline kind " + std::to_string(index));
  return index;
}

// Shared by the getters that require an outline. The kind is checked first, so an unknown kind
// raises IndexError and a known but empty one MissingObject. Use outlineData to test for presence
// without an exception.
OutlineData& PrefabOutline::Need(PrefabOutlineType type) const {
  const auto& data = mOutlineData[Index(type)];
  if (!data) {
    throw platform::MissingObject("the outline of kind " + std::to_string(Index(type)) + " of " + Owner().Name() +
                                  " has not been made");
  }
  return *data;
}

void PrefabOutline::Init() {
  currentOutlineType = PrefabOutlineType::NavMeshObstacle;
  for (PrefabOutlineType kind : kKinds) {
    // Only empty slots are filled, so outlines that were set earlier survive, and calling Init
    // again does not recompute them.
    if (!mOutlineData[Index(kind)]) ResetOutline(Owner(), kind, true);
  }
}

void PrefabOutline::ResetOutline(platform::SceneObject& gameObject, PrefabOutlineType type, bool worldSpace) {
  auto data = std::make_unique<OutlineData>();
  data->outline =
      OutlineOf(ConvexHullBuilder::CreateGameObject2DConvexHullInXZPlane(gameObject, worldSpace), &gameObject);
  // The bounds do not depend on point order, so they can be taken before Reverse. The data must
  // already be in its slot when Reverse runs, because Reverse works on the stored outline. Until
  // then the old outline stays in place, even if computing the hull throws.
  data->CalculateBounds();
  mOutlineData[Index(type)] = std::move(data);
  Reverse(type);
}

void PrefabOutline::CreateFrom(const std::vector<platform::SceneObject*>& gameObjects) {
  platform::SceneObject* first = gameObjects.empty() ? nullptr : gameObjects.front();
  for (PrefabOutlineType kind : kKinds) {
    auto data = std::make_unique<OutlineData>();
    // Each kind gets its own copy of the same shape, so the two can be edited apart later. When
    // the objects yield no hull, the fallback rectangle comes from the first object alone.
    data->outline = OutlineOf(ConvexHullBuilder::CreateGameObject2DConvexHullInXZPlane(gameObjects, true), first);
    data->CalculateBounds();
    mOutlineData[Index(kind)] = std::move(data);
    Reverse(kind);
  }
}

// Does nothing for an empty slot, unlike the getters. Turning the list round also changes its
// start: the former last point becomes the first.
void PrefabOutline::Reverse(PrefabOutlineType type) {
  auto& data = mOutlineData[Index(type)];
  if (data && !PlaneGeometry::IsPolygonCW(data->outline)) std::reverse(data->outline.begin(), data->outline.end());
}

// Hands out the stored list itself. Edits made through it change the outline at once, but the
// bounds stay as last calculated.
std::vector<Vector3>& PrefabOutline::GetOutlineVertices(PrefabOutlineType type) { return Need(type).outline; }

std::vector<Vector3> PrefabOutline::GetWorldSpaceOutlineVertices(PrefabOutlineType type) {
  const auto& outline = Need(type).outline;
  std::vector<Vector3> world;
  world.reserve(outline.size());
  for (const Vector3& p : outline) world.push_back(TransformToWorldPosition(p));
  return world;
}

platform::Rect PrefabOutline::GetOutlineBounds(PrefabOutlineType type) { return Need(type).bounds; }

bool PrefabOutline::IsSimplePolygon(PrefabOutlineType type) { return Need(type).isSimplePolygon; }

void PrefabOutline::SetSimplePolygon(PrefabOutlineType type, bool simple) { Need(type).isSimplePolygon = simple; }

void PrefabOutline::SetOutlineData(std::unique_ptr<OutlineData> data, PrefabOutlineType type) {
  mOutlineData[Index(type)] = std::move(data);
}

const OutlineData* PrefabOutline::outlineData(PrefabOutlineType type) const { return mOutlineData[Index(type)].get(); }

std::vector<std::vector<Vector3>> PrefabOutline::OutlinePoints() const {
  std::vector<std::vector<Vector3>> points;
  for (const auto& data : mOutlineData) points.push_back(data ? data->outline : std::vector<Vector3>{});
  return points;
}

void PrefabOutline::SetOutlinePoints(std::vector<std::vector<Vector3>> points) {
  // Checked before any slot is touched, so a list that is too long leaves the current outlines as
  // they were.
  if (points.size() > mOutlineData.size()) {
    throw platform::FormatError("an outline component holds " + std::to_string(mOutlineData.size()) +
                                " outlines, not " + std::to_string(points.size()));
  }
  // Padding with empty lists makes a short input clear the remaining kinds: one list given sets
  // the first outline and removes the second.
  points.resize(mOutlineData.size());
  for (std::size_t i = 0; i < mOutlineData.size(); ++i) {
    if (points[i].empty()) {
      mOutlineData[i].reset();
      continue;
    }
    auto data = std::make_unique<OutlineData>();
    data->outline = std::move(points[i]);
    data->CalculateBounds();
    mOutlineData[i] = std::move(data);
  }
}

float PrefabOutline::WorldYaw() const {
  // fmod keeps the sign of its input, so a negative angle needs one more turn to land in 0 to 360:
  // -90 becomes 270, and 450 becomes 90.
  const float yaw = std::fmod(platform::EulerAngles(Transform().Rotation()).y, 360.0f);
  return yaw < 0 ? yaw + 360 : yaw;
}

Vector3 PrefabOutline::TransformToWorldPosition(const Vector3& localPosition) const {
  const Vector3 position = Transform().Position();
  const Vector3 scale = Transform().LossyScale();
  const Vector3 scaled(localPosition.x * scale.x, 0, localPosition.z * scale.z);
  // Scaling has to come before turning, since the scale belongs to the object's own axes. With
  // scale 2, yaw 180 and position (10, 5, 0), the point (1, 0, 2) is scaled to (2, 0, 4), turned
  // to (-2, 0, -4) and moved to (8, 0, -4).
  Vector3 world = platform::Rotate(platform::AngleAxis(WorldYaw(), {0, 1, 0}), scaled) + position;
  world.y = 0;
  return world;
}

// Undoes the steps in reverse order: move back, turn back, then divide by the scale. Height is
// dropped, so only x and z survive a round trip.
Vector3 PrefabOutline::TransformToLocalPosition(const Vector3& worldPosition) const {
  const Vector3 position = Transform().Position();
  const Vector3 scale = Transform().LossyScale();
  const Vector3 moved(worldPosition.x - position.x, 0, worldPosition.z - position.z);
  Vector3 local = platform::Rotate(platform::AngleAxis(-WorldYaw(), {0, 1, 0}), moved);
  return {local.x / scale.x, 0, local.z / scale.z};
}

void PrefabOutline::IsInValidRange(float rangeMinX, float rangeMaxX, float rangeMinZ, float rangeMaxZ,
                                   bool& validNavMeshObstacle, bool& validObjectplacementObstacle) {
  // Indexed by the kind's number, so the order of the two results must follow the enum values.
  bool* results[] = {&validNavMeshObstacle, &validObjectplacementObstacle};
  for (PrefabOutlineType kind : kKinds) {
    bool& valid = *results[Index(kind)];
    valid = true;
    if (!mOutlineData[Index(kind)]) continue;
    for (const Vector3& p : GetWorldSpaceOutlineVertices(kind)) {
      // With a maximum of 90, a point at 90.0005 still passes and one at 90.002 fails. The first
      // failing point settles the kind.
      if (p.x <= rangeMinX - kRangeTolerance || p.x >= rangeMaxX + kRangeTolerance ||
          p.z <= rangeMinZ - kRangeTolerance || p.z >= rangeMaxZ + kRangeTolerance) {
        valid = false;
        break;
      }
    }
  }
}

void PrefabOutline::ClampToBorder() {
  if (!hasRange) return;
  for (PrefabOutlineType kind : kKinds) {
    auto& data = mOutlineData[Index(kind)];
    if (!data) continue;
    std::vector<Vector3> clamped;
    clamped.reserve(data->outline.size());
    // The number of points stays the same, though several outside points may land on the same spot
    // of the border.
    for (const Vector3& p : data->outline) clamped.push_back(ClampPosition(p));
    data->outline = std::move(clamped);
    data->CalculateBounds();
  }
}

Vector3 PrefabOutline::ClampPosition(const Vector3& localPosition) const {
  platform::Transform& self = Transform();
  const platform::Transform& root = SceneHierarchy::GetRootTransform(self);
  // The range is given in the root's space, so the point travels from local to world to root, and
  // back again after clamping. Only x and z are limited.
  Vector3 world = self.TransformPoint(localPosition);
  if (hasRange) {
    Vector3 inRoot = root.InverseTransformPoint(world);
    // Not std::clamp: a range given upside down must not be undefined behaviour.
    inRoot.x = std::min(std::max(inRoot.x, minX), maxX);
    // The maximum is applied last and so wins in an upside-down range: with minimum 10 and maximum
    // -10, every value ends at -10.
    inRoot.z = std::min(std::max(inRoot.z, minZ), maxZ);
    world = root.TransformPoint(inRoot);
  }
  return self.InverseTransformPoint(world);
}

void PrefabOutline::CopyFrom(const platform::Component& source) {
  const auto* other = dynamic_cast<const PrefabOutline*>(&source);
  if (!other) return;
  for (std::size_t i = 0; i < mOutlineData.size(); ++i) {
    // Each component owns its outlines, so they are cloned, flags included. A slot that is empty
    // in the source becomes empty here. A source of another type changes nothing.
    mOutlineData[i] = other->mOutlineData[i] ? std::make_unique<OutlineData>(*other->mOutlineData[i]) : nullptr;
  }
}

}  // namespace HRX::Map
