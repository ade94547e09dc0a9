/*
 * Answers the particle systems' two physics questions, where a step's path meets a collider and
 * whether a point lies inside one, by asking the 3D or 2D world. Both functions are handed to
 * ParticleSystem during static initialisation, and each sets the world's trigger switch only while
 * it needs it.
 */
#include "platform/render/particle_physics/particle_physics.h"

#include "platform/physics/collider_2d.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_2d.h"
#include "platform/render/particle_system.h"

namespace platform {
namespace {

// Queries that meet triggers for the length of one call.
template <typename World>
class TriggersSeen {
 public:
  // The switch belongs to the whole world, so the destructor puts the old value back on every way
  // out, early returns included.
  explicit TriggersSeen(bool hit) : before_(World::QueriesHitTriggers()) { World::SetQueriesHitTriggers(hit); }
  ~TriggersSeen() { World::SetQueriesHitTriggers(before_); }
  TriggersSeen(const TriggersSeen&) = delete;
  TriggersSeen& operator=(const TriggersSeen&) = delete;

 private:
  bool before_;
};

std::optional<ParticleCollisionHit> SegmentCast(Vector3 from, Vector3 to, std::uint32_t mask,
                                                ParticleCollisionWorld world) {
  if (world == ParticleCollisionWorld::k3D) {
    const TriggersSeen<Physics> solidOnly(false);
    const auto hit = Physics::Linecast(from, to, mask);
    if (!hit || !hit->collider) return std::nullopt;
    return ParticleCollisionHit{hit->point, hit->normal, hit->collider.Get()};
  }
  const Vector2 start{from.x, from.y};
  const Vector2 path = Vector2{to.x, to.y} - start;
  const float length = glm::length(path);
  // Movement along z alone has no length in 2D; the negated test also stops NaN.
  if (!(length > 0)) return std::nullopt;
  const TriggersSeen<Physics2D> solidOnly(false);
  const auto hit = Physics2D::Raycast(start, path / length, length, mask);
  // A particle that starts inside a collider has not met its surface on this step.
  if (!hit || !hit->collider || hit->distance <= 0) return std::nullopt;
  // The 2D world has no depth, so z is interpolated: from 2 to 6 with fraction 0.25 gives 3.
  const float z = from.z + (to.z - from.z) * hit->fraction;
  return ParticleCollisionHit{{hit->point.x, hit->point.y, z}, {hit->normal.x, hit->normal.y, 0}, hit->collider.Get()};
}

bool Contains(const Component& collider, Vector3 point) {
  if (const auto* flat = dynamic_cast<const Collider2D*>(&collider)) return flat->OverlapPoint({point.x, point.y});
  const auto* solid = dynamic_cast<const Collider*>(&collider);
  if (!solid) return false;
  constexpr float kPointRadius = 1e-4f;
  const TriggersSeen<Physics> withTriggers(true);
  // Searching only the collider's own layer keeps the overlap list short.
  const std::uint32_t layer = 1u << (solid->Owner().Layer() & 31);
  for (const Handle<Collider>& found : Physics::OverlapSphere(point, kPointRadius, layer)) {
    if (found.Get() == solid) return true;
  }
  return false;
}

[[maybe_unused]] const bool g_installed = [] {
  ParticlePhysics::Install();
  return true;
}();

}  // namespace

void ParticlePhysics::Install() { ParticleSystem::SetPhysicsQueries({SegmentCast, Contains}); }

}  // namespace platform
