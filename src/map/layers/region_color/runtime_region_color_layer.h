// The region colour layer ("LayerRegionColor"): named sub-layers, each a grid of region ids with a colour and a
// property list per region, for the game logic to colour the map by region and look regions up. It draws nothing
// and ignores the viewport. Grids, ids and colours come from the layer record; the properties from
// "regionColorLayerData.bytes" in the map's data folder:
//
//   int32 version (not interpreted), int32 sub-layer count, then per sub-layer in order: int32 region count n and n
//   times an int32 region id followed by a property list (int32 count, then per property an int32 type, a name and
//   the value of that type). Little-endian; strings are an int32 byte length and UTF-8.
//
// A file that does not read whole is logged with its name and gives no property to any region. The layer owns its
// data and view. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "map/core/layer/map_layer_frame.h"
#include "map/core/property_data.h"
#include "platform/core/event.h"
#include "platform/math/math.h"

namespace HRX::Map {

struct RuntimeRegionColorData {
  std::int32_t id = 0;
  platform::Color color{1, 1, 1, 1};
  PropertyDatas properties;
};

// The properties file: per sub-layer block, the (region id, properties) entries in file order.
struct RegionColorProperties {
  std::int32_t version = 0;
  std::vector<std::vector<std::pair<std::int32_t, PropertyDatas>>> blocks;

  // Raises FormatError (or IndexError at the end of the bytes) for bytes that are not such a file; a count never
  // sizes an allocation.
  static RegionColorProperties Read(std::span<const std::uint8_t> bytes);
};

class RuntimeRegionColorLayerData : public MapLayerData {
 public:
  struct Layer {
    std::string name;
    std::int32_t horizontalTileCount = 0;
    std::int32_t verticalTileCount = 0;
    float tileWidth = 0;
    float tileHeight = 0;
    std::vector<std::int16_t> regionIDs;  // per cell of the sub-layer's grid, as stored
    std::vector<RuntimeRegionColorData> regions;

    // The first region of that id takes the properties; nothing when none has it.
    void SetRegionProperties(std::int32_t regionID, const PropertyDatas& properties);
  };
  // (x, y, width, height, pixels): raised by nothing in the map; kept for the game logic.
  using PixelsChange = platform::Delegate<void(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                               const std::vector<platform::Color32>&)>;

  RuntimeRegionColorLayerData(const MapLayerDataHeader& header, std::vector<Layer> layers);

  // Null for an index outside the sub-layers.
  Layer* GetLayer(int idx);
  int layerCount() const { return static_cast<int>(mLayers.size()); }
  void SetOnPixelsChangeCallback(PixelsChange callback) { mOnSetPixels = std::move(callback); }
  bool UpdateViewport(const platform::Rect&, float) override { return false; }
  void RefreshObjectsInViewport() override {}
  bool Contains(std::int32_t) const override { return false; }
  void OnDestroy() override {}

 private:
  std::vector<Layer> mLayers;
  PixelsChange mOnSetPixels;
};

class RuntimeRegionColorLayerView : public MapLayerView {
 public:
  using MapLayerView::MapLayerView;
  void SetZoom(float, bool) override {}
  void ReloadVisibleViews() override {}
  void OnSetPixels(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const std::vector<platform::Color32>&) {}
};

class RuntimeRegionColorLayer : public MapLayerFrame<RuntimeRegionColorLayerData, RuntimeRegionColorLayerView> {
 public:
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  // Reads the properties file of the current map's data folder into the sub-layers.
  void LoadProperties();
  // The view, then the data's textures, then the data through the map's late destruction.
  void OnDestroy() override;
  bool Contains(std::int32_t) const override { return false; }
  int GetCurrentLOD() const override { return 0; }
  RuntimeRegionColorLayerData* layerData() const { return mLayerData.get(); }
  void RefreshObjectsInViewport() override {}
  bool UpdateViewport(const platform::Rect&, float) override { return false; }
  float GetTotalWidth() const override { return 0; }
  float GetTotalHeight() const override { return 0; }
  bool Resize(float, float, bool) override { return true; }
  int lodCount() const override { return 0; }
};

}  // namespace HRX::Map
