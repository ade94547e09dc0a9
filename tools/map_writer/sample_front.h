// The sample world's front scenery as the front tile-object layer's file: per big tile a random scatter of trees,
// rocks and now and then a house, kept off the water, roads, rails and the hill, with the templates' level pieces for
// the near levels and only the trees and houses at the far one. Each template of the table stands in four turns.
#pragma once

#include <functional>
#include <string_view>

#include "map/layers/tile/optimized_tile_file.h"
#include "platform/math/math.h"

namespace HRX::Map::tools {

// `clear` says where scenery may stand (world x, z).
OptimizedTileFile BuildSampleFrontTiles(std::string_view descriptionJson, int rows, int cols, float tile,
                                        const std::function<bool(platform::Vector2)>& clear);

}  // namespace HRX::Map::tools
