/*
 * Builds the region layer from its record and supplies the models its regions show. Load makes one
 * data object per region, attaches data and view, adds the regions and only then registers the
 * layer with the map. When a region needs a model, RuntimeRegionView takes a RuntimeRegionModel
 * from the shared gRegionModels pool, and Init fills it with instances from the map's reusable
 * pool. Release returns both kinds, so a model has to end there and must not be deleted directly.
 */
#include "map/layers/region/runtime_region_layer.h"

#include "map/core/config/map_records.h"
#include "map/core/map_core_def.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/model/current_map_lookup.h"
#include "map/core/object_pools.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "platform/core/run_local.h"

namespace HRX::Map {
namespace {

constexpr std::size_t kModelPoolCapacity = 100;

struct RegionModels {
  ObjectPool<RuntimeRegionModel> pool{kModelPoolCapacity, [] { return std::make_unique<RuntimeRegionModel>(); }};
};
platform::RunLocal<RegionModels> gRegionModels;

const std::string kDummy(MapCoreDef::DUMMY_OBJECT_NAME);

// An instance of the path at the neutral pose.
platform::SceneObject* Neutral(const std::string& path) {
  return CurrentMapReusablePool().Require(path, {0, 0, 0}, {1, 1, 1}, platform::IdentityQuaternion());
}

// The path must be the one the instance was required with. If the object behind the handle is
// already gone, only the handle is reset.
void GiveBack(const std::string& path, platform::Handle<platform::SceneObject>& object) {
  if (platform::SceneObject* instance = object.Get()) CurrentMapReusablePool().Release(path, instance);
  object = {};
}

}  // namespace

RuntimeRegionData::RuntimeRegionData(std::int32_t id, std::int32_t number, ModelTemplate* modelTemplate,
                                     const platform::Rect& bounds, std::string borderLinePrefabPath)
    : ModelData(id, 0, {0, 0, 0}, platform::IdentityQuaternion(), {1, 1, 1}, modelTemplate, false),
      mNumber(number),
      mBorderLinePrefabPath(std::move(borderLinePrefabPath)) {
  // Set in the body, after the base constructor has run, so the record's rectangle is the one that
  // stands. It has to be in place before Load adds the region to the layer data.
  mBounds = bounds;
}

// The caller gets a plain pointer and owes it a call to Release.
RuntimeRegionModel* RuntimeRegionModel::Require(const RuntimeRegionData& data) {
  RuntimeRegionModel* model = gRegionModels->pool.Require().release();
  try {
    model->Init(data);
  } catch (...) {
    // Init may have stopped halfway. Release copes with that, as it goes by the handles and paths
    // stored so far, and the model returns to its pool before the error travels on.
    model->Release();
    throw;
  }
  return model;
}

void RuntimeRegionModel::Init(const RuntimeRegionData& data) {
  platform::SceneObject* holder = Neutral(kDummy);
  // Stored before anything else is required, because Release hands instances back only while this
  // handle is set.
  mGameObject = holder;
  mRegionPrefabPath = data.GetAssetPath(0);
  platform::SceneObject* region = Neutral(mRegionPrefabPath);
  mRegionObject = region;
  if (region) {
    if (holder) region->Transform().SetParent(&holder->Transform(), true);
    region->SetActive(data.regionMeshVisible());
  }
  mBorderLinePrefabPath = data.borderLinePrefabPath();
  // Without a border line path the model is complete with the region mesh alone.
  if (mBorderLinePrefabPath.empty()) return;
  platform::SceneObject* line = Neutral(mBorderLinePrefabPath);
  mBorderLineObject = line;
  if (line) {
    if (holder) line->Transform().SetParent(&holder->Transform(), true);
    // The line's instance is taken from the pool even when it is to stay hidden; visibility only
    // switches it on or off.
    line->SetActive(data.borderLineVisible());
  }
}

void RuntimeRegionModel::Release() {
  if (mGameObject) {
    if (!mBorderLinePrefabPath.empty()) GiveBack(mBorderLinePrefabPath, mBorderLineObject);
    // The paths are still needed here to give the instances back, so they are cleared only
    // afterwards. The holder goes last, after what hangs under it.
    GiveBack(mRegionPrefabPath, mRegionObject);
    GiveBack(kDummy, mGameObject);
  }
  mBorderLineObject = {};
  mRegionObject = {};
  mGameObject = {};
  mBorderLinePrefabPath.clear();
  mRegionPrefabPath.clear();
  // From here the pool owns this object, so no member may be touched after this line.
  gRegionModels->pool.Release(std::unique_ptr<RuntimeRegionModel>(this));
}

ModelBase* RuntimeRegionView::CreateModelInternal(const IMapObjectData& data, int) {
  const auto* region = dynamic_cast<const RuntimeRegionData*>(&data);
  // Data of another type also ends up with a placeholder. The level argument is ignored, since
  // regions look the same at each level.
  if (!data.IsObjActive() || !region) {
    ModelBase* placeholder = ModelPlaceholder::Require(data.GetPosition(), data.GetScale(), data.GetRotation());
    OnModelPlaceholderReady(placeholder);
    return placeholder;
  }
  RuntimeRegionModel* model = RuntimeRegionModel::Require(*region);
  platform::SceneObject* root = mLayerView ? mLayerView->root() : nullptr;
  if (platform::SceneObject* holder = model->gameObject(); holder && root) {
    holder->Transform().SetParent(&root->Transform(), false);
  }
  return model;
}

RuntimeRegionLayerView::RuntimeRegionLayerView(MapLayerData* layerData, bool asyncLoading,
                                               const std::string& borderPrefabPath)
    : MapObjectLayerView(layerData, asyncLoading) {
  // With an empty path or a failed load mBorder stays empty and the layer simply has no border.
  if (borderPrefabPath.empty()) return;
  platform::SceneObject* border = MapModuleResourceMgr::LoadGameObject(borderPrefabPath);
  if (!border) return;
  if (platform::SceneObject* root = mRoot.Get()) border->Transform().SetParent(&root->Transform(), true);
  mBorder = border;
}

std::unique_ptr<MapObjectView> RuntimeRegionLayerView::CreateObjectView(IMapObjectData* data) {
  auto view = std::make_unique<RuntimeRegionView>(*data, this);
  view->CreateModel(*data, mLayerData ? mLayerData->currentLOD() : 0);
  return view;
}

void RuntimeRegionLayerView::OnDestroy() {
  MapObjectLayerView::OnDestroy();
  // The border was loaded directly and not taken from the reusable pool, so it is destroyed here
  // instead of given back.
  platform::SceneObject::Destroy(mBorder.Get());
  mBorder = {};
}

void RuntimeRegionLayer::Load(const config::MapLayerData& layerData, const MapSetting* setting) {
  const auto* record = dynamic_cast<const config::RuntimeRegionLayerData*>(&layerData);
  if (!record) return;
  // Both origins add up: a record at x = 10 under a setting at x = 100 places the layer at 110.
  const platform::Vector3 origin = record->origin + (setting ? setting->origin : platform::Vector3(0, 0, 0));
  const MapLayerDataHeader header(record->id(), record->name, 1, 1, record->layerWidth, record->layerHeight,
                                  GridType::Rectangle, origin);
  Map* map = Map::currentMap();
  std::vector<std::shared_ptr<RuntimeRegionData>> regions;
  // Identifiers and templates come from the map, so without a current one the layer is built empty
  // and is not registered.
  if (map) {
    for (const auto& region : record->regions) {
      const std::int32_t id = map->nextCustomObjectID();
      ModelTemplate* modelTemplate = map->GetOrCreateModelTemplate(id, region.assetPath, false, false);
      regions.push_back(std::make_shared<RuntimeRegionData>(id, region.number, modelTemplate, region.worldBounds,
                                                            region.borderLinePrefabPath));
    }
  }
  auto data = std::make_shared<QuadTreeObjectLayerData>(header, nullptr, nullptr, nullptr);
  // The view keeps a plain pointer to the data, so the data must outlive it. After Attach the
  // local pointers are moved from, which is why the rest goes through mLayerData.
  auto view = std::make_unique<RuntimeRegionLayerView>(data.get(), false, record->borderPrefabPath);
  view->set_active(record->active);
  Attach(std::move(data), std::move(view));
  mLayerData->isLoading = true;
  for (auto& region : regions) mLayerData->AddObjectData(std::move(region));
  mLayerData->isLoading = false;
  // Registered last, when the regions are in and loading is over. shared_from_this needs the layer
  // to be owned by a shared_ptr already.
  if (map) map->AddMapLayer(shared_from_this());
}

bool RuntimeRegionLayer::UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) {
  if (!active()) return false;
  return PieceLayer::UpdateViewport(newViewport, newCameraZoom);
}

}  // namespace HRX::Map
