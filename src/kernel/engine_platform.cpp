#include "kernel/engine_platform.h"

#include "kernel/trigger_manager.h"
#include "platform/core/console.h"
#include "platform/scene/scene_object.h"

namespace GameEngine {

BaseRepresent* EnginePlatform::createRepresent(const std::string&, const std::string&) { return nullptr; }

void EnginePlatform::log(const std::string& message, LogMessageLevel lml, const std::string&) {
  const auto level = static_cast<std::int32_t>(lml);
  if (level >= LML_TRIVIAL && level <= LML_IMPORTANT) platform::Console::Info(message);
  else if (level == LML_CRITICAL) platform::Console::Error(message);
}

void EnginePlatform::finalTrigger(Trigger* tri) {
  if (!tri) return;
  const auto* tagged = std::any_cast<platform::Handle<platform::SceneObject>>(&tri->getTag());
  if (!tagged) return;
  if (platform::SceneObject* object = tagged->Get()) platform::SceneObject::DestroyImmediate(object);
  tri->setTag(std::any{});
}

SceneObjectRef EnginePlatform::findObject(const std::string& path, SceneObjectRef parent) {
  if (!parent.Id()) return platform::SceneObject::Find(path);
  platform::SceneObject* owner = parent.Get();
  if (!owner) return {};
  platform::Transform* child = owner->Transform().Find(path);
  return child ? SceneObjectRef(child->Owner()) : SceneObjectRef();
}

SceneObjectRef EnginePlatform::createObject(SceneObjectRef templateObject, platform::Vector3 position,
                                            platform::Quaternion rotation, SceneObjectRef parent) {
  // A missing template is the caller's error: following the handle raises MissingObject.
  platform::SceneObject& source = *templateObject;
  platform::SceneObject* into = parent.Get();
  platform::SceneObject& clone = platform::SceneObject::Clone(source, into ? &into->Transform() : nullptr);
  if (auto* rect = dynamic_cast<platform::UiRect*>(&clone.Transform())) {
    rect->SetAnchoredPosition({position.x, position.y});
  } else {
    clone.Transform().SetLocalPosition(position);
  }
  clone.Transform().SetLocalRotation(rotation);
  return clone;
}

void EnginePlatform::destroyObject(platform::Handle<platform::Object> obj, float time) {
  auto* object = dynamic_cast<platform::SceneObject*>(obj.Get());
  if (!object) return;
  platform::SceneObject::Destroy(object, time);
}

void EnginePlatform::showObject(SceneObjectRef obj, bool val) {
  if (platform::SceneObject* object = obj.Get()) object->SetActive(val);
}

void EnginePlatform::_initGameObject(const std::string& name, platform::SceneObject*& object) {
  object = platform::SceneObject::Find(name);
  if (object) return;
  object = &platform::SceneObject::Create(name);
  platform::SceneObject::MarkPersistent(*object);
}

}  // namespace GameEngine
