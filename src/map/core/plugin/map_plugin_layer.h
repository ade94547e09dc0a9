// The base of plug-in layer classes (map_plugin.h). It fills in the parts of the layer contract that a plug-in layer
// does not need: it has no layer data or view of the framework's kind, no objects by id, a rectangular grid at no
// offset, and one root scene object under the map view's root. A plug-in layer loads and saves through the four
// game- and editor-data operations instead of Load.
//
// A plug-in class builds itself in LoadGameData: CreateGameObject gives it its name, a run-time id and its root,
// and it adds itself to the current map (Map::AddMapLayer(shared_from_this())), which holds it from then on until
// Unload. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "map/core/layer/map_layer.h"
#include "map/core/layer/map_layer_lod.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

struct MapPluginLayerInfo;

class MapPluginLayerBase : public MapLayerBase {
 public:
  // The kind a module gives its plug-in layer classes in their description.
  static constexpr const char* kClassKind = "HRX.Map.MapPluginLayerBase";

  MapPluginLayerBase();

  // Plug-in layers load through LoadGameData.
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override {}
  // Removes the layer from the current map, destroys its root and forgets it.
  void Unload() override;
  std::int32_t id() const override { return mLayerID; }
  // Whether the root itself is active; false without a root.
  bool active() const override;
  void set_active(bool active) override;
  platform::SceneObject* gameObject() const override { return mGameObject.Get(); }
  bool Contains(std::int32_t objectID) const override { return false; }
  int GetCurrentLOD() const override { return mCurrentLOD; }
  MapLayerData* GetLayerData() const override { return nullptr; }
  MapLayerView* GetLayerView() const override { return nullptr; }
  float GetTotalWidth() const override { return tileWidth() * static_cast<float>(horizontalTileCount()); }
  float GetTotalHeight() const override { return tileHeight() * static_cast<float>(verticalTileCount()); }
  // A plug-in layer keeps its extent.
  bool Resize(float newWidth, float newHeight, bool useLayerOffset) override { return false; }
  const std::string& name() const override { return mName; }
  GridType gridType() const override { return GridType::Rectangle; }
  platform::Vector3 layerOffset() const override { return {0, 0, 0}; }
  int lodCount() const override { return mLODConfig ? mLODConfig->lodCount() : 0; }

  // Builds the layer from the map's data (the info's runtime save file in the current map's data folder).
  virtual void LoadGameData() = 0;
  virtual void SaveGameData(const std::string& mapRuntimDataFolder) = 0;
  virtual void SaveEditorData(const std::string& mapEditorDataFolder) = 0;
  virtual bool LoadEditorData(const std::string& mapEditorDataFolder) = 0;

  // The registered info of the layer's class; null until the plug-in registry has set it.
  const std::shared_ptr<MapPluginLayerInfo>& pluginLayerInfo() const { return mPluginLayerInfo; }
  void set_pluginLayerInfo(std::shared_ptr<MapPluginLayerInfo> info) { mPluginLayerInfo = std::move(info); }
  MapLayerLODConfig* lodConfig() const { return mLODConfig.get(); }
  void set_lodConfig(std::unique_ptr<MapLayerLODConfig> config) { mLODConfig = std::move(config); }

 protected:
  // Names the layer, takes a run-time id from the current map and makes the root, an empty scene object of that
  // name under the map view's root. Raises MissingObject without a current map.
  void CreateGameObject(const std::string& name);
  // Picks the level for the zoom; true when it changed (the old one becomes mLastLOD). False without a table.
  bool UpdateLODStatus(float zoom);

  std::int32_t mLayerID = 0;
  platform::Handle<platform::SceneObject> mGameObject;
  std::string mName;
  std::shared_ptr<MapPluginLayerInfo> mPluginLayerInfo;
  int mCurrentLOD = 0;
  int mLastLOD = 0;
  std::unique_ptr<MapLayerLODConfig> mLODConfig;
};

}  // namespace HRX::Map
