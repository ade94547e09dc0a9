// The 2D physics world: it steps in every fixed step of the frame loop (after the behaviours' OnFixedStep), moves
// the bodies, then raises the contact moments of the step on the behaviours of both objects: enter, stay (each step
// while the contact lasts) and exit; trigger moments name the other collider, collision moments come with a record
// whose normal points from the other collider towards the hearer. Layers collide as the layer matrix says. Queries
// first bring the world up to date with the colliders as they stand. Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/math/math.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/rigidbody_2d.h"

namespace platform {

struct RaycastHit2D {
  Vector2 point{0, 0};
  Vector2 normal{0, 0};  // of the surface hit; the reverse of the ray for a ray that starts inside
  float distance = 0;
  float fraction = 0;  // of the ray's length
  Handle<Collider2D> collider;
  platform::Transform* transform() const;
};

// Who steps the world: the frame loop at each fixed step, or only the game's own calls of Simulate.
enum class SimulationMode2D { kFixedUpdate = 0, kScript = 1 };

class Physics2D {
 public:
  static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  static Vector2 Gravity();
  static void SetGravity(Vector2 gravity);  // (0, -9.81) in a new run
  // Whether queries meet trigger colliders (true in a new run).
  static bool QueriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  // The collision matrix: whether colliders of the two layers meet. All pairs meet in a new run.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // The layers that colliders of `layer` meet, one bit a layer; setting it changes both sides of each pair.
  static std::uint32_t GetLayerCollisionMask(int layer);
  static void SetLayerCollisionMask(int layer, std::uint32_t mask);

  // kFixedUpdate in a new run.
  static SimulationMode2D SimulationMode();
  static void SetSimulationMode(SimulationMode2D mode);

  // The first collider along the ray within `distance`. A ray that starts inside a collider hits it at distance 0;
  // a zero direction tests the origin alone.
  static std::optional<RaycastHit2D> Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                             std::uint32_t layerMask = kDefaultRaycastLayers);
  // The first collider on the segment from `start` to `end`.
  static std::optional<RaycastHit2D> Linecast(Vector2 start, Vector2 end,
                                              std::uint32_t layerMask = kDefaultRaycastLayers);
  // A collider whose shape holds the point, or null.
  static Collider2D* OverlapPoint(Vector2 point, std::uint32_t layerMask = kDefaultRaycastLayers);
  // Every collider whose shape holds the point (each once).
  static std::vector<Collider2D*> OverlapPointAll(Vector2 point, std::uint32_t layerMask = kDefaultRaycastLayers);

  // A collider whose shape meets the circle, or null; every such collider (each once).
  static Collider2D* OverlapCircle(Vector2 point, float radius, std::uint32_t layerMask = kDefaultRaycastLayers);
  static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius,
                                                   std::uint32_t layerMask = kDefaultRaycastLayers);

  // Steps the world by `seconds` and raises the contact moments; the frame loop calls it each fixed step while the
  // mode is kFixedUpdate. A step of a vanishing length (a game's nudge, so that what it placed is in the world)
  // moves nothing and breaks no joint. Joints whose force passed their break force are removed after the step, and the
  // behaviours of the joint's object hear OnJointBreak2D first.
  static void Simulate(float seconds);
  // The pairs of colliders in contact after the last step.
  static std::size_t ContactCount();
};

}  // namespace platform
