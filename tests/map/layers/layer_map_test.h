// A client with a small map of 1000 m, "small", for the tests of the layers, its data file written by the map writer
// with the templates and layer records a test adds. The map's levels start at 0, 60 and 150 m and the camera's
// highest height is 300 m, so camera heights of 40, 70, 160 and 250 m give zooms in levels 0, 1, 2 and 3 of a layer
// whose levels start at zooms 0, 1, 2 and 2.5.
//
// The host makes every instance a scene object named after its template path, counted, with one mesh renderer whose
// material is shared by every instance of the path (drawn with "Lit/Fade", so cross-fades set its "_Alpha"). A path
// given a ground rectangle in `grounds` also loads as an object template whose mesh covers that rectangle.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "layers/layer_test_map.h"
#include "map/core/layer/map_layer.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_camera_setting.h"
#include "map_runtime_fixture.h"
#include "platform/core/console.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace hrx::test {

class LayerHost : public FakeMapResources {
 public:
  std::map<std::string, platform::Rect> grounds;
  std::map<std::string, int> instances;
  std::map<std::string, platform::Object*> assets;  // typed assets by path
  // Test-clock nanoseconds each new instance costs, to spend a frame's budget.
  std::int64_t instanceCostNanos = 0;
  platform::ManualClock* clock = nullptr;

  platform::Object* LoadResource(const std::string& path, const platform::TypeInfo& type) override {
    FakeMapResources::LoadResource(path, type);
    auto found = assets.find(path);
    return found == assets.end() ? nullptr : found->second;
  }

  platform::SceneObject* LoadGameObject(const std::string& path) override {
    ++instances[path];
    if (clock) clock->AdvanceNanos(instanceCostNanos);
    platform::SceneObject& made = platform::SceneObject::Create(path);
    auto& renderer = made.AddComponent<platform::MeshRenderer>();
    renderer.mesh = platform::Mesh::Cube();
    renderer.material = &Material(path);
    return &made;
  }

  platform::SceneObject* LoadPrefab(const std::string& path) override {
    if (auto it = prefabs_.find(path); it != prefabs_.end() && it->second) return it->second.Get();
    auto ground = grounds.find(path);
    if (ground == grounds.end()) return nullptr;
    const platform::Rect& r = ground->second;
    platform::SceneObject& prefab = platform::SceneObject::Create(path + " (template)");
    platform::SceneObject& part = platform::SceneObject::Create("Part", &prefab.Transform());
    part.Transform().SetLocalPosition({r.x + r.width / 2, 0.5f, r.y + r.height / 2});
    part.Transform().SetLocalScale({r.width, 1, r.height});
    part.AddComponent<platform::MeshRenderer>().mesh = platform::Mesh::Cube();
    prefab.SetActive(false);
    prefabs_[path] = &prefab;
    return &prefab;
  }

  // The material every instance of the path draws with.
  platform::Material& Material(const std::string& path) {
    platform::Material*& material = materials_[path];
    if (!material) material = &platform::Material::Create(*platform::Shader::Find("Lit/Fade"), path);
    return *material;
  }

 private:
  std::map<std::string, platform::Handle<platform::SceneObject>> prefabs_;
  std::map<std::string, platform::Material*> materials_;
};

class LayerMapTest : public MapRuntimeTest {
 protected:
  void SetUp() override {
    MapRuntimeTest::SetUp();
    host.files = resources.files;
    HRX::Map::MapModuleResourceMgr::SetResourceManagerImpl(&host);
    InitCameras(40);
    HRX::Map::MapCameraMgr::cameraSetting()->SetCustomCameraHeightRange(30, 300);
  }

  void TearDown() override {
    if (errorListener_) platform::Console::Unsubscribe(errorListener_);
    HRX::Map::MapModuleResourceMgr::SetResourceManagerImpl(nullptr);
    MapRuntimeTest::TearDown();
  }

  // Loads "small", placed at `origin` by its map-list entry, after `fill` has added to its root record.
  HRX::Map::Map& LoadSmall(const std::function<void(HRX::Map::config::VellornData&)>& fill,
                           const platform::Vector3& origin = {0, 0, 0}) {
    const std::string at = platform::Format("[{0}, {1}, {2}]", origin.x, origin.y, origin.z);
    host.Put("maps/maplist.bytes",
             R"({"maps": [{"name": "small", "file_folder": "maps/small", "origin": )" + at + "}]}");
    auto data = SmallMap(1000, 1000);
    data->map.lodConfig.lods = {{"", 0, false, {}}, {"", 60, false, {}}, {"", 150, false, {}}};
    fill(*data);
    host.files["maps/small/mapData1.bytes"] = HRX::Map::tools::MapWriter::Write(*data);
    data->OnDestroy();
    HRX::Map::Map* map = HRX::Map::MapManager::LoadMap("small");
    if (!map) throw platform::MissingObject("the small map did not load");
    return *map;
  }

  // One frame with the camera at that height, the map's update, then the layer's update with the zoom of the
  // height.
  bool StepTo(HRX::Map::Map& map, HRX::Map::MapLayerBase& layer, float height, const platform::Rect& viewport) {
    HRX::Map::MapCameraMgr::MoveCamera({500, height, 500}, true);
    StepFrame();
    map.Update();
    return layer.UpdateViewport(viewport, map.CalculateCameraZoom(height));
  }

  template <typename Layer>
  static Layer& LayerNamed(HRX::Map::Map& map, const std::string& name) {
    auto* layer = dynamic_cast<Layer*>(map.GetMapLayer(name));
    if (!layer) throw platform::MissingObject("no layer " + name);
    return *layer;
  }

  // The console's error lines from now on.
  const std::vector<std::string>& CatchErrors() {
    errorListener_ = platform::Console::Subscribe([this](const platform::ConsoleEntry& entry) {
      if (entry.type == platform::LogType::kError) errors_.push_back(entry.message);
    });
    return errors_;
  }

  LayerHost host;

 private:
  std::uint64_t errorListener_ = 0;
  std::vector<std::string> errors_;
};

}  // namespace hrx::test
