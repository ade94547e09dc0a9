// The data of the split fog of war: one value per fog tile, the fog rectangles that stand for large untouched areas,
// the quarter mask the far plane draws, and what the viewport shows at the near level. A tile value of 0 is clear,
// 1 to 15 the bits of the quarters that still carry fog (1 upper right, 2 upper left, 4 lower right, 8 lower left;
// "upper" is +z, "right" +x), 16 and above the id of the rectangle that covers the tile. Clearing opens the four
// quarters that meet at one grid corner and splits a rectangle it touches into at most four pieces, which merge again
// with vertical neighbours of the same width.
//
// Nothing inside the map clears fog: the game logic calls PopTiles, PushTile and UpdateMask and drives the viewport.
// The view follows every change through the callbacks, which run synchronously inside the call that raises them.
// Rectangles are shared with the view, which keys its quads by id. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "map/core/layer/map_layer.h"
#include "map/core/spatial/rectangles.h"
#include "platform/core/event.h"
#include "platform/math/math.h"
#include "platform/math/shapes.h"

namespace HRX::Map {

// A block of whole fog tiles drawn as one quad; its y axis is world z.
class FogRect {
 public:
  FogRect(std::int32_t id, float minX, float minY, float maxX, float maxY)
      : id(id), minX(minX), minY(minY), maxX(maxX), maxY(maxY) {}

  // Touching rectangles intersect.
  bool Intersect(float otherMinX, float otherMinY, float otherMaxX, float otherMaxY) const {
    return !(maxX < otherMinX || maxY < otherMinY || otherMaxX < minX || otherMaxY < minY);
  }
  // Grows to the bounding box of both; the id stays.
  void Add(const FogRect& f);
  // Appends the parts outside f (which lies inside this one) as rectangles of id 0: the bottom and top strips over
  // the full width, then the left and right strips of f's height; empty parts are left out.
  void Subtract(const FogRect& f, std::vector<std::shared_ptr<FogRect>>& result) const;

  float width() const { return maxX - minX; }
  float height() const { return maxY - minY; }
  platform::Vector3 center() const { return {(minX + maxX) / 2, 0, (minY + maxY) / 2}; }
  // "minX, minY, maxX, maxY".
  std::string ToString() const;

  std::int32_t id;
  float minX;
  float minY;
  float maxX;
  float maxY;
  bool isMerged = false;
  bool isIntersectedWithViewport = false;  // in the list of rectangles shown at level 0
};

class SplitFogLayerData : public MapLayerData {
 public:
  static constexpr std::int32_t kFirstRectID = 16;
  static constexpr std::int32_t kFullTile = 15;

  using TileVisibilityChange = platform::Delegate<void(std::int32_t x, std::int32_t y, bool visible)>;
  using RectVisibilityChange = platform::Delegate<void(const std::shared_ptr<FogRect>& fog, bool visible)>;
  // (x, y, old value, visible): visible tells whether the tile lies in the last viewport; always true for a push.
  using TileDataChange = platform::Delegate<void(std::int32_t x, std::int32_t y, std::int32_t oldType, bool visible)>;
  using Notify = platform::Delegate<void()>;
  using RectChange = platform::Delegate<void(const std::shared_ptr<FogRect>& fog)>;
  using MaskChange = platform::Delegate<void(const std::vector<platform::Color32>& pixels)>;
  using SelectionChange =
      platform::Delegate<bool(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)>;

  // Outside an editor map the whole layer starts as rectangle 16 and the stored values only serve InitSplit; on an
  // editor map the stored values are the tiles (zeroed when none are given). 16 empty template paths when none are
  // given.
  SplitFogLayerData(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig,
                    const std::vector<std::int32_t>* tileTypes, std::vector<std::string> tilePrefabPaths, float height,
                    std::string fogLOD1PrefabPath, std::string selectionMaterialPath, std::string maskTexPropertyName);

  void SetCallbacks(TileVisibilityChange tileVisibilityChangeCallback,
                    RectVisibilityChange rectFogVisibilityChangeCallback, TileDataChange tileDataChangeCallback,
                    Notify fogHeightChangeCallback, RectChange createRectCallback, RectChange removeRectCallback,
                    Notify lodChangeCallback, MaskChange maskChangeCallback, SelectionChange selectionChangeCallback,
                    Notify hideSelectionCallback);

  // Clears the four quarters around the grid corner nearest the position (an exact half counts towards the lower
  // corner) and splits the rectangles they belonged to. The mask reaches the view through UpdateMask.
  void PopTiles(const platform::Vector3& worldPos);
  // Clears the quarter bits of one tile; nothing outside the grid or on a clear tile.
  void PopTile(std::int32_t x, std::int32_t y, std::int32_t tileIndex);
  // Adds fog bits to one tile (or sets the value); rectangle tiles and full tiles keep their value unless absolute.
  // Nothing outside the grid or for a type of 0 or less. The mask and the rectangles stay as they are.
  void PushTile(std::int32_t x, std::int32_t y, std::int32_t tileType, bool setAbsoluteValue);
  // Reopens the corners that a map file stored as cleared: every tile whose stored value has its lower-left quarter
  // clear (0 to 7) opens its lower-left corner.
  void InitSplit(const std::vector<std::int32_t>* tileTypes);

  // -1 outside the grid.
  std::int32_t GetTileType(std::int32_t x, std::int32_t y) const;
  // The template of a grid-tile value 1 to 15; empty otherwise.
  std::string GetAssetPath(std::int32_t tileType) const;
  std::shared_ptr<FogRect> GetRectFog(std::int32_t id) const;
  // The tiles from the viewport's minimum corner to its maximum corner, bounds included, not clamped to the grid.
  Rect2D GetViewRect(const platform::Rect& viewport) const;
  const platform::Rect& GetViewportRect() const { return mLastViewport; }

  // True when the level changed. The level switch applies whenever the zoom changes the level, the viewport moved
  // or not, so the far plane appears and near tiles go even while the camera only climbs.
  bool UpdateViewport(const platform::Rect& viewport, float zoom) override;
  // The map's current viewport at zoom 0.
  void RefreshObjectsInViewport() override;
  // Shows the viewport's tiles at level 0, or hides them and the rectangles and uploads the mask above it.
  void UpdateLOD();
  // Raises the mask callback when a pixel was cleared since the last upload.
  void UpdateMask();
  void ClearPixel(std::int32_t px, std::int32_t py);
  // The fog holds no map objects: raises NotImplemented.
  bool Contains(std::int32_t objectID) const override;
  void OnDestroy() override {}

  float fogHeight() const { return mFogHeight; }
  const std::vector<std::string>& tilePrefabPaths() const { return mTilePrefabPaths; }
  const std::string& selectionMaterialPath() const { return mSelectionMaterialPath; }
  const std::string& fogMaskTexPropertyName() const { return mFogMaskTexPropertyName; }
  const std::string& fogLOD1PrefabPath() const { return mFogLOD1PrefabPath; }
  const std::vector<platform::Color32>& maskPixels() const { return mMaskPixels; }
  bool maskDirty() const { return mMaskDirty; }
  bool isSwitchingLOD() const { return mIsSwitchingLOD; }
  const std::unordered_map<std::int32_t, std::shared_ptr<FogRect>>& rectFogs() const { return mRectFogs; }
  const std::vector<std::shared_ptr<FogRect>>& visibleRectFogs() const { return mVisibleRectFogs; }

  // The quarter bits cleared for the tiles of a picked block, in block order (low row first, low column first).
  static constexpr std::array<std::int32_t, 4> mTileIndex{1, 2, 4, 8};

 private:
  bool InGrid(std::int32_t x, std::int32_t y) const { return x >= 0 && y >= 0 && x < mCols && y < mRows; }
  std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(mCols);
  }
  bool InLastViewRect(std::int32_t x, std::int32_t y) const;
  void PickTiles(const platform::Vector3& worldPos);
  // The tiles a rectangle covers: inclusive columns and rows.
  Rect2D TileRange(const FogRect& r) const;
  std::shared_ptr<FogRect> TileRect(std::int32_t id, std::int32_t x, std::int32_t y) const;
  void SetRangeTo(const Rect2D& range, std::int32_t value);
  void RecordSplitRect(std::int32_t rectID, std::int32_t x, std::int32_t y);
  void SplitRecordedRects();
  void MergeRect(const std::shared_ptr<FogRect>& r);
  void OnCreateRect(const std::shared_ptr<FogRect>& r);
  void OnRemoveRect(const std::shared_ptr<FogRect>& f);
  bool IntersectsLastViewport(const FogRect& r) const { return Intersects(r, mLastViewport); }
  static bool Intersects(const FogRect& r, const platform::Rect& viewport);
  void UpdateLOD0Content(const platform::Rect& viewport);
  void SetObjectVisibility(std::int32_t x, std::int32_t y, bool visible);
  void SetRectVisible(const platform::RectInt& cells, bool visible);
  void AddVisibleFog(const std::shared_ptr<FogRect>& f);
  void RemoveVisibleFog(std::size_t i);

  std::vector<std::int32_t> mTileTypes;
  float mFogHeight;
  std::vector<std::string> mTilePrefabPaths;
  std::string mFogLOD1PrefabPath;
  std::string mSelectionMaterialPath;
  std::string mFogMaskTexPropertyName;
  std::vector<platform::Color32> mMaskPixels;
  bool mMaskDirty = false;
  std::array<platform::Vector2Int, 4> mPickedTiles{};
  std::unordered_map<std::int32_t, std::shared_ptr<FogRect>> mRectFogs;
  std::int32_t mNextMeshID = kFirstRectID;
  std::vector<std::shared_ptr<FogRect>> mRecordedRects;
  std::vector<std::shared_ptr<FogRect>> mSubtractResults;
  std::vector<std::shared_ptr<FogRect>> mCreatedRects;
  std::vector<std::shared_ptr<FogRect>> mVisibleRectFogs;
  platform::Rect mLastViewport;
  float mLastZoom = 0;
  bool mIsSwitchingLOD = false;
  RectDifference mRectDiffCalculator;
  RectI mOldRect;
  RectI mNewRect;
  std::vector<platform::RectInt> mVisibleRects;
  std::vector<platform::RectInt> mInvisibleRects;

  TileVisibilityChange mTileVisibilityChangeCallback;
  RectVisibilityChange mRectFogVisibilityChangeCallback;
  TileDataChange mTileDataChangeCallback;
  Notify mFogHeightChangeCallback;
  RectChange mCreateRectCallback;
  RectChange mRemoveRectCallback;
  Notify mLODChangeCallback;
  MaskChange mMaskChangeCallback;
  SelectionChange mSelectionChangeCallback;
  Notify mHideSelectionCallback;
};

}  // namespace HRX::Map
