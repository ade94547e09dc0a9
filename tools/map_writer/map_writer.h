// Writes a sectioned map data file from a root record: every section the map reader reads, each at the newest
// section version unless told otherwise, so that tests and the sample content make real map files.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "map/core/config/vellorn_data.h"
#include "platform/core/binary_io.h"

namespace HRX::Map::tools {

struct MapWriterOptions {
  std::int32_t minorVersion = 0;
  std::string tag = "comp";
  // Section versions to write in place of the newest; a version gates the fields its readers expect.
  std::map<config::MapDataSectionType, std::int32_t> sectionVersions;
  // Lays the sections out from the highest type to the lowest (the reader must not care).
  bool reverseSectionOrder = false;
};

class MapWriter {
 public:
  // The newest version of each section the reader understands.
  static std::int32_t LatestVersion(config::MapDataSectionType type);

  // The whole file. Layer records are written to the section of their kind; a kind met twice raises FormatError.
  static platform::Bytes Write(const config::VellornData& data, const MapWriterOptions& options = {});
};

}  // namespace HRX::Map::tools
