// The live effect objects by id: loaded by asset path, named after it, and handed back to the instance pool (or
// destroyed) by id. Ids count up from 0 for the run. Main thread only.
#pragma once

#include <string>

#include "platform/scene/scene_object.h"

namespace HRX {

class EffectMgr {
 public:
  struct EffectObjAndPath {
    platform::Handle<platform::SceneObject> obj;
    std::string path;
  };

  // Makes an empty effect table and the persistent "EffectRoot" object. The folder is not used.
  static void Init(const std::string& effectFolder = {});
  // A new instance of the effect at `assetPath`, named like "fx.hit.spark_7"; its id, or -1 (with `effectObj` null
  // and no id used) when it cannot be loaded.
  static int LoadEffect(const std::string& assetPath, platform::SceneObject*& effectObj);
  // Null for an id that is not live.
  static platform::SceneObject* GetEffect(int id);
  static void DestroyEffect(int id);
  static platform::SceneObject* EffectRoot();
};

}  // namespace HRX
