// The pooled record of one asset load. The resource manager takes one from the kernel's typed pool, fills the path
// and its own fields and hands it to the asset-bundle layer; the layer writes `asset` (the loaded object, or nothing
// when the load failed) and calls `action` with the request, at once or later through a delayed call. The request
// goes back to its pool right after a synchronous load or at the end of its completion. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>

#include "kernel/allocated_object.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_object.h"

namespace HRX {

// The caller's load callback: (path, loaded object or null, component, the caller's data). For scene-object
// templates the object is a fresh clone.
using LoadCallback =
    std::function<void(const std::string& path, platform::Object* obj, platform::Component* com, const std::any& data)>;

struct LoadAssetReq : GameEngine::AllocatedObject {
  std::string path;  // as the caller passed it, before any extension fix-up
  platform::Handle<platform::Component> com;  // the UI component to fill, or the caller's component
  platform::Handle<platform::SceneObject> go;  // activated when a sprite of a template's renderer arrives
  bool useNaticeSize = false;
  std::int64_t time = 0;  // when the request was made, 100 ns ticks of the local clock
  platform::Handle<platform::Object> asset;
  std::string tag;
  std::any data;
  std::function<void(LoadAssetReq&)> action;  // the completion the asset-bundle layer calls
  LoadCallback onOver;

  void free() override;

  // A request from the kernel's pool of requests (made when the engine has none yet).
  static LoadAssetReq& Spwan();
  // Resets the request and gives it back to the pool that made it.
  static void UnSpwan(LoadAssetReq& request);
};

}  // namespace HRX
