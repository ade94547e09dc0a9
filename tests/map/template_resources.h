// A host resource adapter that also serves templates and typed assets held in memory; instances are clones of the
// templates, counted.
#pragma once

#include <map>
#include <string>

#include "fake_resources.h"
#include "platform/scene/scene_object.h"

namespace hrx::test {

class TemplateResources : public FakeMapResources {
 public:
  std::map<std::string, platform::SceneObject*> prefabs;
  std::map<std::string, platform::Object*> assets;
  int instancesMade = 0;

  platform::SceneObject* LoadPrefab(const std::string& path) override {
    auto it = prefabs.find(path);
    return it == prefabs.end() ? nullptr : it->second;
  }
  platform::SceneObject* LoadGameObject(const std::string& path) override {
    platform::SceneObject* prefab = LoadPrefab(path);
    if (!prefab) return nullptr;
    ++instancesMade;
    return &platform::SceneObject::Clone(*prefab);
  }
  platform::Object* LoadResource(const std::string& path, const platform::TypeInfo&) override {
    resourceLoads.push_back(path);
    auto it = assets.find(path);
    return it == assets.end() ? nullptr : it->second;
  }
};

}  // namespace hrx::test
