#include "map/core/cull_manager.h"

#include <algorithm>
#include <cmath>

#include "map/core/runtime/map.h"
#include "map/core/utils.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"

namespace HRX::Map {
namespace {

constexpr std::size_t kInitialPoolCapacity = 10000;

// Ids are unique across every cull manager of the run.
struct CullIdState {
  std::int64_t nextCullObjectID = 0;
};

platform::RunLocal<CullIdState> gCullIds;

platform::Rect CurrentViewport() {
  Map* map = Map::currentMap();
  return map ? map->originalViewport : platform::Rect{};
}

bool RectTouches(float minX, float minZ, float maxX, float maxZ, const platform::Rect& viewport) {
  return minX <= viewport.xMax() && maxX >= viewport.x && minZ <= viewport.yMax() && maxZ >= viewport.y;
}

bool CircleTouches(float radius, float x, float z, const platform::Rect& viewport) {
  return Utils::IsRectCircleIntersected(viewport.x, viewport.y, viewport.xMax(), viewport.yMax(), x, z, radius);
}

}  // namespace

CullManager::CullManager()
    : mObjectPool(kInitialPoolCapacity, [] { return std::make_unique<CullObject>(); }) {}

CullManager::~CullManager() = default;

void CullManager::Init(const platform::Vector3& mapOrigin, const std::string&, int gridSize, float mapWidth,
                       float mapHeight, float updateDeltaDistanceThreshold, bool useRectDifference, bool) {
  mMapOrigin = mapOrigin;
  mUpdateDeltaDistanceThresholdSqr = updateDeltaDistanceThreshold * updateDeltaDistanceThreshold;
  mGridSize = static_cast<float>(gridSize);
  mMapWidth = mapWidth;
  mMapHeight = mapHeight;
  mHorizontalGridCount = gridSize > 0 ? static_cast<int>(std::ceil(mapWidth / mGridSize)) : 0;
  mVerticalGridCount = gridSize > 0 ? static_cast<int>(std::ceil(mapHeight / mGridSize)) : 0;
  mHorizontalGridCount = std::max(mHorizontalGridCount, 0);
  mVerticalGridCount = std::max(mVerticalGridCount, 0);
  mGrids.assign(static_cast<std::size_t>(mHorizontalGridCount) * static_cast<std::size_t>(mVerticalGridCount),
                CullGrid());
  if (useRectDifference) mRectDiffCalculator = std::make_unique<RectDifference>();
}

int CullManager::Column(float x) const { return static_cast<int>(std::floor((x - mMapOrigin.x) / mGridSize)); }
int CullManager::Row(float z) const { return static_cast<int>(std::floor((z - mMapOrigin.z) / mGridSize)); }

CullManager::CellRange CullManager::RangeOf(const platform::Rect& rect) const {
  return {Column(rect.x), Row(rect.y), Column(rect.x + rect.width), Row(rect.y + rect.height)};
}

CullManager::CullGrid* CullManager::GridAt(int column, int row) {
  if (column < 0 || column >= mHorizontalGridCount || row < 0 || row >= mVerticalGridCount) return nullptr;
  return &mGrids[static_cast<std::size_t>(column + row * mHorizontalGridCount)];
}

std::int64_t CullManager::RegisterCircle(float radius, float centerX, float centerZ,
                                         VisibilityChangeCallback callback, std::any customParam, bool& isVisible) {
  return Register(radius, radius, centerX, centerZ, true, std::move(callback), std::move(customParam), isVisible);
}

std::int64_t CullManager::RegisterRectangle(float halfWidth, float halfHeight, float centerX, float centerZ,
                                            VisibilityChangeCallback callback, std::any customParam,
                                            bool& isVisible) {
  return Register(halfWidth, halfHeight, centerX, centerZ, false, std::move(callback), std::move(customParam),
                  isVisible);
}

std::int64_t CullManager::Register(float halfWidth, float halfHeight, float centerX, float centerZ, bool isCircle,
                                   VisibilityChangeCallback callback, std::any customParam, bool& isVisible) {
  isVisible = false;
  // A NaN centre gives no cell either; the comparisons below refuse it.
  const float column = std::floor((centerX - mMapOrigin.x) / mGridSize);
  const float row = std::floor((centerZ - mMapOrigin.z) / mGridSize);
  if (mGridSize <= 0 || !(column >= 0 && column < static_cast<float>(mHorizontalGridCount)) ||
      !(row >= 0 && row < static_cast<float>(mVerticalGridCount))) {
    platform::Console::Error(platform::Format("invalid coordinate {0}_{1}", centerX, centerZ));
    return 0;
  }
  CullGrid* grid = GridAt(static_cast<int>(column), static_cast<int>(row));

  isVisible = isCircle ? IsCircleVisible(halfWidth, centerX, centerZ)
                       : IsRectVisible(halfWidth, halfHeight, centerX, centerZ);

  std::unique_ptr<CullObject> object = mObjectPool.Require();
  object->customParam = std::move(customParam);
  object->halfWidth = halfWidth;
  object->halfHeight = halfHeight;
  object->centerX = centerX;
  object->centerZ = centerZ;
  object->visibilityChangeCallback = std::move(callback);
  object->visible = isVisible;
  object->isCircle = isCircle;
  object->id = ++gCullIds->nextCullObjectID;

  const std::int64_t id = object->id;
  grid->mObjects.push_back(object.get());
  mObjects.emplace(id, std::move(object));
  return id;
}

bool CullManager::UnregisterCullObject(std::int64_t id) {
  if (id == 0) return false;
  auto found = mObjects.find(id);
  if (found == mObjects.end()) return false;
  std::unique_ptr<CullObject> object = std::move(found->second);
  mObjects.erase(found);
  if (CullGrid* grid = GridAt(Column(object->centerX), Row(object->centerZ))) {
    auto& list = grid->mObjects;
    list.erase(std::find(list.begin(), list.end(), object.get()));
  }
  object->id = 0;
  object->customParam.reset();
  object->visible = false;
  object->visibilityChangeCallback = nullptr;
  mObjectPool.Release(std::move(object));
  return true;
}

bool CullManager::IsCircleVisible(float radius, float centerX, float centerZ) {
  return CircleTouches(radius, centerX, centerZ, CurrentViewport());
}

bool CullManager::IsRectVisible(float halfWidth, float halfHeight, float centerX, float centerZ) {
  return RectTouches(centerX - halfWidth, centerZ - halfHeight, centerX + halfWidth, centerZ + halfHeight,
                     CurrentViewport());
}

bool CullManager::IsVisible(const CullObject& object, const platform::Rect& viewport) {
  if (object.isCircle) return CircleTouches(object.halfWidth, object.centerX, object.centerZ, viewport);
  return RectTouches(object.centerX - object.halfWidth, object.centerZ - object.halfHeight,
                     object.centerX + object.halfWidth, object.centerZ + object.halfHeight, viewport);
}

// A callback may unregister objects of the cell being walked, so the walk goes over a copy; an unregistered object
// stays alive in the pool with id 0 and is skipped.
const std::vector<CullManager::CullObject*>& CullManager::Snapshot(const CullGrid& grid) {
  mWalk.assign(grid.mObjects.begin(), grid.mObjects.end());
  return mWalk;
}

// Every object of the cell, whatever its previous state.
void CullManager::SetAll(CullGrid& grid, bool visible) {
  if (grid.mObjects.empty()) return;
  for (CullObject* object : Snapshot(grid)) {
    if (object->id == 0) continue;
    object->visible = visible;
    object->visibilityChangeCallback(object->id, object->customParam, visible);
  }
}

void CullManager::UpdateViewport(const platform::Rect& newViewport) {
  if (mObjects.empty()) return;
  if (mRectDiffCalculator) {
    UpdateByRectDifference(newViewport);
  } else {
    UpdateByGrid(newViewport);
  }
}

void CullManager::UpdateByGrid(const platform::Rect& newViewport) {
  const platform::Rect extended{newViewport.x - mGridSize, newViewport.y - mGridSize,
                                newViewport.width + 2 * mGridSize, newViewport.height + 2 * mGridSize};
  const platform::Vector2 move = extended.Center() - mLastUpdateViewport.Center();
  const platform::Vector2 resize = extended.Size() - mLastUpdateViewport.Size();
  if (glm::dot(move, move) < mUpdateDeltaDistanceThresholdSqr &&
      glm::dot(resize, resize) < mUpdateDeltaDistanceThresholdSqr) {
    return;
  }

  const CellRange e = RangeOf(extended);
  const CellRange v = RangeOf(newViewport);
  const CellRange l = RangeOf(mLastUpdateViewport);
  const auto inside = [](const CellRange& r, int c, int row) {
    return c >= r.minX && c <= r.maxX && row >= r.minY && row <= r.maxY;
  };

  // Only cells on the grid are walked: a range far off the map costs nothing.
  const auto clampedRows = [this](const CellRange& r) {
    return std::pair{std::max(r.minY, 0), std::min(r.maxY, mVerticalGridCount - 1)};
  };
  const auto clampedColumns = [this](const CellRange& r) {
    return std::pair{std::max(r.minX, 0), std::min(r.maxX, mHorizontalGridCount - 1)};
  };

  const auto [lRow0, lRow1] = clampedRows(l);
  const auto [lCol0, lCol1] = clampedColumns(l);
  for (int row = lRow0; row <= lRow1; ++row) {
    for (int c = lCol0; c <= lCol1; ++c) {
      if (inside(e, c, row)) continue;
      CullGrid& grid = *GridAt(c, row);
      grid.set_isFullyVisible(false);
      SetAll(grid, false);
    }
  }

  const auto [eRow0, eRow1] = clampedRows(e);
  const auto [eCol0, eCol1] = clampedColumns(e);
  for (int row = eRow0; row <= eRow1; ++row) {
    for (int c = eCol0; c <= eCol1; ++c) {
      CullGrid& grid = *GridAt(c, row);
      const bool interior = c > v.minX && c < v.maxX && row > v.minY && row < v.maxY;
      if (interior) {
        if (grid.isFullyVisible()) continue;
        grid.set_isFullyVisible(true);
        SetAll(grid, true);
        continue;
      }
      grid.set_isFullyVisible(false);
      if (grid.mObjects.empty()) continue;
      for (CullObject* object : Snapshot(grid)) {
        if (object->id == 0) continue;
        const bool visible = IsVisible(*object, newViewport);
        if (visible == object->visible) continue;
        object->visible = visible;
        object->visibilityChangeCallback(object->id, object->customParam, visible);
      }
    }
  }

  mLastUpdateViewport = extended;
}

void CullManager::UpdateByRectDifference(const platform::Rect& newViewport) {
  const CellRange oldRange = RangeOf(mLastUpdateViewport);
  const CellRange newRange = RangeOf(newViewport);
  mOldRect.Set(oldRange.minX, oldRange.minY, oldRange.maxX, oldRange.maxY);
  mNewRect.Set(newRange.minX, newRange.minY, newRange.maxX, newRange.maxY);
  mVisibleRects.clear();
  mInvisibleRects.clear();
  mRectDiffCalculator->Calculate(mOldRect, mNewRect, mVisibleRects, mInvisibleRects);

  const auto setRects = [this](const std::vector<platform::RectInt>& rects, bool visible) {
    for (const platform::RectInt& rect : rects) {
      const int row0 = std::max(rect.yMin(), 0);
      const int row1 = std::min(rect.yMax(), mVerticalGridCount - 1);
      const int col0 = std::max(rect.xMin(), 0);
      const int col1 = std::min(rect.xMax(), mHorizontalGridCount - 1);
      for (int row = row0; row <= row1; ++row) {
        for (int c = col0; c <= col1; ++c) SetAll(*GridAt(c, row), visible);
      }
    }
  };
  setRects(mVisibleRects, true);
  setRects(mInvisibleRects, false);
  mLastUpdateViewport = newViewport;
}

void CullManager::OnDestroy() {
  mObjectPool.Clear();
  mGrids.clear();
  mObjects.clear();
}

}  // namespace HRX::Map
