// Builds a whole map's root record from a short JSON description: the map size, ground template groups laid out by a
// seeded noise, scattered models, a river and a railway along polylines, a grid of regions with colours, city
// territories and the fog of war over everything.
#pragma once

#include <memory>
#include <string_view>

#include "map/core/config/vellorn_data.h"

namespace HRX::Map::tools {

// Raises FormatError naming the key for a description that is not complete.
std::unique_ptr<config::VellornData> BuildSampleMap(std::string_view descriptionJson);

}  // namespace HRX::Map::tools
