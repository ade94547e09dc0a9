/*
 * Builds, swaps and releases the model that stands for one map object. Showing, hiding and level
 * changes take the same route: look the record up, drop the current model through DestroyModel,
 * then call the inherited CreateModel with a level. A model that arrives through OnLoadFinish
 * replaces the current one after the same teardown. The zoom path hangs on mCurrentLOD:
 * CalculateLOD weighs it against the layer's level, and only a different, non-negative result
 * rebuilds the model.
 */
#include "map/layers/model/model_view.h"

#include "map/core/layer/map_layer.h"
#include "map/core/model/model.h"
#include "map/core/model/model_template.h"
#include "map/core/runtime/base_object.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_object_data.h"

namespace HRX::Map {

ModelView::ModelView(const IMapObjectData& object, MapLayerView* layerView)
    : MapObjectView(object, layerView), mOnLoadFinish(platform::Bind(this, &ModelView::OnLoadFinish)) {}

// The member is cleared before Release, so code reached from the release finds no current model,
// and a second call does nothing.
void ModelView::DestroyModelImpl() {
  ModelBase* model = mModel;
  mModel = nullptr;
  if (model) model->Release();
}

void ModelView::DestroyModel() {
  OnWillDestroyModel();
  DestroyModelImpl();
}

void ModelView::SetActive(bool active) {
  // Forgetting the level makes the next CalculateLOD start from the layer's level alone. It
  // happens even when the record can no longer be found.
  if (!active) mCurrentLOD = -1;
  const IMapObjectData* object = FindObjectData();
  if (!object) return;
  DestroyModel();
  CreateModel(*object, LayerLOD());
}

ModelBase* ModelView::CreateModelInternal(const IMapObjectData& object, int newLOD) {
  Map* map = Map::currentMap();
  const ModelTemplate* modelTemplate = map ? map->GetEntityModelTemplate(mObjectDataID) : nullptr;
  // The placeholder branch returns early: it neither attaches the model to the layer nor calls
  // OnModelReady, so the record gets no OnInit from here.
  if (!object.IsObjActive() || mUseModelPlaceholder || !modelTemplate) {
    ModelBase* placeholder = ModelPlaceholder::Require(object.GetPosition(), object.GetScale(), object.GetRotation());
    OnModelPlaceholderReady(placeholder);
    return placeholder;
  }
  ModelBase* model = nullptr;
  if (object.HasFlag(kUseRenderTextureModel)) {
    model =
        RenderTextureModel::Require(modelTemplate->id(), object.GetPosition(), object.GetScale(), object.GetRotation());
  } else {
    model = ReusableModel::Require(modelTemplate->id(), std::max(newLOD, 0), object.GetPosition(), object.GetScale(),
                                   object.GetRotation());
  }
  AttachToLayer(*model);
  OnModelReady(model);
  return model;
}

void ModelView::AttachToLayer(ModelBase& model) const {
  platform::Transform* placed = model.transform();
  platform::SceneObject* root = mLayerView ? mLayerView->root() : nullptr;
  if (placed && root) placed->SetParent(&root->Transform(), false);
}

void ModelView::OnModelReady(ModelBase* model) {
  if (IMapObjectData* object = FindObjectData()) object->OnInit(model ? model->gameObject() : nullptr);
}

void ModelView::OnLoadFinish(ModelBase* model, bool) {
  if (!model) return;
  // The scene object decides whether the load is usable; the success flag is ignored.
  if (!model->gameObject()) {
    model->Release();
    return;
  }
  if (mModel) DestroyModel();
  mModel = model;
  AttachToLayer(*model);
  OnModelReady(model);
}

void ModelView::SetZoom(float, bool lodChanged) {
  if (!lodChanged) return;
  const int lod = CalculateLOD();
  if (lod < 0 || lod == mCurrentLOD) return;
  // Stored before the call because OnLODChanged builds the new model from mCurrentLOD.
  mCurrentLOD = lod;
  OnLODChanged();
}

void ModelView::OnLODChanged() {
  const IMapObjectData* object = FindObjectData();
  if (!object) return;
  DestroyModel();
  CreateModel(*object, mCurrentLOD);
}

// Take a template with levels 0, 1 and 3. A view at 1 stays at 1 when the layer rises to 2; a view
// at 3 whose layer falls to 2 gets 1, the nearest below its own level; a view without a level at
// layer 2 also gets 1.
int ModelView::CalculateLOD() {
  const int layer = LayerLOD();
  const int current = mCurrentLOD;
  if (current == -1) return CheckLODExistence(layer) ? layer : GetNearestLODSmallerThan(layer);
  if (layer > current) return CheckLODExistence(layer) ? layer : current;
  if (layer < current) return CheckLODExistence(layer) ? layer : GetNearestLODSmallerThan(current);
  return layer;
}

bool ModelView::CheckLODExistence(int lod) const {
  const IMapObjectData* object = FindObjectData();
  const ModelTemplate* modelTemplate = object ? object->GetModelTemplate() : nullptr;
  return modelTemplate && modelTemplate->ExistLOD(lod);
}

int ModelView::GetNearestLODSmallerThan(int lod) const {
  const IMapObjectData* object = FindObjectData();
  const ModelTemplate* modelTemplate = object ? object->GetModelTemplate() : nullptr;
  return modelTemplate ? modelTemplate->GetNearestLODSmallerThan(lod) : -1;
}

int ModelView::LayerLOD() const {
  const MapLayerData* data = mLayerView ? mLayerView->layerData() : nullptr;
  return data ? data->currentLOD() : 0;
}

}  // namespace HRX::Map
