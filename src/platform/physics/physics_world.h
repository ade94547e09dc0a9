// Internal to the physics library: how colliders join and leave the run's collision world.
#pragma once

namespace platform {
class Collider;
namespace detail {
void PhysicsWorldAdd(Collider& collider);
// Nothing when the world is gone already (the end of the run may drop it before the scene).
void PhysicsWorldRemove(Collider& collider);
}  // namespace detail
}  // namespace platform
