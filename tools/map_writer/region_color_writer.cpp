/*
 * Serializes region property blocks as counted binary records and builds a one-block sample of
 * them from a JSON map description. The builder's result can be passed straight to the writer;
 * neither keeps state between calls.
 */
#include "region_color_writer.h"

#include <nlohmann/json.hpp>

#include "map/core/file/map_file_io.h"
#include "platform/core/text_format.h"

namespace HRX::Map::tools {

// Each count goes out ahead of the items it counts, so an empty block still takes up one count of
// zero. Entries keep the order they have in the block.
platform::Bytes WriteRegionColorProperties(const RegionColorProperties& file) {
  platform::BinaryWriter writer;
  writer.WriteI32(file.version);
  writer.WriteI32(static_cast<std::int32_t>(file.blocks.size()));
  for (const auto& block : file.blocks) {
    writer.WriteI32(static_cast<std::int32_t>(block.size()));
    for (const auto& [id, properties] : block) {
      writer.WriteI32(id);
      MapFileIO::WriteProperties(writer, properties);
    }
  }
  return writer.Take();
}

std::optional<RegionColorProperties> BuildSampleRegionProperties(std::string_view descriptionJson) {
  // The last argument turns off parse exceptions: malformed JSON comes back discarded and ends as
  // nullopt, the same as a missing "regions".
  const auto json = nlohmann::ordered_json::parse(descriptionJson, nullptr, false);
  if (json.is_discarded() || !json.contains("regions")) return std::nullopt;
  const int cols = json["regions"].at(0).get<int>();
  const int rows = json["regions"].at(1).get<int>();
  static constexpr const char* kLands[] = {"plains", "hills", "forest", "coast", "mountains"};
  RegionColorProperties file;
  file.version = 1;
  auto& block = file.blocks.emplace_back();
  for (int number = 1; number <= cols * rows; ++number) {
    PropertyDatas properties;
    properties.AddProperty(std::make_shared<PropertyData<std::string>>("name", PropertyType::kPropertyString,
                                                                       platform::Format("Region {0}", number)));
    // The land cycles with the number: region 1 gets "hills", region 4 "mountains" and region 5
    // wraps round to "plains".
    properties.AddProperty(
        std::make_shared<PropertyData<std::string>>("land", PropertyType::kPropertyString, kLands[number % 5]));
    properties.AddProperty(std::make_shared<PropertyData<std::int32_t>>("number", PropertyType::kPropertyInt, number));
    block.emplace_back(number, std::move(properties));
  }
  return file;
}

}  // namespace HRX::Map::tools
