/*
 * Loads the region colour layer in two steps: the sub-layers with their tiles and colours from the
 * map record, then the regions' properties from a separate binary file in the map's data folder.
 * The two are matched by position, block i of the file belonging to sub-layer i, and within a
 * block by region id. The data passes pixel changes on to the view through a callback, which ties
 * the lifetimes of the two together.
 */
#include "map/layers/region_color/runtime_region_color_layer.h"

#include "map/core/config/map_records.h"
#include "map/core/file/map_file_io.h"
#include "map/core/map_core_def.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "platform/core/binary_io.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/text_format.h"

namespace HRX::Map {
namespace {

// A region entry is an id and a property count at least.
constexpr std::size_t kMinEntryBytes = 8;
// A block is its region count at least.
constexpr std::size_t kMinBlockBytes = 4;

}  // namespace

// Reads a version, a block count, and per block a region count followed by an id and properties
// for each region. The smallest file with one empty block has 12 bytes. The version is stored but
// not checked.
RegionColorProperties RegionColorProperties::Read(std::span<const std::uint8_t> bytes) {
  platform::BinaryReader reader(bytes);
  RegionColorProperties file;
  file.version = reader.ReadI32();
  const std::int32_t blockCount = MapFileIO::ReadCount(reader, kMinBlockBytes);
  for (std::int32_t b = 0; b < blockCount; ++b) {
    auto& block = file.blocks.emplace_back();
    const std::int32_t regionCount = MapFileIO::ReadCount(reader, kMinEntryBytes);
    for (std::int32_t r = 0; r < regionCount; ++r) {
      // Read into a variable first: C++ does not fix the order in which arguments are evaluated,
      // so two reads inside one call could swap.
      const std::int32_t id = reader.ReadI32();
      block.emplace_back(id, MapFileIO::ReadProperties(reader));
    }
  }
  return file;
}

// Replaces the properties of the first region with this id. An unknown id is ignored, so the file
// may name regions the record lacks.
void RuntimeRegionColorLayerData::Layer::SetRegionProperties(std::int32_t regionID, const PropertyDatas& properties) {
  for (auto& region : regions) {
    if (region.id == regionID) {
      region.properties = properties;
      return;
    }
  }
}

RuntimeRegionColorLayerData::RuntimeRegionColorLayerData(const MapLayerDataHeader& header, std::vector<Layer> layers)
    : MapLayerData(header, nullptr), mLayers(std::move(layers)) {}

RuntimeRegionColorLayerData::Layer* RuntimeRegionColorLayerData::GetLayer(int idx) {
  if (idx < 0 || idx >= layerCount()) return nullptr;
  return &mLayers[static_cast<std::size_t>(idx)];
}

void RuntimeRegionColorLayer::Load(const config::MapLayerData& layerData, const MapSetting*) {
  const auto* record = dynamic_cast<const config::RuntimeRegionColorLayerData*>(&layerData);
  if (!record) return;
  // The record's origin alone: the map setting's origin is not added to this layer.
  const MapLayerDataHeader header(record->id(), record->name, 0, 0, 0, 0, GridType::Rectangle, record->origin);
  std::vector<RuntimeRegionColorLayerData::Layer> layers;
  for (const auto& sub : record->layers) {
    // This reference holds only until the next emplace_back, which may move the elements.
    RuntimeRegionColorLayerData::Layer& layer = layers.emplace_back();
    layer.name = sub.name;
    layer.horizontalTileCount = sub.horizontalTileCount;
    layer.verticalTileCount = sub.verticalTileCount;
    layer.tileWidth = sub.tileWidth;
    layer.tileHeight = sub.tileHeight;
    layer.regionIDs = sub.regionIDs;
    // Properties start empty and stay so unless LoadProperties finds some.
    for (const auto& region : sub.regions) layer.regions.push_back({region.id, region.color, {}});
  }
  mLayerData = std::make_shared<RuntimeRegionColorLayerData>(header, std::move(layers));
  mLayerView = std::make_unique<RuntimeRegionColorLayerView>(mLayerData.get(), false);
  mLayerView->set_active(record->active);
  // The callback holds the view as a plain pointer, so no pixels may be changed through the data
  // once OnDestroy has reset the view.
  mLayerData->SetOnPixelsChangeCallback([view = mLayerView.get()](std::int32_t x, std::int32_t y, std::int32_t w,
                                                                  std::int32_t h,
                                                                  const std::vector<platform::Color32>& pixels) {
    view->OnSetPixels(x, y, w, h, pixels);
  });
  // Needs mLayerData in place, and runs before registration so that the map receives the layer
  // with its properties.
  LoadProperties();
  if (Map* map = Map::currentMap()) map->AddMapLayer(shared_from_this());
}

void RuntimeRegionColorLayer::LoadProperties() {
  const Map* map = Map::currentMap();
  const std::string path =
      (map ? map->dataFolder() : std::string()) + "/" + std::string(MapCoreDef::RUNTIME_REGION_COLOR_LAYER_DATA);
  if (const auto stream = MapModuleResourceMgr::LoadTextStream(path); stream && mLayerData) {
    try {
      // The whole file is parsed before anything is applied, so a damaged one changes no region. A
      // missing file is passed over without a message.
      const RegionColorProperties file = RegionColorProperties::Read(*stream);
      for (std::size_t i = 0; i < file.blocks.size(); ++i) {
        RuntimeRegionColorLayerData::Layer* layer = mLayerData->GetLayer(static_cast<int>(i));
        if (!layer) continue;  // a block for a sub-layer the record lacks is read and dropped
        for (const auto& [regionID, properties] : file.blocks[i]) layer->SetRegionProperties(regionID, properties);
      }
    } catch (const platform::Error& e) {
      platform::Console::Error(
          platform::Format("The region properties {0} are damaged and left out: {1}", path, e.what()));
    }
  }
  // Reached after a damaged file as well, since the error is caught above.
  MapModuleResourceMgr::UnloadText(path);
}

void RuntimeRegionColorLayer::OnDestroy() {
  // The view goes first because it points into the data. The null checks cover a layer whose Load
  // returned early on a record of another type.
  if (mLayerView) mLayerView->OnDestroy();
  mLayerView.reset();
  if (mLayerData) mLayerData->OnDestroy();
  MapLayerFrame::OnDestroy();
}

}  // namespace HRX::Map
