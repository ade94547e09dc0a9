#include "map/core/cull_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "map/core/math/plane_geometry.h"
#include "map/core/runtime/map.h"
#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"

namespace HRX::Map {
namespace {

platform::Rect CurrentViewport() {
  Map* map = Map::currentMap();
  return map ? map->originalViewport : platform::Rect{};
}

bool RectTouches(float minX, float minZ, float maxX, float maxZ, const platform::Rect& viewport) {
  return minX <= viewport.xMax() && maxX >= viewport.x && minZ <= viewport.yMax() && maxZ >= viewport.y;
}

// The test of PlaneGeometry::IsRectCircleIntersected, kept here so that the loop over a cell's shapes inlines it.
bool CircleTouches(float radius, float x, float z, const platform::Rect& viewport) {
  const float minX = viewport.x;
  const float minZ = viewport.y;
  const float maxX = viewport.xMax();
  const float maxZ = viewport.yMax();
  if (x >= minX && x <= maxX && z >= minZ && z <= maxZ) return true;
  float gx = 0;
  if (x < minX) {
    gx = minX - x;
  } else if (x > maxX) {
    gx = x - maxX;
  }
  float gz = 0;
  if (z < minZ) {
    gz = minZ - z;
  } else if (z > maxZ) {
    gz = z - maxZ;
  }
  return gx * gx + gz * gz <= radius * radius;
}

// A circle's reach box is widened by this much beyond its radius, so that a viewport that misses the box misses the
// circle under the exact test whatever its rounding.
float ReachMargin(float centerX, float centerZ, float radius) {
  return 1e-3f + 1e-5f * (std::abs(centerX) + std::abs(centerZ) + std::abs(radius));
}

constexpr int kFarCell = 1 << 30;

int CellIndex(float cells) { return std::clamp(platform::FloorToInt(cells), -kFarCell, kFarCell); }

}  // namespace

platform::RunLocal<std::int64_t> CullManager::mNextCullObjectID;

CullManager::CullManager() = default;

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
  mLastInterior = {0, 0, -1, -1};
  if (useRectDifference) mRectDiffCalculator = std::make_unique<RectDifference>();
}

// A position far off the map, or no number at all, gives a cell far off the grid, with room to step one cell further
// without overflowing; NaN counts as the cell at the origin, which the threshold and range tests then treat as any
// other viewport.
int CullManager::Column(float x) const { return CellIndex((x - mMapOrigin.x) / mGridSize); }
int CullManager::Row(float z) const { return CellIndex((z - mMapOrigin.z) / mGridSize); }

CullManager::CellRange CullManager::RangeOf(const platform::Rect& rect) const {
  return {Column(rect.x), Row(rect.y), Column(rect.x + rect.width), Row(rect.y + rect.height)};
}

CullManager::CullGrid* CullManager::GridAt(int column, int row) {
  if (column < 0 || column >= mHorizontalGridCount || row < 0 || row >= mVerticalGridCount) return nullptr;
  return &mGrids[static_cast<std::size_t>(column + row * mHorizontalGridCount)];
}

std::int64_t CullManager::RegisterCircle(float radius, float centerX, float centerZ, VisibilityChangeCallback callback,
                                         std::any customParam, bool& isVisible) {
  return Register(radius, radius, centerX, centerZ, true, std::move(callback), std::move(customParam), isVisible);
}

std::int64_t CullManager::RegisterRectangle(float halfWidth, float halfHeight, float centerX, float centerZ,
                                            VisibilityChangeCallback callback, std::any customParam, bool& isVisible) {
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

  isVisible =
      isCircle ? IsCircleVisible(halfWidth, centerX, centerZ) : IsRectVisible(halfWidth, halfHeight, centerX, centerZ);

  CullObject object;
  object.customParam = std::move(customParam);
  object.halfWidth = halfWidth;
  object.halfHeight = halfHeight;
  object.centerX = centerX;
  object.centerZ = centerZ;
  object.visibilityChangeCallback = std::move(callback);
  object.visible = isVisible;
  object.isCircle = isCircle;
  object.id = ++*mNextCullObjectID;

  const std::int64_t id = object.id;
  const auto cell = static_cast<std::size_t>(grid - mGrids.data());
  if (grid->mReporting > 0) {
    mWaiting.push_back({cell, std::move(object)});
  } else {
    Append(*grid, std::move(object));
  }
  mObjects.emplace(id, cell);
  return id;
}

void CullManager::Append(CullGrid& grid, CullObject object) {
  const CullGrid::Shape shape{object.centerX,  object.centerZ, object.halfWidth, object.halfHeight,
                              object.isCircle, object.visible, object.id};
  grid.mObjects.push_back(std::move(object));
  grid.mShapes.push_back(shape);
  if (shape.visible) ++grid.mVisibleCount;
  AddToBounds(grid, shape);
}

bool CullManager::UnregisterCullObject(std::int64_t id) {
  if (id == 0) return false;
  const auto found = mObjects.find(id);
  if (found == mObjects.end()) return false;
  CullGrid& grid = mGrids[found->second];
  mObjects.erase(found);
  const auto at = std::find_if(grid.mShapes.begin(), grid.mShapes.end(),
                               [id](const CullGrid::Shape& shape) { return shape.id == id; });
  if (at == grid.mShapes.end()) {
    // Still waiting for its cell's report to end.
    std::erase_if(mWaiting, [id](const Waiting& waiting) { return waiting.object.id == id; });
    return true;
  }
  const auto index = static_cast<std::size_t>(at - grid.mShapes.begin());
  if (at->visible) --grid.mVisibleCount;
  if (grid.mReporting > 0) {
    // Its callable may be the one running, with its customParam passed by reference: it stays until the report
    // is over.
    at->id = 0;
    at->visible = false;
    grid.mObjects[index].id = 0;
    grid.mHasRemoved = true;
    return true;
  }
  grid.mObjects.erase(grid.mObjects.begin() + static_cast<std::ptrdiff_t>(index));
  grid.mShapes.erase(at);
  RefreshBounds(grid);
  return true;
}

bool CullManager::IsCircleVisible(float radius, float centerX, float centerZ) {
  return CircleTouches(radius, centerX, centerZ, CurrentViewport());
}

bool CullManager::IsRectVisible(float halfWidth, float halfHeight, float centerX, float centerZ) {
  return RectTouches(centerX - halfWidth, centerZ - halfHeight, centerX + halfWidth, centerZ + halfHeight,
                     CurrentViewport());
}

// The same results as CircleTouches and RectTouches, worked out without branches on the results: those of
// neighbouring objects follow no pattern, so a branch on each would mostly be guessed wrong. The kind of shape is
// mostly the same across a cell. The viewport's edges come in once per cell.
bool CullManager::IsVisible(const CullGrid::Shape& shape, const CullGrid::Bounds& view) {
  const float x = shape.centerX;
  const float z = shape.centerZ;
  if (!shape.isCircle) {
    return (x - shape.halfWidth <= view.maxX) & (x + shape.halfWidth >= view.minX) &
           (z - shape.halfHeight <= view.maxZ) & (z + shape.halfHeight >= view.minZ);
  }
  const float gx = x < view.minX ? view.minX - x : (x > view.maxX ? x - view.maxX : 0.0f);
  const float gz = z < view.minZ ? view.minZ - z : (z > view.maxZ ? z - view.maxZ : 0.0f);
  const bool inside = (x >= view.minX) & (x <= view.maxX) & (z >= view.minZ) & (z <= view.maxZ);
  return inside | (gx * gx + gz * gz <= shape.halfWidth * shape.halfWidth);
}

// A rectangle's sure-visible box and reach box are the rectangle itself, as the exact test reads it. A circle surely
// meets a viewport that holds its centre, and can reach no further than its radius.
void CullManager::AddToBounds(CullGrid& grid, const CullGrid::Shape& shape) {
  CullGrid::Bounds sure{};
  CullGrid::Bounds reach{};
  if (shape.isCircle) {
    sure = {shape.centerX, shape.centerZ, shape.centerX, shape.centerZ};
    const float radius = std::abs(shape.halfWidth) + ReachMargin(shape.centerX, shape.centerZ, shape.halfWidth);
    reach = {shape.centerX - radius, shape.centerZ - radius, shape.centerX + radius, shape.centerZ + radius};
  } else {
    sure = {shape.centerX - shape.halfWidth, shape.centerZ - shape.halfHeight, shape.centerX + shape.halfWidth,
            shape.centerZ + shape.halfHeight};
    reach = sure;
  }
  for (const float value :
       {sure.minX, sure.minZ, sure.maxX, sure.maxZ, reach.minX, reach.minZ, reach.maxX, reach.maxZ}) {
    if (!std::isfinite(value)) grid.mBoundsTrusted = false;
  }
  if (grid.mShapes.size() == 1) {
    grid.mSureVisible = sure;
    grid.mReach = reach;
    return;
  }
  grid.mSureVisible = {std::max(grid.mSureVisible.minX, sure.minX), std::max(grid.mSureVisible.minZ, sure.minZ),
                       std::min(grid.mSureVisible.maxX, sure.maxX), std::min(grid.mSureVisible.maxZ, sure.maxZ)};
  grid.mReach = {std::min(grid.mReach.minX, reach.minX), std::min(grid.mReach.minZ, reach.minZ),
                 std::max(grid.mReach.maxX, reach.maxX), std::max(grid.mReach.maxZ, reach.maxZ)};
}

// Called once the shape list has shrunk; AddToBounds starts afresh at the first shape.
void CullManager::RefreshBounds(CullGrid& grid) {
  grid.mBoundsTrusted = true;
  const std::vector<CullGrid::Shape> shapes = std::move(grid.mShapes);
  grid.mShapes.clear();
  grid.mShapes.reserve(shapes.size());
  for (const CullGrid::Shape& shape : shapes) {
    grid.mShapes.push_back(shape);
    AddToBounds(grid, shape);
  }
}

bool CullManager::IsSettled(const CullGrid& grid, const platform::Rect& viewport) {
  if (!grid.mBoundsTrusted || grid.mHasRemoved) return false;
  const float x0 = viewport.x;
  const float x1 = viewport.xMax();
  const float z0 = viewport.y;
  const float z1 = viewport.yMax();
  const int count = static_cast<int>(grid.mShapes.size());
  if (grid.mVisibleCount == count) {
    const CullGrid::Bounds& sure = grid.mSureVisible;
    return sure.minX <= x1 && sure.maxX >= x0 && sure.minZ <= z1 && sure.maxZ >= z0;
  }
  if (grid.mVisibleCount == 0) {
    const CullGrid::Bounds& reach = grid.mReach;
    return reach.minX > x1 || reach.maxX < x0 || reach.minZ > z1 || reach.maxZ < z0;
  }
  return false;
}

// Callbacks may unregister or register objects of the cell being reported, or update the manager again: while a
// scope of the cell is open its lists keep their places, an object unregistered meanwhile has id 0 there and is
// passed over, and one registered meanwhile waits until the cell's last scope closes.
class CullManager::ReportScope {
 public:
  ReportScope(CullManager& manager, CullGrid& grid) : manager_(manager), grid_(grid) { ++grid_.mReporting; }
  ReportScope(const ReportScope&) = delete;
  ReportScope& operator=(const ReportScope&) = delete;
  ~ReportScope() {
    if (--grid_.mReporting == 0) manager_.EndReport(grid_);
  }

 private:
  CullManager& manager_;
  CullGrid& grid_;
};

void CullManager::Report(CullGrid& grid, std::size_t index, bool visible) {
  CullGrid::Shape& shape = grid.mShapes[index];
  if (shape.visible != visible) {
    shape.visible = visible;
    grid.mVisibleCount += visible ? 1 : -1;
  }
  const std::int64_t id = shape.id;
  CullObject& object = grid.mObjects[index];
  object.visible = visible;
  object.visibilityChangeCallback(id, object.customParam, visible);
}

void CullManager::EndReport(CullGrid& grid) {
  if (mTeardownPending) return;
  if (grid.mHasRemoved) {
    grid.mHasRemoved = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < grid.mShapes.size(); ++i) {
      if (grid.mShapes[i].id == 0) continue;
      if (kept != i) {
        grid.mShapes[kept] = grid.mShapes[i];
        grid.mObjects[kept] = std::move(grid.mObjects[i]);
      }
      ++kept;
    }
    grid.mShapes.resize(kept);
    grid.mObjects.erase(grid.mObjects.begin() + static_cast<std::ptrdiff_t>(kept), grid.mObjects.end());
    RefreshBounds(grid);
  }
  if (mWaiting.empty()) return;
  const auto index = static_cast<std::size_t>(&grid - mGrids.data());
  std::vector<Waiting> waiting = std::move(mWaiting);
  mWaiting.clear();
  for (Waiting& entry : waiting) {
    if (entry.cell == index) {
      Append(grid, std::move(entry.object));
    } else {
      mWaiting.push_back(std::move(entry));
    }
  }
}

// The cells' lists lie apart in memory and are read once a visit: asking for the first lines of each ahead lets
// their loads overlap, and the processor's own prefetcher follows the rest of a long list.
void CullManager::Prefetch(const CullGrid& grid) {
  constexpr std::size_t kLine = 64;
  constexpr std::size_t kMostLines = 4;
  const auto ask = [](const void* data, std::size_t bytes) {
    const auto* at = static_cast<const char*>(data);
    for (std::size_t offset = 0; offset < std::min(bytes, kMostLines * kLine); offset += kLine)
      __builtin_prefetch(at + offset);
  };
  ask(grid.mShapes.data(), grid.mShapes.size() * sizeof(CullGrid::Shape));
  ask(grid.mObjects.data(), grid.mObjects.size() * sizeof(CullObject));
}

// Every object of the cell, whatever its previous state.
void CullManager::SetAll(CullGrid& grid, bool visible) {
  if (grid.mShapes.empty()) return;
  const ReportScope scope(*this, grid);
  const std::size_t count = grid.mShapes.size();
  for (std::size_t i = 0; i < count && !mTeardownPending; ++i) {
    if (grid.mShapes[i].id != 0) Report(grid, i, visible);
  }
}

// Only the objects whose result differs from what they last reported.
void CullManager::TestObjects(CullGrid& grid, const platform::Rect& viewport) {
  const CullGrid::Bounds view{viewport.x, viewport.y, viewport.xMax(), viewport.yMax()};
  const ReportScope scope(*this, grid);
  const std::size_t count = grid.mShapes.size();
  for (std::size_t i = 0; i < count && !mTeardownPending; ++i) {
    const CullGrid::Shape& shape = grid.mShapes[i];
    const bool visible = IsVisible(shape, view);
    if (visible != shape.visible && shape.id != 0) Report(grid, i, visible);
  }
}

void CullManager::UpdateViewport(const platform::Rect& newViewport) {
  if (mObjects.empty() || mTeardownPending) return;
  // Callbacks may unregister objects, update again or tear the manager down: what they free waits for the end of
  // the outermost update.
  struct Updating {
    CullManager& manager;
    explicit Updating(CullManager& m) : manager(m) { ++manager.mUpdating; }
    ~Updating() {
      if (--manager.mUpdating == 0) manager.EndUpdate();
    }
  } updating(*this);
  // A copy: a callback may change what the caller's reference names.
  const platform::Rect viewport = newViewport;
  if (mRectDiffCalculator) {
    UpdateByRectDifference(viewport);
  } else {
    UpdateByGrid(viewport);
  }
}

void CullManager::EndUpdate() {
  if (mTeardownPending) {
    mTeardownPending = false;
    Teardown();
  }
}

void CullManager::UpdateByGrid(const platform::Rect& newViewport) {
  const platform::Rect extended{newViewport.x - mGridSize, newViewport.y - mGridSize, newViewport.width + 2 * mGridSize,
                                newViewport.height + 2 * mGridSize};
  const platform::Vector2 move = extended.Center() - mLastUpdateViewport.Center();
  const platform::Vector2 resize = extended.Size() - mLastUpdateViewport.Size();
  if (glm::dot(move, move) < mUpdateDeltaDistanceThresholdSqr &&
      glm::dot(resize, resize) < mUpdateDeltaDistanceThresholdSqr) {
    return;
  }

  const CellRange e = RangeOf(extended);
  const CellRange v = RangeOf(newViewport);
  const CellRange l = RangeOf(mLastUpdateViewport);
  // Only cells on the grid are walked: a range far off the map costs nothing.
  const int lastColumn = mHorizontalGridCount - 1;
  const int lastRow = mVerticalGridCount - 1;

  // The cells to visit are listed first, in the order of their callbacks, so that the memory of the next few is asked
  // for while one is reported; what each does is decided when it is visited, after the callbacks before it.
  // The list is the manager's, lent to this update: one from a callback lists into a list of its own.
  std::vector<Visit> visits = std::move(mVisits);
  visits.clear();

  // Cells of the last range outside the new one, row by row, columns ascending.
  for (int row = std::max(l.minY, 0); row <= std::min(l.maxY, lastRow); ++row) {
    const bool rowInRange = row >= e.minY && row <= e.maxY;
    const auto leave = [&](int from, int to) {
      for (int c = std::max(from, 0); c <= std::min(to, lastColumn); ++c)
        visits.push_back({GridAt(c, row), Visit::kLeave});
    };
    if (!rowInRange) {
      leave(l.minX, l.maxX);
    } else {
      leave(l.minX, std::min(l.maxX, e.minX - 1));
      leave(std::max(l.minX, e.maxX + 1), l.maxX);
    }
  }

  // The interior: strictly inside the viewport's cell range, within the widened range. The cells fully visible are
  // exactly those of the last interior, which are left alone.
  const CellRange interior{std::max(v.minX + 1, e.minX), std::max(v.minY + 1, e.minY), std::min(v.maxX - 1, e.maxX),
                           std::min(v.maxY - 1, e.maxY)};
  const bool hasInterior = interior.minX <= interior.maxX && interior.minY <= interior.maxY;
  constexpr CellRange kNone{0, 0, -1, -1};
  // The cells of the widened range that come after (fromRow, afterColumn) in walking order, passing over those of
  // `kept`.
  const auto listRange = [&](std::vector<Visit>& out, const CellRange& kept, int fromRow, int afterColumn) {
    const auto add = [&](Visit::Kind kind, int row, int from, int to) {
      if (row == fromRow) from = std::max(from, afterColumn + 1);
      for (int c = std::max(from, 0); c <= std::min(to, lastColumn); ++c) out.push_back({GridAt(c, row), kind});
    };
    for (int row = std::max({e.minY, 0, fromRow}); row <= std::min(e.maxY, lastRow); ++row) {
      if (!hasInterior || row < interior.minY || row > interior.maxY) {
        add(Visit::kBorder, row, e.minX, e.maxX);
        continue;
      }
      add(Visit::kBorder, row, e.minX, interior.minX - 1);
      if (row < kept.minY || row > kept.maxY || kept.minX > kept.maxX) {
        add(Visit::kEnter, row, interior.minX, interior.maxX);
      } else {
        add(Visit::kEnter, row, interior.minX, std::min(interior.maxX, kept.minX - 1));
        add(Visit::kEnter, row, std::max(interior.minX, kept.maxX + 1), interior.maxX);
      }
      add(Visit::kBorder, row, interior.maxX + 1, e.maxX);
    }
  };
  const CellRange kept = mLastInterior;
  listRange(visits, kept, std::numeric_limits<int>::min(), std::numeric_limits<int>::min());

  // A callback may update the manager again, and either update may clear cells that the other counts as fully
  // visible: while cells are reported none is passed over, and once another update has run, neither is any cell
  // still to come in this one, nor any in the next.
  const std::uint64_t serial = ++mGridUpdates;
  mLastInterior = kNone;
  bool nested = false;
  constexpr std::size_t kAhead = 2;
  for (std::size_t i = 0; i < visits.size(); ++i) {
    if (i + kAhead < visits.size()) Prefetch(*visits[i + kAhead].grid);
    CullGrid& grid = *visits[i].grid;
    switch (visits[i].kind) {
      case Visit::kLeave:
        grid.set_isFullyVisible(false);
        SetAll(grid, false);
        break;
      case Visit::kBorder:
        grid.set_isFullyVisible(false);
        if (grid.mShapes.empty() || IsSettled(grid, newViewport)) break;
        TestObjects(grid, newViewport);
        break;
      case Visit::kEnter:
        if (grid.isFullyVisible()) break;
        grid.set_isFullyVisible(true);
        SetAll(grid, true);
        break;
    }
    if (nested || mGridUpdates == serial) continue;
    nested = true;
    if (kept.minX > kept.maxX || kept.minY > kept.maxY) continue;  // nothing was passed over
    std::size_t rest = i + 1;
    int fromRow = std::numeric_limits<int>::min();
    int afterColumn = std::numeric_limits<int>::min();
    if (visits[i].kind == Visit::kLeave) {
      while (rest < visits.size() && visits[rest].kind == Visit::kLeave) ++rest;
    } else {
      const auto cell = static_cast<int>(&grid - mGrids.data());
      fromRow = cell / mHorizontalGridCount;
      afterColumn = cell % mHorizontalGridCount;
    }
    visits.resize(rest);
    listRange(visits, kNone, fromRow, afterColumn);
  }

  if (mVisits.empty()) mVisits = std::move(visits);
  mLastInterior = hasInterior && !nested ? interior : kNone;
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
  if (mUpdating > 0) {
    mTeardownPending = true;
    return;
  }
  Teardown();
}

// The grid goes with its cells: registering afterwards finds no cell and is refused.
void CullManager::Teardown() {
  mGrids.clear();
  mHorizontalGridCount = 0;
  mVerticalGridCount = 0;
  mObjects.clear();
  mWaiting.clear();
  mLastInterior = {0, 0, -1, -1};
}

}  // namespace HRX::Map
