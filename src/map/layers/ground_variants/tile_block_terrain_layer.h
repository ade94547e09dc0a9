// The simple ground with tile blocks: rectangles of one tile type that the map editor merged are each drawn at level
// 0 as one generated quad textured from an atlas, shown while any of their tiles is in view. Tile values below the
// path table's length are single tiles as in the simple ground; values from that length on name block
// (value - length). The atlas materials draw with the block shader, which repeats the type's atlas rectangle once per
// tile.
//
// The view owns the block meshes (made on first show, kept until it goes) and recycles the block objects; the scene
// owns the objects. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "map/layers/ground_variants/simple_blend_terrain_layer.h"
#include "map/layers/layer_record_types.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace HRX::Map {

class TileBlockTerrainLayerData : public SimpleBlendTerrainLayerData {
 public:
  using TileBlock = HRX::Map::TileBlock;
  using BlockCallback = platform::Delegate<void(std::uint16_t)>;

  TileBlockTerrainLayerData(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig,
                            std::vector<std::uint16_t> tiles, std::vector<std::string> prefabPaths,
                            std::vector<GeneratedLODGrid> lodTiles,
                            std::vector<TerrainRenderTextureLODSetting> lodSettings, std::vector<TileBlock> blocks,
                            std::map<std::int32_t, std::vector<platform::Vector2>> atlasUVMappings,
                            std::map<std::int32_t, platform::Handle<platform::Material>> atlasMaterials);

  void SetCallbacks(CellCallback onShowLOD0, CellCallback onHideLOD0, BlockCallback onShowLOD0TileBlock,
                    BlockCallback onHideLOD0TileBlock, LODCellCallback onShowLOD1, LODCellCallback onHideLOD1,
                    FinishCallback onFinishUpdateViewport);
  // The block a tile value names; null for a value that names none.
  const TileBlock* GetTileBlock(std::uint16_t tileType) const;
  platform::Material* GetMaterialForCombinedTiles(std::int32_t singleTileType) const;
  const std::map<std::int32_t, std::vector<platform::Vector2>>& singleTileTypeAtlasUVMappings() const {
    return mSingleTileTypeAtlasUVMappings;
  }
  // How many of the block's tiles are in view; 0 for a value that names no block.
  std::uint16_t VisibleTileCount(std::uint16_t tileType) const;

 protected:
  void HideLOD0Cell(std::int32_t x, std::int32_t y) override;
  void ShowLOD0Cell(std::int32_t x, std::int32_t y) override;

 private:
  std::vector<std::uint16_t> mTileBlockVisibleTileCount;
  std::vector<TileBlock> mTileblocks;
  std::map<std::int32_t, std::vector<platform::Vector2>> mSingleTileTypeAtlasUVMappings;
  std::map<std::int32_t, platform::Handle<platform::Material>> mSingleTileTypeAtlasMaterialMappings;
  BlockCallback mOnShowLOD0TileBlock;
  BlockCallback mOnHideLOD0TileBlock;
};

class TileBlockTerrainLayerView : public SimpleBlendTerrainLayerView {
 public:
  TileBlockTerrainLayerView(TileBlockTerrainLayerData* layerData, bool asyncLoading);

  void OnDestroy() override;
  void OnShowLOD0TileBlock(std::uint16_t tileType);
  void OnHideLOD0TileBlock(std::uint16_t tileType);
  platform::SceneObject* CreateTileBlockObject(std::uint16_t tileType);
  platform::Mesh* CreateMesh(std::uint16_t tileType);

  // Null when the block is not shown.
  platform::SceneObject* ShownBlock(std::uint16_t tileType) const;
  std::size_t blockCount() const { return mLOD0TerrainTileBlockObjects.size(); }
  std::size_t meshCount() const { return mLOD0TerrainTileBlockMeshies.size(); }
  // The atlas rectangle (min u, min v, max u, max v) of the block's mesh: every vertex carries its minimum corner
  // in the second texture coordinates (the platform's second set has two components), and the block object's
  // renderer carries the whole rectangle as "_AtlasRect" for the shader. The zero vector before the mesh is made.
  platform::Vector4 AtlasRect(std::uint16_t tileType) const;

 private:
  TileBlockTerrainLayerData* blockData() const { return static_cast<TileBlockTerrainLayerData*>(mLayerData); }

  std::unordered_map<std::uint16_t, platform::Handle<platform::SceneObject>> mLOD0TerrainTileBlockObjects;
  std::unordered_map<std::uint16_t, platform::Handle<platform::Mesh>> mLOD0TerrainTileBlockMeshies;
  std::unordered_map<std::uint16_t, platform::Vector4> mAtlasRects;
  std::vector<platform::Handle<platform::SceneObject>> mTileBlockObjectPool;
};

class TileBlockTerrainLayer : public SimpleBlendTerrainLayer {
 public:
  // The block shader, registered on first use: `_MainTex` sampled in `_AtlasRect` (min u, min v, max u, max v),
  // repeated once per tile, lit like the ground.
  static platform::Shader& TileBlockAtlasShader();

  // Returns at once for a record of another kind.
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  // Each path loaded through the map's resources, under the same key; a path that does not load gives none.
  std::map<std::int32_t, platform::Handle<platform::Material>> LoadAtlasMaterials(
      const std::map<std::int32_t, std::string>& materialPaths);

  TileBlockTerrainLayerData* layerData() const { return static_cast<TileBlockTerrainLayerData*>(mLayerData.get()); }
  TileBlockTerrainLayerView* layerView() const { return static_cast<TileBlockTerrainLayerView*>(mLayerView.get()); }

 protected:
  bool checksSwitchHeight() const override { return false; }
};

}  // namespace HRX::Map
