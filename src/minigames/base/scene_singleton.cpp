/*
 * Finds or builds the scene objects that singleton components live on. The search by type walks
 * the active hierarchy, while the search by path goes down one name at a time and can create what
 * is missing. HolderFor puts a fallback object behind the path walk, so its callers always get a
 * holder.
 */
#include "minigames/base/scene_singleton.h"

#include "platform/core/text_utils.h"
#include "platform/scene/scene.h"

namespace mq::MiniGameBase {

namespace {

// An inactive object ends the search of its whole branch. An object's own components are tried
// before its children, so a match on a parent wins over one below it.
platform::Component* FindUnder(platform::SceneObject& object, const platform::TypeInfo& type) {
  if (!object.ActiveInHierarchy()) return nullptr;
  for (const auto& component : object.Components()) {
    if (component->IsDestroyed() || !component->GetType().IsA(type)) continue;
    auto* behaviour = dynamic_cast<platform::Behaviour*>(component.get());
    // A component that is not a Behaviour has no enabled switch and counts at once; a disabled
    // behaviour is passed over and the search goes on.
    if (!behaviour || behaviour->Enabled()) return component.get();
  }
  for (auto* child : object.Transform().Children()) {
    if (auto* found = FindUnder(child->Owner(), type)) return found;
  }
  return nullptr;
}

}  // namespace

platform::Component* SceneSingletonCreator::FindInScene(const platform::TypeInfo& type) {
  for (auto* root : platform::Scene::Roots()) {
    if (root->IsDestroyed()) continue;
    if (auto* found = FindUnder(*root, type)) return found;
  }
  return nullptr;
}

// Cuts after the last "::", so "mq::MiniGameBase::Timer" gives "Timer"; a name without one comes
// back whole.
std::string SceneSingletonCreator::ShortName(std::string_view typeName) {
  const auto colons = typeName.rfind("::");
  return std::string(colons == std::string_view::npos ? typeName : typeName.substr(colons + 2));
}

platform::SceneObject* SceneSingletonCreator::FindGameObject(std::string_view path, bool build, bool dontDestroy) {
  if (path.empty()) return nullptr;
  std::vector<std::string> segments;
  for (auto part : platform::Split(path, '/')) segments.emplace_back(part);
  return FindGameObject(nullptr, segments, 0, build, dontDestroy);
}

platform::SceneObject* SceneSingletonCreator::FindGameObject(platform::SceneObject* root,
                                                             std::span<const std::string> subPath, std::size_t index,
                                                             bool build, bool dontDestroy) {
  // With no root the first segment is looked up globally, and later ones match direct children,
  // active or not. For "A/B/C" where just A exists, B is made under A and C under B.
  for (; index < subPath.size(); ++index) {
    const std::string& name = subPath[index];
    platform::SceneObject* found = nullptr;
    if (!root) {
      // The global look-up of an active object by name, among the roots and below them.
      found = platform::SceneObject::Find(name);
    } else {
      for (auto* child : root->Transform().Children()) {
        if (!child->Owner().IsDestroyed() && child->Owner().Name() == name) {
          found = &child->Owner();
          break;
        }
      }
    }
    if (!found && build) {
      found = &platform::SceneObject::Create(name, root ? &root->Transform() : nullptr);
      // Applies to a first segment made here; one that was found is left as it was.
      if (index == 0 && dontDestroy) platform::SceneObject::MarkPersistent(*found);
    }
    if (!found) return nullptr;
    root = found;
  }
  return root;
}

platform::SceneObject& SceneSingletonCreator::HolderFor(std::string_view path, bool dontDestroy,
                                                        std::string_view shortName) {
  // With build set, the walk returns null just for an empty path.
  if (auto* holder = FindGameObject(path, true, dontDestroy)) return *holder;
  auto& object = platform::SceneObject::Create("Singleton of " + std::string(shortName));
  if (dontDestroy) platform::SceneObject::MarkPersistent(object);
  return object;
}

}  // namespace mq::MiniGameBase
