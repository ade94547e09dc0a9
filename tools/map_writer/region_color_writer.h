// Writes "regionColorLayerData.bytes", the region colour layer's property file, as the map reads it; and the sample
// world's file: per region of each sub-layer its number, name and a kind of land.
#pragma once

#include <optional>
#include <string_view>

#include "map/layers/region_color/runtime_region_color_layer.h"
#include "platform/core/binary_io.h"

namespace HRX::Map::tools {

platform::Bytes WriteRegionColorProperties(const RegionColorProperties& file);
// None for a description without regions.
std::optional<RegionColorProperties> BuildSampleRegionProperties(std::string_view descriptionJson);

}  // namespace HRX::Map::tools
