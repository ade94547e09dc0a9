// The map's host resource adapter over the sample content as the packer made it: the templates of the archives it
// is given, opened from the build's content folder. A template's object template is an inactive instance made once;
// every instance asked for is an active copy of it, counted. Close() before the run ends.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fake_resources.h"
#include "platform/assets/archive.h"
#include "platform/assets/template.h"
#include "platform/render/material.h"
#include "platform/scene/scene_object.h"

namespace hrx::test {

class ContentResources : public FakeMapResources {
 public:
  // Archives by name, anywhere under the packed content folder, dependencies first.
  explicit ContentResources(const std::vector<std::string>& archiveNames) {
    for (const std::string& name : archiveNames) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(HRX_SAMPLE_CONTENT)) {
        if (entry.path().filename() != name) continue;
        if (auto archive = platform::AssetArchive::OpenFile(entry.path())) archives_.push_back(std::move(archive));
        break;
      }
    }
  }
  ContentResources(const ContentResources&) = delete;
  ContentResources& operator=(const ContentResources&) = delete;
  ~ContentResources() override { Close(); }

  std::size_t openArchives() const { return archives_.size(); }

  void Close() {
    prefabs_.clear();
    for (auto it = archives_.rbegin(); it != archives_.rend(); ++it) (*it)->Unload(true);
    archives_.clear();
  }

  platform::SceneObject* LoadPrefab(const std::string& path) override {
    if (auto it = prefabs_.find(path); it != prefabs_.end()) return it->second.Get();
    for (const auto& archive : archives_) {
      if (!archive->Contains(path)) continue;
      auto* made = archive->LoadAsset<platform::Template>(path);
      if (!made) return nullptr;
      platform::SceneObject& prefab = made->Instantiate();
      prefab.SetActive(false);
      prefabs_[path] = &prefab;
      return &prefab;
    }
    return nullptr;
  }

  platform::SceneObject* LoadGameObject(const std::string& path) override {
    platform::SceneObject* prefab = LoadPrefab(path);
    if (!prefab) return nullptr;
    ++instancesMade;
    platform::SceneObject& copy = platform::SceneObject::Clone(*prefab, nullptr, path);
    copy.SetActive(true);
    return &copy;
  }

  platform::Object* LoadMaterial(const std::string& path) override {
    for (const auto& archive : archives_) {
      if (archive->Contains(path)) return archive->LoadAsset<platform::Material>(path);
    }
    return nullptr;
  }

  int instancesMade = 0;

 private:
  std::vector<std::shared_ptr<platform::AssetArchive>> archives_;
  std::map<std::string, platform::Handle<platform::SceneObject>> prefabs_;
};

}  // namespace hrx::test
