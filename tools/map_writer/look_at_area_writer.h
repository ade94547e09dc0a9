// Writes a map's look-at region file ("CameraLookAtArea.bytes"): a version, the vertex count and each vertex's x, y and
// z as little-endian float32. The sample map builds it from the "look_at_area" part of its description: ground points
// [x, z], running clockwise with x to the right and z up, so that the camera's view centre stays inside.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/binary_io.h"
#include "platform/math/math.h"

namespace HRX::Map::tools {

inline constexpr std::int32_t kLookAtAreaVersion = 1;

platform::Bytes WriteLookAtArea(const std::vector<platform::Vector3>& polygon);

// Nothing when the description has no "look_at_area". Raises FormatError for fewer than three points or a point that
// is not [x, z].
std::optional<std::vector<platform::Vector3>> BuildSampleLookAtArea(std::string_view descriptionJson);

}  // namespace HRX::Map::tools
