// Writes a map data file from a map description and reads it back to check it:
//   map_writer <description.json> <mapData1.bytes>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include <CLI/CLI.hpp>

#include "map/core/map_binary_importer.h"
#include "map_writer.h"
#include "platform/core/error.h"
#include <filesystem>
#include "sample_map.h"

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
    if (back->map.mapLayers.size() != data->map.mapLayers.size()) throw platform::Error("the written file reads back short");
    const std::string temporary = output + ".tmp";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!out) throw platform::Error("cannot write " + temporary);
    }
    std::filesystem::rename(temporary, output);
    std::cout << output << ": " << bytes.size() << " bytes, " << back->map.mapLayers.size() << " layers\n";
  } catch (const std::exception& e) {
    std::cerr << input << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
