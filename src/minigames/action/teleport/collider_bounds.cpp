/*
 * Reduces a collider to a box along the world axes and uses such boxes to find what lies close to
 * it. WorldBoundsOf chooses by the collider's concrete type: boxes and capsules go through eight
 * corners, meshes through their vertices, and spheres straight from centre and radius.
 * TouchingColliders takes its query box from there, except that a box collider keeps its own turn
 * for a closer fit.
 */
#include "minigames/action/teleport/collider_bounds.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/physics/physics.h"

namespace mq::ZazudoviZidavi {
namespace {

// The world box around the given points of the object's space.
std::optional<WorldBox> AroundPoints(const platform::Transform& transform, std::span<const platform::Vector3> points) {
  if (points.empty()) return std::nullopt;
  // Both ends start at the first point; starting at zero would stretch the box to the world's
  // origin.
  platform::Vector3 low = transform.TransformPoint(points.front());
  platform::Vector3 high = low;
  for (const platform::Vector3& point : points) {
    const platform::Vector3 at = transform.TransformPoint(point);
    low = platform::Vector3(std::min(low.x, at.x), std::min(low.y, at.y), std::min(low.z, at.z));
    high = platform::Vector3(std::max(high.x, at.x), std::max(high.y, at.y), std::max(high.z, at.z));
  }
  // A low of 2 and a high of 6 give a centre of 4 and a half extent of 2.
  return WorldBox{(low + high) * 0.5f, (high - low) * 0.5f};
}

// The eight corners of a box of the object's space.
std::optional<WorldBox> AroundBox(const platform::Transform& transform, platform::Vector3 centre,
                                  platform::Vector3 half) {
  platform::Vector3 corners[8];
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i choose the signs: i = 5, binary 101, is the corner at +x, -y, +z.
    corners[i] =
        centre + platform::Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
  }
  return AroundPoints(transform, corners);
}

}  // namespace

std::optional<WorldBox> WorldBoundsOf(const platform::Collider& collider) {
  const platform::Transform& transform = collider.Transform();
  if (const auto* box = dynamic_cast<const platform::BoxCollider*>(&collider)) {
    return AroundBox(transform, box->center, box->size * 0.5f);
  }
  if (const auto* sphere = dynamic_cast<const platform::SphereCollider*>(&collider)) {
    const platform::Vector3 scale = transform.LossyScale();
    // The largest scale decides, without its sign: a radius of 1 under a scale of (1, -3, 2)
    // becomes 3.
    const float radius = sphere->radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return WorldBox{transform.TransformPoint(sphere->center), platform::Vector3(radius)};
  }
  if (const auto* capsule = dynamic_cast<const platform::CapsuleCollider*>(&collider)) {
    platform::Vector3 half(capsule->radius);
    // Keeps the index within the vector's three components.
    const int axis = std::clamp(capsule->direction, 0, 2);
    // The height includes the round ends, so half of it cannot be less than the radius: height 1
    // with radius 1 still gives 1.
    half[axis] = std::max(capsule->height * 0.5f, capsule->radius);
    return AroundBox(transform, capsule->center, half);
  }
  if (const auto* mesh = dynamic_cast<const platform::MeshCollider*>(&collider)) {
    const platform::Mesh* shared = mesh->sharedMesh.Get();
    if (!shared) return std::nullopt;
    return AroundPoints(transform, shared->Vertices());
  }
  return std::nullopt;
}

std::vector<platform::Handle<platform::Collider>> TouchingColliders(const platform::Collider& collider, float margin,
                                                                    std::uint32_t layerMask) {
  const platform::Transform& transform = collider.Transform();
  platform::Vector3 centre;
  platform::Vector3 half;
  platform::Quaternion turn = platform::IdentityQuaternion();
  if (const auto* box = dynamic_cast<const platform::BoxCollider*>(&collider)) {
    const platform::Vector3 scale = transform.LossyScale();
    centre = transform.TransformPoint(box->center);
    // The turn is passed to the query separately, so the size is only scaled here; world bounds
    // would count the turn twice.
    half = platform::Vector3(std::fabs(box->size.x * scale.x), std::fabs(box->size.y * scale.y),
                             std::fabs(box->size.z * scale.z)) *
           0.5f;
    turn = transform.Rotation();
  } else if (const std::optional<WorldBox> bounds = WorldBoundsOf(collider)) {
    centre = bounds->centre;
    half = bounds->half;
  } else {
    return {};
  }
  auto found = platform::Physics::OverlapBox(centre, half + platform::Vector3(margin), turn, layerMask,
                                             platform::QueryTriggerInteraction::kIgnore);
  // The query box covers the collider itself, so it can turn up in its own result.
  std::erase_if(found, [&collider](const auto& each) { return each.Get() == &collider; });
  return found;
}

}  // namespace mq::ZazudoviZidavi
