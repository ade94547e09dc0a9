// A host resource adapter over files held in memory, which counts what the map asked of it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "map/core/map_resource_mgr.h"

namespace hrx::test {

// Text requests are answered from files and typed assets from assets; the other object loaders
// always return null. Requests are recorded before the lookup, so misses count too.
class FakeMapResources : public HRX::Map::IMapResourceMgr {
 public:
  std::map<std::string, platform::Bytes> files;
  std::vector<std::string> loads;
  std::vector<std::string> unloads;
  std::vector<std::string> resourceLoads;  // typed assets asked for by path
  std::map<std::string, platform::Object*> assets;  // typed assets served by path, not owned

  void Put(const std::string& path, std::string_view text) { files[path] = platform::Bytes(text.begin(), text.end()); }

  // Looks at files only, so a path present just in assets does not exist here.
  bool Exists(const std::string& path) override { return files.contains(path); }
  // The requested type is ignored, so a test must register an object of the right type.
  platform::Object* LoadResource(const std::string& path, const platform::TypeInfo&) override {
    resourceLoads.push_back(path);
    auto it = assets.find(path);
    return it == assets.end() ? nullptr : it->second;
  }
  platform::SceneObject* LoadGameObject(const std::string&) override { return nullptr; }
  platform::SceneObject* LoadPrefab(const std::string&) override { return nullptr; }
  platform::Object* LoadMaterial(const std::string&) override { return nullptr; }
  platform::Object* LoadTexture(const std::string&) override { return nullptr; }
  std::optional<platform::Bytes> LoadTextBytes(const std::string& path) override {
    loads.push_back(path);
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  // Each call hands out a new copy, so a stream stays valid after files changes.
  std::shared_ptr<const platform::Bytes> LoadTextStream(const std::string& path) override {
    loads.push_back(path);
    auto it = files.find(path);
    if (it == files.end()) return nullptr;
    return std::make_shared<const platform::Bytes>(it->second);
  }
  // Only records the request; the text can still be loaded afterwards.
  void UnloadText(const std::string& path) override { unloads.push_back(path); }
  void UnloadAll(const std::string&) override {}
};

}  // namespace hrx::test
