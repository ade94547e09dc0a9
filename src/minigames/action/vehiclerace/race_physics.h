// The physics the race asks of the engine beyond plain ray casts: the default contact offset setting and box
// queries turned like a runner. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/physics/physics.h"

namespace mq::VuvozIvarIrezovo::RacePhysics {

float DefaultContactOffset();
void SetDefaultContactOffset(float offset);
// The colliders that overlap the box.
std::vector<platform::Handle<platform::Collider>> OverlapBox(platform::Vector3 center, platform::Vector3 halfExtents,
                                                             platform::Quaternion rotation, std::uint32_t mask);
// The nearest collider that the box meets when swept from `center` along `direction` for `distance`.
std::optional<platform::PhysicsHit> BoxCast(platform::Vector3 center, platform::Vector3 halfExtents,
                                            platform::Vector3 direction, platform::Quaternion rotation,
                                            float distance, std::uint32_t mask);

}  // namespace mq::VuvozIvarIrezovo::RacePhysics
