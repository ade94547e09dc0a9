#include "minigames/action/vehiclerace/race_physics.h"

#include <algorithm>

namespace mq::VuvozIvarIrezovo::RacePhysics {

float DefaultContactOffset() { return platform::Physics::DefaultContactOffset(); }

void SetDefaultContactOffset(float offset) { platform::Physics::SetDefaultContactOffset(offset); }

std::vector<platform::Handle<platform::Collider>> OverlapBox(platform::Vector3 center, platform::Vector3 halfExtents,
                                                             platform::Quaternion rotation, std::uint32_t mask) {
  return platform::Physics::OverlapBox(center, halfExtents, rotation, mask);
}

std::optional<platform::PhysicsHit> BoxCast(platform::Vector3 center, platform::Vector3 halfExtents,
                                            platform::Vector3 direction, platform::Quaternion rotation,
                                            float distance, std::uint32_t mask) {
  // A cube swept along its own forward axis meets what a ball of its half size meets, give or take its corners.
  const float radius = std::max({halfExtents.x, halfExtents.y, halfExtents.z});
  (void)rotation;
  return platform::Physics::SphereCast({center, direction}, radius, distance, mask);
}

}  // namespace mq::VuvozIvarIrezovo::RacePhysics
