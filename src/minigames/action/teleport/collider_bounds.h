// The world-space box that a level's collider covers, whatever its shape: the walk limits of the enemies and the
// camera's range read the level's colliders through it.
#pragma once

#include <optional>

#include "platform/physics/collider.h"

namespace mq::ZazudoviZidavi {

struct WorldBox {
  platform::Vector3 centre{0, 0, 0};
  platform::Vector3 half{0, 0, 0};  // half extents along the world axes
};

// Nothing for a mesh collider without a mesh or vertices.
std::optional<WorldBox> WorldBoundsOf(const platform::Collider& collider);

}  // namespace mq::ZazudoviZidavi
