// The sample map's camera collider: a round hill that the low camera climbs over. The description's "camera_hill"
// gives its centre [x, z], its radius and its height (world units); the hill is a dome of rings around its top.
#pragma once

#include <string_view>

#include "map/core/config/map_records.h"

namespace HRX::Map::tools {

// An empty collider (no vertices) when the description has no "camera_hill". Raises FormatError for a radius or a
// height that is not positive, or a centre that is not [x, z].
config::CameraCollider BuildSampleCameraHill(std::string_view descriptionJson);

}  // namespace HRX::Map::tools
