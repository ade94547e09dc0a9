// The walkable state of each triangle type of a navigation mesh, made from the mesh data's list of triangles.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace HRX::Map {

struct TriangleTypeSetting;

class TriangleTypeSettingsBuilder {
 public:
  static constexpr std::uint16_t kMaxTriangleTypeID = 2000;
  // The walkable state of each triangle type, indexed by type id, from the first triangle of each type; nothing for
  // no triangles. Types above kMaxTriangleTypeID get no entry, and neither do triangles beyond the list of states.
  static std::optional<std::vector<std::optional<TriangleTypeSetting>>> CreateTriangleTypeSettings(
      std::span<const std::uint16_t> triangleTypes, const std::vector<bool>& triangleStates);
};

}  // namespace HRX::Map
