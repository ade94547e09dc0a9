// The kernel's host interface: everything the kernel needs of the game engine goes through here.
#pragma once

#include <string>

#include "kernel/log.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace GameEngine {

class BaseRepresent;
class SceneNode;
class Trigger;
using SceneObjectRef = platform::Handle<platform::SceneObject>;

class IPlatform {
 public:
  virtual ~IPlatform() = default;
  virtual BaseRepresent* createRepresent(const std::string& type, const std::string& name) = 0;
  virtual void preInit() = 0;
  virtual void init() = 0;
  virtual void update() = 0;
  virtual void destroy() = 0;
  virtual void log(const std::string& message, LogMessageLevel lml, const std::string& color) = 0;
  virtual SceneNode* createSceneNode() = 0;
  virtual void initTrigger(Trigger* tri) = 0;
  virtual void finalTrigger(Trigger* tri) = 0;
  // Scene objects travel as handles: the kernel stores them across frames, and they may be gone by the next call.
  virtual SceneObjectRef findObject(const std::string& path, SceneObjectRef parent) = 0;
  virtual SceneObjectRef createObject(SceneObjectRef templateObject, platform::Vector3 position,
                                      platform::Quaternion rotation, SceneObjectRef parent) = 0;
  virtual void destroyObject(platform::Handle<platform::Object> obj, float time) = 0;
  virtual void showObject(SceneObjectRef obj, bool val) = 0;
};

}  // namespace GameEngine
