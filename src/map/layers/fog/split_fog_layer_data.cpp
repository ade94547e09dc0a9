/*
 * Keeps the fog state of a tile grid and tells the view, through callbacks, what to show, hide,
 * create or remove. Opening a corner picks four tiles, clears one quarter bit and one mask pixel
 * in each, and only then cuts the rectangles they belonged to and merges the pieces with vertical
 * neighbours. The tile array and the rectangle map must agree: a tile value of 16 or more is
 * looked up as a rectangle id, so tiles are restamped whenever rectangles change. Viewport updates
 * compare the new view with the last one used at level 0, and other levels rely on the mask
 * instead.
 */
#include "map/layers/fog/split_fog_layer_data.h"

#include <algorithm>
#include <cmath>

#include "map/core/math/tolerance.h"
#include "map/core/runtime/map.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"

namespace HRX::Map {
namespace {

// Only a starting capacity for the two lists of view differences; the vectors can still grow past
// it.
constexpr std::size_t kViewportPieceCapacity = 9;
constexpr std::size_t kTemplateSlots = 16;
// Zero-sized and far out, so a layer that does not reach this spot shows nothing until the first
// viewport arrives and counts as a move.
const platform::Rect kGameStartViewport{-10000, -10000, 0, 0};
constexpr platform::Color32 kFogged{255, 255, 255, 255};
constexpr platform::Color32 kCleared{0, 0, 0, 0};

bool Near(float a, float b) { return Tolerance::EngineApproximately(a, b); }

// Saturates: a far-off position must not overflow the conversion.
std::int32_t FloorDiv(float value, float size) { return platform::FloorToInt(std::floor(value / size)); }

}  // namespace

// The box equals the union only when both parts together form a rectangle. Callers see to that:
// merging checks width and edges first, and recorded tiles come from one rectangle within a
// two-by-two block.
void FogRect::Add(const FogRect& f) {
  minX = std::min(minX, f.minX);
  minY = std::min(minY, f.minY);
  maxX = std::max(maxX, f.maxX);
  maxY = std::max(maxY, f.maxY);
}

// Example: cutting x 10 to 30, y 20 to 40 out of a 0 to 40 square gives the bottom strip (0, 0,
// 40, 20), no top strip, the left piece (0, 20, 10, 40) and the right piece (30, 20, 40, 40). The
// caller must assign real ids before registering them.
void FogRect::Subtract(const FogRect& f, std::vector<std::shared_ptr<FogRect>>& result) const {
  auto add = [&](float x0, float y0, float x1, float y1) {
    if (x1 - x0 > 0 && y1 - y0 > 0) result.push_back(std::make_shared<FogRect>(0, x0, y0, x1, y1));
  };
  add(minX, minY, maxX, f.minY);
  add(minX, f.maxY, maxX, maxY);
  add(minX, f.minY, f.minX, f.maxY);
  add(f.maxX, f.minY, maxX, f.maxY);
}

std::string FogRect::ToString() const { return platform::Format("{0}, {1}, {2}, {3}", minX, minY, maxX, maxY); }

SplitFogLayerData::SplitFogLayerData(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig,
                                     const std::vector<std::int32_t>* tileTypes,
                                     std::vector<std::string> tilePrefabPaths, float height,
                                     std::string fogLOD1PrefabPath, std::string selectionMaterialPath,
                                     std::string maskTexPropertyName)
    : MapLayerData(header, std::move(lodConfig)),
      mFogHeight(height),
      mTilePrefabPaths(std::move(tilePrefabPaths)),
      mFogLOD1PrefabPath(std::move(fogLOD1PrefabPath)),
      mSelectionMaterialPath(std::move(selectionMaterialPath)),
      mFogMaskTexPropertyName(std::move(maskTexPropertyName)) {
  // A negative size would turn into a huge count in the unsigned product below.
  mRows = std::max(mRows, 0);
  mCols = std::max(mCols, 0);
  const std::size_t count = static_cast<std::size_t>(mRows) * static_cast<std::size_t>(mCols);
  const Map* map = Map::currentMap();
  const bool editor = map && map->isEditorMode();
  if (editor) {
    // A list of the wrong length is ignored as a whole, since its values could not be matched to
    // rows and columns.
    mTileTypes = tileTypes && tileTypes->size() == count ? *tileTypes : std::vector<std::int32_t>(count, 0);
  } else {
    // Every tile points at the one starting rectangle registered below; an empty grid gets no
    // rectangle, and ids then still start at 16.
    mTileTypes.assign(count, kFirstRectID);
    if (count > 0) {
      const auto whole = std::make_shared<FogRect>(kFirstRectID, mLayerOrigin.x, mLayerOrigin.z,
                                                   mLayerOrigin.x + static_cast<float>(mCols) * mTileWidth,
                                                   mLayerOrigin.z + static_cast<float>(mRows) * mTileHeight);
      mRectFogs.emplace(whole->id, whole);
      mNextMeshID = kFirstRectID + 1;
    }
  }
  if (mTilePrefabPaths.empty()) mTilePrefabPaths.assign(kTemplateSlots, std::string());
  mLastViewport = editor && map ? map->originalViewport : kGameStartViewport;
  // Four pixels per tile, one for each quarter, laid out as a picture of 2 * mCols by 2 * mRows.
  // It starts fully fogged whatever the tile values are.
  mMaskPixels.assign(count * 4, kFogged);
  mVisibleRects.reserve(kViewportPieceCapacity);
  mInvisibleRects.reserve(kViewportPieceCapacity);
}

void SplitFogLayerData::SetCallbacks(TileVisibilityChange tileVisibilityChangeCallback,
                                     RectVisibilityChange rectFogVisibilityChangeCallback,
                                     TileDataChange tileDataChangeCallback, Notify fogHeightChangeCallback,
                                     RectChange createRectCallback, RectChange removeRectCallback,
                                     Notify lodChangeCallback, MaskChange maskChangeCallback,
                                     SelectionChange selectionChangeCallback, Notify hideSelectionCallback) {
  // Replaces the whole set at once. A delegate may be left empty, because the code that raises one
  // tests it first.
  mTileVisibilityChangeCallback = std::move(tileVisibilityChangeCallback);
  mRectFogVisibilityChangeCallback = std::move(rectFogVisibilityChangeCallback);
  mTileDataChangeCallback = std::move(tileDataChangeCallback);
  mFogHeightChangeCallback = std::move(fogHeightChangeCallback);
  mCreateRectCallback = std::move(createRectCallback);
  mRemoveRectCallback = std::move(removeRectCallback);
  mLODChangeCallback = std::move(lodChangeCallback);
  mMaskChangeCallback = std::move(maskChangeCallback);
  mSelectionChangeCallback = std::move(selectionChangeCallback);
  mHideSelectionCallback = std::move(hideSelectionCallback);
}

// ---- Tiles ----

std::int32_t SplitFogLayerData::GetTileType(std::int32_t x, std::int32_t y) const {
  return InGrid(x, y) ? mTileTypes[Index(x, y)] : -1;
}

std::string SplitFogLayerData::GetAssetPath(std::int32_t tileType) const {
  // Value 0 has no template and rectangle ids are not template slots; the size test covers a
  // caller's list with fewer than 16 entries.
  if (tileType < 1 || tileType > kFullTile || static_cast<std::size_t>(tileType) >= mTilePrefabPaths.size()) return {};
  return mTilePrefabPaths[static_cast<std::size_t>(tileType)];
}

Rect2D SplitFogLayerData::GetViewRect(const platform::Rect& viewport) const {
  // The viewport's y and height run along world z, so they go into the third component.
  const platform::Vector2Int low = FromWorldPositionToCoordinate({viewport.x, 0, viewport.y});
  const platform::Vector2Int high =
      FromWorldPositionToCoordinate({viewport.x + viewport.width, 0, viewport.y + viewport.height});
  return {low.x, low.y, high.x, high.y};
}

bool SplitFogLayerData::InLastViewRect(std::int32_t x, std::int32_t y) const {
  return GetViewRect(mLastViewport).Contains(x, y);
}

void SplitFogLayerData::PickTiles(const platform::Vector3& p) {
  // A tile two or more beyond the grid picks a block wholly outside it: held there, the block stays outside and the
  // neighbours' coordinates cannot overflow.
  const std::int32_t cx = std::clamp(FloorDiv(p.x - mLayerOrigin.x, mTileWidth), -2, mCols + 1);
  // The clamp still leaves one ring outside the grid: a point just left of column 0 gives cx = -1
  // and, past the half, picks columns -1 and 0, so corners on the border can be opened from either
  // side.
  const std::int32_t cy = std::clamp(FloorDiv(p.z - mLayerOrigin.z, mTileHeight), -2, mRows + 1);
  const float cornerX = mLayerOrigin.x + static_cast<float>(cx) * mTileWidth;
  const float cornerZ = mLayerOrigin.z + static_cast<float>(cy) * mTileHeight;
  const float fx = (p.x - cornerX) / mTileWidth;
  const float fz = (p.z - cornerZ) / mTileHeight;
  // Example with origin 0 and tiles of 10: the point (23, 38) lies in tile (2, 3) at fractions 0.3
  // and 0.8. That gives lowX = 1 and lowY = 3, so the block is columns 1 to 2 and rows 3 to 4,
  // around the corner at (20, 40).
  const std::int32_t lowX = fx > 0.5f ? cx : cx - 1;
  const std::int32_t lowY = fz > 0.5f ? cy : cy - 1;
  mPickedTiles = {platform::Vector2Int(lowX, lowY), platform::Vector2Int(lowX + 1, lowY),
                  platform::Vector2Int(lowX, lowY + 1), platform::Vector2Int(lowX + 1, lowY + 1)};
}

// Tile callbacks come first, for up to four tiles, and the rectangle callbacks follow once all of
// them are done. During the tile callbacks the old rectangle is therefore still registered.
void SplitFogLayerData::PopTiles(const platform::Vector3& worldPos) {
  if (mTileWidth <= 0 || mTileHeight <= 0) return;
  if (!std::isfinite(worldPos.x) || !std::isfinite(worldPos.z)) return;  // no place, no corner to open
  PickTiles(worldPos);
  // The quarter of each picked tile that touches the shared corner, as a mask pixel offset.
  static constexpr std::array<platform::Vector2Int, 4> kCornerPixel{
      platform::Vector2Int(1, 1), platform::Vector2Int(0, 1), platform::Vector2Int(1, 0), platform::Vector2Int(0, 0)};
  for (std::size_t i = 0; i < mPickedTiles.size(); ++i) {
    const platform::Vector2Int tile = mPickedTiles[i];
    const std::int32_t value = GetTileType(tile.x, tile.y);
    // Skips both tiles outside the grid (-1) and tiles already clear (0), so neither touches the
    // mask or raises a callback.
    if (value <= 0) continue;
    // Must run before PopTile, which overwrites the rectangle id held in the tile.
    if (value >= kFirstRectID) RecordSplitRect(value, tile.x, tile.y);
    PopTile(tile.x, tile.y, mTileIndex[i]);
    ClearPixel(2 * tile.x + kCornerPixel[i].x, 2 * tile.y + kCornerPixel[i].y);
  }
  SplitRecordedRects();
}

void SplitFogLayerData::PopTile(std::int32_t x, std::int32_t y, std::int32_t tileIndex) {
  if (!InGrid(x, y)) return;
  std::int32_t& value = mTileTypes[Index(x, y)];
  if (value == 0) return;
  const std::int32_t old = value;
  // A rectangle tile counts as fully fogged before its quarter goes: 16 becomes 15, and clearing
  // bit 1 leaves 14. Masking the id itself would give a meaningless value.
  if (value > kFullTile) value = kFullTile;
  value &= ~tileIndex;
  if (mTileDataChangeCallback) mTileDataChangeCallback(x, y, old, InLastViewRect(x, y));
}

void SplitFogLayerData::PushTile(std::int32_t x, std::int32_t y, std::int32_t tileType, bool setAbsoluteValue) {
  if (!InGrid(x, y) || tileType <= 0) return;
  std::int32_t& value = mTileTypes[Index(x, y)];
  const std::int32_t old = value;
  // Example: a tile of 2 pushed with 4 becomes 6, while a tile of 0 simply takes the pushed value.
  // The callback is raised even when the value stays the same.
  if (old == 0) value = tileType;
  if (setAbsoluteValue) {
    value = tileType;
  } else if (value < kFullTile) {
    value |= tileType;
  }
  if (mTileDataChangeCallback) mTileDataChangeCallback(x, y, old, true);
}

void SplitFogLayerData::InitSplit(const std::vector<std::int32_t>* tileTypes) {
  if (!tileTypes) return;
  for (std::int32_t y = 0; y < mRows; ++y) {
    for (std::int32_t x = 0; x < mCols; ++x) {
      const std::size_t at = Index(x, y);
      if (at >= tileTypes->size()) return;
      const std::int32_t stored = (*tileTypes)[at];
      if (stored < 0 || stored > 7) continue;
      // A position exactly on the tile's lower-left corner has fraction 0, so the picked block
      // ends with this tile as its upper-right member, and that member loses bit 8, the lower-left
      // quarter.
      PopTiles(FromCoordinateToWorldPosition(x, y));
    }
  }
}

// ---- Rectangles ----

std::shared_ptr<FogRect> SplitFogLayerData::GetRectFog(std::int32_t id) const {
  auto it = mRectFogs.find(id);
  return it == mRectFogs.end() ? nullptr : it->second;
}

// Expects edges on tile borders. With origin 0 and tiles of 10, a rectangle from x 20 to 50 starts
// at column 2 and spans 3, so its last column is 2 + 3 - 1 = 4.
Rect2D SplitFogLayerData::TileRange(const FogRect& r) const {
  const std::int32_t minCol = FloorDiv(r.minX - mLayerOrigin.x, mTileWidth);
  const std::int32_t minRow = FloorDiv(r.minY - mLayerOrigin.z, mTileHeight);
  return {minCol, minRow, minCol + FloorDiv(r.width(), mTileWidth) - 1, minRow + FloorDiv(r.height(), mTileHeight) - 1};
}

// The right edge of tile x uses the same formula as the left edge of tile x + 1. Neighbours thus
// share their edge value, which lets Subtract recognise an empty strip by a plain comparison with
// 0.
std::shared_ptr<FogRect> SplitFogLayerData::TileRect(std::int32_t id, std::int32_t x, std::int32_t y) const {
  const float x0 = mLayerOrigin.x + static_cast<float>(x) * mTileWidth;
  const float y0 = mLayerOrigin.z + static_cast<float>(y) * mTileHeight;
  return std::make_shared<FogRect>(id, x0, y0, mLayerOrigin.x + static_cast<float>(x + 1) * mTileWidth,
                                   mLayerOrigin.z + static_cast<float>(y + 1) * mTileHeight);
}

// Overwrites whatever the tiles held, so the range may only cover tiles that belong to the
// rectangle being stamped.
void SplitFogLayerData::SetRangeTo(const Rect2D& range, std::int32_t value) {
  for (std::int32_t y = std::max(range.minY, 0); y <= std::min(range.maxY, mRows - 1); ++y) {
    for (std::int32_t x = std::max(range.minX, 0); x <= std::min(range.maxX, mCols - 1); ++x) {
      mTileTypes[Index(x, y)] = value;
    }
  }
}

// Gathers the picked tiles per rectangle, so one that owns several tiles of the block is cut once
// with their combined box rather than once per tile.
void SplitFogLayerData::RecordSplitRect(std::int32_t rectID, std::int32_t x, std::int32_t y) {
  const std::shared_ptr<FogRect> tile = TileRect(rectID, x, y);
  for (const auto& recorded : mRecordedRects) {
    if (recorded->id == rectID) {
      recorded->Add(*tile);
      return;
    }
  }
  mRecordedRects.push_back(tile);
}

void SplitFogLayerData::SplitRecordedRects() {
  for (const auto& recorded : mRecordedRects) {
    const std::shared_ptr<FogRect> whole = GetRectFog(recorded->id);
    if (!whole) continue;
    // The scratch list must be empty here, as Subtract only appends; it is cleared after each
    // rectangle.
    whole->Subtract(*recorded, mSubtractResults);
    for (const auto& piece : mSubtractResults) {
      // Ids count up and are not handed out again, so a new piece cannot be confused with a
      // removed rectangle.
      piece->id = mNextMeshID++;
      mCreatedRects.push_back(piece);
    }
    mSubtractResults.clear();
    // Tiles outside the hole keep the removed id until their piece is stamped in OnCreateRect.
    // Until then GetRectFog returns null for it, which MergeRect treats as no neighbour.
    OnRemoveRect(whole);
  }
  // Merging may register more rectangles and call out: walk a list of our own.
  const std::vector<std::shared_ptr<FogRect>> created = std::move(mCreatedRects);
  mCreatedRects.clear();
  for (const auto& piece : created) {
    if (!piece->isMerged) MergeRect(piece);
  }
  mRecordedRects.clear();
}

void SplitFogLayerData::MergeRect(const std::shared_ptr<FogRect>& r) {
  // Downwards: the rectangle under r's lower-left tile, when it has r's columns exactly.
  for (;;) {
    const Rect2D range = TileRange(*r);
    if (range.minY <= 0) break;
    const std::int32_t below = GetTileType(range.minX, range.minY - 1);
    const std::shared_ptr<FogRect> f = below >= kFirstRectID ? GetRectFog(below) : nullptr;
    if (!f || !Near(f->width(), r->width()) || !Near(f->maxY, r->minY) || !Near(f->minX, r->minX)) break;
    // The absorbing rectangle keeps its id and takes over the neighbour's tiles before the
    // neighbour is removed, so no tile refers to it when the remove callback runs. The loop then
    // looks again, as the grown rectangle may have another matching neighbour below.
    r->Add(*f);
    SetRangeTo(TileRange(*r), r->id);
    f->isMerged = true;
    OnRemoveRect(f);
  }
  // Upwards: the rectangle over r's upper-right tile.
  for (;;) {
    const Rect2D range = TileRange(*r);
    if (range.maxY + 1 >= mRows) break;
    const std::int32_t above = GetTileType(range.maxX, range.maxY + 1);
    const std::shared_ptr<FogRect> f = above >= kFirstRectID ? GetRectFog(above) : nullptr;
    if (!f || !Near(f->width(), r->width()) || !Near(f->minY, r->maxY) || !Near(f->minX, r->minX)) break;
    r->Add(*f);
    SetRangeTo(TileRange(*r), r->id);
    f->isMerged = true;
    OnRemoveRect(f);
  }
  // Registered only after both directions are exhausted, so the view receives the final size and
  // not the steps between.
  OnCreateRect(r);
}

bool SplitFogLayerData::Intersects(const FogRect& r, const platform::Rect& v) {
  return r.maxX >= v.x && r.maxY >= v.y && r.minX <= v.x + v.width && r.minY <= v.y + v.height;
}

void SplitFogLayerData::OnCreateRect(const std::shared_ptr<FogRect>& r) {
  SetRangeTo(TileRange(*r), r->id);
  mRectFogs[r->id] = r;
  // At a far level the rectangle is registered silently; it is shown later, when a visible tile
  // that carries its id is visited at level 0.
  if (mCurrentLOD != 0 || !IntersectsLastViewport(*r)) return;
  r->isIntersectedWithViewport = true;
  mVisibleRectFogs.push_back(r);
  if (mCreateRectCallback) mCreateRectCallback(r);
}

void SplitFogLayerData::OnRemoveRect(const std::shared_ptr<FogRect>& f) {
  const std::shared_ptr<FogRect> keep = f;  // the callback may drop the caller's reference
  if (mRemoveRectCallback) mRemoveRectCallback(keep);
  mRectFogs.erase(keep->id);
  // Matched by id, and after the callback, so the search works on the list as the callback left
  // it.
  auto it = std::find_if(mVisibleRectFogs.begin(), mVisibleRectFogs.end(),
                         [&](const std::shared_ptr<FogRect>& v) { return v->id == keep->id; });
  if (it != mVisibleRectFogs.end()) mVisibleRectFogs.erase(it);
}

// ---- Viewport and level ----

bool SplitFogLayerData::UpdateViewport(const platform::Rect& viewport, float zoom) {
  bool lodChanged = false;
  if (!Near(zoom, mLastZoom)) {
    mLastZoom = zoom;
    lodChanged = SetZoom(zoom);
  }
  // The level switch works on the old viewport and must come first: returning to level 0 shows the
  // tiles of that viewport, and the move below then applies only the difference to the new one.
  if (lodChanged) UpdateLOD();
  const bool moved = viewport.x != mLastViewport.x || viewport.y != mLastViewport.y ||
                     viewport.width != mLastViewport.width || viewport.height != mLastViewport.height;
  if (moved) UpdateLOD0Content(viewport);
  return lodChanged;
}

void SplitFogLayerData::RefreshObjectsInViewport() {
  if (const Map* map = Map::currentMap()) UpdateViewport(map->viewport, 0);
}

void SplitFogLayerData::UpdateLOD() {
  mIsSwitchingLOD = true;
  const Rect2D view = GetViewRect(mLastViewport);
  auto eachTile = [&](bool visible) {
    for (std::int32_t y = std::max(view.minY, 0); y <= std::min(view.maxY, mRows - 1); ++y) {
      for (std::int32_t x = std::max(view.minX, 0); x <= std::min(view.maxX, mCols - 1); ++x) {
        SetObjectVisibility(x, y, visible);
      }
    }
  };
  if (mCurrentLOD == 0) {
    eachTile(true);
  } else {
    // The mask is sent before the near tiles and rectangles are hidden, so the far plane has
    // current pixels when they go.
    UpdateMask();
    for (std::size_t i = mVisibleRectFogs.size(); i-- > 0;) RemoveVisibleFog(i);
    eachTile(false);
  }
  if (mLODChangeCallback) mLODChangeCallback();
  mIsSwitchingLOD = false;
}

void SplitFogLayerData::UpdateLOD0Content(const platform::Rect& viewport) {
  // Leaves mLastViewport untouched at far levels. It keeps the last near view, which is what
  // UpdateLOD shows again on the way back.
  if (mCurrentLOD != 0) return;
  for (std::size_t i = mVisibleRectFogs.size(); i-- > 0;) {
    // Walking from the back keeps the remaining indices valid after a removal; the size test
    // covers a callback that shortens the list further.
    if (i < mVisibleRectFogs.size() && !Intersects(*mVisibleRectFogs[i], viewport)) RemoveVisibleFog(i);
  }
  const Rect2D oldView = GetViewRect(mLastViewport);
  const Rect2D newView = GetViewRect(viewport);
  mOldRect.Set(oldView.minX, oldView.minY, oldView.maxX, oldView.maxY);
  mNewRect.Set(newView.minX, newView.minY, newView.maxX, newView.maxY);
  mRectDiffCalculator.Calculate(mOldRect, mNewRect, mVisibleRects, mInvisibleRects);
  mLastViewport = viewport;
  for (const platform::RectInt& cells : mVisibleRects) SetRectVisible(cells, true);
  for (const platform::RectInt& cells : mInvisibleRects) SetRectVisible(cells, false);
}

void SplitFogLayerData::SetRectVisible(const platform::RectInt& cells, bool visible) {
  const std::int32_t x0 = std::max(cells.x, 0);
  const std::int32_t y0 = std::max(cells.y, 0);
  // The end is inclusive: cells with x 3 and width 2 cover columns 3 to 5.
  const std::int32_t x1 = std::min(cells.x + cells.width, mCols - 1);
  const std::int32_t y1 = std::min(cells.y + cells.height, mRows - 1);
  // Neighbouring tiles mostly share their rectangle: one look-up does for a run of them.
  std::int32_t lastRect = -1;
  for (std::int32_t y = y0; y <= y1; ++y) {
    for (std::int32_t x = x0; x <= x1; ++x) {
      const std::int32_t value = mTileTypes[Index(x, y)];
      if (value >= kFirstRectID) {
        if (!visible || value == lastRect) continue;
        lastRect = value;
      }
      SetObjectVisibility(x, y, visible);
    }
  }
}

void SplitFogLayerData::SetObjectVisibility(std::int32_t x, std::int32_t y, bool visible) {
  const std::int32_t value = GetTileType(x, y);
  if (value < 1) return;
  if (value < kFirstRectID) {
    if (mTileVisibilityChangeCallback) mTileVisibilityChangeCallback(x, y, visible);
    return;
  }
  if (!visible) return;  // rectangles leave the view through their own test
  // Looked up in place: a copy of the shared pointer would cost two atomic counts on every tile of a move.
  auto it = mRectFogs.find(value);
  // Many tiles carry the same id; the flag makes sure the rectangle enters the visible list and
  // raises its callback once.
  if (it != mRectFogs.end() && !it->second->isIntersectedWithViewport) AddVisibleFog(it->second);
}

void SplitFogLayerData::AddVisibleFog(const std::shared_ptr<FogRect>& f) {
  if (mCurrentLOD != 0) return;
  f->isIntersectedWithViewport = true;
  mVisibleRectFogs.push_back(f);
  if (mRectFogVisibilityChangeCallback) mRectFogVisibilityChangeCallback(f, true);
}

void SplitFogLayerData::RemoveVisibleFog(std::size_t i) {
  // Holds its own reference and searches again after the callback, because the index may no longer
  // point at this rectangle by then.
  const std::shared_ptr<FogRect> f = mVisibleRectFogs[i];
  if (mRectFogVisibilityChangeCallback) mRectFogVisibilityChangeCallback(f, false);
  f->isIntersectedWithViewport = false;
  auto it = std::find(mVisibleRectFogs.begin(), mVisibleRectFogs.end(), f);
  if (it != mVisibleRectFogs.end()) mVisibleRectFogs.erase(it);
}

// ---- Mask ----

void SplitFogLayerData::UpdateMask() {
  if (!mMaskDirty) return;
  // Reset before the callback, so a pixel cleared while it runs marks the mask dirty again.
  mMaskDirty = false;
  if (mMaskChangeCallback) mMaskChangeCallback(mMaskPixels);
}

void SplitFogLayerData::ClearPixel(std::int32_t px, std::int32_t py) {
  if (px < 0 || py < 0 || px >= 2 * mCols || py >= 2 * mRows) return;
  // Rows are twice the column count long: with 10 columns, pixel (5, 3) is at 5 + 3 * 20 = 65.
  mMaskPixels[static_cast<std::size_t>(px) + static_cast<std::size_t>(py) * 2 * static_cast<std::size_t>(mCols)] =
      kCleared;
  mMaskDirty = true;
}

bool SplitFogLayerData::Contains(std::int32_t) const {
  throw platform::NotImplemented("the fog of war holds no map objects");
}

}  // namespace HRX::Map
