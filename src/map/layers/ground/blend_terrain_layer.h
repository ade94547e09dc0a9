// The blended ground: a grid of square ground tiles, each showing the piece of its terrain type, corner index and
// sub-type (looked up in the map's TerrainPrefabManager), so that a tile blends into its neighbours. Near
// levels show the tiles with their templates' level pieces, far levels the generated grids (GeneratedLODTiles). A tile
// may carry heights: the layer then answers height queries from them and shows the tile with its height mesh.
//
// BlendTerrainLayer owns its data (RenderTextureBlendTerrainLayerData, which owns the tile records and decides what is
// shown) and its view (BlendTerrainLayerView, which takes the tiles' scene objects from the map view's pool and gives
// them back). The data tells the view through a callback bound to it. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/core/layer/map_layer.h"
#include "map/core/spatial/rectangles.h"
#include "map/layers/ground/generated_lod.h"
#include "map/layers/ground/i_blend_terrain_layer.h"
#include "map/layers/ground/lod_switch_transition.h"
#include "map/layers/ground/terrain_prefab_manager.h"
#include "map/layers/map_layer_over.h"
#include "map/layers/object/map_object_layer_data.h"
#include "platform/core/event.h"
#include "platform/core/lifetime.h"

namespace HRX::Map {

class GameObjectPool;

class BlendTerrainTileData : public ModelData {
 public:
  BlendTerrainTileData(std::int32_t id, const platform::Vector3& position, ModelTemplate* modelTemplate,
                       std::int32_t index, std::int32_t type, std::int32_t subTypeIndex,
                       std::optional<std::vector<float>> heights, bool hasHeightData);

  void SetTile(std::int32_t tileIndex, std::int32_t tileType, std::int32_t subTypeIndex);
  // Blends a push into the tile: another type replaces it; the same type adds the corner bits below 15, and with
  // changeRandomTile picks a random variation (or a random full tile past the 15 basic pieces).
  void PushTile(std::int32_t tileIndex, std::int32_t tileType, bool changeRandomTile);
  // A random valid variation of the current map's ground pieces; 0 when there is none.
  static std::int32_t CalculateSubTypeIndex(std::int32_t tileType, std::int32_t tileIndex);
  // The height at (px, pz) from the tile's corner, on a sample grid of step g; 0 without heights or outside them.
  float GetHeightAtPos(float px, float pz, float g) const;

  std::int32_t type() const { return mType; }
  std::int32_t index() const { return mIndex; }
  std::int32_t subTypeIndex() const { return mSubTypeIndex; }
  const std::optional<std::vector<float>>& heights() const { return mHeights; }
  std::int32_t resolution() const { return mResolution; }
  bool hasHeightData() const { return mHasHeightData; }

 private:
  std::int32_t mType;
  std::int32_t mIndex;
  std::int32_t mSubTypeIndex;
  std::optional<std::vector<float>> mHeights;  // (resolution + 1)^2 samples, x fastest
  std::int32_t mResolution = 0;
  bool mHasHeightData;
};

struct BlendTerrainFlags {
  bool useGeneratedLOD = true;
  bool useDecorationObject = false;
  bool getGroundHeightInGame = false;
  bool generateMeshCollider = false;
  bool optimizeMesh = true;
};

class BlendTerrainLayerData : public MapObjectLayerData {
 public:
  BlendTerrainLayerData(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig,
                        const BlendTerrainFlags& flags);

  void OnDestroy() override;
  bool IsAbleToAdd(const MapObjectData&) const override { return true; }
  void OnAddObjectData(MapObjectData* object) override;
  void OnRemoveObjectData(MapObjectData* object) override;
  void RefreshObjectsInViewport() override;
  // The zoom filter, then the tile rectangles of the last and the new viewport.
  bool UpdateViewport(const platform::Rect& viewport, float zoom) override;
  virtual void UpdateViewport(const platform::Rect& viewport);
  virtual bool IsOneTileLOD(int lod) const { return false; }
  // Hides what leaves and shows what enters between two tile rectangles; false when they are equal.
  bool UpdateViewRect(const Rect2D& oldRect, const Rect2D& newRect, int lod);
  using MapObjectLayerData::SetObjectActive;
  virtual void SetObjectActive(MapObjectData* object, std::int32_t x, std::int32_t y, bool active, int lod);
  void SetObjectVisibility(std::int32_t x, std::int32_t y, bool visible, int lod) {
    SetObjectActive(GetTile(x, y), x, y, visible, lod);
  }
  void ResetIsChangedFlags() {}

  // Null outside the grid or for an empty cell.
  BlendTerrainTileData* GetTile(std::int32_t x, std::int32_t y) const;
  BlendTerrainTileData* GetObject(std::int32_t x, std::int32_t y) const { return GetTile(x, y); }
  // Edits one tile; null (nothing changed) outside the grid or for an index below 1.
  BlendTerrainTileData* PushTile(std::int32_t x, std::int32_t y, std::int32_t tileIndex, std::int32_t tileType,
                                 std::int32_t subTypeIndex, bool setAbsoluteValue, bool changeRandomTile,
                                 std::optional<std::vector<float>> heights, bool hasHeightData);
  // Null for index 0 or a piece that the current map's ground pieces lack.
  static ModelTemplate* GetModelTemplate(std::int32_t tileDataID, std::int32_t tileType, std::int32_t tileIndex,
                                         std::int32_t subTypeIndex);
  // False (and nothing else) while the zoom is the last one within the engine's tolerance.
  bool UpdateLOD(float newZoom);
  Rect2D GetViewRect(const platform::Rect& viewport) const;
  bool IsInViewRange(std::int32_t x, std::int32_t y, const platform::Rect& viewport) const;
  // A square grid of n x n tiles centred on the old one.
  void Resize(std::int32_t n, bool useLayerOffset);
  void ClearAllTiles();

  const platform::Rect& lastViewport() const { return mLastViewport; }
  float lastZoom() const { return mLastZoom; }
  bool useGeneratedLOD() const { return mFlags.useGeneratedLOD; }
  void set_useGeneratedLOD(bool use) { mFlags.useGeneratedLOD = use; }
  bool useDecorationObject() const { return mFlags.useDecorationObject; }
  void set_useDecorationObject(bool use) { mFlags.useDecorationObject = use; }
  int terrainTileQueueIndex() const { return mFrameActionQueueIndex; }

 protected:
  std::vector<BlendTerrainTileData*> mTiles;  // x + y * cols; the records are owned by the object table
  platform::Rect mLastViewport;
  float mLastZoom = 0;
  BlendTerrainFlags mFlags;
};

class RenderTextureBlendTerrainLayerData : public BlendTerrainLayerData {
 public:
  // (object, x, y, lod): the object's active flag changed.
  using ActiveCallback = platform::Delegate<void(MapObjectData*, std::int32_t, std::int32_t, int)>;

  RenderTextureBlendTerrainLayerData(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig,
                                     std::vector<GeneratedLODGrid> lodTiles,
                                     std::vector<TerrainRenderTextureLODSetting> lodSettings,
                                     const BlendTerrainFlags& flags);

  void OnDestroy() override;
  void UpdateViewport(const platform::Rect& viewport) override;
  // Shows what the map's viewport holds at the current level and is not shown yet: the tiles at a tile level, the
  // generated cells at a generated one.
  void RefreshObjectsInViewport() override;
  bool IsOneTileLOD(int lod) const override { return mLOD.IsOneTileLOD(lod, mCols); }
  void SetObjectActive(MapObjectData* object, std::int32_t x, std::int32_t y, bool active, int lod) override;
  void SetTerrainObjectActiveCallback(ActiveCallback callback) { mOnSetActive = std::move(callback); }

  // Hides every cell of the last viewport's rectangle at the old level and shows every cell of the new one at the
  // new level; both levels within the layer's count.
  void OnLODChanged(int oldLOD, int newLOD, const platform::Rect& newViewport);
  Rect2D GetLODTileViewRect(const platform::Rect& viewport, std::int32_t blockSize) const;
  Rect2D GetTerrainViewRect(int lod, const platform::Rect& viewport) const;
  platform::Vector2Int WorldPosToCoordFloor(const platform::Vector3& pos, std::int32_t blockSize) const;
  platform::Vector2Int WorldPosToCoordCeil(const platform::Vector3& pos, std::int32_t blockSize) const;
  // (columns, rows).
  platform::Vector2Int GetLODDimension(int lod) const;
  // The layer's own tile at a tile level or without settings; else the generated cell.
  MapObjectData* GetLODTile(int lod, std::int32_t x, std::int32_t y) const;

  int defaultLODCount() const { return mLOD.defaultLODCount(); }
  const GeneratedLODTiles& generatedLODs() const { return mLOD; }

 private:
  GeneratedLODTiles mLOD;
  ActiveCallback mOnSetActive;
};

class BlendTerrainLayerView : public MapLayerView, public platform::Lifetime {
 public:
  BlendTerrainLayerView(RenderTextureBlendTerrainLayerData* layerData, bool asyncLoading);

  void OnDestroy() override;
  void SetZoom(float, bool) override {}
  void ReloadVisibleViews() override {}
  void UpdateMesh() {}
  void OnObjectActiveStateChange(MapObjectData* object, std::int32_t x, std::int32_t y, int lod);
  void ShowObject(MapObjectData* object, std::int32_t x, std::int32_t y, int lod);
  void HideObject(MapObjectData* object, std::int32_t x, std::int32_t y, int lod);
  // Registers the own mesh of each listed template's first mesh holder.
  void PreprocessHeightMeshies(const std::vector<std::string>& usedPrefabPaths);

  // The scene object shown for (x, y) at that level; null when none is.
  platform::SceneObject* ShownObject(std::int32_t x, std::int32_t y, int lod) const;
  std::size_t ShownCount() const;
  const TerrainHeightMeshManager& heightMeshes() const { return mRuntimeHeightMeshManager; }

 private:
  struct LODTiles {
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    std::vector<platform::Handle<platform::SceneObject>> objects;  // [y, x]
  };
  platform::Handle<platform::SceneObject>* Slot(std::int32_t x, std::int32_t y, int& lod);
  BlendTerrainTileData* TileOf(MapObjectData* object, int lod) const;

  std::vector<LODTiles> mTerrainTiles;  // one per level
  GameObjectPool* mObjectPool;
  std::int32_t mObjectTileX = 0;
  std::int32_t mObjectTileY = 0;
  TerrainHeightMeshManager mRuntimeHeightMeshManager;
};

class BlendTerrainLayer : public MapLayerOver<RenderTextureBlendTerrainLayerData, BlendTerrainLayerView>,
                          public IBlendTerrainLayer,
                          public GroundLODTransitions {
 public:
  MapLayerBase& layer() override { return *this; }

  void OnDestroy() override;
  // Returns at once for a record of another ground kind.
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  bool UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) override;
  bool Resize(float newWidth, float newHeight, bool useLayerOffset) override;
  GridType gridType() const override { return GridType::Rectangle; }

  virtual RenderTextureBlendTerrainLayerData* layerData() const { return mLayerData.get(); }
  BlendTerrainTileData* GetTile(std::int32_t x, std::int32_t y) const;
  // Edits one tile and re-shows it at level 0 when it is shown.
  void PushTile(std::int32_t x, std::int32_t y, std::int32_t tileIndex, std::int32_t tileType,
                std::int32_t subTypeIndex, bool changeRandomTile, bool setAbsValue,
                std::optional<std::vector<float>> heights, bool hasHeightData);
  // The ground height under (x, z); 0 outside the layer or on a tile without kept heights.
  float GetHeightAtPos(float x, float z) const;

  // The handler that plays the switches to and from the whole-map level; none cuts without a transition.
  void SetLODSwitchHandler(std::shared_ptr<IGroundLayerLODSwitchTransitionHandler> handler) {
    mTransition.set_lodSwitchHandler(std::move(handler));
  }
  // Plays a switch to the level of that camera height, also when it is the current level; while it runs, level
  // changes start no transition of their own.
  void ForceLODSwitchTransition(const platform::Vector3& newViewCenter, float targetCameraHeight);

 protected:
  platform::SceneObject* TransitionRoot() const override { return gameObject(); }
  bool IsWholeMapLOD(int lod) const override { return mLayerData && mLayerData->IsOneTileLOD(lod); }

 private:
  static constexpr std::array<std::int32_t, 4> mTileIndex{1, 2, 4, 8};  // the four corner bits
};

}  // namespace HRX::Map
