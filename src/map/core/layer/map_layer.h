// The layer framework. A map layer is three objects: the layer (MapLayerBase), which the map and the game hold and
// drive; its data (MapLayerData), which owns the grid, the level-of-detail state, the object records and the decision
// what is visible; and its view (MapLayerView), which owns the scene objects that show the data, all under one root
// per layer, itself under the map view's root.
//
// A layer's life: the map manager constructs it for a layer record; Load builds header, LOD table, data and view and
// adds the layer to the current map; each frame the game side hands it the map's viewport and zoom; Unload asks the
// map to remove it by id, and the map calls OnDestroy, which destroys the view and then, late, the data. The layer
// owns its data and view; the map's object registry names the data by id until it is destroyed. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "map/core/config/map_records.h"
#include "map/core/layer/map_layer_lod.h"
#include "map/core/runtime/base_object.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

namespace config {
class MapLayerData;
}  // namespace config

struct MapSetting;
class MapLayerCoordinateConverter;
class MapLayerData;
class MapLayerView;

using GridType = config::GridType;

struct MapLayerDataHeader {
  MapLayerDataHeader(std::int32_t id, std::string layerName, std::int32_t rowCount, std::int32_t colCount,
                     float cellWidth, float cellHeight, GridType type, const platform::Vector3& layerOrigin)
      : layerID(id),
        name(std::move(layerName)),
        rows(rowCount),
        cols(colCount),
        tileWidth(cellWidth),
        tileHeight(cellHeight),
        origin(layerOrigin),
        gridType(type) {}

  std::int32_t layerID;
  std::string name;  // also the name of the view's root object
  std::int32_t rows;
  std::int32_t cols;
  float tileWidth;   // metres along x
  float tileHeight;  // metres along z
  platform::Vector3 origin;
  GridType gridType;
};

class MapLayerBase : public std::enable_shared_from_this<MapLayerBase> {
 public:
  MapLayerBase() = default;
  MapLayerBase(const MapLayerBase&) = delete;
  MapLayerBase& operator=(const MapLayerBase&) = delete;
  virtual ~MapLayerBase() = default;

  // Destroys the view, then the data through the map's registry.
  virtual void OnDestroy() = 0;
  // `setting` may be null (layers made at run time).
  virtual void Load(const config::MapLayerData& layerData, const MapSetting* setting) = 0;
  // Asks the current map to remove the layer by its id.
  virtual void Unload() = 0;
  virtual std::int32_t id() const = 0;
  virtual bool active() const = 0;
  virtual void set_active(bool active) = 0;
  virtual platform::SceneObject* gameObject() const = 0;
  virtual bool Contains(std::int32_t objectID) const = 0;
  virtual int GetCurrentLOD() const = 0;
  virtual MapLayerData* GetLayerData() const = 0;
  virtual MapLayerView* GetLayerView() const = 0;
  virtual void RefreshObjectsInViewport() = 0;
  // True when the layer's level of detail changed.
  virtual bool UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) = 0;
  virtual float GetTotalWidth() const = 0;
  virtual float GetTotalHeight() const = 0;
  // A layer that cannot change its extent raises NotImplemented.
  virtual bool Resize(float newWidth, float newHeight, bool useLayerOffset) = 0;
  virtual void UpdateInEditor() {}
  virtual const std::string& name() const = 0;
  virtual GridType gridType() const = 0;
  virtual std::int32_t horizontalTileCount() const = 0;
  virtual std::int32_t verticalTileCount() const = 0;
  virtual float tileWidth() const = 0;
  virtual float tileHeight() const = 0;
  virtual platform::Vector3 layerOffset() const = 0;
  virtual int lodCount() const = 0;
};

class MapLayerData : public BaseObject {
 public:
  // Registers with the current map under the header's id. Without a LOD table SetZoom does nothing.
  MapLayerData(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig);
  ~MapLayerData() override;

  virtual void RefreshObjectsInViewport() = 0;
  virtual bool UpdateViewport(const platform::Rect& newViewport, float newZoom) = 0;
  virtual bool Contains(std::int32_t objectID) const = 0;
  // Picks the level for the zoom and tells the map when it changed; true then.
  virtual bool SetZoom(float zoom);
  virtual platform::Vector2Int FromWorldPositionToCoordinate(const platform::Vector3& position) const;
  virtual platform::Vector3 FromCoordinateToWorldPosition(std::int32_t x, std::int32_t y) const;
  platform::Vector3 FromCoordinateToWorldPositionCenter(std::int32_t x, std::int32_t y) const;
  // The level for the zoom of that camera height; -1 below the first level.
  int GetLODFromCameraHeight(float cameraHeight) const;
  // The extent of that many columns or rows; 0 means all.
  float GetLayerWidthInMeter(std::int32_t cols) const;
  float GetLayerHeightInMeter(std::int32_t rows) const;

  std::int32_t verticalTileCount() const { return mRows; }
  std::int32_t horizontalTileCount() const { return mCols; }
  float tileWidth() const { return mTileWidth; }
  float tileHeight() const { return mTileHeight; }
  GridType gridType() const { return mGridType; }
  const std::string& name() const { return mName; }
  const platform::Vector3& layerOffset() const { return mLayerOrigin; }
  int currentLOD() const { return mCurrentLOD; }
  int lastLOD() const { return mLastLOD; }
  float currentZoom() const { return mCurrentZoom; }
  int lodCount() const { return mLODConfig ? mLODConfig->lodCount() : 0; }
  bool active() const { return mActive; }
  void set_active(bool active) { mActive = active; }
  MapLayerLODConfig* lodConfig() const { return mLODConfig.get(); }
  void set_lodConfig(std::unique_ptr<MapLayerLODConfig> config) { mLODConfig = std::move(config); }
  MapLayerCoordinateConverter* converter() const { return mConverter.get(); }

 protected:
  std::string mName;
  bool mActive = true;
  std::int32_t mRows;
  std::int32_t mCols;
  float mTileWidth;
  float mTileHeight;
  GridType mGridType;
  std::unique_ptr<MapLayerCoordinateConverter> mConverter;  // null for a grid type the map does not know
  platform::Vector3 mLayerOrigin;
  std::unique_ptr<MapLayerLODConfig> mLODConfig;
  int mCurrentLOD = 0;
  int mLastLOD = 0;
  float mCurrentZoom = 0;
};

class MapLayerView {
 public:
  // Makes the root named after the layer under the map view's root, keeping its world placement.
  MapLayerView(MapLayerData* layerData, bool asyncLoading);
  MapLayerView(const MapLayerView&) = delete;
  MapLayerView& operator=(const MapLayerView&) = delete;
  virtual ~MapLayerView() = default;

  // Destroys the root and everything under it.
  virtual void OnDestroy();
  virtual void SetZoom(float zoom, bool lodChanged) = 0;
  // Rebuilds the scene objects of what is visible, after a template's object was replaced.
  virtual void ReloadVisibleViews() = 0;
  virtual void set_active(bool active);
  virtual bool active() const;

  platform::SceneObject* root() const { return mRoot.Get(); }
  MapLayerData* layerData() const { return mLayerData; }
  bool asyncLoading() const { return mAsyncLoading; }
  void set_asyncLoading(bool async) { mAsyncLoading = async; }

 protected:
  platform::Handle<platform::SceneObject> mRoot;
  MapLayerData* mLayerData;
  bool mAsyncLoading;
};

// The levels of a layer record, one per item in order; null when the record has none.
std::unique_ptr<MapLayerLODConfig> MakeLayerLODConfig(const config::MapLayerData& record);

}  // namespace HRX::Map
