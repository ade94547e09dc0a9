// The sample world's other two grounds, for maps that show the same world on a lighter ground: the simple ground of
// one type per tile (the full piece of the type the blended ground shows in the tile's middle), and the tile-block
// ground that merges rectangles of one type into blocks drawn from an atlas of one cell per type.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "map/core/config/vellorn_data.h"
#include "sample_ground.h"

namespace HRX::Map::tools {

// The atlas the content makes: one cell per ground type, side by side in one row, and its material.
inline constexpr const char* kGroundAtlasMaterial = "Materials/ground_atlas.mat";

// The number of ground types the description names.
int SampleGroundTypes(std::string_view descriptionJson);
// The map with its "LayerGround" replaced by a simple ground.
void UseSimpleGround(config::VellornData& data, const SampleGround& ground, int groups);
// The map with its "LayerGround" replaced by a tile-block ground; blocks cover at least 2 x 2 tiles.
void UseTileBlockGround(config::VellornData& data, const SampleGround& ground, int groups);

}  // namespace HRX::Map::tools
