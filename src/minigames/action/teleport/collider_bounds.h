// The world-space box that a level's collider covers, whatever its shape: the walk limits of the enemies and the
// camera's range read the level's colliders through it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/physics/collider.h"

namespace mq::ZazudoviZidavi {

struct WorldBox {
  platform::Vector3 centre{0, 0, 0};
  platform::Vector3 half{0, 0, 0};  // half extents along the world axes
};

// Nothing for a mesh collider without a mesh or vertices.
std::optional<WorldBox> WorldBoundsOf(const platform::Collider& collider);

// The colliders on the layers that the collider touches or comes within `margin` of (itself excluded): a box by its
// own turned box, any other shape by its world box.
std::vector<platform::Handle<platform::Collider>> TouchingColliders(const platform::Collider& collider, float margin,
                                                                    std::uint32_t layerMask);

}  // namespace mq::ZazudoviZidavi
