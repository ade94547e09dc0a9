/*
 * Keeps an object layer's records and decides which are active as the viewport moves or objects
 * are added, moved and removed. A viewport update first settles the level, then queries the quad
 * tree, marks each found record through its visibilityValue and lets ApplyTwoStep turn the marks
 * into SetObjectActive calls. Those calls change the state at once or through a pooled frame
 * action; both ways end in SetObjectActiveFromAction, which updates the record and the active set
 * before calling the view. The tree and the active set hold plain pointers, so a record must leave
 * both when it leaves mObjects.
 */
#include "map/layers/object/map_object_layer_data.h"

#include "map/core/game_message_queue.h"
#include "map/core/math/tolerance.h"
#include "map/core/model/model_loading.h"
#include "map/core/model/model_template.h"
#include "map/core/object_pools.h"
#include "map/core/runtime/map.h"
#include "map/core/scale/keep_scale.h"
#include "platform/core/run_local.h"

namespace HRX::Map {
namespace {

constexpr const char* kObjectLayerQueueName = "terrain tile queue";
constexpr std::size_t kActionPoolCapacity = 1000;
constexpr int kTreeDepth = 4;

// Object layers keep their objects shown within this band around the camera's viewport.
const platform::Rect kStartViewport{-10000, -10000, 1000, 1000};
constexpr float kViewportOffset = 20;
constexpr float kEditorViewportOffset = 200;
constexpr float kMaxViewportSize = 10000;

// One message serves every move; a move made by a handler of that message takes a message of its own, so the
// handlers still being called see the move they were called for.
struct TransformMessages {
  GMMapObjectTransformChange mTransformChangeEvent;
  bool sending = false;
};

platform::RunLocal<TransformMessages> gTransformMessages;

struct ActionPool {
  ObjectPool<FrameActionSetObjectActive> pool{kActionPoolCapacity,
                                              [] { return std::make_unique<FrameActionSetObjectActive>(); }};
};

platform::RunLocal<ActionPool> gSetActiveActions;

// The margin handed to the layer's viewport on both axes: 200 in editor mode, 20 otherwise,
// including when there is no current map.
float ViewportOffset() {
  Map* map = Map::currentMap();
  return map && map->isEditorMode() ? kEditorViewportOffset : kViewportOffset;
}

ModelTemplateManager* TemplateManager() {
  Map* map = Map::currentMap();
  return map && map->data() ? map->data()->modelTemplateManager().get() : nullptr;
}

}  // namespace

// ---- MapObjectLayerData ----

MapObjectLayerData::MapObjectLayerData(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig,
                                       std::unique_ptr<ModelLODGroupManager> groupManager)
    : MapLayerData(header, std::move(lodConfig)), mGroupManager(std::move(groupManager)) {
  // Without a frame action manager no queue is added and the index keeps its initial 0;
  // SetObjectActive tests for the manager again before it queues anything.
  if (Map* map = Map::currentMap(); map && map->frameActionManager()) {
    mFrameActionQueueIndex = map->AddFrameActionQueue(kObjectLayerQueueName);
  }
}

MapObjectLayerData::~MapObjectLayerData() = default;

void MapObjectLayerData::OnDestroy() {
  Map* map = Map::currentMap();
  // The map is handed each record while mObjects still owns it; only then are the owning and the
  // plain pointers dropped.
  for (auto& [id, object] : mObjects) {
    if (map) map->DestroyObject(object.get());
  }
  mObjects.Clear();
  mVisibleObjects.Clear();
}

// Switched-off levels stop the change before the base class sees the zoom. Without a current map
// the base class decides.
bool MapObjectLayerData::SetZoom(float zoom) {
  Map* map = Map::currentMap();
  if (map && !map->enableLOD) return false;
  return MapLayerData::SetZoom(zoom);
}

bool MapObjectLayerData::AddObjectData(std::shared_ptr<MapObjectData> object) {
  if (!object || !IsAbleToAdd(*object)) return false;
  const std::int32_t objectID = object->GetEntityID();
  Map* map = Map::currentMap();
  if (const auto* kept = mObjects.Find(objectID)) {
    // The refused object took the id in the map's registry when it was made; the one the layer keeps gets it back.
    if (map) map->AddObject(kept->get());
    return false;
  }
  // The plain pointer is taken before the move empties the shared one. The record has to be in
  // mObjects before OnAddObjectData runs, because SetObjectActiveImpl lists an object as visible
  // only if GetObjectData finds that same record.
  MapObjectData* added = object.get();
  mObjects.Set(objectID, std::move(object));
  if (map) map->GetOrCreateModelTemplate(objectID, added->GetAssetPath(0), false, false);
  OnAddObjectData(added);
  // Catches a record that was already active on arrival: SetObjectActiveImpl sees no change for it
  // and returns before filing it.
  if (added->IsObjActive() && !mVisibleObjects.Contains(objectID)) {
    mVisibleObjects.Set(objectID, added);
  }
  return true;
}

bool MapObjectLayerData::RemoveObjectData(std::int32_t objectID) {
  const auto* entry = mObjects.Find(objectID);
  if (!entry) return false;
  // A copy of the owner, since erasing the entry invalidates the pointer Find gave; the record is
  // still needed for the map's DestroyObject.
  const std::shared_ptr<MapObjectData> object = *entry;
  // The derived layer lets go of the record first, while it is still registered here; the quad
  // tree layer takes it out of its tree.
  OnRemoveObjectData(object.get());
  mObjects.Erase(objectID);
  mVisibleObjects.Erase(objectID);
  if (Map* map = Map::currentMap()) map->DestroyObject(object.get());
  if (ModelTemplateManager* templates = TemplateManager()) templates->SetObjectUsedModelTemplate(objectID, nullptr);
  return true;
}

MapObjectData* MapObjectLayerData::GetObjectData(std::int32_t objectID) const {
  const auto* entry = mObjects.Find(objectID);
  return entry ? entry->get() : nullptr;
}

void MapObjectLayerData::GetAllObjects(std::vector<MapObjectData*>& objects) const {
  objects.reserve(objects.size() + mObjects.size());
  for (const auto& [id, object] : mObjects) objects.push_back(object.get());
}

void MapObjectLayerData::SetObjectPosition(std::int32_t objectID, const platform::Vector3& position) {
  MapObjectData* object = GetObjectData(objectID);
  if (!object) return;
  // The layer and its object stay alive while the views are told, whatever a handler removes.
  const std::shared_ptr<BaseObject> keepLayer = weak_from_this().lock();
  const std::shared_ptr<BaseObject> keepObject = object->weak_from_this().lock();
  object->SetPosition(position);
  // The derived layer re-files the object before the broadcast, so handlers find the tree and the
  // bounds already matching the new position. The activity change may still be waiting in the
  // queue.
  OnPositionChange(object);
  Map* map = Map::currentMap();
  if (!map || !map->messageQueue()) return;
  TransformMessages& messages = *gTransformMessages;
  // A nested move builds its message on the stack. Reusing the shared one would replace the object
  // and layer id that the outer broadcast's remaining handlers have yet to read.
  if (messages.sending) {
    GMMapObjectTransformChange own;
    own.Set(object, id());
    map->BroadcastMessage(own);
    return;
  }
  messages.sending = true;
  messages.mTransformChangeEvent.Set(object, id());
  // Runs on scope exit, also when a handler throws. Otherwise the sending flag would stay set and
  // the shared message would go on naming the object.
  struct Done {
    TransformMessages& messages;
    ~Done() {
      messages.mTransformChangeEvent.Set(nullptr, 0);
      messages.sending = false;
    }
  } done{messages};
  map->BroadcastMessage(messages.mTransformChangeEvent);
}

// Deferral needs both the layer's own flag and a map with a frame action manager; failing either,
// the change is applied immediately. When it is deferred, the record still shows its old state on
// return.
void MapObjectLayerData::SetObjectActive(MapObjectData* object, bool active, int lod) {
  Map* map = Map::currentMap();
  if (mUseFrameAction && map && map->frameActionManager()) {
    map->AddFrameAction(mFrameActionQueueIndex, FrameActionSetObjectActive::Require(this, object, active), false);
    return;
  }
  SetObjectActiveFromAction(object, active, lod);
}

// The record and the active set are up to date before the callback runs, so the view can query
// either. A repeated state reaches no callback.
bool MapObjectLayerData::SetObjectActiveFromAction(MapObjectData* object, bool active, int lod) {
  const bool changed = SetObjectActiveImpl(object, active);
  if (changed && mOnActiveStateChangeCallback) mOnActiveStateChangeCallback(object, lod);
  return changed;
}

bool MapObjectLayerData::SetObjectActiveImpl(MapObjectData* object, bool active) {
  if (!object->SetObjActive(active)) return false;
  const std::int32_t objectID = object->GetEntityID();
  if (!active) {
    mVisibleObjects.Erase(objectID);
  } else if (GetObjectData(objectID) == object) {
    mVisibleObjects.Set(objectID, object);
  }
  return true;
}

std::vector<std::int32_t> MapObjectLayerData::Resize(float newWidth, float newHeight) {
  mTileWidth = newWidth;
  mTileHeight = newHeight;
  mLayerOrigin = {0, 0, 0};
  std::vector<std::int32_t> removed;
  // Ids are collected first because RemoveObjectData erases from the map being walked. The
  // comparison is strict: at a new width of 100, bounds starting at x = 100 are removed, while
  // bounds starting at 99 stay if they also overlap in y.
  for (const auto& [objectID, object] : mObjects) {
    const platform::Rect b = object->GetBounds();
    const bool overlaps = newHeight > b.y && b.yMax() > 0 && newWidth > b.x && b.xMax() > 0;
    if (!overlaps) removed.push_back(objectID);
  }
  for (const std::int32_t objectID : removed) RemoveObjectData(objectID);
  return removed;
}

// ---- FrameActionSetObjectActive ----

FrameActionSetObjectActive* FrameActionSetObjectActive::Require(MapObjectLayerData* layerData,
                                                                MapObjectData* objectData, bool visible) {
  // Ownership leaves the smart pointer here and returns to the pool in OnDestroyImpl. Pooled
  // actions are reused, so every field is set again before the action is handed out.
  FrameActionSetObjectActive* action = gSetActiveActions->pool.Require().release();
  action->InitAction();
  action->mLayerData = layerData->weak_from_this();
  action->mObjectData = objectData->weak_from_this();
  action->mVisible = visible;
  // The key is made from the object's id and the action type, so two requests for the same object
  // carry the same key whichever state they ask for.
  action->mKey = MakeKeyHelper(objectData->GetEntityID(), FrameActionType::SetObjectActive);
  return action;
}

// The weak references are dropped before pooling so that an idle action names nothing. Handing
// over this must stay last: the pool owns the action from then on.
void FrameActionSetObjectActive::OnDestroyImpl() {
  mLayerData.reset();
  mObjectData.reset();
  gSetActiveActions->pool.Release(std::unique_ptr<FrameActionSetObjectActive>(this));
}

void FrameActionSetObjectActive::DoImpl() {
  // Locking keeps the layer and the object alive for the whole call. The flag test is needed as
  // well, because late destruction can leave a removed record alive for a while, and a live
  // pointer alone would let the action show it.
  const std::shared_ptr<BaseObject> layer = mLayerData.lock();
  const std::shared_ptr<BaseObject> object = mObjectData.lock();
  if (!layer || !object || layer->HasObjectFlag(kObjectDestroyed) || object->HasObjectFlag(kObjectDestroyed)) return;
  auto* layerData = dynamic_cast<MapObjectLayerData*>(layer.get());
  auto* objectData = dynamic_cast<MapObjectData*>(object.get());
  if (layerData && objectData) layerData->SetObjectActiveFromAction(objectData, mVisible, 0);
}

// ---- QuadTreeObjectLayerData ----

QuadTreeObjectLayerData::QuadTreeObjectLayerData(const MapLayerDataHeader& header,
                                                 std::unique_ptr<MapLayerLODConfig> lodConfig,
                                                 std::unique_ptr<ModelLODGroupManager> groupManager,
                                                 const KeepScaleConfig* scaleConfig)
    : MapObjectLayerData(header, std::move(lodConfig), std::move(groupManager)),
      mTree(0, 0, GetLayerWidthInMeter(0), GetLayerHeightInMeter(0), kTreeDepth),
      mMiddleCheck(&QuadTreeIntersectionTest::IntersectCondition),
      mViewport(kStartViewport, platform::Vector2(ViewportOffset(), ViewportOffset()), platform::Vector2(0, 0),
                platform::Vector2(kMaxViewportSize, kMaxViewportSize)) {
  // Without a configuration the updater stays null, which is how SetObjectScale knows to leave
  // scales alone.
  if (scaleConfig) mScaleUpdater = std::make_unique<KeepScaleUpdater>(std::vector<const KeepScaleConfig*>{scaleConfig});
}

QuadTreeObjectLayerData::~QuadTreeObjectLayerData() = default;

void QuadTreeObjectLayerData::OnDestroy() {
  // The tree is emptied while the records are still owned, because it files them by plain pointer;
  // the base class then gives them up.
  for (const auto& [objectID, object] : mObjects) {
    if (auto* model = dynamic_cast<ModelData*>(object.get())) mTree.RemoveObject(model);
  }
  mIntersectedObjectsInTwoStep.clear();
  MapObjectLayerData::OnDestroy();
  mViewport.OnDestroy();
}

void QuadTreeObjectLayerData::RefreshObjectsInViewport() {
  if (Map* map = Map::currentMap()) UpdateViewport(map->viewport, 1);
}

bool QuadTreeObjectLayerData::UpdateViewport(const platform::Rect& viewport, float zoom) {
  bool lodChanged = false;
  // The level is settled before any object is shown, so that objects switched on below are passed
  // the current one. A zoom approximately equal to the last one skips this step.
  if (!Tolerance::EngineApproximately(zoom, mLastZoom)) {
    mLastZoom = zoom;
    lodChanged = SetZoom(zoom);
  }
  bool passOutline = false;
  const bool moved = mViewport.Update(viewport, passOutline);
  // The first update goes on even if the viewport reports no move, since nothing has yet been
  // shown for it. Later calls stop here while the viewport reports none.
  if (!moved && !mFirstUpdate) return lodChanged;
  if (mFirstUpdate) {
    mFirstUpdate = false;
    ShowFirstViewport(mViewport.outerViewport());
    return lodChanged;
  }
  UpdateObjectActiveState(mViewport.lastOuterViewport(), mViewport.outerViewport());
  return lodChanged;
}

// Before the first update the objects shown are those added after loading in the map's viewport; they count as
// found by the first query, so that those the new rectangle leaves out are hidden.
void QuadTreeObjectLayerData::ShowFirstViewport(const platform::Rect& newRect) {
  mIntersectedObjectsInTwoStep.clear();
  for (const auto& [objectID, object] : mVisibleObjects) {
    auto* model = static_cast<ModelData*>(object);
    // Counts as the mark of an old-rectangle query. An active object that the new rectangle also
    // holds reaches 1 + 2 = 3 and is kept; one it leaves out stays at 1 and is hidden; a newly
    // found one has 2 and is shown.
    model->visibilityValue += 1;
    mIntersectedObjectsInTwoStep.push_back(model);
  }
  mTree.GetIntersection(newRect, mMiddleCheck, mIntersectedObjectsInTwoStep, 2);
  ApplyTwoStep();
}

void QuadTreeObjectLayerData::UpdateObjectActiveState(const platform::Rect& oldRect, const platform::Rect& newRect) {
  mIntersectedObjectsInTwoStep.clear();
  // Both queries append to the same list, and their weights 1 and 2 add up to a distinct sum for
  // each case.
  if (oldRect.width != 0) mTree.GetIntersection(oldRect, mMiddleCheck, mIntersectedObjectsInTwoStep, 1);
  mTree.GetIntersection(newRect, mMiddleCheck, mIntersectedObjectsInTwoStep, 2);
  ApplyTwoStep();
}

void QuadTreeObjectLayerData::ApplyTwoStep() {
  // Showing an object calls out to the view; an object the callee removes from the layer meanwhile is passed over
  // (its record lives on until the map's next update). Whatever a callee raises, every counter goes back to 0.
  struct ResetCounters {
    std::vector<ModelData*>& list;
    ~ResetCounters() {
      for (ModelData* object : list) object->visibilityValue = 0;
      list.clear();
    }
  } reset{mIntersectedObjectsInTwoStep};
  // Indexing with a size read each round stays valid if a callee re-enters and changes the list,
  // where an iterator might not.
  for (std::size_t i = 0; i < mIntersectedObjectsInTwoStep.size(); ++i) {
    ModelData* object = mIntersectedObjectsInTwoStep[i];
    const std::int32_t value = object->visibilityValue;
    // Zeroed before the call out, so an object listed a second time reads 0 and is passed over
    // instead of being switched twice.
    object->visibilityValue = 0;
    if (value == 3 || value == 0) continue;
    if (GetObjectData(object->GetEntityID()) != object) continue;
    if (value == 2) {
      SetObjectActive(object, true, mCurrentLOD);
      // Follows the activation so that, when the change is applied at once, the view has heard of
      // the object before it hears of its scale.
      SetObjectScale(object);
    } else {
      SetObjectActive(object, false, mCurrentLOD);
    }
  }
}

void QuadTreeObjectLayerData::OnAddObjectData(MapObjectData* object) {
  // The cast relies on IsAbleToAdd having refused every other kind of record in AddObjectData.
  auto* model = static_cast<ModelData*>(object);
  mTree.AddObject(model);
  Map* map = Map::currentMap();
  // Activity is judged against the map's own viewport, not the layer's wider outer rectangle.
  // During loading the object comes out inactive and waits for a viewport update to show it.
  const bool active = !isLoading && map && IsInViewRange(*object, map->viewport);
  // An object that comes out active outside loading is shown at once: later updates only act on changes, so it
  // would otherwise stay without a view while it stays in view.
  if (active) {
    SetObjectActiveFromAction(object, true, mCurrentLOD);
  } else {
    SetObjectActiveImpl(object, false);
  }
  SetObjectScale(object);
}

void QuadTreeObjectLayerData::OnRemoveObjectData(MapObjectData* object) {
  mTree.RemoveObject(static_cast<ModelData*>(object));
}

bool QuadTreeObjectLayerData::IsAbleToAdd(const MapObjectData& object) const {
  return dynamic_cast<const ModelData*>(&object) != nullptr;
}

bool QuadTreeObjectLayerData::IsInViewRange(const MapObjectData& object, const platform::Rect& rect) {
  return QuadTreeIntersectionTest::IntersectCondition(object.GetBounds(), rect);
}

void QuadTreeObjectLayerData::SetObjectScale(MapObjectData* object) {
  if (!mScaleUpdater) return;
  // A factor of 0 stands for not computed yet, so it is worked out on demand. If it is still 0,
  // the object keeps its scale, as applying it would flatten the third axis.
  float scale = mScaleUpdater->currentScaleFactor();
  if (scale == 0) scale = mScaleUpdater->UpdateObjectScaleAtHeight();
  if (scale != 0) SetScale(object, scale);
}

void QuadTreeObjectLayerData::SetScale(MapObjectData* object, float scale) {
  object->SetScale({1, 1, scale});
  NotifyScaleChange(object);
}

void QuadTreeObjectLayerData::UpdateQuadTreeIndex(MapObjectData* object) {
  auto* model = static_cast<ModelData*>(object);
  // Out of the tree first: the tree finds it by id, and its bounds are about to follow the new place.
  mTree.RemoveObject(model);
  model->RecalculateBounds();
  mTree.AddObject(model);
  Map* map = Map::currentMap();
  // A moved object is tested against the map's viewport directly, without waiting for a viewport
  // update. With no current map it is made inactive.
  const bool active = map && IsInViewRange(*object, map->viewport);
  SetObjectActive(object, active, mCurrentLOD);
}

}  // namespace HRX::Map
