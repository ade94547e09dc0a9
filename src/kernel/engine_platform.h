// The one host adapter of the kernel: a thin layer over the engine's console, scene objects and transforms. Created
// by the boot right after the engine root and attached with Engine::setPlatform; stateless. Main thread.
#pragma once

#include "kernel/platform.h"

namespace GameEngine {

class EnginePlatform : public IPlatform {
 public:
  BaseRepresent* createRepresent(const std::string& type, const std::string& name) override;
  void preInit() override {}
  void init() override {}
  void update() override {}
  void destroy() override {}
  // Levels 1 to 3 go to the engine's information log, 4 to its error log; anything else is dropped. The colour has
  // no effect.
  void log(const std::string& message, LogMessageLevel lml, const std::string& color) override;
  SceneNode* createSceneNode() override { return nullptr; }
  void initTrigger(Trigger* tri) override {}
  // Destroys the scene object kept in the trigger's tag at once and clears the tag.
  void finalTrigger(Trigger* tri) override;
  SceneObjectRef findObject(const std::string& path, SceneObjectRef parent) override;
  SceneObjectRef createObject(SceneObjectRef templateObject, platform::Vector3 position, platform::Quaternion rotation,
                              SceneObjectRef parent) override;
  void destroyObject(platform::Handle<platform::Object> obj, float time) override;
  void showObject(SceneObjectRef obj, bool val) override;

 private:
  // Finds a scene object by name, or makes a persistent empty one with that name. Nothing calls it.
  void _initGameObject(const std::string& name, platform::SceneObject*& object);
};

}  // namespace GameEngine
