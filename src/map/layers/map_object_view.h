// The view of one map object on a layer: while it lives it is registered under the object's id with the view of the
// current map, so that the map finds the scene object that shows the object. Main thread.
#pragma once

#include <cstdint>

namespace HRX::Map {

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
};

}  // namespace HRX::Map
