/*
 * Reaches managers, components and fields by their names at run time, so a caller needs none of
 * their headers. Manager calls go through FindMgr, which reads the game root's dictionary, and
 * then Invoke, which looks the method up in the type data. A name that leads nowhere gives an
 * empty result instead of an error, so a misspelt one goes unnoticed unless the caller checks.
 */
#include "minigames/bridge/game/later.h"

#include <algorithm>
#include <string>

#include "minigames/bridge/game/config_mgr.h"

namespace RaruzaDevi::QoVedeRedodu {

namespace {

std::optional<platform::Value> Invoke(platform::Component* target, std::string_view method,
                                      std::vector<platform::Value>& args) {
  // An empty result from this test or the next means that no call was made.
  if (!target || target->IsDestroyed()) return std::nullopt;
  const platform::MethodInfo* info = target->GetType().FindMethod(method);
  if (!info) return std::nullopt;
  return info->invoke(target, args);
}

}  // namespace

platform::Component* FindMgr(std::string_view shortName) {
  auto* root = ZelG::ZelGame::Instance();
  if (!root) return nullptr;
  const auto* entry = root->mgrDict.Find(std::string(shortName));
  if (!entry) return nullptr;
  platform::Object* object = entry->object.Get();
  if (!object) return nullptr;
  // When the platform's type data already says Component, the cast is direct; otherwise
  // dynamic_cast decides and gives null for any other object.
  auto* component = object->GetType().IsA(platform::TypeOf<platform::Component>())
                        ? static_cast<platform::Component*>(object)
                        : dynamic_cast<platform::Component*>(object);
  return component && !component->IsDestroyed() ? component : nullptr;
}

std::optional<platform::Value> CallMgr(std::string_view shortName, std::string_view method,
                                       std::vector<platform::Value> args) {
  return Invoke(FindMgr(shortName), method, args);
}

std::optional<platform::Value> CallOn(platform::SceneObject* object, std::string_view componentShortName,
                                      std::string_view method, std::vector<platform::Value> args) {
  if (!object) return std::nullopt;
  for (const auto& component : object->Components()) {
    // Only the exact type name counts here, without base types or children, unlike
    // FindComponentByName. The first match settles it: if that component lacks the method, later
    // ones are not tried.
    if (component->IsDestroyed() || component->GetType().ShortName() != componentShortName) continue;
    return Invoke(component.get(), method, args);
  }
  return std::nullopt;
}

bool MgrSays(std::string_view shortName, std::string_view method) {
  const std::optional<platform::Value> answer = CallMgr(shortName, method);
  // False covers a missing manager, a missing method and an answer that is not a bool, as well as
  // a plain no.
  return answer && answer->Is<bool>() && answer->As<bool>();
}

platform::Component* FindComponentByName(platform::SceneObject& root, std::string_view shortName) {
  for (const auto& component : root.Components()) {
    if (component->IsDestroyed()) continue;
    // Climbs the base types, so a component derived from the named type matches as well.
    for (const platform::TypeInfo* t = &component->GetType(); t; t = t->base) {
      if (t->ShortName() == shortName) return component.get();
    }
  }
  // Depth first: a match deep under the first child is found before one directly on the second.
  for (platform::Transform* child : root.Transform().Children()) {
    if (auto* found = FindComponentByName(child->Owner(), shortName)) return found;
  }
  return nullptr;
}

platform::SceneObject* FieldObject(platform::Component* component, std::string_view field) {
  if (!component) return nullptr;
  const platform::FieldInfo* info = component->GetType().FindField(field);
  if (!info || !info->get || info->kind != platform::FieldKind::kObject) return nullptr;
  const platform::Value value = info->get(component);
  if (!value.Is<platform::ObjectId>()) return nullptr;
  platform::Object* object = platform::Object::Resolve(value.As<platform::ObjectId>());
  if (auto* go = dynamic_cast<platform::SceneObject*>(object)) return go;
  // A field may refer to a component instead of a scene object; its owner is then the answer.
  if (auto* c = dynamic_cast<platform::Component*>(object)) return &c->Owner();
  return nullptr;
}

platform::Component* FindTutorialOf(platform::Component& level) {
  return FindComponentByName(level.Owner(), "Tutorial");
}

bool RemoveMgrNamed(std::string_view shortName) {
  auto* root = ZelG::ZelGame::Instance();
  if (!root) return false;
  const std::string name(shortName);
  const auto* entry = root->mgrDict.Find(name);
  if (!entry) return false;
  // Taken out before Erase, since `entry` points into the dictionary and must not be used once its
  // element is gone.
  auto* component = dynamic_cast<platform::Component*>(entry->object.Get());
  root->mgrDict.Erase(name);
  auto& names = root->mgrNameList;
  if (auto at = std::find(names.begin(), names.end(), name); at != names.end()) names.erase(at);
  // Destroys the whole owning scene object, and with it whatever other components it carries. The
  // result is true even when the entry held no component.
  if (component) platform::SceneObject::Destroy(&component->Owner());
  return true;
}

// The gate's answer is dropped, so the caller cannot tell whether the request passed; without a
// VibrationMgr it does nothing.
void Haptic(HapticType type) { CallMgr("VibrationMgr", "PlayPreset", {platform::Value(static_cast<int>(type))}); }

}  // namespace RaruzaDevi::QoVedeRedodu
