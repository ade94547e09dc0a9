/*
 * Keeps decoration objects in a grid of cells and turns viewport moves into show and hide changes.
 * AddObjectData lists an object in the grid cells its bounds cover and seeds its count from the
 * last viewport; UpdateViewport then raises and lowers counts cell by cell. A count that leaves or
 * reaches zero goes through SetObjectActive, which maintains the list of shown objects and tells
 * the callback. The counts rely on each raise being matched by one lowering for the same cell and
 * level, so the stored viewport and level must be the ones the counts were made with.
 */
#include "map/layers/complex_grid/complex_grid_layer_data.h"

#include <algorithm>
#include <cmath>

#include "map/core/math/tolerance.h"
#include "map/core/model/model_template.h"
#include "map/core/runtime/map.h"

namespace HRX::Map {
namespace {

// Rounds towards zero: 3.9 gives 3 and -0.5 gives 0. The limit 2147483520 is the largest float
// below 2^31, so the cast cannot overflow; NaN and infinities, which clamp could not make usable,
// give 0.
std::int32_t Truncate(float value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<std::int32_t>(std::clamp(std::trunc(value), -2147483520.0f, 2147483520.0f));
}

// Edges are inclusive, since the rectangles name first and last cells: a rectangle of width 0
// still covers one column.
bool Overlap(const platform::RectInt& a, const platform::RectInt& b) {
  return a.xMin() <= b.xMax() && b.xMin() <= a.xMax() && a.yMin() <= b.yMax() && b.yMin() <= a.yMax();
}

}  // namespace

ComplexGridModelData::ComplexGridModelData(std::int32_t id, std::uint32_t flag, const platform::Vector3& position,
                                           const platform::Quaternion& rotation, const platform::Vector3& scale,
                                           ModelTemplate* modelTemplate, std::uint16_t occupiedGridCount,
                                           std::uint8_t lod, std::string objectTag)
    : ModelData(id, flag, position, rotation, scale, modelTemplate, true),
      mOccupiedGridCount(occupiedGridCount),
      mObjectTag(std::move(objectTag)),
      mLOD(lod) {}

ComplexGridObjectLayerData::ComplexGridObjectLayerData(const MapLayerDataHeader& header,
                                                       std::unique_ptr<MapLayerLODConfig> lodConfig, bool exportData,
                                                       std::vector<ObjectTagSetting> objectTags,
                                                       DecorationObjectPlacementSetting placementSetting)
    : MapLayerData(header, std::move(lodConfig)),
      mObjectTags(std::move(objectTags)),
      mExportData(exportData),
      mPlacementSetting(placementSetting) {
  // Without a level table the cells have no lists, and AddObjectData refuses every object.
  const int levels = mLODConfig ? mLODConfig->lodCount() : 0;
  const auto cells = static_cast<std::size_t>(std::max(mRows, 0)) * static_cast<std::size_t>(std::max(mCols, 0));
  mGrids.assign(cells, ComplexGrid(levels));
  mAllLODObjects.reserve(1000);
  mVisibleRects.reserve(9);
  mInvisibleRects.reserve(9);
}

// The lower edge belongs to the grid, the upper does not: with 10 columns of width 5, x = 0 is
// valid and x = 50 is not. NaN fails the comparisons and is refused.
bool ComplexGridObjectLayerData::IsValidPosition(const platform::Vector3& pos) const {
  return pos.x >= 0 && pos.x < static_cast<float>(mCols) * mTileWidth && pos.z >= 0 &&
         pos.z < static_cast<float>(mRows) * mTileHeight;
}

// The size is last cell minus first cell, not a number of cells. With tiles of 10, x = 12 and
// width 15 run from cell 1 to cell 2, so the result has x 1 and width 1. Tile sizes that are not
// positive return early, before the division.
platform::RectInt ComplexGridObjectLayerData::GetCoordinateBounds(const platform::Rect& r) const {
  if (!(mTileWidth > 0) || !(mTileHeight > 0)) return {};
  const std::int32_t x = Truncate(r.x / mTileWidth);
  const std::int32_t y = Truncate(r.y / mTileHeight);
  return {x, y, Truncate((r.x + r.width) / mTileWidth) - x, Truncate((r.y + r.height) / mTileHeight) - y};
}

const ObjectTagSetting* ComplexGridObjectLayerData::FindObjectTag(const std::string& name) const {
  for (const ObjectTagSetting& tag : mObjectTags) {
    if (tag.name == name) return &tag;
  }
  return nullptr;
}

// A name missing from the tag list counts as visible.
bool ComplexGridObjectLayerData::IsTagVisible(const std::string& name) const {
  const ObjectTagSetting* tag = FindObjectTag(name);
  return !tag || tag->visible;
}

void ComplexGridObjectLayerData::SetTagVisible(const std::string& name, bool visible) {
  for (ObjectTagSetting& tag : mObjectTags) {
    if (tag.name == name) tag.visible = visible;
  }
}

ComplexGridModelData* ComplexGridObjectLayerData::FindObjectData(std::int32_t id) const {
  auto found = mAllLODObjects.find(id);
  return found == mAllLODObjects.end() ? nullptr : found->second.get();
}

// Cells lie row by row: with 10 columns, cell (3, 2) has index 23.
const ComplexGrid* ComplexGridObjectLayerData::GridAt(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= mCols || y >= mRows) return nullptr;
  return &mGrids[static_cast<std::size_t>(x + y * mCols)];
}

bool ComplexGridObjectLayerData::HidesObjects(int lod) const {
  if (!mLODConfig) return false;
  const MapLayerLODConfig::LOD* level = mLODConfig->GetLOD(lod);
  return level && level->hideObject;
}

// All checks come before the first change, so a refused object leaves no trace. The cells take
// bare pointers; the dictionary entry made afterwards is what keeps the object alive for them.
bool ComplexGridObjectLayerData::AddObjectData(const std::shared_ptr<ComplexGridModelData>& data, int lod, bool) {
  if (!data || !IsValidPosition(data->GetPosition()) || mAllLODObjects.contains(data->id())) return false;
  if (lod < 0 || lod >= (mLODConfig ? mLODConfig->lodCount() : 0)) return false;
  if (!AddToGrid(data.get(), lod)) return false;
  mAllLODObjects[data->id()] = data;
  if (Map* map = Map::currentMap()) map->GetOrCreateModelTemplate(data->id(), data->GetAssetPath(0), false, false);
  // An object that is active without having gone through SetObjectActiveImpl has no slot yet and
  // gets one here. The slot test keeps an object that AddToGrid has already listed from being
  // entered twice.
  if (data->IsObjActive() && data->mVisibleSlot < 0) {
    data->mVisibleSlot = static_cast<std::int32_t>(mVisibleObjects.size());
    mVisibleObjects.push_back(data.get());
  }
  return true;
}

// Lists the object in the covered cells and sets its starting count. During loading, on another
// level or on a level that hides objects, the count starts at 0 and the object hidden, to be
// raised by a later viewport change.
bool ComplexGridObjectLayerData::AddToGrid(ComplexGridModelData* obj, int lod) {
  const platform::RectInt c = GetCoordinateBounds(obj->GetBounds());
  if (c.yMax() < c.yMin()) return false;
  bool placed = false;
  // Clamped to the grid, so an object reaching over the edge is listed only in cells that exist.
  for (std::int32_t y = std::max(c.yMin(), 0); y <= std::min(c.yMax(), mRows - 1); ++y) {
    for (std::int32_t x = std::max(c.xMin(), 0); x <= std::min(c.xMax(), mCols - 1); ++x) {
      mGrids[static_cast<std::size_t>(x + y * mCols)].AddObject(obj, lod);
      placed = true;
    }
  }
  if (!placed) return false;
  // Counts the whole covered range, including cells beyond the grid edge: columns 1 to 2 and rows
  // 3 to 5 give 2 * 3 = 6. The cast keeps the low 16 bits.
  obj->set_occupiedGridCount(static_cast<std::uint16_t>((c.xMax() - c.xMin() + 1) * (c.yMax() - c.yMin() + 1)));
  obj->set_activeGridCount(0);
  // Only cells inside the grid are ever lowered again by a viewport move, and only for the current level; counting
  // others would leave the object shown for good.
  if (!mIsLoading && !HidesObjects(mCurrentLOD) && lod == mCurrentLOD) {
    const platform::RectInt v = GetCoordinateBounds(mLastViewport);
    const platform::RectInt grid{0, 0, mCols - 1, mRows - 1};
    const platform::RectInt inside{std::max(c.xMin(), 0), std::max(c.yMin(), 0),
                                   std::min(c.xMax(), mCols - 1) - std::max(c.xMin(), 0),
                                   std::min(c.yMax(), mRows - 1) - std::max(c.yMin(), 0)};
    const std::int32_t common = Overlap(inside, grid) ? GetIntersectionGridCount(v, inside) : 0;
    // One raise for each common cell, because SetGridActive later lowers the count once for each
    // cell that leaves.
    for (std::int32_t i = 0; i < common; ++i) obj->ShowGrid();
    SetObjectActive(obj, common > 0);
  } else {
    SetObjectActive(obj, false);
  }
  return true;
}

std::int32_t ComplexGridObjectLayerData::GetIntersectionGridCount(const platform::RectInt& a,
                                                                 const platform::RectInt& b) {
  // The + 1 is for inclusive edges: columns 0 to 3 and 2 to 5 share 3 - 2 + 1 = 2. The sums are
  // 64-bit so that extreme coordinates do not overflow, and the result is capped at 65535, the
  // most a 16-bit count holds.
  const std::int64_t width =
      static_cast<std::int64_t>(std::min(a.xMax(), b.xMax())) - std::max(a.xMin(), b.xMin()) + 1;
  const std::int64_t height =
      static_cast<std::int64_t>(std::min(a.yMax(), b.yMax())) - std::max(a.yMin(), b.yMin()) + 1;
  // Each side is tested by itself, as two negative sides would multiply to a positive count.
  if (width <= 0 || height <= 0) return 0;
  return static_cast<std::int32_t>(std::min<std::int64_t>(width * height, 65535));
}

// An invisible tag turns a request to show into one to hide. The callback runs only on a real
// change, after the list of shown objects has been updated.
bool ComplexGridObjectLayerData::SetObjectActiveFromAction(ComplexGridModelData* obj, bool active) {
  const bool state = active && (obj->objectTag().empty() || IsTagVisible(obj->objectTag()));
  if (!SetObjectActiveImpl(obj, state)) return false;
  if (mOnActiveStateChangeCallback) mOnActiveStateChangeCallback(obj, obj->lod());
  return true;
}

bool ComplexGridObjectLayerData::SetObjectActiveImpl(ComplexGridModelData* obj, bool newActiveState) {
  if (!obj->SetObjActive(newActiveState)) return false;
  if (newActiveState) {
    if (obj->mVisibleSlot < 0) {
      obj->mVisibleSlot = static_cast<std::int32_t>(mVisibleObjects.size());
      mVisibleObjects.push_back(obj);
    }
  } else if (obj->mVisibleSlot >= 0) {
    // Removal in constant time: the last object moves into the freed slot, so removing A from A,
    // B, C leaves C, B. When the object is itself the last, these lines write its own slot back,
    // which is why the reset to -1 must come at the end.
    ComplexGridModelData* last = mVisibleObjects.back();
    mVisibleObjects[static_cast<std::size_t>(obj->mVisibleSlot)] = last;
    last->mVisibleSlot = obj->mVisibleSlot;
    mVisibleObjects.pop_back();
    obj->mVisibleSlot = -1;
  }
  return true;
}

// With levels switched off on the map, or without a map, the level stays as it is.
bool ComplexGridObjectLayerData::SetZoom(float zoom) {
  Map* map = Map::currentMap();
  if (!map || !map->enableLOD) return false;
  return MapLayerData::SetZoom(zoom);
}

bool ComplexGridObjectLayerData::UpdateViewport(const platform::Rect& viewport, float zoom) {
  bool lodChanged = false;
  if (!Tolerance::EngineApproximately(zoom, mLastZoom)) {
    mLastZoom = zoom;
    lodChanged = SetZoom(zoom);
  }
  const bool same = viewport.x == mLastViewport.x && viewport.y == mLastViewport.y &&
                    viewport.width == mLastViewport.width && viewport.height == mLastViewport.height;
  if (same) return lodChanged;
  UpdateObjectActiveState(lodChanged, mLastViewport, viewport);
  // Stored only after the update, which needs the old rectangle; AddToGrid seeds new objects from
  // this value.
  mLastViewport = viewport;
  return lodChanged;
}

// The rectangle's y is the world's z. The maximum is the cell holding the far corner, so it is
// inclusive.
RectI ComplexGridObjectLayerData::ViewCells(const platform::Rect& viewport) const {
  const platform::Vector2Int min = FromWorldPositionToCoordinate({viewport.x, 0, viewport.y});
  const platform::Vector2Int max =
      FromWorldPositionToCoordinate({viewport.x + viewport.width, 0, viewport.y + viewport.height});
  RectI cells;
  cells.Set(min.x, min.y, max.x, max.y);
  return cells;
}

// Clamping lets a viewport lie partly or wholly off the grid; cells that do not exist are never
// touched.
void ComplexGridObjectLayerData::SetCellsActive(const platform::RectInt& cells, bool active, int lod) {
  // A level that hides its objects only ever lowers the counts.
  const bool raise = active && !HidesObjects(lod);
  for (std::int32_t y = std::max(cells.yMin(), 0); y <= std::min(cells.yMax(), mRows - 1); ++y) {
    for (std::int32_t x = std::max(cells.xMin(), 0); x <= std::min(cells.xMax(), mCols - 1); ++x) {
      SetGridActive(static_cast<std::size_t>(x + y * mCols), raise, lod);
    }
  }
}

void ComplexGridObjectLayerData::UpdateObjectActiveState(bool lodChanged, const platform::Rect& oldViewport,
                                                         const platform::Rect& newViewport) {
  mOldRect = ViewCells(oldViewport);
  mNewRect = ViewCells(newViewport);
  const auto asRect = [](const RectI& r) {
    return platform::RectInt{r.xMin, r.yMin, r.xMax - r.xMin, r.yMax - r.yMin};
  };
  // The levels have separate object lists, so even cells in both viewports must change: the old
  // ones are lowered on the level they were raised for, the new ones raised on the current level.
  if (lodChanged) {
    SetCellsActive(asRect(mOldRect), false, mLastLOD);
    SetCellsActive(asRect(mNewRect), true, mCurrentLOD);
    return;
  }
  // The same cells: nothing enters or leaves.
  if (mOldRect.xMin == mNewRect.xMin && mOldRect.yMin == mNewRect.yMin && mOldRect.xMax == mNewRect.xMax &&
      mOldRect.yMax == mNewRect.yMax) {
    return;
  }
  // The lists are reused between moves and emptied first, so that cells of an earlier move are not
  // counted again.
  mVisibleRects.clear();
  mInvisibleRects.clear();
  mRectDiffCalculator.Calculate(mOldRect, mNewRect, mVisibleRects, mInvisibleRects);
  // Entering cells first, so that an object spanning an entering and a leaving cell stays shown throughout.
  for (const platform::RectInt& cells : mVisibleRects) SetCellsActive(cells, true, mCurrentLOD);
  for (const platform::RectInt& cells : mInvisibleRects) SetCellsActive(cells, false, mCurrentLOD);
}

// Acts only when a count leaves or reaches zero. An object over two entering cells goes 0, 1, 2
// and is shown at the first step; as both leave it goes 2, 1, 0 and is hidden at the last.
void ComplexGridObjectLayerData::SetGridActive(std::size_t gridIndex, bool raise, int lod) {
  const std::vector<ComplexGridModelData*>* objects = mGrids[gridIndex].GetLODObjects(lod);
  // A level outside the table has no list, and the call does nothing.
  if (!objects) return;
  for (ComplexGridModelData* obj : *objects) {
    const std::uint16_t before = obj->activeGridCount();
    if (raise) {
      obj->ShowGrid();
    } else {
      obj->HideGrid();
    }
    const std::uint16_t after = obj->activeGridCount();
    if (before == 0 && after != 0) SetObjectActive(obj, true);
    if (before != 0 && after == 0) SetObjectActive(obj, false);
  }
}

// The bare pointers in the shown list and the cells go first, then the map destroys the objects by
// id, and the dictionary lets go of them last, so they stay alive throughout. The ids are copied
// so that the dictionary is not being iterated during the map's calls. The callback is not told of
// objects still shown.
void ComplexGridObjectLayerData::OnDestroy() {
  Map* map = Map::currentMap();
  std::vector<std::int32_t> ids;
  ids.reserve(mAllLODObjects.size());
  for (const auto& [id, object] : mAllLODObjects) ids.push_back(id);
  for (ComplexGridModelData* obj : mVisibleObjects) obj->mVisibleSlot = -1;
  mVisibleObjects.clear();
  mGrids.clear();
  if (map) {
    for (std::int32_t id : ids) map->DestroyObject(id);
  }
  mAllLODObjects.clear();
}

}  // namespace HRX::Map
