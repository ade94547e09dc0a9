// Writes a map data file from a map description and reads it back to check it, and beside it: the ground detail
// sprite files when the description has detail sprites, the spline file when it has a road, and the list of pieces
// generated along the river and the road, the region properties when it has regions, and the camera's look-at
// region file when it has one:
//   map_writer <description.json> <mapData1.bytes>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include <CLI/CLI.hpp>

#include <filesystem>
#include "detail_sprites_writer.h"
#include "look_at_area_writer.h"
#include "map/core/file/map_binary_importer.h"
#include "map/core/map_core_def.h"
#include "map/layers/spline/spline_file.h"
#include "map_writer.h"
#include "platform/core/error.h"
#include "region_color_writer.h"
#include "sample_decoration.h"
#include "ground_variants.h"
#include "sample_ground.h"
#include "sample_map.h"
#include "splines_writer.h"

namespace {

// Written beside the target and renamed over it, so that a failed build never leaves half a file.
void WriteFile(const std::string& path, const platform::Bytes& bytes) {
  // The same directory means the same file system, which the rename below needs: it cannot move a
  // file from one file system to another.
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open stays failed through the write, so this one test covers both a
    // path that cannot be opened and a write that fails.
    if (!out) throw platform::Error("cannot write " + temporary);
  }
  // The stream was closed at the end of the block above, so its buffered bytes have left the
  // program before the file takes its final name.
  std::filesystem::rename(temporary, path);
}

}  // namespace

// Each output is derived anew from the same description text, in a fixed order with the main map
// file first. An exception stops the run at that point: files already renamed into place stay,
// later ones are not written, and the exit code is 1.
int main(int argc, char** argv) {
  CLI::App app("Writes a map data file from a map description");
  std::string input;
  std::string output;
  app.add_option("description", input, "map description (JSON)")->required();
  app.add_option("output", output, "map data file to write")->required();
  // This macro returns from main itself on bad arguments or a help request, so the code below runs
  // only with both paths given.
  CLI11_PARSE(app, argc, argv);
  try {
    std::ifstream in(input, std::ios::binary);
    if (!in) throw platform::Error("cannot read " + input);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto data = HRX::Map::tools::BuildSampleMap(text);
    const auto bytes = HRX::Map::tools::MapWriter::Write(*data);
    const auto back = HRX::Map::MapBinaryImporterManager::LoadFromBytes(bytes, output);
    // The layer count is compared before anything reaches the disk, so a map that fails here
    // leaves an earlier output file untouched.
    if (back->map.mapLayers.size() != data->map.mapLayers.size())
      throw platform::Error("the written file reads back short");
    WriteFile(output, bytes);
    std::cout << output << ": " << bytes.size() << " bytes, " << back->map.mapLayers.size() << " layers\n";
    // The folder holding the map file is also the data folder for the side files: for
    // out/world/mapData1.bytes it is out/world.
    const std::string folder = std::filesystem::path(output).parent_path().string();
    if (const auto splines = HRX::Map::tools::BuildSampleSplines(text)) {
      const platform::Bytes splineBytes = HRX::Map::tools::WriteSplines(*splines);
      // Read back like the map file, so that a mistake of the writer fails the build.
      if (HRX::Map::SplineFileData::Read(splineBytes).pieces.size() != splines->pieces.size())
        throw platform::Error("the written spline file reads back short");
      WriteFile(HRX::Map::MapCoreDef::GetFullExportedSplineDataFilePath(folder), splineBytes);
      std::cout << folder << ": " << splines->pieces.size() << " spline pieces\n";
    }
    // The counter has to be passed but its value is not used afterwards. From this second build of
    // the ground only the far levels and the three text lists are taken; the map's own records
    // came from BuildSampleMap.
    int unusedIds = 0;
    const auto ground = HRX::Map::tools::BuildSampleGround(text, unusedIds);
    const platform::Bytes lodBytes = ground.lods.Write();
    if (HRX::Map::TerrainLODFile::Read(lodBytes).grids.size() != ground.lods.grids.size())
      throw platform::Error("the written far ground levels read back short");
    // WriteFile does not make folders, so each subfolder is made before the first write into it. A
    // folder that already exists is no error, which lets the tool run again over its own output.
    std::filesystem::create_directories(folder + "/Res");
    WriteFile(folder + "/Res/terrain_lod_data.bytes", lodBytes);
    const auto writeText = [&](const char* name, const std::string& lines) {
      // The text is copied byte for byte and WriteFile opens its stream in binary mode, so line
      // ends come out the same on every platform.
      WriteFile(folder + "/" + name, platform::Bytes(lines.begin(), lines.end()));
    };
    writeText(HRX::Map::tools::kGroundPiecesFile, ground.piecesText);
    writeText(HRX::Map::tools::kGroundLODPiecesFile, ground.lodPiecesText);
    writeText(HRX::Map::tools::kHeightTilesFile, ground.heightsText);
    std::cout << folder << ": " << ground.lods.grids.size() << " far ground levels\n";
    const HRX::Map::OptimizedTileFile frontTiles = HRX::Map::tools::SampleFrontTiles(text);
    const platform::Bytes frontBytes = frontTiles.Write();
    const HRX::Map::config::GridObjectLayerData* frontRecord = nullptr;
    for (const auto& layer : data->map.mapLayers) {
      // The pointer refers into data, which lives until the end of the try block. The loop does
      // not stop at a match, so the last layer of this name decides, and a layer of another kind
      // under this name leaves null.
      if (layer && layer->name == "LayerFront") frontRecord = dynamic_cast<const HRX::Map::config::GridObjectLayerData*>(layer.get());
    }
    // The null test comes first so that the tile counts are read only from a real record. The
    // reader takes those counts as arguments, which is why the layer had to be found. A map
    // without the layer ends in the same error.
    if (!frontRecord || HRX::Map::OptimizedTileFile::Read(frontBytes, frontRecord->zTileCount, frontRecord->xTileCount)
                                .tiles.size() != frontTiles.tiles.size())
      throw platform::Error("the written front tile file reads back short");
    std::filesystem::create_directories(folder + "/OptimizedTiles");
    WriteFile(folder + "/OptimizedTiles/OptimizedTileData.bytes", frontBytes);
    std::cout << folder << ": " << frontTiles.tiles.size() << " front tiles\n";
    const HRX::Map::tools::SampleDecoration decoration = HRX::Map::tools::SampleDecorationFiles(text);
    const platform::Bytes headerBytes = decoration.header.Write();
    const platform::Bytes allTilesBytes = decoration.tiles.Write();
    // frontRecord cannot be null from here on, because the front tile check above has already
    // thrown in that case.
    if (HRX::Map::DecorationAllTilesFile::Read(allTilesBytes).tiles.size() != decoration.tiles.tiles.size() ||
        HRX::Map::DecorationHeaderFile::Read(headerBytes, frontRecord->zTileCount, frontRecord->xTileCount)
                .templates.size() != decoration.header.templates.size())
      throw platform::Error("the written decoration files read back short");
    const std::string bigTiles = HRX::Map::DecorationBigTileFolder(folder);
    std::filesystem::create_directories(bigTiles);
    WriteFile(HRX::Map::DecorationHeaderPath(bigTiles), headerBytes);
    WriteFile(HRX::Map::DecorationAllTilesPath(bigTiles), allTilesBytes);
    std::cout << bigTiles << ": " << decoration.tiles.tiles.size() << " decoration tiles\n";
    // The same world on the two lighter grounds, each a map of its own beside this one that reads the side files
    // of this map's data folder.
    const int groundTypes = HRX::Map::tools::SampleGroundTypes(text);
    for (const auto& [name, useBlocks] : {std::pair{"sample_world_simple", false}, std::pair{"sample_world_blocks", true}}) {
      // Each pass needs a fresh map, because the ground functions change it in place: once the
      // blended layer has been replaced, a second replacement would find none and throw.
      auto variant = HRX::Map::tools::BuildSampleMap(text);
      int variantIds = 0;
      const auto variantGround = HRX::Map::tools::BuildSampleGround(text, variantIds);
      if (useBlocks) {
        HRX::Map::tools::UseTileBlockGround(*variant, variantGround, groundTypes);
      } else {
        HRX::Map::tools::UseSimpleGround(*variant, variantGround, groundTypes);
      }
      const platform::Bytes variantBytes = HRX::Map::tools::MapWriter::Write(*variant);
      if (HRX::Map::MapBinaryImporterManager::LoadFromBytes(variantBytes, name)->map.mapLayers.size() !=
          variant->map.mapLayers.size())
        throw platform::Error(std::string("the written map ") + name + " reads back short");
      // The variants are siblings of the data folder: with out/world as folder, the first one goes
      // to out/world_simple's parent, as out/sample_world_simple/mapData1.bytes.
      const std::string variantFolder = (std::filesystem::path(folder).parent_path() / name).string();
      std::filesystem::create_directories(variantFolder);
      WriteFile(variantFolder + "/mapData1.bytes", variantBytes);
      std::cout << variantFolder << ": " << variantBytes.size() << " bytes\n";
    }
    // Unlike the optional parts after it, this list is written on every run that gets this far.
    const std::string pieces = HRX::Map::tools::GeneratedPiecesText(HRX::Map::tools::SampleGeneratedPieces(text));
    WriteFile(folder + "/" + HRX::Map::tools::kGeneratedPiecesFile, platform::Bytes(pieces.begin(), pieces.end()));
    if (const auto sprites = HRX::Map::tools::BuildSampleDetailSprites(text)) {
      WriteFile(HRX::Map::MapCoreDef::GetDetailSpriteObjectPath(folder), sprites->WriteSprites());
      WriteFile(HRX::Map::MapCoreDef::GetDetailSpriteSpawnPointFilePath(folder), sprites->WriteSpawnPoints());
      // keyOffsets has an entry for each sub-cell, also for those without sprites, whose offset is
      // negative, so the printed number is the size of the grid and not the number of filled
      // cells.
      std::cout << folder << ": detail sprites on " << sprites->keyOffsets.size() << " sub-cells\n";
    }
    if (const auto regions = HRX::Map::tools::BuildSampleRegionProperties(text)) {
      const platform::Bytes regionBytes = HRX::Map::tools::WriteRegionColorProperties(*regions);
      if (HRX::Map::RegionColorProperties::Read(regionBytes).blocks.size() != regions->blocks.size())
        throw platform::Error("the written region properties read back short");
      const std::string path = folder + "/" + std::string(HRX::Map::MapCoreDef::RUNTIME_REGION_COLOR_LAYER_DATA);
      WriteFile(path, regionBytes);
      std::cout << path << ": properties of " << regions->blocks.front().size() << " regions\n";
    }
    if (const auto area = HRX::Map::tools::BuildSampleLookAtArea(text)) {
      const std::string path = (std::filesystem::path(output).parent_path() / "CameraLookAtArea.bytes").string();
      WriteFile(path, HRX::Map::tools::WriteLookAtArea(*area));
      std::cout << path << ": look-at region of " << area->size() << " points\n";
    }
  } catch (const std::exception& e) {
    // The message starts with the description's path even when the failure concerns an output
    // file; the exception's own text tells which.
    std::cerr << input << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
