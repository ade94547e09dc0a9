// The light-weight ground: a grid of 16-bit tile types that the map editor has resolved, each type naming one object
// template. At level 0 it shows one scene object per tile in view, and the objects of tiles that leave the view serve
// tiles of the same type that enter it in the same update; at the generated levels it shows the cells of the
// generated grids. There is no map object per tile, no height and no blending at run time. The game logic drives it
// with the map's viewport and zoom.
//
// SimpleBlendTerrainLayer owns its data (which decides what is shown and tells the view through callbacks bound to
// it) and its view (which takes the scene objects from the map view's pool and gives them back). The data owns the
// generated cells' records. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "map/core/layer/map_layer.h"
#include "map/core/spatial/rectangles.h"
#include "map/layers/ground/generated_lod.h"
#include "map/layers/ground/i_blend_terrain_layer.h"
#include "map/layers/ground/lod_switch_transition.h"
#include "map/layers/map_layer_over.h"
#include "platform/core/event.h"
#include "platform/core/lifetime.h"

namespace HRX::Map {

class GameObjectPool;

class SimpleBlendTerrainLayerData : public MapLayerData {
 public:
  using CellCallback = platform::Delegate<void(std::int32_t, std::int32_t)>;
  using LODCellCallback = platform::Delegate<void(MapObjectData*, std::int32_t, std::int32_t, int)>;
  using FinishCallback = platform::Delegate<void()>;

  // `tiles` holds rows x cols types (short of that the rest is 0); a type past the path table counts as none.
  SimpleBlendTerrainLayerData(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig,
                              std::vector<std::uint16_t> tiles, std::vector<std::string> prefabPaths,
                              std::vector<GeneratedLODGrid> lodTiles,
                              std::vector<TerrainRenderTextureLODSetting> lodSettings);

  // The base slots do nothing here: the layer drives the data directly.
  bool UpdateViewport(const platform::Rect&, float) override { return false; }
  bool Contains(std::int32_t) const override { return false; }
  void RefreshObjectsInViewport() override {}
  void OnDestroy() override { DestroyLODTiles(); }

  // 0 outside the grid.
  std::uint16_t GetTileType(std::int32_t x, std::int32_t y) const;
  const std::string& GetTilePrefabPath(std::int32_t x, std::int32_t y, std::uint16_t& tileType) const;
  void SetCallbacks(CellCallback onShowLOD0, CellCallback onHideLOD0, LODCellCallback onShowLOD1,
                    LODCellCallback onHideLOD1, FinishCallback onFinishUpdateViewport);
  // False while the zoom is the last one within the engine's tolerance.
  bool UpdateLOD(float newZoom);
  void OnLODChanged(int oldLOD, int newLOD, const platform::Rect& viewport);
  void UpdateViewport(const platform::Rect& viewport);
  bool UpdateViewRectLOD0(const Rect2D& oldViewRect, const Rect2D& newViewRect, int currentLOD);
  void DestroyLODTiles() { mLOD.Destroy(); }

  // The level-0 cells of a viewport (floor, origin taken off).
  Rect2D GetViewRect(const platform::Rect& viewport) const;
  Rect2D GetLODTileViewRect(const platform::Rect& viewport, std::int32_t blockSize) const;
  Rect2D GetTerrainViewRect(int lod, const platform::Rect& viewport) const;
  platform::Vector2Int GetLODDimension(int lod) const;
  MapObjectData* GetLODTile(int lod, std::int32_t x, std::int32_t y) const;

  const std::vector<std::string>& tilePrefabPaths() const { return mPrefabPaths; }
  const std::vector<GeneratedLODGrid>& otherLODTiles() const { return mLOD.otherLODTiles(); }
  const std::vector<TerrainRenderTextureLODSetting>& lodSettings() const { return mLOD.lodSettings(); }
  int defaultLODCount() const { return mLOD.defaultLODCount(); }
  const GeneratedLODTiles& generatedLODs() const { return mLOD; }
  bool IsOneTileLOD(int lod) const { return mLOD.IsOneTileLOD(lod, mCols); }
  const platform::Rect& lastViewport() const { return mLastViewport; }

 protected:
  // What hiding and showing one level-0 cell does; a cell of type 0 does nothing.
  virtual void HideLOD0Cell(std::int32_t x, std::int32_t y);
  virtual void ShowLOD0Cell(std::int32_t x, std::int32_t y);
  void VisitLOD0Cells(const platform::RectInt& cells, bool show);

  std::vector<std::uint16_t> mTiles;  // x + y * cols
  platform::Rect mLastViewport{-10000, -10000, 0, 0};
  float mLastZoom = 0;
  std::vector<std::string> mPrefabPaths;
  GeneratedLODTiles mLOD;
  CellCallback mOnShowLOD0;
  CellCallback mOnHideLOD0;
  LODCellCallback mOnShowLOD1;
  LODCellCallback mOnHideLOD1;
  FinishCallback mOnFinishUpdateViewport;
  RectDifference mRectDiffCalculator;
  RectI mOldRect;
  RectI mNewRect;
  std::vector<platform::RectInt> mVisibleRects;
  std::vector<platform::RectInt> mInvisibleRects;
};

class SimpleBlendTerrainLayerView : public MapLayerView, public platform::Lifetime {
 public:
  SimpleBlendTerrainLayerView(SimpleBlendTerrainLayerData* layerData, bool asyncLoading);

  void OnDestroy() override;
  void SetZoom(float, bool) override {}
  void ReloadVisibleViews() override {}

  void OnShowLOD0Tile(std::int32_t x, std::int32_t y);
  void OnHideLOD0Tile(std::int32_t x, std::int32_t y);
  void OnShowLOD1Object(MapObjectData* object, std::int32_t x, std::int32_t y, int lod);
  void OnHideLOD1Object(MapObjectData* object, std::int32_t x, std::int32_t y, int lod);
  void OnFinishUpdateViewport() { RemoveCache(); }
  // The last hidden object of the type, taken out of the cache; null when there is none.
  platform::SceneObject* GetFromCache(std::uint16_t tileType);
  void AddToCache(std::uint16_t tileType, platform::SceneObject* object);
  // Gives every cached object back to the pool.
  void RemoveCache();

  // Null when the cell shows nothing at that level.
  platform::SceneObject* ShownLOD0(std::int32_t x, std::int32_t y) const;
  platform::SceneObject* ShownLOD1(std::int32_t x, std::int32_t y, int lod) const;
  std::size_t lod0Count() const { return mLOD0TerrainTiles.size(); }
  std::size_t lod1Count() const;

 protected:
  // The tile-block view sets a generated cell's world position before putting it under the root.
  bool mPlaceLOD1InWorld = false;
  SimpleBlendTerrainLayerData* data() const { return static_cast<SimpleBlendTerrainLayerData*>(mLayerData); }
  GameObjectPool* mObjectPool = nullptr;

 private:
  struct LODTiles {
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    std::vector<platform::Handle<platform::SceneObject>> objects;  // [y, x]
  };
  platform::Handle<platform::SceneObject>* LOD1Slot(std::int32_t x, std::int32_t y, int& lod);

  std::vector<LODTiles> mLOD1TerrainTiles;  // entry 0 empty; entry l the cells of generated grid l - 1
  std::unordered_map<std::int32_t, platform::Handle<platform::SceneObject>> mLOD0TerrainTiles;        // x | y << 16
  std::vector<std::vector<platform::Handle<platform::SceneObject>>> mCachedVisibilityChangedObjects;  // by type
};

class SimpleBlendTerrainLayer : public MapLayerOver<SimpleBlendTerrainLayerData, SimpleBlendTerrainLayerView>,
                                public IBlendTerrainLayer,
                                public GroundLODTransitions {
 public:
  MapLayerBase& layer() override { return *this; }

  void OnDestroy() override;
  // Returns at once for a record of another kind.
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  bool UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) override;
  // False and nothing changed: the layer keeps its extent.
  bool Resize(float, float, bool) override { return false; }
  GridType gridType() const override { return GridType::Rectangle; }

 protected:
  platform::SceneObject* TransitionRoot() const override { return gameObject(); }
  bool IsWholeMapLOD(int lod) const override { return mLayerData && mLayerData->IsOneTileLOD(lod); }
  // The custom switch check of the viewport update; tile-block layers have none.
  virtual bool checksSwitchHeight() const { return true; }
};

// The generated far levels a ground record asks for: none in the editing tool, for a single level or without
// generated levels; a file that does not fit the levels is logged and left out.
struct GeneratedGroundLevels {
  std::vector<GeneratedLODGrid> grids;
  std::vector<TerrainRenderTextureLODSetting> settings;
};
GeneratedGroundLevels LoadGeneratedGroundLevels(int levels, bool useGeneratedLOD);

// What the simple ground layers make first from their record: the header at the record's origin plus the setting's,
// the level configuration and the generated levels it asks for.
struct GroundRecordStart {
  MapLayerDataHeader header;
  std::unique_ptr<MapLayerLODConfig> lodConfig;
  GeneratedGroundLevels levels;
};
// For the simple blended and the tile-block ground records.
template <class Record>
GroundRecordStart StartGroundRecord(const Record& record, const MapSetting* setting);

}  // namespace HRX::Map
