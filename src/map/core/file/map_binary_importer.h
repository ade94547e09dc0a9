// Reader of the sectioned map data file ("mapData1.bytes" of a map's data folder). The header is a tag (not
// examined), the major version that picks the importer, the minor version, and a table of absolute int64 section
// offsets indexed by section type; each section starts with its own int32 version. Main thread.
//
// A file that is missing or of an unknown major version gives an empty root record and the log line
// "Load Map Failed: <path>". A damaged file (a mandatory section absent, data that ends early, a count larger than
// the file can hold) raises FormatError or IndexError naming the section, after logging the same text; nothing the
// file claims is allocated before the bytes for it are known to be there.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "map/core/config/vellorn_data.h"
#include "platform/core/binary_io.h"

namespace HRX::Map {

class MapBinaryImporter {
 public:
  explicit MapBinaryImporter(std::int32_t version) : mVersion(version) {}
  virtual ~MapBinaryImporter() = default;

  std::int32_t version() const { return mVersion; }
  // Reads everything behind the two version numbers of the header.
  virtual std::unique_ptr<config::VellornData> Load(std::int32_t minorVersion, std::string_view mapName,
                                                    platform::BinaryReader& reader) = 0;

 private:
  std::int32_t mVersion;
};

class MapBinaryImporterV2 : public MapBinaryImporter {
 public:
  explicit MapBinaryImporterV2(std::int32_t majorVersion = 2) : MapBinaryImporter(majorVersion) {}

  std::unique_ptr<config::VellornData> Load(std::int32_t minorVersion, std::string_view mapName,
                                            platform::BinaryReader& reader) override;
  // The section's offset from the table of the file read last, or -1 when its type is not below the section count.
  std::int64_t GetSectionDataStartPosition(config::MapDataSectionType type) const;

 private:
  class Reader;

  config::VellornData* mEditorData = nullptr;  // the record under construction, during Load only
  std::vector<std::int64_t> mSectionOffsets;   // of the file read last; the record itself belongs to the caller
};

class MapBinaryImporterManager {
 public:
  // Reads the file at an asset path of the map resource facade; never gives null.
  static std::unique_ptr<config::VellornData> Load(std::string_view path);
  // The same from bytes already in memory; `path` names the file in log lines.
  static std::unique_ptr<config::VellornData> LoadFromBytes(std::span<const std::uint8_t> bytes, std::string_view path);
  // An importer of a version already registered is ignored.
  static void RegisterImporter(std::unique_ptr<MapBinaryImporter> importer);
};

}  // namespace HRX::Map
