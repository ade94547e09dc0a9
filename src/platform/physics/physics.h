// The 3D physics world and the queries against it. The world steps in every fixed step of the frame loop (after the
// behaviours' OnFixedStep), moves the bodies, then raises the contact moments of the step on the behaviours of both
// objects (and, for a collider below its body's object, of the body's object after it): enter, stay (each step
// while the contact lasts) and exit; trigger moments name the other collider, collision moments come with a record
// whose normal points from the other collider towards the hearer. Contacts need a body on at least one side. Layers
// collide as the layer matrix says, collider by collider. Every query first brings the world up to date with the
// colliders as they stand (transforms, shapes, enabled and active states), so it sees the scene of this moment. Main
// thread only.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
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
  // The body the hit collider moves with; null for one that stands still or is gone.
  Rigidbody* rigidbody() const;
  // The tag of the hit collider's object; empty once it is gone.
  std::string tag() const;
};

// Whether a query meets trigger colliders: as Physics::QueriesHitTriggers() says, never, or always.
enum class QueryTriggerInteraction { kUseGlobal = 0, kIgnore = 1, kCollide = 2 };

class Physics {
 public:
  // Every layer but "Ignore Raycast" (layer 2).
  static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
  static constexpr float kInfinity = std::numeric_limits<float>::max();

  // The nearest hit of the ray within maxDistance on a collider whose object's layer is in layerMask. The direction
  // need not be of unit length; a zero direction hits nothing.
  static std::optional<PhysicsHit> Raycast(const Ray& ray, float maxDistance = kInfinity,
                                           std::uint32_t layerMask = kDefaultRaycastLayers,
                                           QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);
  // The same nearest hit written into `hit` (left as it was on a miss), with nothing allocated: for tests that cast
  // many rays a step.
  static bool Raycast(const Ray& ray, PhysicsHit& hit, float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);
  // Every collider the ray meets, once each at its nearest hit, nearest first.
  static std::vector<PhysicsHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            std::uint32_t layerMask = kDefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);
  // The nearest hit on the segment from `start` to `end`; nothing for a segment of zero length.
  static std::optional<PhysicsHit> Linecast(const Vector3& start, const Vector3& end,
                                            std::uint32_t layerMask = kDefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);
  // A ball of `radius` swept from the ray's origin along it: the first collider it meets, with the point and normal
  // of the touch and the distance the ball's centre went. A collider that the ball overlaps at the start is not met.
  static std::optional<PhysicsHit> SphereCast(const Ray& ray, float radius, float maxDistance = kInfinity,
                                              std::uint32_t layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);
  // Every collider the swept ball meets, once each, nearest first.
  static std::vector<PhysicsHit> SphereCastAll(const Ray& ray, float radius, float maxDistance = kInfinity,
                                               std::uint32_t layerMask = kDefaultRaycastLayers,
                                               QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);
  // A box of `halfExtents` turned by `orientation`, swept from `center` along `direction`: the first collider it
  // meets, as a swept ball does.
  static std::optional<PhysicsHit> BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                                           const Quaternion& orientation = IdentityQuaternion(),
                                           float maxDistance = kInfinity,
                                           std::uint32_t layerMask = kDefaultRaycastLayers,
                                           QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);
  // The colliders that touch or overlap the sphere, at most maxResults of them, each once, in no defined order.
  static std::vector<Handle<Collider>> OverlapSphere(
      const Vector3& center, float radius, std::uint32_t layerMask = kDefaultRaycastLayers,
      std::size_t maxResults = kUnlimited, QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);
  // The colliders that touch or overlap a box of `halfExtents` around `center`, turned by `orientation`.
  static std::vector<Handle<Collider>> OverlapBox(
      const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation = IdentityQuaternion(),
      std::uint32_t layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);
  // Whether anything on the layers touches or overlaps the sphere.
  static bool CheckSphere(const Vector3& center, float radius, std::uint32_t layerMask = kDefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);
  static constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

  static Vector3 Gravity();
  static void SetGravity(Vector3 gravity);  // (0, -9.81, 0) in a new run
  // Whether queries meet trigger colliders (true in a new run).
  static bool QueriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
  // The collision matrix: whether colliders of the two layers meet. All pairs meet in a new run.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // The whole matrix, for saving and restoring it: entry i holds the bits of the layers that meet layer i. Setting it
  // keeps it symmetric: two layers meet only when both entries say so.
  using LayerMatrix = std::array<std::uint32_t, 32>;
  static LayerMatrix GetLayerCollisionMatrix();
  static void SetLayerCollisionMatrix(const LayerMatrix& matrix);
  // Keeps the two colliders from touching each other (whatever their layers), or lets them touch again. It lasts
  // while both exist; queries are not affected.
  static void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider& a, const Collider& b);
  // The contact offset that new colliders take (0.01 m in a new run); values at or below 0 are refused.
  static float DefaultContactOffset();
  static void SetDefaultContactOffset(float offset);

  // Steps the world by `seconds` and raises the contact moments; the frame loop calls it each fixed step while
  // automatic simulation is on.
  static void Simulate(float seconds);
  // Whether the frame loop's fixed step steps the world (true in a new run); when off, only Simulate does.
  static bool AutoSimulation();
  static void SetAutoSimulation(bool on);
  // Whether the collision record handed to the OnCollision moments of a step is one record refilled for each call
  // (true in a new run: nothing is allocated per contact) or a new one for each; either way a hearer must not keep it.
  static bool ReuseCollisionCallbacks();
  static void SetReuseCollisionCallbacks(bool reuse);
  // The pairs of colliders in contact after the last step.
  static std::size_t ContactCount();
};

}  // namespace platform
