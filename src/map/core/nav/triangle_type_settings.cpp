/*
 * Turns two parallel lists, a type and a state per triangle, into one table indexed by type id.
 */
#include "map/core/nav/triangle_type_settings.h"

#include <algorithm>

#include "map/core/nav/nav_mesh.h"

namespace HRX::Map {

std::optional<TriangleTypeSettings> TriangleTypeSettingsBuilder::CreateTriangleTypeSettings(
    std::span<const std::uint16_t> triangleTypes, const std::vector<bool>& triangleStates) {
  if (triangleTypes.empty()) return std::nullopt;
  TriangleTypeSettings settings(kMaxTriangleTypeID + 1);
  const std::size_t count = std::min(triangleTypes.size(), triangleStates.size());
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t type = triangleTypes[i];
    // With types 3, 3 and states true, false, the second triangle is skipped and type 3 stays
    // walkable.
    if (type > kMaxTriangleTypeID || settings[type]) continue;
    settings[type] = TriangleTypeSetting{type, triangleStates[i]};
  }
  return settings;
}

}  // namespace HRX::Map
