// Builds a whole map's root record from a short JSON description: the map size, ground template groups laid out by a
// seeded noise, scattered models, a river, a radial railway and a road, a grid of regions with colours, city
// territories and the fog of war over everything; and the files beside it: the road's spline file and the list of
// the pieces generated along the river and the road, each an object template of its own that the content makes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "map/core/config/vellorn_data.h"
#include "map/layers/spline/spline_file.h"
#include "map/layers/tile/optimized_tile_file.h"

namespace HRX::Map::tools {

// A strip generated along a course: from `start` along `heading` (degrees about y; 0 runs along +z) for `length`,
// `width` across.
struct GeneratedPiece {
  std::string prefabPath;
  std::string kind;  // "river" or "road"
  platform::Vector3 start{0, 0, 0};
  float heading = 0;
  float length = 0;
  float width = 0;
  platform::Rect bounds;  // on the ground
};

// The list of generated pieces beside the map data file, which the content's sources read to make their templates.
inline constexpr const char* kGeneratedPiecesFile = "generated_pieces.txt";

// Raises FormatError naming the key for a description that is not complete.
std::unique_ptr<config::VellornData> BuildSampleMap(std::string_view descriptionJson);
// The front layer's tile file.
OptimizedTileFile SampleFrontTiles(std::string_view descriptionJson);
// The decoration layer's header and all-tiles file, on the front layer's grid.
struct SampleDecoration;
SampleDecoration SampleDecorationFiles(std::string_view descriptionJson);
// The river's pieces, then the road's; none for a description without them.
std::vector<GeneratedPiece> SampleGeneratedPieces(std::string_view descriptionJson);
// One line per piece: path, kind, heading, length and width, separated by spaces.
std::string GeneratedPiecesText(const std::vector<GeneratedPiece>& pieces);
// The road's spline file; none for a description without a road.
std::optional<SplineFileData> BuildSampleSplines(std::string_view descriptionJson);

}  // namespace HRX::Map::tools
