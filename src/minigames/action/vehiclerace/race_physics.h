// The physics the race asks of the engine beyond plain casts: the default contact offset setting and box
// overlaps turned like a runner. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/physics.h"

namespace mq::VuvozIvarIrezovo::RacePhysics {

float DefaultContactOffset();
void SetDefaultContactOffset(float offset);
// The colliders that overlap the box.
std::vector<platform::Handle<platform::Collider>> OverlapBox(platform::Vector3 center, platform::Vector3 halfExtents,
                                                             platform::Quaternion rotation, std::uint32_t mask);

}  // namespace mq::VuvozIvarIrezovo::RacePhysics
