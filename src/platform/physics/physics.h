// The 3D physics world and the queries against it. The world steps in every fixed step of the frame loop (after the
// behaviours' OnFixedStep), moves the bodies, then raises the contact moments of the step on the behaviours of both
// objects: enter, stay (each step while the contact lasts) and exit; trigger moments name the other collider,
// collision moments come with a record whose normal points from the other collider towards the hearer. Contacts
// need a body on at least one side. Layers collide as the layer matrix says. Every query first brings the world up
// to date with the colliders as they stand (transforms, shapes, enabled and active states), so it sees the scene of
// this moment. Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/math/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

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

  static Vector3 Gravity();
  static void SetGravity(Vector3 gravity);  // (0, -9.81, 0) in a new run
  // Whether queries meet trigger colliders (true in a new run).
  static bool QueriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
  // The collision matrix: whether colliders of the two layers meet. All pairs meet in a new run.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  // Steps the world by `seconds` and raises the contact moments; the frame loop calls it each fixed step.
  static void Simulate(float seconds);
  // The pairs of colliders in contact after the last step.
  static std::size_t ContactCount();
};

}  // namespace platform
