/*
 * Keeps the ground as a grid of blended tiles plus coarser generated grids for far levels, and
 * shows the cells in view with pooled pieces. A new viewport is turned into a rectangle of cells
 * and compared with the one of mLastViewport, so that cells which left are hidden and cells which
 * entered are shown. SetObjectActive sets a cell's flag and then calls the view, which reads the
 * flag to choose between ShowObject and HideObject. Load fills the data before the view exists, so
 * no piece is drawn until the tiles are shown later.
 */
#include "map/layers/ground/blend_terrain_layer.h"

#include <cmath>

#include "map/core/layer/coordinate_converter.h"
#include "map/core/map_module.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/math/plane_geometry.h"
#include "map/core/math/tolerance.h"
#include "map/core/model/model_template.h"
#include "map/core/object_pools.h"
#include "platform/core/random.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/runtime/map_view.h"
#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"
#include "platform/render/renderers.h"

namespace HRX::Map {
namespace {

// An empty viewport far from an ordinary layer. As the last viewport it means that nothing is
// shown yet, so the next real one counts all of its cells as new.
const platform::Rect kFarViewport{-10000, -10000, 0, 0};

// The comparison is exact: the smallest movement counts as a change, and only an identical
// viewport is skipped.
bool SameRect(const platform::Rect& a, const platform::Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Null without a map or its data; callers then fall back to no template or to variation 0.
TerrainPrefabManager* GroundPieces() {
  Map* map = Map::currentMap();
  return map && map->data() ? map->data()->terrainPrefabManager() : nullptr;
}

// The template path of the object at the level, without a copy where the object has a template.
const std::string& PathOf(const MapObjectData& object, int lod, std::string& scratch) {
  // The result refers either to the template's own string or to scratch, so scratch has to live as
  // long as the path is used.
  if (const ModelTemplate* modelTemplate = object.GetModelTemplate()) return modelTemplate->GetLODPrefabPath(lod);
  scratch = object.GetAssetPath(lod);
  return scratch;
}

// The mesh holder of a piece: the first mesh renderer in it or its children.
platform::MeshRenderer* MeshHolderOf(const platform::SceneObject& object) {
  return object.GetComponentInChildren<platform::MeshRenderer>(true);
}

}  // namespace

// ---- BlendTerrainTileData ----

BlendTerrainTileData::BlendTerrainTileData(std::int32_t id, const platform::Vector3& position,
                                           ModelTemplate* modelTemplate, std::int32_t index, std::int32_t type,
                                           std::int32_t subTypeIndex, std::optional<std::vector<float>> heights,
                                           bool hasHeightData)
    : ModelData(id, 0, position, platform::IdentityQuaternion(), platform::Vector3(1, 1, 1), modelTemplate, false),
      mType(type),
      mIndex(index),
      mSubTypeIndex(subTypeIndex),
      mHeights(std::move(heights)),
      mHasHeightData(hasHeightData) {
  // The samples form a square grid, so the root of their count is the number per side and the
  // resolution is one less: 25 samples are 5 per side and 4 cells. An empty list gives -1, which
  // GetHeightAtPos answers with 0.
  if (mHeights) {
    const auto side = static_cast<std::int32_t>(std::sqrt(static_cast<double>(mHeights->size())));
    mResolution = side - 1;
  }
}

// Replaces all three values without blending. The template is not touched, so the caller has to
// set a fitting one afterwards.
void BlendTerrainTileData::SetTile(std::int32_t tileIndex, std::int32_t tileType, std::int32_t subTypeIndex) {
  mIndex = tileIndex;
  mType = tileType;
  mSubTypeIndex = subTypeIndex;
}

void BlendTerrainTileData::PushTile(std::int32_t tileIndex, std::int32_t tileType, bool changeRandomTile) {
  // Ground of another type does not blend with what is there: it takes over the index whole and
  // starts at variation 0, even when a random change was asked for.
  if (tileType != mType) {
    mType = tileType;
    mIndex = tileIndex;
    mSubTypeIndex = 0;
    return;
  }
  // Below 15 the index is a set of bits, so 5 and 2 make 7, and 3 and 12 make 15. From 15 on it
  // names a full tile, which adding bits must not alter.
  if (mIndex <= 14) mIndex |= tileIndex;
  if (!changeRandomTile) return;
  TerrainPrefabManager* pieces = GroundPieces();
  if (!pieces) return;
  // A partial tile keeps its index and varies only the subtype. A full tile varies the index
  // itself, unless the manager allows only 15.
  if (pieces->onlyUse15Prefab() || mIndex < TerrainPrefabGroup::kFullTile) {
    mSubTypeIndex = CalculateSubTypeIndex(mType, mIndex);
    return;
  }
  const std::vector<std::int32_t> fullTiles = pieces->GetPrefabValidFullTileIndicesByID(mType);
  // The list holds indices of full tiles, one of which replaces mIndex. mSubTypeIndex stays as it
  // was.
  mIndex = fullTiles[static_cast<std::size_t>(platform::Random::Shared().Range(0, static_cast<int>(fullTiles.size())))];
}

std::int32_t BlendTerrainTileData::CalculateSubTypeIndex(std::int32_t tileType, std::int32_t tileIndex) {
  TerrainPrefabManager* pieces = GroundPieces();
  if (!pieces) return 0;
  const auto indices = pieces->GetPrefabValidSubTypeIndicesByID(tileType, tileIndex);
  if (!indices || indices->empty()) return 0;
  // The entry is returned and not its position: from the list 0, 2, 5 the third draw gives 5.
  // Without a list the caller gets 0.
  return (*indices)[static_cast<std::size_t>(platform::Random::Shared().Range(0, static_cast<int>(indices->size())))];
}

// Takes a point measured from the tile's corner and the side g of one sample cell, and
// interpolates within the half of the cell that contains the point.
float BlendTerrainTileData::GetHeightAtPos(float px, float pz, float g) const {
  // Written as a negation so that a NaN for g is turned away as well.
  if (!mHeights || mResolution < 1 || !(g > 0)) return 0;
  const auto i = static_cast<std::int32_t>(px / g);
  const auto j = static_cast<std::int32_t>(pz / g);
  // A point on the far edge (or past it) lies outside the sample grid: the last cell answers for it.
  const std::int32_t ci = std::clamp(i, 0, mResolution - 1);
  const std::int32_t cj = std::clamp(j, 0, mResolution - 1);
  // There is one more sample than cells on each side, and rows of s samples follow each other in
  // the list.
  const std::int32_t s = mResolution + 1;
  if (static_cast<std::size_t>(s) * static_cast<std::size_t>(s) > mHeights->size()) return 0;
  auto sample = [&](std::int32_t a, std::int32_t b) { return (*mHeights)[static_cast<std::size_t>(a + b * s)]; };
  // Measured from the clamped cell, so a point past the far edge gets an offset larger than g and
  // continues the slope of the last cell.
  const float dx = px - static_cast<float>(ci) * g;
  const float dz = pz - static_cast<float>(cj) * g;
  const float h00 = sample(ci, cj);
  const float h11 = sample(ci + 1, cj + 1);
  platform::Vector3 weights;
  float hb;
  // The diagonal from h00 to h11 splits the cell, and the third corner is the one on the point's
  // side. With g 2, dx 1.5 and dz 0.5 the weights are 0.25, 0.5 and 0.25; heights 0, 4 and 8 then
  // give 4.
  if (dx > dz) {
    weights = PlaneGeometry::CalculateBaryCentricCoord(0, 0, g, 0, g, g, dx, dz);
    hb = sample(ci + 1, cj);
  } else {
    weights = PlaneGeometry::CalculateBaryCentricCoord(0, 0, 0, g, g, g, dx, dz);
    hb = sample(ci, cj + 1);
  }
  const float h = weights.x * h00 + weights.y * hb + weights.z * h11;
  // A NaN or infinite sample would otherwise spread into the caller's positions.
  return std::isfinite(h) ? h : 0;
}

// ---- BlendTerrainLayerData ----

BlendTerrainLayerData::BlendTerrainLayerData(const MapLayerDataHeader& header,
                                             std::unique_ptr<MapLayerLODConfig> lodConfig,
                                             const BlendTerrainFlags& flags)
    : MapObjectLayerData(header, std::move(lodConfig), nullptr), mFlags(flags) {
  // Negative sizes in the header count as 0 and give an empty grid. The product is formed in
  // size_t so that large grids do not overflow int32.
  const auto cells = static_cast<std::size_t>(std::max(header.rows, 0)) * static_cast<std::size_t>(std::max(header.cols, 0));
  mTiles.assign(cells, nullptr);
  mUseFrameAction = false;
  Map* map = Map::currentMap();
  // In the editor the map's viewport is taken as already handled, while in the game the first
  // update has to show everything in view.
  mLastViewport = map && map->isEditorMode() ? map->viewport : kFarViewport;
}

void BlendTerrainLayerData::OnDestroy() {
  MapObjectLayerData::OnDestroy();
  // mTiles holds plain pointers to objects kept by the base class. They are cleared so that
  // GetTile answers null after the base has cleaned up.
  ClearAllTiles();
}

// Empties the cells but keeps their number, which GetTile relies on when it checks against the
// rows and columns alone.
void BlendTerrainLayerData::ClearAllTiles() { mTiles.assign(mTiles.size(), nullptr); }

BlendTerrainTileData* BlendTerrainLayerData::GetTile(std::int32_t x, std::int32_t y) const {
  // Callers may ask for any coordinate, such as the cell of a point outside the layer, and get
  // null for it.
  if (x < 0 || y < 0 || x >= mCols || y >= mRows) return nullptr;
  return mTiles[static_cast<std::size_t>(x + y * mCols)];
}

// Index 0 stands for no ground and has no template. A missing manager, map or path gives null too,
// which PushTile reports.
ModelTemplate* BlendTerrainLayerData::GetModelTemplate(std::int32_t tileDataID, std::int32_t tileType,
                                                       std::int32_t tileIndex, std::int32_t subTypeIndex) {
  if (tileIndex == 0) return nullptr;
  TerrainPrefabManager* pieces = GroundPieces();
  Map* map = Map::currentMap();
  if (!pieces || !map) return nullptr;
  const std::optional<std::string> path = pieces->GetPrefabByID(tileType, tileIndex, subTypeIndex);
  if (!path || path->empty()) return nullptr;
  return map->GetOrCreateModelTemplate(tileDataID, *path, false, MapModule::preloadGroundLayerTile());
}

BlendTerrainTileData* BlendTerrainLayerData::PushTile(std::int32_t x, std::int32_t y, std::int32_t tileIndex,
                                                      std::int32_t tileType, std::int32_t subTypeIndex,
                                                      bool setAbsoluteValue, bool changeRandomTile,
                                                      std::optional<std::vector<float>> heights,
                                                      bool hasHeightData) {
  // An index below 1 would add no ground, so it is refused like a cell outside the grid.
  if (x < 0 || y < 0 || x >= mCols || y >= mRows || tileIndex < 1) return nullptr;
  BlendTerrainTileData* tile = GetTile(x, y);
  // Keeps a new tile alive until AddObjectData takes it over; tile is only a plain pointer.
  std::shared_ptr<BlendTerrainTileData> made;
  if (!tile) {
    Map* map = Map::currentMap();
    const std::int32_t id = map ? map->nextCustomObjectID() : 0;
    // Heights reach only a tile made here. Pushing onto an existing tile leaves its samples and
    // its height flag as they were.
    made = std::make_shared<BlendTerrainTileData>(id, FromCoordinateToWorldPosition(x, y), nullptr, tileIndex,
                                                  tileType, subTypeIndex, std::move(heights), hasHeightData);
    tile = made.get();
  }
  // For a new tile the push with its own index changes nothing by itself, since 5 | 5 is still 5.
  if (setAbsoluteValue) {
    tile->SetTile(tileIndex, tileType, subTypeIndex);
  } else {
    // A new tile blends too: with a random change it takes a random variation like an existing one.
    tile->PushTile(tileIndex, tileType, changeRandomTile);
  }
  ModelTemplate* modelTemplate = GetModelTemplate(tile->id(), tile->type(), tile->index(), tile->subTypeIndex());
  // Only reported: the tile stays in the grid with a null template and keeps its index.
  if (!modelTemplate) {
    platform::Console::Error(
        platform::Format("terrain tile model template {0}_{1} not found", tile->type(), tile->index()));
  }
  tile->SetModelTemplate(modelTemplate);
  // Added last, so OnAddObjectData sees a tile that already has its template.
  if (made) AddObjectData(made);
  return tile;
}

void BlendTerrainLayerData::OnAddObjectData(MapObjectData* object) {
  // The cell is worked out from the position, so a tile must be created at the position of its
  // cell. One outside the grid gets no cell.
  const platform::Vector2Int cell = FromWorldPositionToCoordinate(object->GetPosition());
  if (cell.x < 0 || cell.y < 0 || cell.x >= mCols || cell.y >= mRows) return;
  auto* tile = dynamic_cast<BlendTerrainTileData*>(object);
  mTiles[static_cast<std::size_t>(cell.x + cell.y * mCols)] = tile;
  Map* map = Map::currentMap();
  // While loading, tiles stay inactive because there is no view to show them yet. Later only the
  // flag is set here, and BlendTerrainLayer::PushTile shows the piece.
  const bool active = !isLoading && map && IsInViewRange(cell.x, cell.y, map->viewport);
  object->SetObjActive(active);
}

// Searches by pointer and not by position, so a tile is found even when its position no longer
// names its cell. The cost is a pass over the whole grid.
void BlendTerrainLayerData::OnRemoveObjectData(MapObjectData* object) {
  for (auto& tile : mTiles) {
    if (tile == object) tile = nullptr;
  }
}

// Both ends belong to the rectangle, which is why the loops over it run up to and including maxX
// and maxY. It may reach beyond the grid, so those loops clamp it.
Rect2D BlendTerrainLayerData::GetViewRect(const platform::Rect& viewport) const {
  const platform::Vector2Int low = FromWorldPositionToCoordinate({viewport.x, 0, viewport.y});
  const platform::Vector2Int high = FromWorldPositionToCoordinate({viewport.xMax(), 0, viewport.yMax()});
  return {low.x, low.y, high.x, high.y};
}

bool BlendTerrainLayerData::IsInViewRange(std::int32_t x, std::int32_t y, const platform::Rect& viewport) const {
  return GetViewRect(viewport).Contains(x, y);
}

bool BlendTerrainLayerData::UpdateLOD(float newZoom) {
  // A zoom that has practically not changed is skipped and not stored, so many tiny steps are
  // measured against the last accepted zoom and still add up.
  if (Tolerance::EngineApproximately(newZoom, mLastZoom)) return false;
  mLastZoom = newZoom;
  return MapLayerData::SetZoom(newZoom);
}

// The coordinates are not needed here. The render texture layer overrides this method and passes
// them on to its view.
void BlendTerrainLayerData::SetObjectActive(MapObjectData* object, std::int32_t, std::int32_t, bool active, int lod) {
  if (!object) return;
  MapObjectLayerData::SetObjectActive(object, active, lod);
}

// Cells in both rectangles are left alone. When the columns move from 0..4 to 2..6 in the same
// rows, 0 and 1 are hidden and 5 and 6 are shown.
bool BlendTerrainLayerData::UpdateViewRect(const Rect2D& oldRect, const Rect2D& newRect, int lod) {
  if (oldRect == newRect) return false;
  const auto visit = [&](const Rect2D& from, const Rect2D& other, bool show) {
    for (std::int32_t y = std::max(from.minY, 0); y <= std::min(from.maxY, mRows - 1); ++y) {
      for (std::int32_t x = std::max(from.minX, 0); x <= std::min(from.maxX, mCols - 1); ++x) {
        // A cell without a tile gives null here, which SetObjectActive ignores.
        if (!other.Contains(x, y)) SetObjectActive(GetTile(x, y), x, y, show, lod);
      }
    }
  };
  // Hiding comes first, so the pieces given back to the pool can serve the cells shown next.
  visit(oldRect, newRect, false);
  visit(newRect, oldRect, true);
  return true;
}

bool BlendTerrainLayerData::UpdateViewport(const platform::Rect& viewport, float zoom) {
  // The level is settled before the viewport moves, because the update below shows cells at
  // mCurrentLOD.
  const bool changed = UpdateLOD(zoom);
  UpdateViewport(viewport);
  return changed;
}

void BlendTerrainLayerData::UpdateViewport(const platform::Rect& viewport) {
  if (SameRect(viewport, mLastViewport)) return;
  Map* map = Map::currentMap();
  // A width of 0 in the editor means that there was no viewport yet. Taking the new one as the
  // last makes both rectangles equal, so no tile is switched.
  if (map && map->isEditorMode() && mLastViewport.width == 0) mLastViewport = viewport;
  UpdateViewRect(GetViewRect(mLastViewport), GetViewRect(viewport), mCurrentLOD);
  mLastViewport = viewport;
}

void BlendTerrainLayerData::RefreshObjectsInViewport() {
  Map* map = Map::currentMap();
  if (!map) return;
  // Tiles already shown stay as they are: only the tiles of the map's viewport that are not shown are shown.
  mLastViewport = kFarViewport;
  const Rect2D rect = GetViewRect(map->viewport);
  for (std::int32_t y = std::max(rect.minY, 0); y <= std::min(rect.maxY, mRows - 1); ++y) {
    for (std::int32_t x = std::max(rect.minX, 0); x <= std::min(rect.maxX, mCols - 1); ++x) {
      BlendTerrainTileData* tile = GetTile(x, y);
      if (tile && !tile->IsObjActive()) SetObjectActive(tile, x, y, true, mCurrentLOD);
    }
  }
  // The next UpdateViewport compares against the viewport just filled.
  mLastViewport = map->viewport;
}

// Makes the grid n by n and keeps the tiles centred. Growing from 10 to 14 shifts them by 2, so
// the old tile 0, 0 moves to 2, 2. Shrinking from 14 to 10 drops two rows or columns on each side.
void BlendTerrainLayerData::Resize(std::int32_t n, bool useLayerOffset) {
  std::vector<BlendTerrainTileData*> resized(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), nullptr);
  const std::int32_t old = mCols;
  const bool grows = n > old;
  // Integer division: with an odd difference, such as 10 to 13, the shift is 1 and the extra cell
  // lies on the high side.
  const std::int32_t offset = grows ? (n - old) / 2 : (old - n) / 2;
  for (std::int32_t y = 0; y < n; ++y) {
    for (std::int32_t x = 0; x < n; ++x) {
      const std::int32_t fromX = grows ? x - offset : x + offset;
      const std::int32_t fromY = grows ? y - offset : y + offset;
      // GetTile still checks against the old size here, so mRows and mCols may change only after
      // this loop. Cells that come from outside the old grid are null.
      resized[static_cast<std::size_t>(x + y * n)] = GetTile(fromX, fromY);
    }
  }
  mTiles = std::move(resized);
  mRows = n;
  mCols = n;
  Map* map = Map::currentMap();
  if (useLayerOffset && map) {
    // Centres the layer on the map: a map of width 1000 with 10 tiles of 90 leaves 100, so the
    // origin is at 50.
    mLayerOrigin = {(map->mapWidth() - mTileWidth * static_cast<float>(n)) / 2, 0,
                    (map->mapHeight() - mTileHeight * static_cast<float>(n)) / 2};
  } else {
    mLayerOrigin = {0, 0, 0};
  }
  for (std::int32_t y = 0; y < n; ++y) {
    for (std::int32_t x = 0; x < n; ++x) {
      // The positions have to be renewed after the origin and the size, because the tiles keep
      // their own position and the cell is looked up from it.
      if (BlendTerrainTileData* tile = GetTile(x, y)) SetObjectPosition(tile->id(), FromCoordinateToWorldPosition(x, y));
    }
  }
}

// ---- RenderTextureBlendTerrainLayerData ----

RenderTextureBlendTerrainLayerData::RenderTextureBlendTerrainLayerData(
    const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig,
    std::vector<GeneratedLODGrid> lodTiles, std::vector<TerrainRenderTextureLODSetting> lodSettings,
    const BlendTerrainFlags& flags)
    : BlendTerrainLayerData(header, std::move(lodConfig), flags) {
  // The number of levels comes from the configuration already moved into the base class, so it is
  // read through lodCount and not from the parameter.
  mLOD = GeneratedLODTiles(std::move(lodTiles), std::move(lodSettings), lodCount());
}

void RenderTextureBlendTerrainLayerData::OnDestroy() {
  BlendTerrainLayerData::OnDestroy();
  // The generated grids are separate from the tile objects the base cleans up, so they are
  // destroyed on their own.
  mLOD.Destroy();
}

void RenderTextureBlendTerrainLayerData::SetObjectActive(MapObjectData* object, std::int32_t x, std::int32_t y,
                                                         bool active, int lod) {
  if (!object) return;
  // The view hears also of an unchanged flag: a level switch hides and shows the same tile at two levels.
  SetObjectActiveImpl(object, active);
  // The flag is set before the call because the view reads it to choose between showing and
  // hiding. No callback is set while Load pushes the tiles.
  if (mOnSetActive) mOnSetActive(object, x, y, lod);
}

platform::Vector2Int RenderTextureBlendTerrainLayerData::WorldPosToCoordFloor(const platform::Vector3& pos,
                                                                              std::int32_t blockSize) const {
  // One cell of a generated level covers blockSize tiles in each direction. With tiles of width 10
  // and a block of 4 the cell is 40 wide, so an offset of 95 is cell 2.
  const float w = mTileWidth * static_cast<float>(blockSize);
  const float h = mTileHeight * static_cast<float>(blockSize);
  // Saturating: a layer of zero-sized tiles gives infinities here.
  return {platform::FloorToInt((pos.x - mLayerOrigin.x) / w), platform::FloorToInt((pos.z - mLayerOrigin.z) / h)};
}

platform::Vector2Int RenderTextureBlendTerrainLayerData::WorldPosToCoordCeil(const platform::Vector3& pos,
                                                                             std::int32_t blockSize) const {
  const float w = mTileWidth * static_cast<float>(blockSize);
  const float h = mTileHeight * static_cast<float>(blockSize);
  // Rounded up, the offset of 95 from above gives 3, so the result bounds the far side of a range.
  return {platform::CeilToInt((pos.x - mLayerOrigin.x) / w), platform::CeilToInt((pos.z - mLayerOrigin.z) / h)};
}

// Rounds outwards on both sides. A viewport from 50 to 95 with cells of 40 gives 1 to 3, and as
// the range includes its end, a cell beyond the visible ones is shown too.
Rect2D RenderTextureBlendTerrainLayerData::GetLODTileViewRect(const platform::Rect& viewport,
                                                              std::int32_t blockSize) const {
  const platform::Vector2Int low = WorldPosToCoordFloor({viewport.x, 0, viewport.y}, blockSize);
  const platform::Vector2Int high = WorldPosToCoordCeil({viewport.xMax(), 0, viewport.yMax()}, blockSize);
  return {low.x, low.y, high.x, high.y};
}

Rect2D RenderTextureBlendTerrainLayerData::GetTerrainViewRect(int lod, const platform::Rect& viewport) const {
  // Levels below the default count show tiles, and the ones from there on show blocks. Both
  // methods return cells of the level asked for, so rectangles of different levels must not be
  // compared.
  if (lod < mLOD.defaultLODCount()) return GetViewRect(viewport);
  return GetLODTileViewRect(viewport, mLOD.RealBlockSize(lod));
}

// A level without its grid has size 0 by 0, so loops over it visit nothing.
platform::Vector2Int RenderTextureBlendTerrainLayerData::GetLODDimension(int lod) const {
  if (lod < mLOD.defaultLODCount() || mLOD.lodSettings().empty()) return {mCols, mRows};
  const GeneratedLODGrid* grid = mLOD.GridOf(lod);
  return grid ? platform::Vector2Int(grid->cols, grid->rows) : platform::Vector2Int(0, 0);
}

MapObjectData* RenderTextureBlendTerrainLayerData::GetLODTile(int lod, std::int32_t x, std::int32_t y) const {
  // Uses the same condition as GetLODDimension, so a coordinate within those dimensions fits the
  // grid read here.
  if (lod < mLOD.defaultLODCount() || mLOD.lodSettings().empty()) return GetTile(x, y);
  const GeneratedLODGrid* grid = mLOD.GridOf(lod);
  return grid ? grid->At(x, y) : nullptr;
}

// Cells of two levels do not correspond, so no difference is formed: everything in the old level's
// last view is hidden, then everything in the new level's view is shown. In this order the pool
// gets the old pieces back before new ones are requested.
void RenderTextureBlendTerrainLayerData::OnLODChanged(int oldLOD, int newLOD, const platform::Rect& newViewport) {
  const int count = lodCount();
  if (oldLOD < count && newLOD < count) {
    const auto visit = [this](int lod, const Rect2D& rect, bool show) {
      const platform::Vector2Int size = GetLODDimension(lod);
      for (std::int32_t y = std::max(rect.minY, 0); y <= std::min(rect.maxY, size.y - 1); ++y) {
        for (std::int32_t x = std::max(rect.minX, 0); x <= std::min(rect.maxX, size.x - 1); ++x) {
          SetObjectActive(GetLODTile(lod, x, y), x, y, show, lod);
        }
      }
    };
    visit(oldLOD, GetTerrainViewRect(oldLOD, mLastViewport), false);
    visit(newLOD, GetTerrainViewRect(newLOD, newViewport), true);
  }
  // Stored even when a level is out of range and nothing was switched. A following UpdateViewport
  // with the same viewport then has nothing to do.
  mLastViewport = newViewport;
}

void RenderTextureBlendTerrainLayerData::RefreshObjectsInViewport() {
  Map* map = Map::currentMap();
  // Tile levels are handled by the base class. A generated level needs its own grid and its
  // coarser cells.
  if (!map || !mLOD.IsGenerated(mCurrentLOD)) {
    BlendTerrainLayerData::RefreshObjectsInViewport();
    return;
  }
  const GeneratedLODGrid* grid = mLOD.GridOf(mCurrentLOD);
  const Rect2D rect = GetLODTileViewRect(map->viewport, mLOD.RealBlockSize(mCurrentLOD));
  if (grid) {
    for (std::int32_t y = std::max(rect.minY, 0); y <= std::min(rect.maxY, grid->rows - 1); ++y) {
      for (std::int32_t x = std::max(rect.minX, 0); x <= std::min(rect.maxX, grid->cols - 1); ++x) {
        ModelData* cell = grid->At(x, y);
        // Cells already active are passed over, so their pieces are not taken away and fetched
        // again.
        if (cell && !cell->IsObjActive()) SetObjectActive(cell, x, y, true, mCurrentLOD);
      }
    }
  }
  mLastViewport = map->viewport;
}

void RenderTextureBlendTerrainLayerData::UpdateViewport(const platform::Rect& viewport) {
  if (SameRect(viewport, mLastViewport)) return;
  if (mLOD.IsGenerated(mCurrentLOD)) {
    const std::int32_t block = mLOD.RealBlockSize(mCurrentLOD);
    // Both rectangles are formed with the same block size, so their difference is one in cells of
    // the current level.
    mLOD.UpdateLODTileViewRect(GetLODTileViewRect(mLastViewport, block), GetLODTileViewRect(viewport, block),
                               mCurrentLOD, [this](MapObjectData* cell, std::int32_t x, std::int32_t y, int lod,
                                                   bool show) { SetObjectActive(cell, x, y, show, lod); });
    mLastViewport = viewport;
    return;
  }
  BlendTerrainLayerData::UpdateViewport(viewport);
}

// ---- BlendTerrainLayerView ----

BlendTerrainLayerView::BlendTerrainLayerView(RenderTextureBlendTerrainLayerData* layerData, bool asyncLoading)
    : MapLayerView(layerData, asyncLoading) {
  Map* map = Map::currentMap();
  mObjectPool = map && map->view() ? map->view()->reusableGameObjectPool() : nullptr;
  // Makes at least one level, so that a layer without a level configuration still has a table for
  // its tiles.
  const int levels = std::max(layerData->lodCount(), 1);
  for (int lod = 0; lod < levels; ++lod) {
    const platform::Vector2Int size = layerData->GetLODDimension(lod);
    LODTiles& tiles = mTerrainTiles.emplace_back();
    tiles.cols = std::max(size.x, 0);
    tiles.rows = std::max(size.y, 0);
    // One slot per cell and level, stored row by row. Slots start empty and are filled by
    // ShowObject.
    tiles.objects.resize(static_cast<std::size_t>(tiles.cols) * static_cast<std::size_t>(tiles.rows));
  }
}

void BlendTerrainLayerView::OnDestroy() {
  for (LODTiles& tiles : mTerrainTiles) {
    for (auto& object : tiles.objects) {
      // Pieces on screen are destroyed and not released to the pool. The base class is cleaned up
      // after them.
      if (object) platform::SceneObject::Destroy(object.Get());
      object.Reset();
    }
  }
  mTerrainTiles.clear();
  MapLayerView::OnDestroy();
}

platform::Handle<platform::SceneObject>* BlendTerrainLayerView::Slot(std::int32_t x, std::int32_t y, int& lod) {
  if (mTerrainTiles.empty()) return nullptr;
  // The level is a reference, so callers go on with the clamped value. Level 5 of a view with
  // three levels becomes 2 for the slot, the path and the tile test alike.
  lod = std::clamp(lod, 0, static_cast<int>(mTerrainTiles.size()) - 1);
  LODTiles& tiles = mTerrainTiles[static_cast<std::size_t>(lod)];
  if (x < 0 || y < 0 || x >= tiles.cols || y >= tiles.rows) return nullptr;
  return &tiles.objects[static_cast<std::size_t>(x + y * tiles.cols)];
}

BlendTerrainTileData* BlendTerrainLayerView::TileOf(MapObjectData* object, int lod) const {
  // The objects of the tile levels are the layer's own tiles; the generated levels show plain cell records.
  auto* data = static_cast<const RenderTextureBlendTerrainLayerData*>(mLayerData);
  return lod < data->defaultLODCount() ? static_cast<BlendTerrainTileData*>(object) : nullptr;
}

platform::SceneObject* BlendTerrainLayerView::ShownObject(std::int32_t x, std::int32_t y, int lod) const {
  if (mTerrainTiles.empty()) return nullptr;
  lod = std::clamp(lod, 0, static_cast<int>(mTerrainTiles.size()) - 1);
  const LODTiles& tiles = mTerrainTiles[static_cast<std::size_t>(lod)];
  if (x < 0 || y < 0 || x >= tiles.cols || y >= tiles.rows) return nullptr;
  return tiles.objects[static_cast<std::size_t>(x + y * tiles.cols)].Get();
}

// A slot whose piece was hidden has been reset, so the sum is the number of pieces standing at all
// levels together.
std::size_t BlendTerrainLayerView::ShownCount() const {
  std::size_t count = 0;
  for (const LODTiles& tiles : mTerrainTiles) {
    for (const auto& object : tiles.objects) count += object ? 1 : 0;
  }
  return count;
}

void BlendTerrainLayerView::OnObjectActiveStateChange(MapObjectData* object, std::int32_t x, std::int32_t y, int lod) {
  // The flag was changed just before the call, so it already tells the wanted state.
  if (object->IsObjActive()) {
    ShowObject(object, x, y, lod);
  } else {
    HideObject(object, x, y, lod);
  }
}

void BlendTerrainLayerView::ShowObject(MapObjectData* object, std::int32_t x, std::int32_t y, int lod) {
  platform::Handle<platform::SceneObject>* slot = Slot(x, y, lod);
  if (!slot || !mObjectPool) return;
  std::string scratch;
  const std::string& path = PathOf(*object, lod, scratch);
  // A tile shown again without being hidden keeps the one instance.
  if (slot->Get()) HideObject(object, x, y, lod);
  // The path depends on the level, so the same tile can use a different template at each one.
  platform::SceneObject* instance = mObjectPool->Require(path);
  if (!instance) return;
  mObjectTileX = x;
  mObjectTileY = y;
  auto& transform = instance->Transform();
  // Set before the parent and kept as local values, so the piece ends up relative to the root and
  // takes on its height.
  transform.SetLocalPosition(object->GetPosition());
  transform.SetLocalRotation(object->GetRotation());
  if (root()) transform.SetParent(&root()->Transform(), false);
  *slot = instance;
  BlendTerrainTileData* tile = TileOf(object, lod);
  Map* map = Map::currentMap();
  const bool editing = map && map->isEditorMode();
  // Height meshes belong to level 0. In the editor they are left out while heights can be changed
  // there.
  if (tile && lod == 0 && tile->hasHeightData() && (!editing || !MapModule::supportGroundHeightChange())) {
    if (platform::MeshRenderer* holder = MeshHolderOf(*instance)) {
      // This changes a pooled instance, so HideObject has to put the template's mesh back before
      // the piece is released.
      holder->mesh = mRuntimeHeightMeshManager.GetHeightMesh(x, y);
    }
  }
}

void BlendTerrainLayerView::HideObject(MapObjectData* object, std::int32_t x, std::int32_t y, int lod) {
  platform::Handle<platform::SceneObject>* slot = Slot(x, y, lod);
  if (!slot) return;
  platform::SceneObject* instance = slot->Get();
  // The slot is emptied before the test, so a handle to a piece destroyed elsewhere is cleared
  // too.
  slot->Reset();
  if (!instance) return;
  std::string scratch;
  // This has to be the path the piece was requested with. A tile must therefore be hidden before
  // its template changes, as BlendTerrainLayer::PushTile does.
  const std::string& path = PathOf(*object, lod, scratch);
  BlendTerrainTileData* tile = TileOf(object, lod);
  if (tile && tile->hasHeightData()) {
    if (platform::MeshRenderer* holder = MeshHolderOf(*instance)) {
      // Without this, the next cell to get the piece from the pool would show the heights of this
      // one.
      holder->mesh = mRuntimeHeightMeshManager.GetOriginalMesh(path);
    }
  }
  if (mObjectPool) mObjectPool->Release(path, instance);
}

void BlendTerrainLayerView::PreprocessHeightMeshies(const std::vector<std::string>& usedPrefabPaths) {
  // Remembers each template's mesh under its path, the same key HideObject uses to restore it. A
  // path that cannot be loaded is skipped.
  for (const std::string& path : usedPrefabPaths) {
    platform::SceneObject* prefab = MapModuleResourceMgr::LoadPrefab(path);
    if (!prefab) continue;
    if (platform::MeshRenderer* holder = MeshHolderOf(*prefab)) {
      mRuntimeHeightMeshManager.SetOriginalMesh(path, holder->mesh);
    }
  }
}

// ---- BlendTerrainLayer ----

void BlendTerrainLayer::Load(const config::MapLayerData& layerData, const MapSetting* setting) {
  const auto* record = dynamic_cast<const config::BlendTerrainLayerData*>(&layerData);
  if (!record) return;
  Map* map = Map::currentMap();
  const bool editing = map && map->isEditorMode();
  const platform::Vector3 origin = record->origin + (setting ? setting->origin : platform::Vector3(0, 0, 0));
  const MapLayerDataHeader header(record->id(), record->name, record->rows, record->cols, record->tileWidth,
                                  record->tileHeight, GridType::Rectangle, origin);
  std::unique_ptr<MapLayerLODConfig> lodConfig = MakeLayerLODConfig(*record);
  // Read now, because lodConfig is moved into the data further down.
  const int levels = lodConfig ? lodConfig->lodCount() : 0;
  std::optional<std::vector<GeneratedLODGrid>> grids;
  std::optional<std::vector<TerrainRenderTextureLODSetting>> settings;
  // Generated levels are loaded only in the game, and only when there is a level beyond the first
  // for them to serve.
  if (map && !editing && levels > 1 && record->useGeneratedLOD) {
    const platform::Quaternion turn =
        MapModule::wrongGroundLODOrientation() ? platform::Euler(0, 180, 0) : platform::IdentityQuaternion();
    const std::string path = TerrainLODDataPath(map->dataFolder());
    LoadLODData(path, turn, grids, settings);
    // Each generated level needs its grid and its setting, and the tile levels come first: a file that names more
    // levels than the layer has, or grids without settings, is left out whole.
    const bool misfit = grids && settings &&
                        (settings->size() > static_cast<std::size_t>(levels) || grids->size() != settings->size());
    if (misfit) {
      platform::Console::Error(platform::Format("{0}: generated ground levels left out: {1} grids and {2} settings "
                                                "for {3} levels",
                                                path, grids->size(), settings->size(), levels));
      // The loaded grids are wrapped once more so that their own cleanup releases them; resetting
      // the optional alone would not call Destroy.
      GeneratedLODTiles(std::move(*grids), {}, levels).Destroy();
      grids.reset();
      settings.reset();
    }
  }
  BlendTerrainFlags flags;
  flags.useGeneratedLOD = record->useGeneratedLOD;
  flags.useDecorationObject = record->useDecorationObject;
  flags.getGroundHeightInGame = record->getGroundHeightInGame;
  flags.generateMeshCollider = record->generateMeshCollider;
  flags.optimizeMesh = record->optimizeMesh;
  mLayerData = std::make_shared<RenderTextureBlendTerrainLayerData>(
      header, std::move(lodConfig), grids ? std::move(*grids) : std::vector<GeneratedLODGrid>{},
      settings ? std::move(*settings) : std::vector<TerrainRenderTextureLODSetting>{}, flags);
  // Keeps OnAddObjectData from marking tiles active before there is a view.
  mLayerData->isLoading = true;
  // The samples are needed for height queries in the game or for editing; otherwise they are
  // dropped to save memory.
  const bool keepHeights = record->getGroundHeightInGame || editing;
  for (std::int32_t y = 0; y < record->rows; ++y) {
    for (std::int32_t x = 0; x < record->cols; ++x) {
      const auto cell = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(record->cols);
      // A cell without an entry, or past the end of a short list, stays without ground.
      if (cell >= record->tiles.size() || !record->tiles[cell]) continue;
      const config::BlendTerrainTileData& entry = *record->tiles[cell];
      const bool hasHeights = entry.heights.has_value() && !entry.heights->empty();
      // The flag says that the tile has heights even when the samples are dropped, so the view
      // still gives it a height mesh. Without a random change the stored index and variation stay
      // as they are.
      PushTile(x, y, entry.index, entry.type, entry.subTypeIndex, false, false,
               keepHeights && hasHeights ? entry.heights : std::nullopt, hasHeights);
    }
  }
  // Created after the data is complete, since the constructor sizes its tables from the data's
  // levels.
  mLayerView = std::make_unique<BlendTerrainLayerView>(mLayerData.get(), false);
  mLayerView->set_active(record->active);
  // Bound after the tiles were pushed, so loading makes no calls to the view.
  mLayerData->SetTerrainObjectActiveCallback(
      platform::Bind(mLayerView.get(), &BlendTerrainLayerView::OnObjectActiveStateChange));
  PlaceRootAtHeight(mLayerView->root(), record->layerPosition.y);
  if (record->useTileHeight && record->usedTilePrefabPaths) {
    mLayerView->PreprocessHeightMeshies(*record->usedTilePrefabPaths);
  }
  mLayerData->isLoading = false;
  if (map) map->AddMapLayer(shared_from_this());
}

void BlendTerrainLayer::PushTile(std::int32_t x, std::int32_t y, std::int32_t tileIndex, std::int32_t tileType,
                                 std::int32_t subTypeIndex, bool changeRandomTile, bool setAbsValue,
                                 std::optional<std::vector<float>> heights, bool hasHeightData) {
  if (!mLayerData) return;
  BlendTerrainTileData* before = mLayerData->GetTile(x, y);
  // Hidden while the tile still has its old template, since HideObject uses that path to find the
  // pool list. ShowObject below then takes a piece of the new template.
  if (before && before->IsObjActive() && mLayerView) mLayerView->HideObject(before, x, y, 0);
  BlendTerrainTileData* tile = mLayerData->PushTile(x, y, tileIndex, tileType, subTypeIndex, setAbsValue,
                                                    changeRandomTile, std::move(heights), hasHeightData);
  if (tile && tile->IsObjActive() && mLayerView) mLayerView->ShowObject(tile, x, y, 0);
}

void BlendTerrainLayer::OnDestroy() {
  // The view goes first, since it points to the data.
  if (mLayerView) mLayerView->OnDestroy();
  mTransition.OnDestroy();
  if (mLayerData) {
    if (Map* map = Map::currentMap()) map->DestroyObject(mLayerData.get());
  }
}


bool BlendTerrainLayer::UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) {
  return mLayerData && StepLevels(*mLayerData, newViewport, newCameraZoom);
}

void BlendTerrainLayer::ForceLODSwitchTransition(const platform::Vector3& newViewCenter, float targetCameraHeight) {
  if (!mLayerData) return;
  const int curLOD = mLayerData->GetLODFromCameraHeight(targetCameraHeight);
  // The target height is remembered only when a transition starts, so a refused one leaves the
  // earlier value.
  if (StartTransition(mLayerData->currentLOD(), curLOD, newViewCenter, targetCameraHeight)) {
    mForceToCameraHeight = targetCameraHeight;
  }
}

// Finds the tile under the point and hands over the offset from its corner. With origin 0, tiles
// of width 10 and resolution 4, x 23 is in cell 2 at offset 3, and one sample cell is 2.5 wide.
float BlendTerrainLayer::GetHeightAtPos(float x, float z) const {
  if (!mLayerData) return 0;
  const platform::Vector2Int cell = mLayerData->FromWorldPositionToCoordinate({x, 0, z});
  const BlendTerrainTileData* tile = mLayerData->GetTile(cell.x, cell.y);
  // The result is also 0 where Load dropped the samples, so 0 need not mean flat ground.
  if (!tile || !tile->heights() || tile->resolution() < 1) return 0;
  const platform::Vector3& origin = mLayerData->layerOffset();
  const float width = mLayerData->tileWidth();
  const float px = x - (width * static_cast<float>(cell.x) + origin.x);
  const float pz = z - (origin.z + mLayerData->tileHeight() * static_cast<float>(cell.y));
  return tile->GetHeightAtPos(px, pz, width / static_cast<float>(tile->resolution()));
}

// The new grid is square and follows the width alone. Partly covered tiles count: a width of 950
// with tiles of 90 gives 11.
bool BlendTerrainLayer::Resize(float newWidth, float, bool useLayerOffset) {
  if (!mLayerData || !(mLayerData->tileWidth() > 0)) return false;
  const double tiles = std::ceil(static_cast<double>(newWidth) / static_cast<double>(mLayerData->tileWidth()));
  // Tested before the cast, because converting a NaN or a value too large for int32 is undefined.
  // A NaN fails both comparisons and is refused here.
  if (!(tiles >= 0 && tiles <= 65536)) return false;
  const auto n = static_cast<std::int32_t>(tiles);
  // An unchanged number of columns is not a resize, so neither the origin nor the tiles are
  // touched.
  if (n == mLayerData->horizontalTileCount()) return false;
  mLayerData->Resize(n, useLayerOffset);
  return true;
}

BlendTerrainTileData* BlendTerrainLayer::GetTile(std::int32_t x, std::int32_t y) const {
  return mLayerData ? mLayerData->GetTile(x, y) : nullptr;
}

}  // namespace HRX::Map
