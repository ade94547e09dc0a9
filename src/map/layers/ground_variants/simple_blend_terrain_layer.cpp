/*
 * Shows a tiled ground whose level 0 is the tile grid and whose higher levels are generated grids.
 * The data object compares the last viewport with the new one and reports the cells that appear or
 * vanish through callbacks; the view answers them by placing, keeping back or releasing pooled
 * objects. The layer builds both, connects them in Load, and passes viewport and zoom on in
 * UpdateViewport. The last viewport is the record of what is shown, so it is replaced only after
 * the cells of the old one have been dealt with.
 */
#include "map/layers/ground_variants/simple_blend_terrain_layer.h"

#include <algorithm>

#include "map/core/map_module.h"
#include "map/core/math/tolerance.h"
#include "map/core/object_pools.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/runtime/map_view.h"
#include "map/view/camera/map_camera_mgr.h"
#include "platform/core/console.h"
#include "platform/core/text_format.h"

namespace HRX::Map {
namespace {

// The comparison is exact, so the smallest move of the viewport counts as a change.
bool SameViewport(const platform::Rect& a, const platform::Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// x fills the low 16 bits and y the high 16: cell (3, 2) gives 3 + 2 * 65536 = 131075. Keys are
// distinct as long as both coordinates lie between 0 and 65535.
std::int32_t CellKey(std::int32_t x, std::int32_t y) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) | (static_cast<std::uint32_t>(y) << 16));
}

// The maximum stays the last cell and not one past it: columns 2 to 5 give a width of 3, and
// VisitLOD0Cells runs up to and including xMax().
platform::RectInt AsRectInt(const Rect2D& r) { return {r.minX, r.minY, r.maxX - r.minX, r.maxY - r.minY}; }

}  // namespace

GeneratedGroundLevels LoadGeneratedGroundLevels(int levels, bool useGeneratedLOD) {
  GeneratedGroundLevels result;
  Map* map = Map::currentMap();
  // Needs a current map outside editor mode, more than one level, and the record's consent;
  // otherwise the ground has its tile level alone.
  if (!map || map->isEditorMode() || levels <= 1 || !useGeneratedLOD) return result;
  const platform::Quaternion turn =
      MapModule::wrongGroundLODOrientation() ? platform::Euler(0, 180, 0) : platform::IdentityQuaternion();
  const std::string path = TerrainLODDataPath(map->dataFolder());
  std::optional<std::vector<GeneratedLODGrid>> grids;
  std::optional<std::vector<TerrainRenderTextureLODSetting>> settings;
  LoadLODData(path, turn, grids, settings);
  // Missing data is not reported as an error: the result is simply empty.
  if (!grids || !settings) return result;
  // One tile level and one generated level for each setting: other data would show levels without cells.
  if (grids->size() != settings->size() || settings->size() + 1 != static_cast<std::size_t>(levels)) {
    platform::Console::Error(platform::Format("{0}: generated ground levels left out: {1} grids and {2} settings for "
                                              "{3} levels",
                                              path, grids->size(), settings->size(), levels));
    // The grids are moved into a temporary tile set so that its Destroy runs on them before they
    // are dropped. The message above must come first, since it reads the size of the list that is
    // moved here.
    GeneratedLODTiles(std::move(*grids), {}, levels).Destroy();
    return result;
  }
  result.grids = std::move(*grids);
  result.settings = std::move(*settings);
  return result;
}

// The start shared by the two record types instantiated below. The map setting may be null, which
// adds no offset to the origin. The level configuration is made first because its level count
// decides whether generated levels are loaded; without a configuration the count is 0 and none
// are.
template <class Record>
GroundRecordStart StartGroundRecord(const Record& record, const MapSetting* setting) {
  const platform::Vector3 origin = record.origin + (setting ? setting->origin : platform::Vector3(0, 0, 0));
  MapLayerDataHeader header(record.id(), record.name, record.rows, record.cols, record.tileWidth, record.tileHeight,
                            GridType::Rectangle, origin);
  std::unique_ptr<MapLayerLODConfig> lodConfig = MakeLayerLODConfig(record);
  GeneratedGroundLevels levels =
      LoadGeneratedGroundLevels(lodConfig ? lodConfig->lodCount() : 0, record.useGeneratedLOD);
  return {std::move(header), std::move(lodConfig), std::move(levels)};
}

// The template's body is visible in this source file alone, so another record type needs its own
// line here to link.
template GroundRecordStart StartGroundRecord(const config::SimpleBlendTerrainLayerData&, const MapSetting*);
template GroundRecordStart StartGroundRecord(const config::TileBlockTerrainLayerData&, const MapSetting*);

// ---- Data ----

SimpleBlendTerrainLayerData::SimpleBlendTerrainLayerData(const MapLayerDataHeader& header,
                                                         std::unique_ptr<MapLayerLODConfig> lodConfig,
                                                         std::vector<std::uint16_t> tiles,
                                                         std::vector<std::string> prefabPaths,
                                                         std::vector<GeneratedLODGrid> lodTiles,
                                                         std::vector<TerrainRenderTextureLODSetting> lodSettings)
    : MapLayerData(header, std::move(lodConfig)), mTiles(std::move(tiles)), mPrefabPaths(std::move(prefabPaths)) {
  // A negative dimension counts as 0; cast directly it would become a huge size.
  const auto cells = static_cast<std::size_t>(std::max(mRows, 0)) * static_cast<std::size_t>(std::max(mCols, 0));
  // Missing tiles become type 0 and surplus ones are cut off, so that x + y * mCols is a valid
  // index for each cell GetTileType lets through.
  mTiles.resize(cells, 0);
  mLOD = GeneratedLODTiles(std::move(lodTiles), std::move(lodSettings), lodCount());
  mVisibleRects.reserve(9);
  mInvisibleRects.reserve(9);
}

std::uint16_t SimpleBlendTerrainLayerData::GetTileType(std::int32_t x, std::int32_t y) const {
  // Type 0 means no tile, so a cell outside the grid looks the same as an empty one.
  if (x < 0 || y < 0 || x >= mCols || y >= mRows) return 0;
  return mTiles[static_cast<std::size_t>(x + y * mCols)];
}

const std::string& SimpleBlendTerrainLayerData::GetTilePrefabPath(std::int32_t x, std::int32_t y,
                                                                  std::uint16_t& tileType) const {
  // The result is a reference, so the empty answer needs a string that outlives the call.
  static const std::string kNone;
  tileType = GetTileType(x, y);
  return tileType < mPrefabPaths.size() ? mPrefabPaths[tileType] : kNone;
}

// The level 1 pair serves all levels above 0 and is told which one. A callback may be empty, as
// each is tested before its call.
void SimpleBlendTerrainLayerData::SetCallbacks(CellCallback onShowLOD0, CellCallback onHideLOD0,
                                               LODCellCallback onShowLOD1, LODCellCallback onHideLOD1,
                                               FinishCallback onFinishUpdateViewport) {
  mOnShowLOD0 = std::move(onShowLOD0);
  mOnHideLOD0 = std::move(onHideLOD0);
  mOnShowLOD1 = std::move(onShowLOD1);
  mOnHideLOD1 = std::move(onHideLOD1);
  mOnFinishUpdateViewport = std::move(onFinishUpdateViewport);
}

bool SimpleBlendTerrainLayerData::UpdateLOD(float newZoom) {
  // The zoom is compared with the last one accepted, not the last one passed in, so a slow drift
  // of tiny steps adds up until it counts.
  if (Tolerance::EngineApproximately(newZoom, mLastZoom)) return false;
  mLastZoom = newZoom;
  return MapLayerData::SetZoom(newZoom);
}

Rect2D SimpleBlendTerrainLayerData::GetViewRect(const platform::Rect& viewport) const {
  // The viewport lies on the ground plane, so its y is the world's z. The cells are not cut to the
  // grid here; VisitLOD0Cells does that.
  const platform::Vector2Int low = FromWorldPositionToCoordinate({viewport.x, 0, viewport.y});
  const platform::Vector2Int high = FromWorldPositionToCoordinate({viewport.xMax(), 0, viewport.yMax()});
  return {low.x, low.y, high.x, high.y};
}

Rect2D SimpleBlendTerrainLayerData::GetLODTileViewRect(const platform::Rect& viewport, std::int32_t blockSize) const {
  // One generated cell spans blockSize tiles each way, and the size must not be 0, as it divides
  // below. With tiles 10 wide, a block of 4 and the origin at 0, a view from x = 50 to 130 gives
  // floor(1.25) = 1 and ceil(3.25) = 4.
  const float w = mTileWidth * static_cast<float>(blockSize);
  const float h = mTileHeight * static_cast<float>(blockSize);
  const platform::Vector2Int low{platform::FloorToInt((viewport.x - mLayerOrigin.x) / w),
                                 platform::FloorToInt((viewport.y - mLayerOrigin.z) / h)};
  const platform::Vector2Int high{platform::CeilToInt((viewport.xMax() - mLayerOrigin.x) / w),
                                  platform::CeilToInt((viewport.yMax() - mLayerOrigin.z) / h)};
  return {low.x, low.y, high.x, high.y};
}

Rect2D SimpleBlendTerrainLayerData::GetTerrainViewRect(int lod, const platform::Rect& viewport) const {
  if (lod == 0) return GetViewRect(viewport);
  return GetLODTileViewRect(viewport, mLOD.RealBlockSize(lod));
}

platform::Vector2Int SimpleBlendTerrainLayerData::GetLODDimension(int lod) const {
  if (lod == 0) return {mCols, mRows};
  const GeneratedLODGrid* grid = mLOD.GridOf(lod);
  // A level without a grid has size (0, 0), which makes the loops in OnLODChanged visit nothing.
  return grid ? platform::Vector2Int(grid->cols, grid->rows) : platform::Vector2Int(0, 0);
}

MapObjectData* SimpleBlendTerrainLayerData::GetLODTile(int lod, std::int32_t x, std::int32_t y) const {
  const GeneratedLODGrid* grid = mLOD.GridOf(lod);
  return grid ? grid->At(x, y) : nullptr;
}

void SimpleBlendTerrainLayerData::HideLOD0Cell(std::int32_t x, std::int32_t y) {
  if (GetTileType(x, y) != 0 && mOnHideLOD0) mOnHideLOD0(x, y);
}

void SimpleBlendTerrainLayerData::ShowLOD0Cell(std::int32_t x, std::int32_t y) {
  if (GetTileType(x, y) != 0 && mOnShowLOD0) mOnShowLOD0(x, y);
}

void SimpleBlendTerrainLayerData::VisitLOD0Cells(const platform::RectInt& cells, bool show) {
  // Both ends are inclusive and cut to the grid: columns -2 to 3 of a grid with 3 columns visit 0,
  // 1 and 2.
  for (std::int32_t y = std::max(cells.yMin(), 0); y <= std::min(cells.yMax(), mRows - 1); ++y) {
    for (std::int32_t x = std::max(cells.xMin(), 0); x <= std::min(cells.xMax(), mCols - 1); ++x) {
      if (show) {
        ShowLOD0Cell(x, y);
      } else {
        HideLOD0Cell(x, y);
      }
    }
  }
}

bool SimpleBlendTerrainLayerData::UpdateViewRectLOD0(const Rect2D& oldViewRect, const Rect2D& newViewRect, int) {
  mOldRect.Set(oldViewRect.minX, oldViewRect.minY, oldViewRect.maxX, oldViewRect.maxY);
  mNewRect.Set(newViewRect.minX, newViewRect.minY, newViewRect.maxX, newViewRect.maxY);
  mVisibleRects.clear();
  mInvisibleRects.clear();
  mRectDiffCalculator.Calculate(mOldRect, mNewRect, mVisibleRects, mInvisibleRects);
  // Hiding comes before showing: the view keeps hidden objects by tile type, and the cells shown
  // next take them from there, so a moving view seldom has to ask the pool.
  for (const platform::RectInt& cells : mInvisibleRects) VisitLOD0Cells(cells, false);
  for (const platform::RectInt& cells : mVisibleRects) VisitLOD0Cells(cells, true);
  if (mOnFinishUpdateViewport) mOnFinishUpdateViewport();
  return true;
}

void SimpleBlendTerrainLayerData::OnLODChanged(int oldLOD, int newLOD, const platform::Rect& viewport) {
  // Visits the whole rectangle and not a difference, because cells of two levels do not correspond
  // to each other.
  const auto visit = [this](int lod, const Rect2D& rect, bool show) {
    if (lod == 0) {
      VisitLOD0Cells(AsRectInt(rect), show);
      return;
    }
    const platform::Vector2Int size = GetLODDimension(lod);
    const LODCellCallback& callback = show ? mOnShowLOD1 : mOnHideLOD1;
    for (std::int32_t y = std::max(rect.minY, 0); y <= std::min(rect.maxY, size.y - 1); ++y) {
      for (std::int32_t x = std::max(rect.minX, 0); x <= std::min(rect.maxX, size.x - 1); ++x) {
        if (callback) callback(GetLODTile(lod, x, y), x, y, lod);
      }
    }
  };
  // The old level is hidden over the viewport it was last shown for, the new one shown over the
  // new viewport. Storing the viewport before the first visit would hide the wrong cells and leave
  // others standing.
  visit(oldLOD, GetTerrainViewRect(oldLOD, mLastViewport), false);
  visit(newLOD, GetTerrainViewRect(newLOD, viewport), true);
  // A following UpdateViewport with this same viewport then returns at once and does not show the
  // cells again.
  mLastViewport = viewport;
  if (mOnFinishUpdateViewport) mOnFinishUpdateViewport();
}

void SimpleBlendTerrainLayerData::UpdateViewport(const platform::Rect& viewport) {
  if (SameViewport(viewport, mLastViewport)) return;
  if (mCurrentLOD != 0 && mLOD.IsGenerated(mCurrentLOD)) {
    // Old and new viewport are measured with the same block size, so their rectangles count the
    // same cells and can be compared.
    const std::int32_t block = mLOD.RealBlockSize(mCurrentLOD);
    mLOD.UpdateLODTileViewRect(GetLODTileViewRect(mLastViewport, block), GetLODTileViewRect(viewport, block),
                               mCurrentLOD, [this](MapObjectData* cell, std::int32_t x, std::int32_t y, int lod,
                                                   bool show) {
                                 const LODCellCallback& callback = show ? mOnShowLOD1 : mOnHideLOD1;
                                 if (callback) callback(cell, x, y, lod);
                               });
  } else {
    Map* map = Map::currentMap();
    // In editor mode, a last viewport of zero width is taken as equal to the new one, so that the
    // difference below starts from two identical rectangles.
    if (map && map->isEditorMode() && mLastViewport.width == 0) mLastViewport = viewport;
    UpdateViewRectLOD0(GetViewRect(mLastViewport), GetViewRect(viewport), mCurrentLOD);
  }
  // Stored last, since both branches still read the old viewport.
  mLastViewport = viewport;
}

// ---- View ----

SimpleBlendTerrainLayerView::SimpleBlendTerrainLayerView(SimpleBlendTerrainLayerData* layerData, bool asyncLoading)
    : MapLayerView(layerData, asyncLoading) {
  Map* map = Map::currentMap();
  // Looked up once, here: a view built without a current map or map view has no pool and shows no
  // generated cells.
  mObjectPool = map && map->view() ? map->view()->reusableGameObjectPool() : nullptr;
  // An empty entry for level 0, so that a level number is also its index: the first generated grid
  // lands at index 1.
  mLOD1TerrainTiles.emplace_back();
  for (const GeneratedLODGrid& grid : layerData->otherLODTiles()) {
    LODTiles& tiles = mLOD1TerrainTiles.emplace_back();
    tiles.rows = std::max(grid.rows, 0);
    tiles.cols = std::max(grid.cols, 0);
    tiles.objects.resize(static_cast<std::size_t>(tiles.rows) * static_cast<std::size_t>(tiles.cols));
  }
  // One list per tile type, with the same index as the path table, so an object taken from a list
  // was made from that type's path.
  mCachedVisibilityChangedObjects.resize(layerData->tilePrefabPaths().size());
}

void SimpleBlendTerrainLayerView::OnDestroy() {
  MapLayerView::OnDestroy();
  // Objects waiting in the cache go back to the pool, while those still on show are destroyed
  // below.
  RemoveCache();
  for (auto& [key, object] : mLOD0TerrainTiles) {
    if (object) platform::SceneObject::Destroy(object.Get());
  }
  mLOD0TerrainTiles.clear();
  for (LODTiles& tiles : mLOD1TerrainTiles) {
    for (auto& object : tiles.objects) {
      if (object) platform::SceneObject::Destroy(object.Get());
    }
  }
  // With the list empty, LOD1Slot returns null, so a late show or hide of a generated cell does
  // nothing.
  mLOD1TerrainTiles.clear();
}

platform::SceneObject* SimpleBlendTerrainLayerView::GetFromCache(std::uint16_t tileType) {
  if (tileType >= mCachedVisibilityChangedObjects.size()) return nullptr;
  auto& cached = mCachedVisibilityChangedObjects[tileType];
  // A cached object may have been destroyed meanwhile, leaving an empty handle; such handles are
  // dropped until a live object turns up or the list runs out. The object hidden last is reused
  // first.
  while (!cached.empty()) {
    platform::SceneObject* object = cached.back().Get();
    cached.pop_back();
    if (object) return object;
  }
  return nullptr;
}

void SimpleBlendTerrainLayerView::AddToCache(std::uint16_t tileType, platform::SceneObject* object) {
  if (tileType < mCachedVisibilityChangedObjects.size()) mCachedVisibilityChangedObjects[tileType].push_back(object);
}

void SimpleBlendTerrainLayerView::RemoveCache() {
  // The conditional yields a temporary list, which the reference keeps alive to the end of the
  // method.
  const auto& paths = data() ? data()->tilePrefabPaths() : std::vector<std::string>{};
  for (std::size_t type = 0; type < mCachedVisibilityChangedObjects.size(); ++type) {
    auto& cached = mCachedVisibilityChangedObjects[type];
    for (auto& object : cached) {
      // The release names the path the object was required with, which is why the cache is sorted
      // by tile type.
      if (object && mObjectPool && type < paths.size()) mObjectPool->Release(paths[type], object.Get());
    }
    cached.clear();
  }
}

void SimpleBlendTerrainLayerView::OnShowLOD0Tile(std::int32_t x, std::int32_t y) {
  SimpleBlendTerrainLayerData* layerData = data();
  if (!layerData) return;
  std::uint16_t type = 0;
  // This call also fills in the type, so it must come before the cache is asked.
  const std::string& path = layerData->GetTilePrefabPath(x, y, type);
  platform::SceneObject* object = GetFromCache(type);
  if (!object && mObjectPool) object = mObjectPool->Require(path);
  if (!object) return;
  // A cached object still stands at its former cell, so the position is set for both sources. With
  // tiles of 10 x 10, cell (3, 2) lies at (30, 0, 20): the row runs along z.
  object->Transform().SetLocalPosition(
      {layerData->tileWidth() * static_cast<float>(x), 0, layerData->tileHeight() * static_cast<float>(y)});
  mLOD0TerrainTiles[CellKey(x, y)] = object;
}

// The object goes neither to the pool nor out of the scene here; it waits in the cache for a cell
// of the same type or for RemoveCache.
void SimpleBlendTerrainLayerView::OnHideLOD0Tile(std::int32_t x, std::int32_t y) {
  auto found = mLOD0TerrainTiles.find(CellKey(x, y));
  if (found == mLOD0TerrainTiles.end()) return;
  platform::SceneObject* object = found->second.Get();
  // The object is read out first, as erasing ends the entry that held its handle.
  mLOD0TerrainTiles.erase(found);
  if (object && data()) AddToCache(data()->GetTileType(x, y), object);
}

platform::Handle<platform::SceneObject>* SimpleBlendTerrainLayerView::LOD1Slot(std::int32_t x, std::int32_t y,
                                                                               int& lod) {
  if (mLOD1TerrainTiles.size() < 2) return nullptr;
  // The level is clamped and written back to the caller, which then asks for the asset path of the
  // very level whose slot it got. With two generated levels the list has 3 entries, so level 5
  // becomes 2 and level 0 becomes 1.
  lod = std::clamp(lod, 1, static_cast<int>(mLOD1TerrainTiles.size()) - 1);
  LODTiles& tiles = mLOD1TerrainTiles[static_cast<std::size_t>(lod)];
  if (x < 0 || y < 0 || x >= tiles.cols || y >= tiles.rows) return nullptr;
  return &tiles.objects[static_cast<std::size_t>(x + y * tiles.cols)];
}

void SimpleBlendTerrainLayerView::OnShowLOD1Object(MapObjectData* object, std::int32_t x, std::int32_t y, int lod) {
  platform::Handle<platform::SceneObject>* slot = object ? LOD1Slot(x, y, lod) : nullptr;
  if (!slot || !mObjectPool) return;
  // An occupied slot is emptied first; otherwise its object would be overwritten and never go back
  // to the pool.
  if (slot->Get()) OnHideLOD1Object(object, x, y, lod);
  platform::SceneObject* instance = mObjectPool->Require(object->GetAssetPath(lod));
  if (!instance) return;
  auto& transform = instance->Transform();
  // The cell's position is read as a world position or as one relative to the root. It is set
  // before parenting, and the flag given to SetParent differs with the case to match.
  if (mPlaceLOD1InWorld) {
    transform.SetPosition(object->GetPosition());
    if (root()) transform.SetParent(&root()->Transform(), true);
  } else {
    transform.SetLocalPosition(object->GetPosition());
    if (root()) transform.SetParent(&root()->Transform(), false);
  }
  *slot = instance;
}

void SimpleBlendTerrainLayerView::OnHideLOD1Object(MapObjectData* object, std::int32_t x, std::int32_t y, int lod) {
  platform::Handle<platform::SceneObject>* slot = object ? LOD1Slot(x, y, lod) : nullptr;
  if (!slot) return;
  platform::SceneObject* instance = slot->Get();
  slot->Reset();
  // Uses the level as LOD1Slot clamped it, so that showing and hiding name the same path to the
  // pool.
  if (instance && mObjectPool) mObjectPool->Release(object->GetAssetPath(lod), instance);
}

platform::SceneObject* SimpleBlendTerrainLayerView::ShownLOD0(std::int32_t x, std::int32_t y) const {
  auto found = mLOD0TerrainTiles.find(CellKey(x, y));
  // A cell may have an entry whose object was destroyed elsewhere; this too gives null.
  return found == mLOD0TerrainTiles.end() ? nullptr : found->second.Get();
}

platform::SceneObject* SimpleBlendTerrainLayerView::ShownLOD1(std::int32_t x, std::int32_t y, int lod) const {
  // Unlike LOD1Slot, a level out of range is not clamped here but answered with null.
  if (lod < 1 || static_cast<std::size_t>(lod) >= mLOD1TerrainTiles.size()) return nullptr;
  const LODTiles& tiles = mLOD1TerrainTiles[static_cast<std::size_t>(lod)];
  if (x < 0 || y < 0 || x >= tiles.cols || y >= tiles.rows) return nullptr;
  return tiles.objects[static_cast<std::size_t>(x + y * tiles.cols)].Get();
}

std::size_t SimpleBlendTerrainLayerView::lod1Count() const {
  std::size_t count = 0;
  for (const LODTiles& tiles : mLOD1TerrainTiles) {
    // Counts live handles, so cells not on show and objects already destroyed add nothing.
    for (const auto& object : tiles.objects) count += object ? 1 : 0;
  }
  return count;
}

// ---- Layer ----

void SimpleBlendTerrainLayer::Load(const config::MapLayerData& layerData, const MapSetting* setting) {
  const auto* record = dynamic_cast<const config::SimpleBlendTerrainLayerData*>(&layerData);
  // A record of another type leaves the layer without data and view, a state that UpdateViewport
  // and OnDestroy test for.
  if (!record) return;
  GroundRecordStart start = StartGroundRecord(*record, setting);
  mLayerData = std::make_shared<SimpleBlendTerrainLayerData>(start.header, std::move(start.lodConfig), record->tiles,
                                                             record->tilePrefabPaths, std::move(start.levels.grids),
                                                             std::move(start.levels.settings));
  // The view sizes its slots and caches from the data in its constructor, so the data must be
  // complete before this.
  mLayerView = std::make_unique<SimpleBlendTerrainLayerView>(mLayerData.get(), false);
  mLayerView->set_active(record->active);
  SimpleBlendTerrainLayerView* view = mLayerView.get();
  mLayerData->SetCallbacks(platform::Bind(view, &SimpleBlendTerrainLayerView::OnShowLOD0Tile),
                           platform::Bind(view, &SimpleBlendTerrainLayerView::OnHideLOD0Tile),
                           platform::Bind(view, &SimpleBlendTerrainLayerView::OnShowLOD1Object),
                           platform::Bind(view, &SimpleBlendTerrainLayerView::OnHideLOD1Object),
                           platform::Bind(view, &SimpleBlendTerrainLayerView::OnFinishUpdateViewport));
  PlaceRootAtHeight(mLayerView->root(), record->layerPosition.y);
  // Joining the map comes last, once data, view and callbacks are in place. shared_from_this needs
  // the layer to be owned by a shared pointer already.
  if (Map* map = Map::currentMap()) map->AddMapLayer(shared_from_this());
}

bool SimpleBlendTerrainLayer::UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) {
  if (!mLayerData) return false;
  // Runs first, so the level read below is the one this step has left in force.
  const bool changed = StepLevels(*mLayerData, newViewport, newCameraZoom);
  Map* map = Map::currentMap();
  const float switchHeight = mTransition.lodSwitchHeight;
  // A switch height of 0 turns the height check off, as does a forced camera height above 0.
  if (checksSwitchHeight() && switchHeight != 0 && !(mForceToCameraHeight > 0) && mEnableTransition &&
      mTransition.lodSwitchHandler && map) {
    const float last = MapCameraMgr::lastCameraHeight();
    const float current = MapCameraMgr::currentCameraHeight();
    const int lod = mLayerData->currentLOD();
    // Starts a transition just on the step that crosses the height. With a switch height of 100,
    // going from 90 to 110 leads one level up and from 110 to 90 one level down, while 110 to 120
    // does nothing.
    if (last < switchHeight && current > switchHeight) {
      StartTransition(lod, lod + 1, map->viewCenter());
    } else if (last > switchHeight && current < switchHeight) {
      StartTransition(lod, lod - 1, map->viewCenter());
    }
  }
  return changed;
}

void SimpleBlendTerrainLayer::OnDestroy() {
  // The view goes first, because it still reads the tile paths from the data to return its cached
  // objects.
  if (mLayerView) mLayerView->OnDestroy();
  if (mLayerData) {
    if (Map* map = Map::currentMap()) map->DestroyObject(mLayerData.get());
  }
  mTransition.OnDestroy();
}

}  // namespace HRX::Map
