// The view of one map object on an object layer: the pooled model that stands for the object now (a placeholder
// without a scene object while the object is hidden, or a model with one), under the layer view's root. The view
// owns its model and gives it back to its pool when it replaces or drops it. While it lives it is registered under
// the object's id with the view of the map that was current when it was made, so that the map finds the scene object
// that shows the object; it finds its record through the map by that id.
//
// The layer view owns its object views; a queued model load of the object ends with the view. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/lifetime.h"
#include "platform/math/math.h"

namespace platform {
class Transform;
}  // namespace platform

namespace HRX::Map {

class IMapObjectData;
class MapLayerView;
class MapView;
class ModelBase;

class MapObjectViewBase {
 public:
  MapObjectViewBase() = default;
  MapObjectViewBase(const MapObjectViewBase&) = delete;
  MapObjectViewBase& operator=(const MapObjectViewBase&) = delete;
  virtual ~MapObjectViewBase() = default;

  virtual void OnDestroy() = 0;
};

class MapObjectView : public MapObjectViewBase, public platform::Lifetime {
 public:
  MapObjectView(const IMapObjectData& object, MapLayerView* layerView);
  // Leaves the registry, when OnDestroy did not.
  ~MapObjectView() override;

  // Gives the model back, cancels a queued load of the object and leaves the registry.
  void OnDestroy() override;
  // Gives the model back to its pool; the view has none afterwards.
  virtual void DestroyModelImpl() = 0;
  // Makes the model for the level and places its scene object by the record: local position (with the model's own
  // offset), local scale, world rotation. A model the view still holds is given back first.
  virtual void CreateModel(const IMapObjectData& object, int newLOD);
  virtual void SetScale(const platform::Vector3& scale);
  // The model's scene object, when it has one, is switched on or off.
  virtual void SetActive(bool active);
  virtual ModelBase* CreateModelInternal(const IMapObjectData& object, int newLOD) = 0;
  virtual void SetZoom(float zoom, bool lodChanged) = 0;
  virtual void PostCreateModel(const IMapObjectData& object) {}

  void SetPosition(const platform::Vector3& localPosition);
  void SetRotation(const platform::Quaternion& rotation);
  // A new model for the level, in place of the one it has.
  void Refresh(const IMapObjectData& object, int lod);

  std::int32_t objectDataID() const { return mObjectDataID; }
  ModelBase* model() const { return mModel; }
  MapLayerView* layerView() const { return mLayerView; }
  // The model's scene object's transform; null without one.
  platform::Transform* transform() const;
  // The record of the object in the current map; null once it is gone.
  IMapObjectData* FindObjectData() const;

 protected:
  ModelBase* mModel = nullptr;  // owned: back to its pool through Release
  MapLayerView* mLayerView;
  std::int32_t mObjectDataID;

 private:
  void Unregister();

  std::weak_ptr<MapView*> mView;  // the view it registered with; empty once that view is gone or it left
};

}  // namespace HRX::Map
