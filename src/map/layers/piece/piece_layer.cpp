#include "map/layers/piece/piece_layer.h"

#include "map/core/runtime/map.h"
#include "platform/core/error.h"
#include "platform/core/event.h"

namespace HRX::Map {

void PieceLayer::Attach(std::shared_ptr<QuadTreeObjectLayerData> data, std::unique_ptr<MapObjectLayerView> view) {
  mLayerData = std::move(data);
  mLayerView = std::move(view);
  mLayerData->SetObjectActiveStateChangeCallback(
      platform::Bind(mLayerView.get(), &MapObjectLayerView::OnObjectActiveStateChange));
  mLayerData->SetObjectScaleChangeCallback(platform::Bind(mLayerView.get(), &MapObjectLayerView::OnObjectScaleChange));
}

void PieceLayer::OnDestroy() {
  if (mLayerView) mLayerView->OnDestroy();
  if (mLayerData) {
    if (Map* map = Map::currentMap()) map->DestroyObject(mLayerData.get());
  }
  mLayerView.reset();
  mLayerData.reset();
}

void PieceLayer::Unload() {
  if (Map* map = Map::currentMap()) map->RemoveMapLayerByID(id());
}

std::int32_t PieceLayer::id() const { return mLayerData ? mLayerData->id() : 0; }

bool PieceLayer::active() const { return mLayerView && mLayerView->active(); }

void PieceLayer::set_active(bool active) {
  if (mLayerView) mLayerView->set_active(active);
}

platform::SceneObject* PieceLayer::gameObject() const { return mLayerView ? mLayerView->root() : nullptr; }

bool PieceLayer::Contains(std::int32_t objectID) const { return mLayerData && mLayerData->Contains(objectID); }

int PieceLayer::GetCurrentLOD() const { return mLayerData ? mLayerData->currentLOD() : 0; }

void PieceLayer::RefreshObjectsInViewport() {
  if (mLayerData) mLayerData->RefreshObjectsInViewport();
}

bool PieceLayer::UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) {
  if (!mLayerData) return false;
  const bool lodChanged = mLayerData->UpdateViewport(newViewport, newCameraZoom);
  if (lodChanged && mLayerView) mLayerView->SetZoom(newCameraZoom, true);
  return lodChanged;
}

float PieceLayer::GetTotalWidth() const { return mLayerData ? mLayerData->GetLayerWidthInMeter(0) : 0; }

float PieceLayer::GetTotalHeight() const { return mLayerData ? mLayerData->GetLayerHeightInMeter(0) : 0; }

bool PieceLayer::Resize(float, float, bool) { throw platform::NotImplemented("the layer's pieces keep their places"); }

const std::string& PieceLayer::name() const {
  static const std::string kNone;
  return mLayerData ? mLayerData->name() : kNone;
}

platform::Vector3 PieceLayer::layerOffset() const {
  return mLayerData ? mLayerData->layerOffset() : platform::Vector3(0, 0, 0);
}

int PieceLayer::lodCount() const { return mLayerData ? mLayerData->lodCount() : 0; }

}  // namespace HRX::Map
