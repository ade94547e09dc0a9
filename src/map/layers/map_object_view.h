// The view of one map object on a layer: while it lives it is registered under the object's id with the view of the
// map that was current when it was made, so that the map finds the scene object that shows the object. Main thread.
#pragma once

#include <cstdint>
#include <memory>

namespace HRX::Map {

class MapView;
class ModelBase;

class MapObjectView {
 public:
  explicit MapObjectView(std::int32_t objectID);
  virtual ~MapObjectView();
  MapObjectView(const MapObjectView&) = delete;
  MapObjectView& operator=(const MapObjectView&) = delete;

  std::int32_t objectID() const { return mObjectID; }

  // The model that shows the object, or null while it has none; the layer owns it and clears this when it gives the
  // model back.
  ModelBase* mModel = nullptr;

 private:
  std::int32_t mObjectID;
  std::weak_ptr<MapView*> mView;  // the view it registered with; empty once that view is gone
};

}  // namespace HRX::Map
