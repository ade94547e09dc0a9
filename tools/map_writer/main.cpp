// Writes a map data file from a map description and reads it back to check it, and the ground detail sprite files
// beside it when the description has detail sprites, and the camera's look-at region file when it has one:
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
#include "map_writer.h"
#include "platform/core/error.h"
#include "sample_map.h"

namespace {

// Written beside the target and renamed over it, so that a failed build never leaves half a file.
void WriteFile(const std::string& path, const platform::Bytes& bytes) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw platform::Error("cannot write " + temporary);
  }
  std::filesystem::rename(temporary, path);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Writes a map data file from a map description");
  std::string input;
  std::string output;
  app.add_option("description", input, "map description (JSON)")->required();
  app.add_option("output", output, "map data file to write")->required();
  CLI11_PARSE(app, argc, argv);
  try {
    std::ifstream in(input, std::ios::binary);
    if (!in) throw platform::Error("cannot read " + input);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto data = HRX::Map::tools::BuildSampleMap(text);
    const auto bytes = HRX::Map::tools::MapWriter::Write(*data);
    const auto back = HRX::Map::MapBinaryImporterManager::LoadFromBytes(bytes, output);
    if (back->map.mapLayers.size() != data->map.mapLayers.size())
      throw platform::Error("the written file reads back short");
    WriteFile(output, bytes);
    std::cout << output << ": " << bytes.size() << " bytes, " << back->map.mapLayers.size() << " layers\n";
    if (const auto sprites = HRX::Map::tools::BuildSampleDetailSprites(text)) {
      const std::string folder = std::filesystem::path(output).parent_path().string();
      WriteFile(HRX::Map::MapCoreDef::GetDetailSpriteObjectPath(folder), sprites->WriteSprites());
      WriteFile(HRX::Map::MapCoreDef::GetDetailSpriteSpawnPointFilePath(folder), sprites->WriteSpawnPoints());
      std::cout << folder << ": detail sprites on " << sprites->keyOffsets.size() << " sub-cells\n";
    }
    if (const auto area = HRX::Map::tools::BuildSampleLookAtArea(text)) {
      const std::string path = (std::filesystem::path(output).parent_path() / "CameraLookAtArea.bytes").string();
      WriteFile(path, HRX::Map::tools::WriteLookAtArea(*area));
      std::cout << path << ": look-at region of " << area->size() << " points\n";
    }
  } catch (const std::exception& e) {
    std::cerr << input << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
