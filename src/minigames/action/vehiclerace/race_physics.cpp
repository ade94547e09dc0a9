/*
 * Passes each call unchanged to the engine's physics, so race code reaches these functions through
 * one namespace. The contact offset is the engine's own setting; no copy is kept here.
 */
#include "minigames/action/vehiclerace/race_physics.h"

namespace mq::VuvozIvarIrezovo::RacePhysics {

float DefaultContactOffset() { return platform::Physics::DefaultContactOffset(); }

void SetDefaultContactOffset(float offset) { platform::Physics::SetDefaultContactOffset(offset); }

std::vector<platform::Handle<platform::Collider>> OverlapBox(platform::Vector3 center, platform::Vector3 halfExtents,
                                                             platform::Quaternion rotation, std::uint32_t mask) {
  return platform::Physics::OverlapBox(center, halfExtents, rotation, mask);
}

}  // namespace mq::VuvozIvarIrezovo::RacePhysics
