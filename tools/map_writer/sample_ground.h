// The sample world's blended ground: terrain types on the grid corners from a seeded noise, each tile the piece of the
// highest type among its corners with the corner bits where that type is present, alternative full tiles and
// variations picked at random, and a hill of tiles that carry heights. Beside the map file: the generated far levels
// ("Res/terrain_lod_data.bytes") and two lists the content reads to make the pieces: every ground piece with its
// two types and corner bits, and every far-level piece with the types around each of its tile corners.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "map/core/config/vellorn_data.h"
#include "map/layers/ground/terrain_lod_file.h"

namespace HRX::Map::tools {

inline constexpr const char* kGroundPiecesFile = "ground_pieces.txt";
inline constexpr const char* kGroundLODPiecesFile = "ground_lod_pieces.txt";
inline constexpr const char* kHeightTilesFile = "height_tiles.txt";

struct SampleGround {
  config::PrefabManager pieces;
  std::unique_ptr<config::BlendTerrainLayerData> layer;
  TerrainLODFile lods;
  std::string piecesText;     // "path group base mask" a line
  std::string lodPiecesText;  // "path size n" and, per corner of the n x n corners turned a half turn, the four
                              // types around it
  std::string heightsText;    // "x y h..." a line: the (resolution + 1)^2 heights of a tile
  std::vector<std::vector<int>> tileGroups;  // [row][column]: the type shown in the tile's middle
};

// Raises FormatError for a description without what the ground needs.
SampleGround BuildSampleGround(std::string_view descriptionJson, int& nextId);

}  // namespace HRX::Map::tools
