// Small sprites that dress the ground while the camera is low. Their places are not stored: for every sub-cell of the
// map the spawn-point file holds a few one-byte keys, and each key, with the sub-cell's coordinates, gives a
// reproducible position inside the sub-cell and a sprite of the sub-cell's group. DetailSprites creates the sprites
// of the sub-cells that enter the map's viewport and releases those that leave it, fades them all together between
// two camera heights through one shared material, scales them with the camera height, and keeps them off the circles
// of the units the host reports. The map owns it and updates it late in every frame. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/core/object_pools.h"
#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class KeepScaleConfig;
class KeepScaleUpdater;

class DetailSprites {
 public:
  struct SpriteGroup {
    std::vector<std::string> sprites;    // template paths
    std::vector<float> spriteBaseScale;  // per sprite: the template's local x scale
    std::vector<float> spriteRadius;     // per sprite: half the largest size of the template renderer's bounds
  };

  struct SpriteObject {
    platform::Handle<platform::SceneObject> obj;
    int type = 0;         // index of the sprite in its group
    int groupIndex = -1;  // -1 while new
    int gx = -1;          // global sub-cell coordinates; -1 once released
    int gy = -1;
  };

  using SpriteList = std::vector<SpriteObject*>;

  // The sub-cell lists of one tile, row sy, column sx; null while a sub-cell has no list.
  struct SubGridObjects {
    explicit SubGridObjects(int subcellsPerSide)
        : objs(static_cast<std::size_t>(subcellsPerSide) * static_cast<std::size_t>(subcellsPerSide)) {}
    std::vector<std::unique_ptr<SpriteList>> objs;
  };

  // A unit's circle on the ground, as the host reported it.
  struct DynamicObject {
    std::int64_t id = 0;
    float x = 0;
    float z = 0;
    float radius = 0;
    // Touching counts as meeting.
    bool IntersectWithCircle(float cx, float cz, float r) const {
      const float dx = cx - x;
      const float dz = cz - z;
      const float sum = radius + r;
      return sum * sum >= dx * dx + dz * dz;
    }
  };

  // The placement tables bound the grid.
  static constexpr int kMaxTiles = 40;
  static constexpr int kMaxSubcellsPerTileSide = 18;
  static constexpr std::int32_t SEED = 3752256;
  static const std::array<std::int32_t, 18> blocksi;
  static const std::array<std::int32_t, 18> blocksj;
  static const std::array<std::int32_t, 40> blocksk;
  static const std::array<std::int32_t, 40> blocksl;
  static const std::array<std::int32_t, 256> masks;

  DetailSprites();
  DetailSprites(const DetailSprites&) = delete;
  DetailSprites& operator=(const DetailSprites&) = delete;
  ~DetailSprites();

  // Reads both files and prepares the grid; stays inert when the sprite file is missing, damaged or describes a grid
  // the placement tables or the spawn points do not cover. A missing spawn-point file leaves every sub-cell empty.
  void Init(const std::string& spritePath, const std::string& spawnPointPath, const KeepScaleConfig* scaleConfig);
  // The per-frame step: sub-cells in and out of the viewport, then fading and scale when the camera height moved.
  void Update();
  // A unit appeared: sprites under its circle go, and none is created there while it stays.
  void OnShowNPC(std::int64_t npcID, float x, float z, float radius);
  // Forgets the unit; the sprites it removed come back when their sub-cell is generated again.
  void OnHideNPC(std::int64_t npcID);
  // Scales every sprite for the current camera height.
  void UpdateScale();
  // Releases every sprite, destroys the pooled instances and the material copy.
  void OnDestroy();

  // The placement value, 0 to 1, of key c in sub-cell (sx, sy) of tile (x, y).
  static float PlacementValue(int x, int y, int sx, int sy, int c);

  bool inert() const { return mInert; }
  const std::vector<std::unique_ptr<SpriteObject>>& sprites() const { return mSprites; }
  const std::vector<SpriteGroup>& spriteGroups() const { return mSpriteGroups; }
  const std::vector<DynamicObject>& dynamicObjects() const { return mObjects; }
  platform::Material* spriteMaterial() const { return mSpriteMaterial.Get(); }
  int rows() const { return mRows; }
  int cols() const { return mCols; }
  float tileSize() const { return mTileSize; }
  float gridSize() const { return mGridSize; }
  int horizontalGridCount() const { return mHorizontalGridCount; }
  float alpha0Height() const { return mAlpha0Height; }
  float alpha1Height() const { return mAlpha1Height; }
  bool crossfading() const { return mCrossfading; }
  bool updateScale() const { return mUpdateScale; }
  int spriteCountPerGrid() const { return mSpriteCountPerGrid; }
  float scaleFactorAtCameraHeight() const { return mScaleFactorAtCameraHeight; }
  const platform::Rect& lastUpdateViewport() const { return mLastUpdateViewport; }
  // The list of a sub-cell by global coordinates; null when it has none or lies off the map.
  const SpriteList* SubcellList(int gx, int gy) const;
  std::size_t IdleSpriteObjects() const { return mSpritePool.IdleCount(); }
  std::size_t IdleLists() const { return mListPool.IdleCount(); }
  bool HasCachedInstance(const std::string& path) const { return mObjectPool && mObjectPool->HasCache(path); }

 private:
  struct SubcellRange {
    int minX = 0;
    int minY = 0;
    int maxX = -1;
    int maxY = -1;
    bool Contains(int gx, int gy) const { return gx >= minX && gx <= maxX && gy >= minY && gy <= maxY; }
  };

  bool ReadSpriteFile(const std::string& path);
  bool ReadSpawnPointFile(const std::string& path);
  bool GridFitsTables() const;
  void ComputeGroupSizes();
  platform::SceneObject* CreateSpriteGameObject(const std::string& path);

  void UpdateViewport(const platform::Rect& viewport);
  SubcellRange RangeOf(const platform::Rect& rect) const;
  void GenerateSubcell(int x, int y, int sx, int sy);
  void RemoveSubcell(int x, int y, int sx, int sy);
  void ReleaseSprite(SpriteObject& sprite);
  void ReleaseAllSprites();
  void UpdateFading(float cameraHeight);
  SubGridObjects* TileOf(int x, int y) const;
  std::unique_ptr<SpriteList>* ListSlot(int gx, int gy) const;
  float SpriteRadius(const SpriteObject& sprite) const;

  bool mInert = true;
  float mAlpha0Height = 18;
  float mAlpha1Height = 17;
  bool mCrossfading = true;
  bool mUpdateScale = true;
  int mRows = 0;
  int mCols = 0;
  float mTileSize = 0;
  float mGridSize = 0;
  int mHorizontalGridCount = 0;
  int mSpriteCountPerGrid = 5;
  std::vector<std::uint8_t> mSubgridSpriteGroupIndices;
  std::vector<std::int32_t> mSubgridKeysStartOffset;
  std::vector<std::uint8_t> mAllKeys;

  std::vector<SpriteGroup> mSpriteGroups;
  platform::Handle<platform::Material> mSpriteMaterial;
  std::vector<std::unique_ptr<SpriteObject>> mSprites;  // live sprites in creation order
  std::vector<DynamicObject> mObjects;
  std::vector<std::unique_ptr<SubGridObjects>> mSubGridObjects;  // row tile y, column tile x

  std::unique_ptr<KeepScaleUpdater> mScaleUpdater;
  float mScaleFactorAtCameraHeight = 0;
  float mLastUpdateCameraHeight = 0;
  platform::Rect mLastUpdateViewport{-10000, -10000, 0, 0};

  std::unique_ptr<GameObjectPool> mObjectPool;
  ObjectPool<SpriteObject> mSpritePool;
  ObjectPool<SpriteList> mListPool;
};

}  // namespace HRX::Map
