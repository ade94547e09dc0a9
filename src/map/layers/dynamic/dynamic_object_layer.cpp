/*
 * Files entities by cell and turns viewport and level changes into active flags, which in turn
 * drive pooled model instances. The layer hands a viewport to the data, the data works out which
 * cells changed and sets the flags of their entities, and a flag that really changes reaches the
 * view through the callback bound in Load. The map by id owns the entities while the cells hold
 * raw pointers, so adding and removing must keep both in step. Cells are numbered x + y * cols,
 * and entities outside the grid share one extra cell.
 */
#include "map/layers/dynamic/dynamic_object_layer.h"

#include <algorithm>
#include <cmath>

#include "map/core/config/map_records.h"
#include "map/core/math/extents.h"
#include "map/core/math/tolerance.h"
#include "map/core/model/model_template.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/runtime/map_view.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"

namespace HRX::Map {
namespace {

// Starting capacities, not limits: the containers grow beyond them.
constexpr std::size_t kGridListCapacity = 2000;
constexpr std::size_t kObjectCapacity = 1000;

}  // namespace

// ---- DynamicEntity ----

DynamicEntity::DynamicEntity(std::int32_t id, std::uint32_t flag, const platform::Vector3& position,
                             const platform::Quaternion& rotation, const platform::Vector3& scale,
                             std::int32_t modelTemplateID)
    : BaseObject(id, flag), mModelTemplateID(modelTemplateID), mPosition(position), mScale(scale), mRotation(rotation) {
  if (modelTemplateID == 0) return;
  const Map* map = Map::currentMap();
  auto* modelTemplate = map ? dynamic_cast<ModelTemplate*>(map->FindObject(modelTemplateID)) : nullptr;
  // No current map, an unknown id and an object of another type all end here, since each leaves
  // the pointer null.
  if (!modelTemplate) {
    throw platform::MissingObject(platform::Format("no model template {0} for entity {1}", modelTemplateID, id));
  }
  mBounds = Extents::TransformRect(modelTemplate->bounds(), position, scale, rotation);
}

bool DynamicEntity::SetObjActive(bool active) {
  // The result tells the data whether to notify the view, so setting the same state twice causes
  // one notification.
  if (mIsActive == active) return false;
  mIsActive = active;
  return true;
}

// ---- DynamicObjectLayerData ----

DynamicObjectLayerData::DynamicObjectLayerData(const MapLayerDataHeader& header,
                                               std::unique_ptr<MapLayerLODConfig> lodConfig)
    : MapLayerData(header, std::move(lodConfig)) {
  // A negative count would become a huge size in the unsigned conversion below.
  mRows = std::max(mRows, 0);
  mCols = std::max(mCols, 0);
  mNextVisibleGrids.reserve(kGridListCapacity);
  mNextInvisibleGrids.reserve(kGridListCapacity);
  mAllObjects.reserve(kObjectCapacity);
  const std::size_t cells = static_cast<std::size_t>(mRows) * static_cast<std::size_t>(mCols);
  mVisibilityCheck.assign(cells, false);
  mRegions.resize(cells);
}

bool DynamicObjectLayerData::HidesObjects(int lod) const {
  // A layer without levels never hides its entities.
  const MapLayerLODConfig::LOD* level = mLODConfig ? mLODConfig->GetLOD(lod) : nullptr;
  return level && level->hideObject;
}

std::int32_t DynamicObjectLayerData::GetRegionIndex(const platform::Vector3& pos) const {
  if (mTileWidth <= 0 || mTileHeight <= 0) return -1;
  // NaN and infinity have no cell, so they are sorted out before any conversion to an integer.
  if (!std::isfinite(pos.x) || !std::isfinite(pos.z)) return -1;
  // Saturating: a far-off position lands outside the grid instead of overflowing the conversion.
  const std::int64_t column = platform::FloorToInt(std::floor((pos.x - mLayerOrigin.x) / mTileWidth));
  const std::int64_t row = platform::FloorToInt(std::floor((pos.z - mLayerOrigin.z) / mTileHeight));
  // Both axes are checked before they are combined: with 10 columns, column 10 of row 0 would
  // otherwise give index 10, which is column 0 of row 1.
  if (column < 0 || row < 0 || column >= mCols || row >= mRows) return -1;
  // With origin 0, 60 m cells and 10 columns, x 130 and z 65 give column 2 and row 1, so index 12.
  return static_cast<std::int32_t>(column + row * mCols);
}

DynamicObjectRegion& DynamicObjectLayerData::RegionOf(std::int32_t index) {
  // An entity filed under -1 lands in the extra cell. Viewport ranges are clamped to the grid and
  // do not walk it.
  if (index < 0 || static_cast<std::size_t>(index) >= mRegions.size()) return mInvalidRegion;
  return mRegions[static_cast<std::size_t>(index)];
}

IDynamicObjectData* DynamicObjectLayerData::GetObject(std::int32_t objectID) const {
  auto it = mAllObjects.find(objectID);
  return it == mAllObjects.end() ? nullptr : it->second.get();
}

void DynamicObjectLayerData::AddObject(std::shared_ptr<IDynamicObjectData> object) {
  if (!object) return;
  const std::int32_t id = object->GetEntityID();
  // Checked before anything is changed, so a duplicate leaves the layer as it was.
  if (mAllObjects.contains(id)) throw platform::DuplicateKey(platform::Format("the layer holds entity {0}", id));
  const std::int32_t index = GetRegionIndex(object->GetPosition());
  RegionOf(index).mObjects.push_back(object.get());
  // The index is stored because RemoveObject looks in this cell, whatever position the entity
  // reports by then.
  object->SetGridIndex(index);
  // The pointer is taken before the shared pointer is moved into the map; the entity itself stays
  // where it is.
  IDynamicObjectData* added = object.get();
  mAllObjects.emplace(id, std::move(object));
  const Map* map = Map::currentMap();
  // Without a current map the entity is filed but not shown.
  const bool visible = !HidesObjects(mCurrentLOD) && map && IsInViewRange(*added, map->viewport);
  SetObjectActive(added, visible, mCurrentLOD);
}

bool DynamicObjectLayerData::RemoveObject(std::int32_t objectID) {
  auto it = mAllObjects.find(objectID);
  if (it == mAllObjects.end()) return false;
  // This copy keeps the entity alive after the map's entry is erased, as it is still needed for
  // the callback.
  const std::shared_ptr<IDynamicObjectData> object = it->second;
  auto& cell = RegionOf(object->GetGridIndex()).mObjects;
  if (auto at = std::find(cell.begin(), cell.end(), object.get()); at != cell.end()) cell.erase(at);
  // The entity leaves the layer before it is hidden, so a callback that looks up the id no longer
  // finds it.
  mAllObjects.erase(it);
  // Its model goes with it: a wrapper that adds an entity of the same id again must not leave the old one standing.
  SetObjectActive(object.get(), false, mCurrentLOD);
  return true;
}

void DynamicObjectLayerData::SetObjectActive(IDynamicObjectData* object, bool active, int lod) {
  // SetObjActive runs first and decides: an unchanged flag means no callback.
  if (object->SetObjActive(active) && mObjectActionStateChangeCallback) mObjectActionStateChangeCallback(object, lod);
}

void DynamicObjectLayerData::SetGridActive(std::int32_t gridIndex, bool active, int lod) {
  // At a level that hides objects, a cell entering the viewport is walked as a hide.
  const bool show = active && !HidesObjects(lod);
  // Calls out may add or remove entities, an id even coming back as another entity, and may move the viewport
  // again: walk owned copies, kept on the shared walk list above the entries of any walk this one runs inside (by
  // index, as a nested walk may move the list), and skip any that is no longer the layer's own under its id. The
  // list keeps its capacity, so a walk allocates nothing once the cells have been walked.
  const std::size_t base = mGridWalk.size();
  // Trims the list on every way out, also when a callback throws. If this walk holds entries 0 to
  // 2, a nested one starts at base 3 and cuts the list back to 3 when it ends.
  struct Truncate {
    std::vector<std::shared_ptr<IDynamicObjectData>>& list;
    std::size_t size;
    ~Truncate() { list.resize(size); }
  } truncate{mGridWalk, base};
  for (IDynamicObjectData* object : RegionOf(gridIndex).mObjects) {
    if (auto it = mAllObjects.find(object->GetEntityID()); it != mAllObjects.end()) mGridWalk.push_back(it->second);
  }
  // The end is fixed before the first callback, so the loop covers just this walk's own entries.
  const std::size_t end = mGridWalk.size();
  for (std::size_t i = base; i < end; ++i) {
    IDynamicObjectData* object = mGridWalk[i].get();
    // Comparing the pointer as well as the id skips an entity that was removed and replaced under
    // the same id during the walk.
    if (GetObject(object->GetEntityID()) == object) SetObjectActive(object, show, lod);
  }
}

bool DynamicObjectLayerData::IsInViewRange(const IDynamicObjectData& object, const platform::Rect& v) {
  const platform::Rect b = object.GetBounds();
  // Touching edges count as meeting: bounds from x 0 to 10 meet a viewport that starts at 10.
  return b.x <= v.x + v.width && v.x <= b.x + b.width && b.y <= v.y + v.height && v.y <= b.y + b.height;
}

Rect2D DynamicObjectLayerData::CellsOf(const platform::Rect& viewport) const {
  // The rectangle's y is the world's z. With origin 0 and 60 m cells, a viewport from x 50 with
  // width 80 runs to 130 and covers columns 0 to 2.
  const platform::Vector2Int low = FromWorldPositionToCoordinate({viewport.x, 0, viewport.y});
  const platform::Vector2Int high =
      FromWorldPositionToCoordinate({viewport.x + viewport.width, 0, viewport.y + viewport.height});
  return {low.x, low.y, high.x, high.y};
}

bool DynamicObjectLayerData::UpdateViewport(const platform::Rect& newViewport, float newZoom) {
  bool lodChanged = false;
  // The zoom is compared with the last one applied, so many tiny steps add up until they pass the
  // tolerance instead of being lost.
  if (!Tolerance::EngineApproximately(newZoom, mLastZoom)) {
    mLastZoom = newZoom;
    lodChanged = SetZoom(newZoom);
  }
  const bool moved = newViewport.x != mLastViewport.x || newViewport.y != mLastViewport.y ||
                     newViewport.width != mLastViewport.width || newViewport.height != mLastViewport.height;
  // A level change applies also when the viewport stayed, so no instance outlives the level it was taken for.
  if (!moved && !lodChanged) return false;
  // Needs the old viewport, so mLastViewport is replaced only afterwards.
  UpdateObjectActiveState(lodChanged, mLastViewport, newViewport);
  mLastViewport = newViewport;
  return lodChanged;
}

void DynamicObjectLayerData::RefreshObjectsInViewport() {
  throw platform::NotImplemented("the dynamic object layer follows its viewport updates only");
}

void DynamicObjectLayerData::SetRangeActive(const Rect2D& cells, bool active, int lod) {
  // Clamping lets a viewport reach beyond the grid; a range wholly outside it runs no iteration.
  for (std::int32_t y = std::max(cells.minY, 0); y <= std::min(cells.maxY, mRows - 1); ++y) {
    for (std::int32_t x = std::max(cells.minX, 0); x <= std::min(cells.maxX, mCols - 1); ++x) {
      SetGridActive(x + y * mCols, active, lod);
    }
  }
}

void DynamicObjectLayerData::Collect(const Rect2D& strip, std::vector<std::int32_t>& list) {
  // A strip whose minimum exceeds its maximum adds nothing, which the strip arithmetic in
  // UpdateObjectActiveState relies on.
  for (std::int32_t y = std::max(strip.minY, 0); y <= std::min(strip.maxY, mRows - 1); ++y) {
    for (std::int32_t x = std::max(strip.minX, 0); x <= std::min(strip.maxX, mCols - 1); ++x) {
      const std::int32_t index = x + y * mCols;
      // The flag marks a cell already waiting in a list, so no cell is listed twice.
      if (mVisibilityCheck[static_cast<std::size_t>(index)]) continue;
      mVisibilityCheck[static_cast<std::size_t>(index)] = true;
      list.push_back(index);
    }
  }
}

void DynamicObjectLayerData::UpdateObjectActiveState(bool lodChanged, const platform::Rect& oldViewport,
                                                     const platform::Rect& newViewport) {
  const Rect2D o = CellsOf(oldViewport);
  const Rect2D n = CellsOf(newViewport);
  if (lodChanged) {
    // Cells in both ranges are hidden and shown again too, since their instances belong to the old
    // level. Hiding must come first: showing an entity that is still active changes no flag and
    // would not reach the view.
    SetRangeActive(o, false, mLastLOD);
    SetRangeActive(n, true, mCurrentLOD);
    return;
  }
  // The strips of `from` outside `to`: the columns on either side over from's rows, then the rows on either side
  // over the columns the two share.
  auto strips = [&](const Rect2D& from, const Rect2D& to, std::vector<std::int32_t>& list) {
    // When columns 0 to 4 move to 2 to 6 on the same rows, this yields columns 0 to 1, the next
    // call gets 7 to 4, which is empty, and so do both row strips.
    Collect({from.minX, from.minY, std::min(from.maxX, to.minX - 1), from.maxY}, list);
    Collect({std::max(from.minX, to.maxX + 1), from.minY, from.maxX, from.maxY}, list);
    const std::int32_t x0 = std::max(from.minX, to.minX);
    const std::int32_t x1 = std::min(from.maxX, to.maxX);
    Collect({x0, from.minY, x1, std::min(from.maxY, to.minY - 1)}, list);
    Collect({x0, std::max(from.minY, to.maxY + 1), x1, from.maxY}, list);
  };
  // Old minus new leaves and new minus old enters. The two sets share no cell, so one set of flags
  // serves both lists.
  strips(o, n, mNextInvisibleGrids);
  strips(n, o, mNextVisibleGrids);
  // Leaving cells go first, so their instances are back in the pool before the entering cells ask
  // for theirs.
  for (std::int32_t index : mNextInvisibleGrids) {
    // Clearing the flag lets a later update collect this cell again.
    mVisibilityCheck[static_cast<std::size_t>(index)] = false;
    SetGridActive(index, false, mCurrentLOD);
  }
  for (std::int32_t index : mNextVisibleGrids) {
    mVisibilityCheck[static_cast<std::size_t>(index)] = false;
    SetGridActive(index, true, mCurrentLOD);
  }
  mNextInvisibleGrids.clear();
  mNextVisibleGrids.clear();
}

void DynamicObjectLayerData::OnDestroy() {
  // Drops the raw pointers only; the entities stay in the map by id. With no cells left, RegionOf
  // resolves every index to the extra cell.
  mRegions.clear();
  mInvalidRegion.mObjects.clear();
}

// ---- DynamicObjectLayerView ----

DynamicObjectLayerView::DynamicObjectLayerView(MapLayerData* layerData, bool asyncLoading)
    : MapLayerView(layerData, asyncLoading) {
  const Map* map = Map::currentMap();
  const bool editor = map && map->isEditorMode();
  mObjectPool = std::make_unique<ModelInstancePool>(
      [](std::int32_t modelTemplateID, int lod) -> platform::SceneObject* {
        // The map is looked up at each load, not captured when the view is made, so the template
        // comes from the map current at that moment.
        Map* current = Map::currentMap();
        auto* modelTemplate = current ? dynamic_cast<ModelTemplate*>(current->FindObject(modelTemplateID)) : nullptr;
        // Null here means ShowObject gets no instance from this load.
        if (!modelTemplate || !current->view()) return nullptr;
        return current->view()->LoadGameObject(modelTemplate->GetLODPrefabPath(lod));
      },
      editor, true, false);
}

DynamicObjectLayerView::~DynamicObjectLayerView() = default;

void DynamicObjectLayerView::OnObjectActiveStateChange(IDynamicObjectData* object, int lod) {
  if (!object) return;
  if (object->IsObjActive()) {
    ShowObject(object, lod);
  } else {
    HideObject(object, lod);
  }
}

void DynamicObjectLayerView::ShowObject(IDynamicObjectData* object, int lod) {
  // Any earlier instance goes back first; otherwise the new record would overwrite the only note
  // of its template and level.
  HideObject(object, lod);
  const std::int32_t templateID = object->GetModelTemplateID();
  platform::SceneObject* instance = mObjectPool->Require(templateID, lod, false);
  // No record is made without an instance, so the matching hide finds nothing and returns.
  if (!instance) return;
  mViews[object->GetEntityID()] = {instance, templateID, lod};
  instance->SetActive(true);
  instance->Transform().SetLocalPosition(object->GetPosition());
  instance->Transform().SetLocalRotation(object->GetRotation());
  // An x scale of 0 counts as no scale given, and the instance keeps the one it has.
  if (object->GetScale().x != 0) instance->Transform().SetLocalScale(object->GetScale());
}

void DynamicObjectLayerView::HideObject(IDynamicObjectData* object, int) {
  auto it = mViews.find(object->GetEntityID());
  if (it == mViews.end()) return;
  // Copied because erasing the entry invalidates the iterator.
  const View view = it->second;
  mViews.erase(it);
  // The recorded template and level are used, as the level passed in may differ from the one the
  // instance was taken for.
  mObjectPool->Release(view.modelTemplateID, view.lod, view.object.Get(), false);
}

platform::SceneObject* DynamicObjectLayerView::GetObjectView(std::int32_t entityID) const {
  auto it = mViews.find(entityID);
  return it == mViews.end() ? nullptr : it->second.object.Get();
}

int DynamicObjectLayerView::GetObjectLOD(std::int32_t entityID) const {
  auto it = mViews.find(entityID);
  return it == mViews.end() ? -1 : it->second.lod;
}

void DynamicObjectLayerView::OnDestroy() {
  MapLayerView::OnDestroy();
  mObjectPool->OnDestroy();
  // Shown instances are out with the view, so they are destroyed here separately from the pool.
  for (auto& [id, view] : mViews) platform::SceneObject::Destroy(view.object.Get());
  mViews.clear();
  Expire();
}

// ---- DynamicObjectLayer ----

void DynamicObjectLayer::Load(const config::MapLayerData& record, const MapSetting* setting) {
  // A record of another type gives width and height 0, hence a grid without cells, and every
  // entity is then filed under -1.
  const auto* objects = dynamic_cast<const config::MapObjectLayerData*>(&record);
  const float width = objects ? objects->width : 0;
  const float height = objects ? objects->height : 0;
  const auto cell = DynamicObjectLayerData::kCellSize;
  // Rounded up so that a partial cell at the edge still counts: a width of 130 gives 3 columns of
  // 60.
  const MapLayerDataHeader header(record.id(), record.name, static_cast<std::int32_t>(std::ceil(height / cell)),
                                  static_cast<std::int32_t>(std::ceil(width / cell)), cell, cell, GridType::Rectangle,
                                  record.origin + (setting ? setting->origin : platform::Vector3(0, 0, 0)));
  mLayerData = std::make_shared<DynamicObjectLayerData>(header, MakeLayerLODConfig(record));
  mLayerView = std::make_unique<DynamicObjectLayerView>(mLayerData.get(), true);
  mLayerView->set_active(record.active);
  // Bound before the layer joins the map, so the first state change already finds the view.
  mLayerData->SetObjectActiveStateChangeCallback(
      platform::Bind(mLayerView.get(), &DynamicObjectLayerView::OnObjectActiveStateChange));
  if (Map* map = Map::currentMap()) map->AddMapLayer(shared_from_this());
}

bool DynamicObjectLayer::AddObject(std::shared_ptr<IDynamicObjectData> objectData) {
  if (mLayerData) mLayerData->AddObject(std::move(objectData));
  return true;
}

bool DynamicObjectLayer::RemoveObject(std::int32_t objectID) {
  return mLayerData && mLayerData->RemoveObject(objectID);
}

bool DynamicObjectLayer::UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) {
  // Before Load there is no data, and the answer is false.
  return mLayerData && mLayerData->UpdateViewport(newViewport, newCameraZoom);
}

void DynamicObjectLayer::RefreshObjectsInViewport() {
  throw platform::NotImplemented("the dynamic object layer follows its viewport updates only");
}
bool DynamicObjectLayer::Resize(float, float, bool) {
  throw platform::NotImplemented("the dynamic object layer keeps its grid");
}

}  // namespace HRX::Map
