/*
 * Builds the decoration layer from its config record and turns a movable rectangle into show and
 * hide calls on pooled scene objects. Load makes the data, then the view that points to it, binds
 * the data's state callback to the view, and adds the placed objects last. After that the viewport
 * control drives everything: ForceUpdate compares its transform with the centre and size stored in
 * the layer, and a difference goes through SetLocalViewport and DoUpdateViewport to the data. The
 * view keeps one entry per shown object id, and an instance must return to the pool under the path
 * it was taken with.
 */
#include "map/layers/complex_grid/complex_grid_model_layer.h"

#include <algorithm>

#include "map/core/map_core_def.h"
#include "map/core/model/model_template.h"
#include "map/core/object_pools.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/runtime/map_view.h"
#include "platform/core/error.h"

namespace HRX::Map {
namespace {

// Compares the squared distance, so points within about 1e-5 units count as equal and float noise
// is no change. A step of 0.001 on one axis gives 1e-6, which is above the limit and does count.
bool Near(const platform::Vector3& a, const platform::Vector3& b) {
  const platform::Vector3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

bool Near(const platform::Vector2& a, const platform::Vector2& b) {
  const platform::Vector2 d = a - b;
  return d.x * d.x + d.y * d.y < 1e-10f;
}

}  // namespace

// ---- View ----

ComplexGridObjectLayerView::ComplexGridObjectLayerView(ComplexGridObjectLayerData* layerData, bool asyncLoading,
                                                       const platform::Vector3& localViewportCenter)
    : MapLayerView(layerData, asyncLoading) {
  Map* map = Map::currentMap();
  // Looked up once, here. A view made without a current map or map view has no pool for its whole
  // life, and ShowObject then returns at once.
  mObjectPool = map && map->view() ? map->view()->reusableGameObjectPool() : nullptr;
  platform::SceneObject& viewport =
      platform::SceneObject::Create(std::string(MapCoreDef::DECORATION_LAYER_VIEWPORT_NAME));
  if (root()) viewport.Transform().SetParent(&root()->Transform(), true);
  // Set after parenting, through the same world position that ForceUpdate reads back, so the first
  // update starts from this centre.
  viewport.Transform().SetPosition(localViewportCenter);
  mViewportControl = &viewport.AddComponent<ComplexGridObjectLayerViewportControl>();
}

void ComplexGridObjectLayerView::OnDestroy() {
  MapLayerView::OnDestroy();
  // Shown instances are destroyed here, not released to the pool. Each handle is tested first
  // because its object may already be gone.
  for (auto& [id, view] : mTileViews) {
    if (view) platform::SceneObject::Destroy(view.Get());
  }
  mTileViews.clear();
  if (ComplexGridObjectLayerViewportControl* control = mViewportControl.Get()) {
    platform::SceneObject::Destroy(&control->Owner());
  }
  mViewportControl = {};
}

// The level is ignored: both branches ask for the asset path with 0, whichever level the object
// belongs to.
void ComplexGridObjectLayerView::OnObjectActiveStateChange(ComplexGridModelData* data, int) {
  if (data->IsObjActive()) {
    ShowObject(data);
  } else {
    HideObject(data);
  }
}

void ComplexGridObjectLayerView::ShowObject(ComplexGridModelData* data) {
  if (!mObjectPool) return;
  // An id that is already shown gives its instance back first; overwriting the entry would leave
  // the old instance active with nothing left to release it.
  if (mTileViews.contains(data->id())) HideObject(data);
  const std::string path = data->GetAssetPath(0);
  platform::SceneObject* instance = mObjectPool->Require(path);
  if (!instance) return;
  // Recorded only once the pool has delivered, so shownCount does not count objects whose asset
  // gave no instance.
  mTileViews[data->id()] = instance;
  instance->SetActive(true);
  auto& transform = instance->Transform();
  transform.SetLocalPosition(data->GetPosition());
  transform.SetLocalRotation(data->GetRotation());
  transform.SetLocalScale(data->GetScale());
}

void ComplexGridObjectLayerView::HideObject(ComplexGridModelData* data) {
  auto found = mTileViews.find(data->id());
  if (found == mTileViews.end()) return;
  // Read before the erase, which invalidates the iterator. The entry goes even when the instance
  // no longer exists; only a live one is released.
  platform::SceneObject* instance = found->second.Get();
  mTileViews.erase(found);
  if (instance && mObjectPool) mObjectPool->Release(data->GetAssetPath(0), instance);
}

platform::SceneObject* ComplexGridObjectLayerView::ViewOf(std::int32_t objectID) const {
  auto found = mTileViews.find(objectID);
  return found == mTileViews.end() ? nullptr : found->second.Get();
}

// ---- Layer ----

void ComplexGridModelLayer::Load(const config::MapLayerData& layerData, const MapSetting* setting) {
  const auto* record = dynamic_cast<const config::ComplexGridModelLayerData*>(&layerData);
  // A record of another kind leaves the layer without data and view, which is why the other
  // methods test both pointers.
  if (!record) return;
  const platform::Vector3 origin = record->origin + (setting ? setting->origin : platform::Vector3(0, 0, 0));
  const MapLayerDataHeader header(record->id(), record->name, record->zTileCount, record->xTileCount,
                                  record->tileWidth, record->tileHeight, GridType::Rectangle, origin);
  const float width = static_cast<float>(record->xTileCount) * record->tileWidth;
  const float height = static_cast<float>(record->zTileCount) * record->tileHeight;
  mLocalViewCenter = record->localViewCenter;
  mLocalViewSize = record->localViewSize;
  // A zero centre or size counts as unset, and each is replaced on its own. With 20 columns of
  // width 30 and 10 rows of height 30, the centre becomes (300, 0, 150) and the size (600, 300),
  // the whole grid.
  if (Near(mLocalViewCenter, {0, 0, 0})) mLocalViewCenter = {width / 2, 0, height / 2};
  if (Near(mLocalViewSize, {0, 0})) mLocalViewSize = {width, height};
  std::unique_ptr<MapLayerLODConfig> lodConfig = MakeLayerLODConfig(*record);
  // Without a level config the layer gets exactly one default level.
  if (!lodConfig) lodConfig = std::make_unique<MapLayerLODConfig>(std::vector<MapLayerLODConfig::LOD>{{}});
  mLayerData = std::make_shared<ComplexGridObjectLayerData>(header, std::move(lodConfig), record->exportData,
                                                            record->objectTags, record->objectPlacementSetting);
  mLayerView = std::make_unique<ComplexGridObjectLayerView>(mLayerData.get(), true, mLocalViewCenter);
  mLayerView->set_active(record->active);
  // Bound before the loop below adds objects, so no state change can come before the view listens.
  mLayerData->SetObjectActiveStateChangeCallback(
      platform::Bind(mLayerView.get(), &ComplexGridObjectLayerView::OnObjectActiveStateChange));
  Map* map = Map::currentMap();
  mLayerData->set_isLoading(true);
  // Without a current map no template can be looked up, so no object is added. The outer index
  // becomes the object's level and is narrowed to a byte.
  for (std::size_t lod = 0; lod < record->objectsInLODs.size() && map; ++lod) {
    for (const auto& object : record->objectsInLODs[lod]) {
      const auto* placed = dynamic_cast<const config::ComplexGridModelData*>(object.get());
      if (!placed) continue;
      auto* modelTemplate = dynamic_cast<ModelTemplate*>(map->FindObject(placed->modelTemplateID));
      // An entry of another type, or one whose template id is not found as a model template, is
      // left out alone; the rest still load.
      if (!modelTemplate) continue;
      auto data = std::make_shared<ComplexGridModelData>(placed->id(), 0, placed->position, placed->rotation,
                                                         placed->scale, modelTemplate, placed->occupiedGridCount,
                                                         static_cast<std::uint8_t>(lod), placed->objectTag);
      mLayerData->AddObjectData(data, static_cast<int>(lod), false);
    }
  }
  mLayerData->set_isLoading(false);
  // Comes last so that the map receives a filled layer. The layer must already be held by a shared
  // pointer here.
  if (map) map->AddMapLayer(shared_from_this());
}

bool ComplexGridModelLayer::SetLocalViewport(const platform::Vector3& newLocalViewCenter,
                                             const platform::Vector2& newLocalViewportSize) {
  // Stored even when the data reports no change; otherwise the control would see a difference
  // again on every frame.
  mLocalViewCenter = newLocalViewCenter;
  mLocalViewSize = newLocalViewportSize;
  // The rectangle starts at its lower corner and carries world z as its y. Centre (100, 0, 50)
  // with size (40, 20) gives x 80, y 40, width 40, height 20.
  const platform::Rect viewport{newLocalViewCenter.x - newLocalViewportSize.x / 2,
                                newLocalViewCenter.z - newLocalViewportSize.y / 2, newLocalViewportSize.x,
                                newLocalViewportSize.y};
  return DoUpdateViewport(viewport, 0);
}

bool ComplexGridModelLayer::DoUpdateViewport(const platform::Rect& viewport, float zoom) {
  if (!mLayerData) return false;
  const bool changed = mLayerData->UpdateViewport(viewport, zoom);
  // This layer's view has an empty SetZoom, so the visible result comes from the state callback
  // alone.
  if (changed && mLayerView) mLayerView->SetZoom(zoom, true);
  return changed;
}

void ComplexGridModelLayer::OnDestroy() {
  // The view goes first, while the data it points to still exists.
  if (mLayerView) mLayerView->OnDestroy();
  if (mLayerData) {
    if (Map* map = Map::currentMap()) map->DestroyObject(mLayerData.get());
  }
}

bool ComplexGridModelLayer::Resize(float, float, bool) {
  throw platform::NotImplemented("the complex grid layer keeps its extent");
}
bool ComplexGridModelLayer::active() const {
  const platform::SceneObject* root = gameObject();
  return root && root->ActiveSelf();
}
void ComplexGridModelLayer::set_active(bool active) {
  if (platform::SceneObject* root = gameObject()) root->SetActive(active);
}
float ComplexGridModelLayer::GetTotalWidth() const {
  return mLayerData ? static_cast<float>(mLayerData->horizontalTileCount()) * mLayerData->tileWidth() : 0;
}
float ComplexGridModelLayer::GetTotalHeight() const {
  return mLayerData ? static_cast<float>(mLayerData->verticalTileCount()) * mLayerData->tileHeight() : 0;
}

// ---- Viewport control ----

HRX_REGISTER(ComplexGridObjectLayerViewportControl);

void ComplexGridObjectLayerViewportControl::Describe(platform::Type<ComplexGridObjectLayerViewportControl>&) {}

ComplexGridModelLayer* ComplexGridObjectLayerViewportControl::Layer() {
  Map* map = Map::currentMap();
  if (!map) return nullptr;
  // Looked up on each call, so no pointer to a removed layer is kept. If the layer of that name is
  // of another kind, the cast gives null and the control leaves the viewport alone.
  return dynamic_cast<ComplexGridModelLayer*>(map->GetMapLayer(std::string(MapCoreDef::MAP_LAYER_NODE_DECORATION)));
}

void ComplexGridObjectLayerViewportControl::OnFirstFrame() {
  ComplexGridModelLayer* layer = Layer();
  if (!layer) return;
  // The configured size must reach the scale first, or ForceUpdate would overwrite it with the
  // object's initial scale. The update is forced because the transform now matches the layer's
  // stored values, and an unforced one would return before the first SetLocalViewport.
  Transform().SetLocalScale({layer->localViewSize().x, 1, layer->localViewSize().y});
  ForceUpdate(true);
}

void ComplexGridObjectLayerViewportControl::OnFrame() { ForceUpdate(false); }

void ComplexGridObjectLayerViewportControl::ForceUpdate(bool force) {
  if (!Map::currentMap()) return;
  const platform::Vector3 p = Transform().Position();
  const platform::Vector3 ground{p.x, 0, p.z};
  // Done before the layer lookup, so the object stays at y 0 even while there is no layer to
  // update.
  Transform().SetPosition(ground);
  ComplexGridModelLayer* layer = Layer();
  if (!layer) return;
  const platform::Vector3 s = Transform().LocalScale();
  // The clamped size is written back to the object: scale (0.5, 3, 20000) becomes (1, 1, 10000).
  const platform::Vector2 size{std::clamp(s.x, kMinSize, kMaxSize), std::clamp(s.z, kMinSize, kMaxSize)};
  Transform().SetLocalScale({size.x, 1, size.y});
  if (!force && Near(ground, layer->localViewCenter()) && Near(size, layer->localViewSize())) return;
  layer->SetLocalViewport(ground, size);
}

}  // namespace HRX::Map
