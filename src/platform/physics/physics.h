// Physics queries against the colliders of the scene. Every query first brings the world up to date with the
// colliders as they stand (transforms, shapes, enabled and active states), so it sees the scene of this moment.
// Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/math/math.h"
#include "platform/physics/collider.h"

namespace platform {

// What a physics ray cast met.
struct PhysicsHit {
  Vector3 point{0, 0, 0};   // world space
  Vector3 normal{0, 0, 0};  // of the surface hit, world space, unit length
  float distance = 0;       // along the ray, world units
  Handle<Collider> collider;
  // The hit collider's transform; null once it is gone.
  platform::Transform* transform() const;
};

class Physics {
 public:
  // Every layer but "Ignore Raycast" (layer 2).
  static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
  static constexpr float kInfinity = std::numeric_limits<float>::max();

  // The nearest hit of the ray within maxDistance on a collider whose object's layer is in layerMask. The direction
  // need not be of unit length; a zero direction hits nothing.
  static std::optional<PhysicsHit> Raycast(const Ray& ray, float maxDistance = kInfinity,
                                           std::uint32_t layerMask = kDefaultRaycastLayers);
  // Every collider the ray meets, once each at its nearest hit, nearest first.
  static std::vector<PhysicsHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            std::uint32_t layerMask = kDefaultRaycastLayers);
  // The nearest hit on the segment from `start` to `end`; nothing for a segment of zero length.
  static std::optional<PhysicsHit> Linecast(const Vector3& start, const Vector3& end,
                                            std::uint32_t layerMask = kDefaultRaycastLayers);
  // The colliders that touch or overlap the sphere, at most maxResults of them, each once, in no defined order.
  static std::vector<Handle<Collider>> OverlapSphere(const Vector3& center, float radius,
                                                     std::uint32_t layerMask = kDefaultRaycastLayers,
                                                     std::size_t maxResults = kUnlimited);
  static constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();
};

}  // namespace platform
