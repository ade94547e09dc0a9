/*
 * Builds a railway layer from its config record and chooses the model that stands for each rail
 * object. Load makes the data and the view, attaches both, files the pieces, and only then adds
 * the layer to the map. When a piece needs a view, CreateModelInternal returns either a
 * placeholder or a group model at once, or a placeholder with a load queued behind it whose result
 * comes back through mOnLoadFinish. OnDestroy undoes the layer and destroys the collider objects.
 */
#include "map/layers/railway/railway_layer.h"

#include <algorithm>

#include "map/core/config/map_records.h"
#include "map/core/map_module.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/model/model.h"
#include "map/core/model/model_loading.h"
#include "map/core/model/model_template.h"
#include "map/core/outline/prefab_outline.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/scale/keep_scale.h"

namespace HRX::Map {
namespace {

constexpr const char* kRailScaleConfig = "keep_rail_size.asset";

// A group id of 0 means no group. The result is also null without a current map, or when the id
// names something other than a ModelLODGroup.
ModelLODGroup* GroupOf(const IMapObjectData& object) {
  Map* map = Map::currentMap();
  const std::int32_t groupID = object.GetModelLODGroupID();
  return map && groupID != 0 ? dynamic_cast<ModelLODGroup*>(map->FindObject(groupID)) : nullptr;
}

}  // namespace

std::unique_ptr<MapObjectView> RailwayLayerView::CreateObjectView(IMapObjectData* object) {
  auto view = std::make_unique<RailObjectView>(*object, this);
  // Called once the view is fully constructed, because CreateModel reaches the virtual
  // CreateModelInternal.
  view->CreateModel(*object, mLayerData ? mLayerData->currentLOD() : 0);
  return view;
}

RailObjectView::RailObjectView(const IMapObjectData& object, MapLayerView* layerView) : ModelView(object, layerView) {}

ModelBase* RailObjectView::CreateModelInternal(const IMapObjectData& object, int newLOD) {
  Map* map = Map::currentMap();
  ModelLoadingTaskManager* tasks = map ? map->loadingTaskManager().get() : nullptr;
  // A load queued earlier under this object's id is cancelled before the new choice, so that it
  // does not later deliver a model for an outdated level.
  if (tasks) tasks->CancelTask(mObjectDataID);
  ModelLODGroup* group = GroupOf(object);
  const int lod = std::max(newLOD, 0);
  const ModelTemplate* modelTemplate = map ? map->GetEntityModelTemplate(mObjectDataID) : nullptr;
  const auto* rail = dynamic_cast<const RailObjectData*>(&object);
  const bool isLeader = rail && rail->isGroupLeader();
  const auto placeholder = [&] {
    ModelBase* made = ModelPlaceholder::Require(object.GetPosition(), object.GetScale(), object.GetRotation());
    OnModelPlaceholderReady(made);
    return made;
  };
  // A missing map ends here too, since it leaves modelTemplate null; the cache test below relies
  // on that when it uses map.
  if (!modelTemplate) return placeholder();

  const bool immediate = mUseModelPlaceholder || !mLayerView->asyncLoading() || !tasks ||
                         map->HasCachedObject(modelTemplate->GetLODPrefabPath(lod));
  if (immediate) {
    // An inactive object gets a placeholder even when its prefab is cached.
    if (!object.IsObjActive() || mUseModelPlaceholder) return placeholder();
    ModelBase* model = GroupLODModel::Require(modelTemplate->id(), lod, group, isLeader, object.GetPosition(),
                                              object.GetScale(), object.GetRotation());
    AttachToLayer(*model);
    OnModelReady(model);
    return model;
  }
  // The caller gets this placeholder straight away. For an inactive object that is all: no load is
  // queued.
  ModelBase* waiting = placeholder();
  if (object.IsObjActive()) {
    // The view may be gone by the time the load finishes: its model then goes back to the pool.
    ModelLoadingTask::Callback finish = [delegate = mOnLoadFinish](ModelBase* model, bool success) {
      if (delegate.IsLive()) {
        delegate(model, success);
      } else if (model) {
        model->Release();
      }
    };
    tasks->AddTask(GroupLODModelLoadingTask::Require(mObjectDataID, std::move(finish), 0, lod, group, isLeader));
  }
  return waiting;
}

void RailwayLayer::Load(const config::MapLayerData& record, const MapSetting* setting) {
  Map* map = Map::currentMap();
  const auto* rails = dynamic_cast<const config::RailwayLayerData*>(&record);
  mScaleConfig = nullptr;
  if (map && !map->isEditorMode()) {
    // Directory and file name are joined with no separator between them, so the directory has to
    // end with its own. The config stays null in editor mode or without a map.
    mScaleConfig = MapModuleResourceMgr::LoadResource<KeepScaleConfig>(
        MapModule::configResDirectory().value_or(std::string()) + kRailScaleConfig);
  }
  // Keeps its defaults when the record is not a railway record; the layer is then still made, but
  // without pieces.
  RailInfo info;
  if (rails) {
    info.railWidth = rails->railWidth;
    info.railCount = rails->count;
    info.railPrefabLength = rails->railPrefabLength;
    info.railTotalLength = rails->railTotalLength;
    info.railwayCenter = rails->center;
  }
  auto data = std::make_shared<RailwayLayerData>(MakeHeader(record, setting), MakeLayerLODConfig(record),
                                                 ModelLODGroupManager::Create(record), mScaleConfig, info);
  mRailLayerData = data.get();
  auto view = std::make_unique<RailwayLayerView>(data.get(), true);
  view->set_active(record.active);
  Attach(data, std::move(view));

  mLayerData->isLoading = true;
  if (rails && map) {
    for (const auto& object : rails->objects) {
      const auto* piece = dynamic_cast<const config::RailObjectData*>(object.get());
      if (!piece) continue;
      std::int32_t segment = piece->segmentIndex;
      if (segment == -1 && piece->type == RailObjectType::Rail) {
        // A stored segment of -1 on a Rail piece is worked out from a point one unit along the
        // piece's own x axis. At position (10, 0, 5) with no rotation that point is (11, 0, 5).
        // Pieces of other types keep their -1.
        segment = data->CalculateRailSegmentIndex(piece->position + piece->rotation * platform::Vector3(1, 0, 0));
      }
      auto* modelTemplate = dynamic_cast<ModelTemplate*>(map->FindObject(piece->modelTemplateID));
      // A piece whose template the map cannot find is left out of the layer.
      if (!modelTemplate) continue;
      mLayerData->AddObjectData(std::make_shared<RailObjectData>(
          piece->id(), 0, piece->position, piece->rotation, piece->scale, modelTemplate, piece->type,
          piece->isGroupLeader, piece->groupID, piece->railIndex, segment));
    }
  }
  mLayerData->isLoading = false;
  // Comes last, so the map receives the layer with its pieces filed and isLoading lowered.
  // shared_from_this needs a shared_ptr to own the layer already, so Load cannot run from a
  // constructor.
  if (map) map->AddMapLayer(shared_from_this());
}

void RailwayLayer::OnDestroy() {
  ModelLayer::OnDestroy();
  mRailLayerData = nullptr;
  mMeshViewer.OnDestroy();
  Reset();
}

void RailwayLayer::Reset() {
  for (auto& handle : mRailColliderObjects) {
    // A handle whose object has already gone gives null and is skipped; clearing the list
    // afterwards lets Reset run again.
    if (platform::SceneObject* object = handle.Get()) platform::SceneObject::Destroy(object);
  }
  mRailColliderObjects.clear();
}

std::vector<PrefabOutline*> RailwayLayer::GetColliderOutlines() const {
  std::vector<PrefabOutline*> outlines;
  outlines.reserve(mRailColliderObjects.size());
  for (const auto& handle : mRailColliderObjects) {
    const platform::SceneObject* object = handle.Get();
    // A null is pushed rather than skipped, so entry i belongs to collider i: with the second of
    // three objects gone, the result still has three entries and the middle one is null.
    outlines.push_back(object ? object->GetComponentInChildren<PrefabOutline>(true) : nullptr);
  }
  return outlines;
}

}  // namespace HRX::Map
