// Idle scene-object instances by (model template id, level) and by whether they stand on height-adjusted ground, made
// by the owner's create function when none is idle. With hideObjects a released instance is switched off; with
// setParent it is taken off its parent, so it outlives whatever it was shown under; with alwaysUseLOD0Model every
// level's instance is made from level 0.
//
// The scene owns every instance; the pool names the idle ones and destroys them in OnDestroy. Instances handed out
// are the taker's until they come back. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "platform/scene/scene_object.h"

namespace HRX::Map {

class ModelInstancePool {
 public:
  using CreateFunc = std::function<platform::SceneObject*(std::int32_t modelTemplateID, int lod)>;

  ModelInstancePool(CreateFunc createFunc, bool setParent, bool hideObjects, bool alwaysUseLOD0Model);
  ModelInstancePool(const ModelInstancePool&) = delete;
  ModelInstancePool& operator=(const ModelInstancePool&) = delete;
  ~ModelInstancePool();

  // The last idle instance of the key, switched on, or a new one from the create function (null when it gives none).
  platform::SceneObject* Require(std::int32_t modelTemplateID, int lod, bool hasHeight);
  // Keeps the instance idle for the key; null is ignored.
  void Release(std::int32_t modelTemplateID, int lod, platform::SceneObject* object, bool hasHeight);
  // Destroys every idle instance.
  void OnDestroy();

  std::size_t IdleCount(std::int32_t modelTemplateID, int lod, bool hasHeight) const;

 private:
  using Key = std::tuple<std::int32_t, int, bool>;

  CreateFunc mCreateFunc;
  bool mSetParent;
  bool mHideObjects;
  bool mAlwaysUseLOD0Model;
  std::map<Key, std::vector<platform::Handle<platform::SceneObject>>> mIdle;
};

}  // namespace HRX::Map
