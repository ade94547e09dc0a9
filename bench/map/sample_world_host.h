// The sample world's files in memory under the map's resource manager, for the map benchmarks.
#pragma once

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "map/core/map_resource_mgr.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_object.h"

namespace hrx::bench {

// A file of the sample maps folder as text (empty when it is missing).
inline std::string ReadSample(const std::string& relative) {
  std::ifstream in(std::string(HRX_SAMPLE_MAPS) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every instance a scene object with one mesh renderer and every template a stand-in of the same shape; with
// `standIns` false an instance is a bare scene object and there are no templates.
class SampleWorldHost : public HRX::Map::IMapResourceMgr {
 public:
  explicit SampleWorldHost(bool standIns = true) : standIns_(standIns) {}

  std::map<std::string, platform::Bytes> files;

  void Put(const std::string& path, const std::string& text) {
    files[path] = platform::Bytes(text.begin(), text.end());
  }
  bool Exists(const std::string& path) override { return files.contains(path); }
  platform::Object* LoadResource(const std::string&, const platform::TypeInfo&) override { return nullptr; }
  platform::SceneObject* LoadGameObject(const std::string& path) override {
    platform::SceneObject& made = platform::SceneObject::Create(path);
    if (standIns_) {
      platform::SceneObject::Create("Part", &made.Transform()).AddComponent<platform::MeshRenderer>().mesh = &Cube();
    }
    return &made;
  }
  platform::SceneObject* LoadPrefab(const std::string& path) override {
    if (!standIns_) return nullptr;
    platform::Handle<platform::SceneObject>& prefab = prefabs_[path];
    if (!prefab) {
      prefab = LoadGameObject(path);
      prefab->SetActive(false);
    }
    return prefab.Get();
  }
  platform::Object* LoadMaterial(const std::string&) override { return nullptr; }
  platform::Object* LoadTexture(const std::string&) override { return nullptr; }
  std::optional<platform::Bytes> LoadTextBytes(const std::string& path) override {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  std::shared_ptr<const platform::Bytes> LoadTextStream(const std::string& path) override {
    auto it = files.find(path);
    return it == files.end() ? nullptr : std::make_shared<const platform::Bytes>(it->second);
  }
  void UnloadText(const std::string&) override {}
  void UnloadAll(const std::string&) override {}

 private:
  platform::Mesh& Cube() {
    if (!cube_) cube_ = &platform::Mesh::Cube();
    return *cube_.Get();
  }
  bool standIns_;
  std::map<std::string, platform::Handle<platform::SceneObject>> prefabs_;
  platform::Handle<platform::Mesh> cube_;
};

}  // namespace hrx::bench
