// The view of one placed model: while its object is active, a pooled instance of the object's template at a level of
// detail (or the template's picture, for an object flagged to use one); while it is hidden, a placeholder without a
// scene object. It switches level when the layer's level changes, as far as the template has the level, and builds
// its model anew when it is shown or hidden, so a hidden object holds no scene object.
//
// Views of other kinds derive from it and change the level choice or what a ready model does. Main thread only.
#pragma once

#include <cstdint>

#include "map/layers/object/map_object_view.h"
#include "platform/core/event.h"

namespace HRX::Map {

class ModelView : public MapObjectView {
 public:
  // (model or null, success): a model loaded for this view's object from the map's loading queue.
  using LoadFinish = platform::Delegate<void(ModelBase*, bool)>;

  ModelView(const IMapObjectData& object, MapLayerView* layerView);

  void DestroyModelImpl() override;
  // Drops the model and makes one at the layer's level; hiding also forgets the view's level.
  void SetActive(bool active) override;
  // A placeholder for an inactive object (or in placeholder mode) or one without a template; the template's picture
  // for an object flagged kUseRenderTextureModel; else a pooled instance of the template at max(newLOD, 0).
  ModelBase* CreateModelInternal(const IMapObjectData& object, int newLOD) override;
  // Switches to the level CalculateLOD gives, when the layer's level changed and the result is a new level.
  void SetZoom(float zoom, bool lodChanged) override;

  virtual void OnModelPlaceholderReady(ModelBase* model) {}
  // The record hears that its model's scene object is ready.
  virtual void OnModelReady(ModelBase* model);
  // The level for the layer's level: that level where the template has it; else, rising, the view's own level, and
  // falling (or from none), the nearest level the template has below; -1 leaves the view as it is.
  virtual int CalculateLOD();
  virtual void OnLODChanged();
  virtual void OnWillDestroyModel() {}

  void DestroyModel();
  // Takes a loaded model in place of the current one; a model without a scene object goes back to its pool and the
  // view keeps what it has.
  void OnLoadFinish(ModelBase* model, bool success);

  int currentLOD() const { return mCurrentLOD; }
  bool useModelPlaceholder() const { return mUseModelPlaceholder; }
  void set_useModelPlaceholder(bool placeholder) { mUseModelPlaceholder = placeholder; }

 protected:
  // Whether the template of the object's record has the level.
  bool CheckLODExistence(int lod) const;
  // The template's nearest level below `lod`; -1 when it has none.
  int GetNearestLODSmallerThan(int lod) const;
  // The layer data's current level; 0 without layer data.
  int LayerLOD() const;
  // Puts the model's scene object under the layer's root, keeping its local placement.
  void AttachToLayer(ModelBase& model) const;

  int mCurrentLOD = -1;  // the level last switched to; -1 while none (and after hiding)
  bool mUseModelPlaceholder = false;
  LoadFinish mOnLoadFinish;
};

}  // namespace HRX::Map
